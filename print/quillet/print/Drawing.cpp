#include "quillet/print/Drawing.h"

#include <QtGlobal>

#include <optional>

namespace quillet::print {

namespace {

Alignment toAlignment(int alignment)
{
    return alignment == 1 ? Alignment::Centre : alignment == 2 ? Alignment::Right : Alignment::Left;
}

// A centred column raises its cells' alignment by one step: left becomes centred, centred
// becomes right-aligned.
Alignment raised(Alignment alignment)
{
    return alignment == Alignment::Left ? Alignment::Centre : Alignment::Right;
}

bool isCentredColumn(const CentredColumns& centred, int column)
{
    for (int c : centred)
        if (c >= 0 && c == column)
            return true;
    return false;
}

} // namespace

void PrintContext::noteMissingBarcode(Section section, const QString& reason)
{
    for (const MissingBarcode& missing : missingBarcodes)
        if (missing.section == section)
            return;
    missingBarcodes.append({ section, reason });
}

int drawTextBox(PageSurface& surface, const QString& face, int size, const QString& text, int left, int top,
    int right, const TextBoxOptions& options)
{
    if (right <= 0)
        right = kDefaultRight;
    // Nothing is drawn past the printable area: a box reaching beyond it is narrowed, a centred
    // one on both sides so that its centre stays where the layout put it.
    if (right > kPrintableRight) {
        if (options.alignment == Alignment::Centre)
            left += right - kPrintableRight;
        right = kPrintableRight;
    }

    FontSpec font = pointFont(size, options.weight, face);
    Extent extent = surface.measure(font, text);
    const bool oneLine = options.alignment == Alignment::Right || options.singleLine;
    // The lines of the last wrapping, in the font it was made in, drawn as they are.
    std::optional<WrappedLines> wrapped;
    if (options.fitLines > 0) {
        const int width = right - left;
        const auto fits = [&] {
            if (options.fitLines == 1 || oneLine)
                return extent.width <= width;
            wrapped = surface.wrap(font, text, width);
            return wrapped->size() <= options.fitLines;
        };
        while (!fits() && size > 1) {
            --size;
            font = pointFont(size, options.weight, face);
            extent = surface.measure(font, text);
            wrapped.reset();
        }
    }

    if (options.alignment == Alignment::Right) {
        surface.drawTextLine(font, right - extent.width - kRightGap, top, text, extent.width, options.grey);
        return -extent.height;
    }
    if (options.singleLine) {
        surface.drawTextLine(font, left, top, text, extent.width, options.grey);
        return -extent.height;
    }
    if (!wrapped)
        wrapped = surface.wrap(font, text, right - left);
    return surface.drawLines(font, left, top, right, options.alignment, *wrapped, options.grey);
}

int drawWrappedText(PageSurface& surface, const QString& face, int size, const QString& text, int left,
    int top, bool shrinkToFit)
{
    return drawTextBox(surface, face, size, text, left, top, 0, { .fitLines = shrinkToFit ? 1 : 0 });
}

int drawTextLine(PageSurface& surface, const QString& face, int size, const QString& text, int left, int top,
    bool shrinkToFit)
{
    return drawTextBox(
        surface, face, size, text, left, top, 0, { .singleLine = true, .fitLines = shrinkToFit ? 1 : 0 });
}

QStringList splitCellLines(const QString& text)
{
    // A ";" at the very end opens no further line. Walked by position, not by cutting the rest
    // off again and again, so that a cell of thousands of lines costs its length and no more.
    QStringList lines;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype semicolon = text.indexOf(u';', from);
        if (semicolon < 0) {
            lines.append(text.mid(from));
            break;
        }
        lines.append(text.mid(from, semicolon - from));
        from = semicolon + 1;
    }
    return lines;
}

int drawMultiLineText(PageSurface& surface, const QString& face, int size, const QString& text, int left,
    int top, int right, Alignment alignment, int weight, bool doubleSpacing)
{
    const Extent whole = surface.measure(text);
    const QStringList lines = splitCellLines(text);
    int reduced = size;
    for (const QString& line : lines)
        if (surface.measure(line).width > kShrinkWidth)
            reduced -= 2;
    reduced = qMax(1, reduced);

    int used = 0;
    int currentLeft = left;
    for (const QString& line : lines) {
        int h = drawTextBox(surface, face, reduced, line, currentLeft, top - used, right,
            { .alignment = alignment, .weight = weight, .fitLines = 1 });
        if (h == 0)
            h = whole.height;
        if (doubleSpacing) {
            used += 2 * h;
            currentLeft = 800;
        } else {
            used += h;
        }
    }
    return top - used;
}

void drawLine(PageSurface& surface, int x1, int y1, int x2, int y2)
{
    surface.drawLine(x1, y1, x2, y2);
}

namespace {

// A value a clerk copies digit by digit: an amount ("118 367 564 500,00"), a date, an area, an
// account number ("408-17-810-4-38000012345"). Such a line is never broken inside.
bool isWholeValue(const QString& line)
{
    if (line.size() < 2 || line.size() > kLongestWholeValue || !line.front().isDigit()
        || !line.back().isDigit())
        return false;
    for (const QChar c : line)
        if (!c.isDigit() && c != u' ' && c != u'.' && c != u',' && c != u'-')
            return false;
    return true;
}

// `font` made smaller a point at a time until `text` fits `width` (down to 1 point): the line as
// it is then drawn.
CellLine shrunkToFit(const PageSurface& surface, const FontSpec& font, const QString& text, int width)
{
    FontSpec smaller = font;
    int advance = surface.measure(smaller, text).width;
    while (advance > width && smaller.cellHeight > kTwipsPerPoint) {
        smaller.cellHeight -= kTwipsPerPoint;
        advance = surface.measure(smaller, text).width;
    }
    return { text, smaller, advance };
}

} // namespace

QList<CellLine> layoutCellLine(
    const PageSurface& surface, const FontSpec& font, const QString& line, int width)
{
    // The text keeps the inset from both borders of its cell.
    const int room = width - 2 * kCellInset;
    QList<CellLine> lines;
    if (line.isEmpty())
        return lines;
    // Most cell lines fit their column: one measurement settles them.
    const int whole = surface.measure(font, line).width;
    if (whole <= room) {
        lines.append({ line, font, whole });
        return lines;
    }
    if (!isWholeValue(line)) {
        for (WrappedLine& wrapped : surface.wrap(font, line, room))
            lines.append({ std::move(wrapped.text), font, wrapped.width });
        return lines;
    }
    if (!line.contains(u'-')) {
        lines.append(shrunkToFit(surface, font, line, room));
        return lines;
    }
    // An account number: made smaller while it stays easy to read, and past that broken after
    // a hyphen, each part on its own line.
    FontSpec readable = font;
    int readableWidth = whole;
    while (readableWidth > room && readable.cellHeight > kSmallestValueFont) {
        readable.cellHeight -= kTwipsPerPoint;
        readableWidth = surface.measure(readable, line).width;
    }
    if (readableWidth <= room) {
        lines.append({ line, readable, readableWidth });
        return lines;
    }
    QString current;
    qsizetype from = 0;
    while (from < line.size()) {
        qsizetype hyphen = line.indexOf(u'-', from);
        const QString part = hyphen < 0 ? line.mid(from) : line.mid(from, hyphen + 1 - from);
        from += part.size();
        if (!current.isEmpty() && surface.measure(font, current + part).width > room) {
            lines.append(shrunkToFit(surface, font, current, room));
            current.clear();
        }
        current += part;
    }
    if (!current.isEmpty())
        lines.append(shrunkToFit(surface, font, current, room));
    return lines;
}

int cellTextLines(const PageSurface& surface, const FontSpec& font, const QString& line, int width)
{
    return qMax(1, int(layoutCellLine(surface, font, line, width).size()));
}

namespace {

// The smallest a column caption is made so that its longest word fits its column.
constexpr int kSmallestCaptionFont = 6 * kTwipsPerPoint;

// The width of the widest word of a text, in `font`.
int widestWord(const PageSurface& surface, const FontSpec& font, const QString& text)
{
    int widest = 0;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
        widest = qMax(widest, surface.measure(font, word).width);
    return widest;
}

// The x of a line `width` wide in the box boxLeft..boxRight.
int alignedX(Alignment alignment, int boxLeft, int boxRight, int width)
{
    if (alignment == Alignment::Centre)
        return boxLeft + (boxRight - boxLeft - width) / 2;
    if (alignment == Alignment::Right)
        return boxRight - width;
    return boxLeft;
}

// One line of a data cell's text, laid out as `layoutCellLine` says, each line a full line of
// `font` high (a value made smaller stands on the line's foot, so that it reads on one line with
// its neighbours); returns the height.
int placeCellLine(const PageSurface& surface, RowLayout& row, const FontSpec& font, int boxLeft, int top,
    int boxRight, Alignment alignment, const QString& text)
{
    int y = top;
    for (CellLine& line : layoutCellLine(surface, font, text, boxRight - boxLeft + 2 * kCellInset)) {
        const int x = alignedX(alignment, boxLeft, boxRight, line.width);
        const int lineTop = y - (font.cellHeight - line.font.cellHeight);
        row.texts.append({ std::move(line.text), line.font, x, lineTop, line.width });
        y -= font.cellHeight;
    }
    return top - y;
}

} // namespace

RowLayout layoutTableRow(const PageSurface& surface, const QStringList& cells, const QList<int>& widths,
    int defaultAlignment, int inset, int topOffset, bool header, const CentredColumns& centred)
{
    const FontSpec font = surface.currentFont();
    RowLayout row;
    int tallest = 0;
    int previousHeight = font.cellHeight; // an empty first cell counts with one line
    int offset = 0;
    for (qsizetype i = 0; i < cells.size() && i < widths.size(); ++i) {
        const QString& text = cells[i];
        const int column = int(i);
        Alignment alignment = (column == 0 || text.contains(QStringLiteral("п/п")))
            ? Alignment::Centre
            : toAlignment(defaultAlignment);
        const Alignment cellAlignment = isCentredColumn(centred, column) ? raised(alignment) : alignment;
        // Text keeps off both borders: a value set to the right, a caption centred, a long
        // name wrapped stop `inset` short of the right border as they start `inset` after the left.
        const int boxLeft = offset + inset;
        int boxTop = topOffset;
        const int boxRight = offset + widths[i] - inset;

        int height = 0;
        if (text.contains(u';')) {
            for (const QString& line : splitCellLines(text)) {
                int lineHeight = placeCellLine(
                    surface, row, font, boxLeft, boxTop - height, boxRight, cellAlignment, line);
                if (lineHeight == 0)
                    lineHeight = font.cellHeight; // an empty line keeps its place
                height += lineHeight;
            }
        } else if (text.isEmpty()) {
            height = previousHeight;
        } else if (!header) {
            height = placeCellLine(surface, row, font, boxLeft, boxTop, boxRight, cellAlignment, text);
        } else {
            // A caption's words stay whole: a word wider than its column makes the caption
            // smaller rather than broken between two letters.
            FontSpec captionFont = font;
            while (captionFont.cellHeight > kSmallestCaptionFont
                && widestWord(surface, captionFont, text) > boxRight - boxLeft)
                captionFont.cellHeight -= kTwipsPerPoint;
            // A caption shorter than the tallest caption left of it is set lower, towards the
            // middle of the row.
            WrappedLines lines = surface.wrap(captionFont, text, boxRight - boxLeft);
            const int measured = int(lines.size()) * captionFont.cellHeight;
            if (tallest > measured && measured > 0) {
                if (lines.size() == 1)
                    boxTop -= (tallest - measured) / 2;
                else
                    boxTop -= (tallest - measured) / qMax(1, qRound(double(tallest) / measured));
            }
            int y = boxTop;
            for (WrappedLine& line : lines) {
                const int x = alignedX(alignment, boxLeft, boxRight, line.width);
                row.texts.append({ std::move(line.text), captionFont, x, y, line.width });
                y -= captionFont.cellHeight;
            }
            height = measured;
        }
        tallest = qMax(tallest, height);
        previousHeight = height;
        offset += widths[i];
        row.widths.append(widths[i]);
    }
    row.height = tallest;
    return row;
}

int drawTableRow(PageSurface& surface, const RowLayout& row, int left, int top)
{
    for (const RowLayout::Text& text : row.texts)
        surface.drawTextLine(text.font, left + text.x, top + text.top, text.text, text.width, false);
    int offset = 0;
    for (const int width : row.widths) {
        surface.drawRectangle(left + offset, top, left + offset + width, top - row.height);
        offset += width;
    }
    return -row.height;
}

int drawTableRow(PageSurface& surface, int left, int top, const QStringList& cells, const QList<int>& widths,
    int defaultAlignment, int inset, int topOffset, bool header, const CentredColumns& centred)
{
    return drawTableRow(surface,
        layoutTableRow(surface, cells, widths, defaultAlignment, inset, topOffset, header, centred), left,
        top);
}

namespace {

// Lines [from, to) of every cell of a row, as a row of its own.
QStringList rowPiece(const QList<QStringList>& lines, int from, int to)
{
    QStringList piece;
    for (const QStringList& cell : lines)
        piece.append(cell.mid(from, to - from).join(u';'));
    return piece;
}

} // namespace

namespace {

// One table being drawn down the pages: where it stands, how much of the current page it has
// used, and the head it repeats on every page it goes on to.
class TableDrawer {
public:
    TableDrawer(PrintContext& context, PageSurface& surface, int top, int left, const QStringList& captions,
        const QList<int>& widths, const CentredColumns& centred)
        : m_context(context)
        , m_surface(surface)
        , m_top(top)
        , m_left(left)
        , m_captions(captions)
        , m_widths(widths)
        , m_centred(centred)
    {
        for (qsizetype i = 1; i <= captions.size(); ++i)
            m_numbers.append(QString::number(i));
        drawHead();
        m_pageRoom = kPageTop - kContentBottom + m_used; // below the head of a fresh page
    }

    void drawRow(const QStringList& cells);
    // The y below the table.
    int bottom() const { return m_top + m_used; }

private:
    // The captions and the row of column numbers head the table, and again every page it goes on
    // to, so that a continued table reads without turning back.
    void drawHead()
    {
        m_used = drawTableRow(m_surface, m_left, m_top, m_captions, m_widths, kCentredCells, kCellInset,
            kCellTextDrop, true, kNoCentredColumns);
        m_used += drawTableRow(m_surface, m_left, m_top + m_used, m_numbers, m_widths, kCentredCells,
            kCellInset, kCellTextDrop, true, kNoCentredColumns);
        m_rowsOnPage = false;
    }
    void newPage()
    {
        drawPageFooter(m_context, m_surface);
        m_surface.endPage();
        m_top = kPageTop;
        m_pageBegunHere = true;
        drawHead();
    }
    // Moving a row on is no use on a page that this table began and holds none of its rows yet.
    bool mayMoveOn() const { return m_rowsOnPage || !m_pageBegunHere; }
    // A data row laid out once: its height decides where it goes, then it is drawn as it is.
    RowLayout layOut(const QStringList& cells) const
    {
        return layoutTableRow(
            m_surface, cells, m_widths, kLeftCells, kCellInset, kCellTextDrop, false, m_centred);
    }
    void draw(const RowLayout& row)
    {
        m_used += drawTableRow(m_surface, row, m_left, m_top + m_used);
        m_rowsOnPage = true;
    }
    int heightOf(const QStringList& cells) const { return layOut(cells).height; }
    void splitRow(const QStringList& row);

    static constexpr int kCentredCells = 1;
    static constexpr int kLeftCells = 0;
    // The text of a cell starts this far below the row's top border.
    static constexpr int kCellTextDrop = -10;

    PrintContext& m_context;
    PageSurface& m_surface;
    int m_top;
    const int m_left;
    const QStringList& m_captions;
    QStringList m_numbers;
    const QList<int>& m_widths;
    const CentredColumns& m_centred;
    int m_used = 0;
    int m_pageRoom = 0;
    bool m_pageBegunHere = false;
    bool m_rowsOnPage = false;
};

void TableDrawer::drawRow(const QStringList& cells)
{
    const RowLayout row = layOut(cells);
    const int height = row.height;
    const bool fitsAPage = height <= m_pageRoom;
    // The estimate moves a row that a page can hold; a taller one starts where it is.
    const int lines = countCellLines(cells.value(1));
    if (fitsAPage && m_used - kCellLineEstimate * lines < kTableUsedLimit)
        newPage();
    if (m_top + m_used - height < kContentBottom) {
        // The row does not fit above the footer. A row that fits a fresh page moves there; a
        // taller one is split between the lines of its cells.
        if (!fitsAPage) {
            splitRow(cells);
            return;
        }
        if (mayMoveOn())
            newPage();
    }
    draw(row);
}

// A row taller than a page: split between the lines of its cells, never inside a line, and
// continued on as many pages as it needs.
void TableDrawer::splitRow(const QStringList& row)
{
    QList<QStringList> cellLines;
    int lineCount = 1;
    for (const QString& cell : row) {
        cellLines.append(cell.contains(u';') ? cell.split(u';') : QStringList { cell });
        lineCount = qMax(lineCount, int(cellLines.last().size()));
    }
    int from = 0;
    while (from < lineCount) {
        const int room = m_top + m_used - kContentBottom;
        // The most lines that fit in the room: heights grow with the lines taken. The search
        // gallops out from `from` before it halves, so that each page measures about the lines it
        // holds, not every line still to come.
        const auto fits = [&](int to) { return heightOf(rowPiece(cellLines, from, to)) <= room; };
        int lo = from, hi = lineCount;
        for (int step = 1; lo < lineCount; step *= 2) {
            const int probe = int(qMin<qsizetype>(qsizetype(lo) + step, lineCount));
            if (!fits(probe)) {
                hi = probe - 1;
                break;
            }
            lo = probe;
        }
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (fits(mid))
                lo = mid;
            else
                hi = mid - 1;
        }
        if (lo == from && heightOf(rowPiece(cellLines, from, from + 1)) > m_pageRoom) {
            // One line of the cells is taller than a page on its own: a long text wrapped in its
            // narrow column. Its wrapped lines become lines of their own (each cell padded with
            // empty lines to the longest), so that it too fills the rest of this page and
            // continues on the next between two printed lines.
            QList<QStringList> wrapped;
            int wrappedCount = 0;
            for (qsizetype c = 0; c < cellLines.size(); ++c) {
                const QString line = cellLines[c].value(from);
                const int width = c < m_widths.size() ? m_widths[c] - 2 * kCellInset : 0;
                wrapped.append(m_surface.wrapLines(m_surface.currentFont(), line, width));
                wrappedCount = qMax(wrappedCount, int(wrapped.last().size()));
            }
            if (wrappedCount > 1) {
                for (qsizetype c = 0; c < cellLines.size(); ++c) {
                    QStringList& lines = cellLines[c];
                    while (lines.size() <= from)
                        lines.append(QString());
                    QStringList expanded = wrapped[c];
                    while (expanded.size() < wrappedCount)
                        expanded.append(QString());
                    lines.removeAt(from);
                    for (qsizetype k = 0; k < expanded.size(); ++k)
                        lines.insert(from + k, expanded[k]);
                }
                lineCount += wrappedCount - 1;
                continue;
            }
        }
        if (lo == from) {
            if (mayMoveOn()) {
                newPage();
                continue;
            }
            lo = from + 1; // one wrapped line taller than a page: drawn as it is
        }
        draw(layOut(rowPiece(cellLines, from, lo)));
        from = lo;
        if (from < lineCount)
            newPage();
    }
}

} // namespace

int drawTable(PrintContext& context, PageSurface& surface, int top, int left, const QStringList& captions,
    const QList<int>& widths, const QList<QStringList>& rows, const CentredColumns& centred)
{
    TableDrawer table(context, surface, top, left, captions, widths, centred);
    for (const QStringList& row : rows)
        table.drawRow(row);
    // The text of a row starts 10 twips below its top border and so ends 10 twips below its
    // bottom border: what follows the table starts below that text.
    return table.bottom() - 10;
}

QString declarantCaption(const TitlePage& title)
{
    QString caption = title.surname + u' ' + title.firstName;
    if (!title.patronymic.isEmpty())
        caption += u' ' + title.patronymic;
    if (!title.birthDate.isEmpty() && title.birthDate != kBlankDate && title.birthDate != kUnderscoreDate)
        caption += QStringLiteral(", ") + title.birthDate;
    return caption;
}

QString printStamp(const QDateTime& time)
{
    return time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

int countCellLines(const QString& text)
{
    return int(text.count(u';')) + 1;
}

void drawPageFooter(PrintContext& context, PageSurface& surface)
{
    if (context.footerPages.value(&surface, -1) == surface.currentPage())
        return;
    context.footerPages.insert(&surface, surface.currentPage());
    const TitlePage& title = context.declaration.title;
    const QString version = QStringLiteral("1.06 E");
    drawWrappedText(surface, kTimes, 9, version, 800, kFooterTop, false);
    // The name shares the version's line: a name too long for the room right of the version is
    // made smaller rather than written over it.
    const int nameLeft = qMax(567, 800 + surface.measure(pointFont(9), version).width + 100);

    QString name;
    if (title.aboutRelative) {
        name = title.relativeSurname + u' ' + title.relativeFirstName;
        if (!title.relativePatronymic.isEmpty())
            name += u' ' + title.relativePatronymic;
        const QString& born = title.relativeBirthDate;
        if (!born.isEmpty() && born != kBlankDate && born != kUnderscoreDate)
            name += QStringLiteral(", ") + born;
    } else {
        name = declarantCaption(title);
    }
    drawTextBox(surface, kTimes, 9, name, nameLeft, kFooterTop, kFooterRight,
        { .alignment = Alignment::Right, .fitLines = 1 });
    drawTextBox(surface, kTimes, 9, printStamp(context.environment.stampTime), 567, kStampTop, kFooterRight,
        { .alignment = Alignment::Right, .fitLines = 1, .grey = true });
}

int pageBreak(PrintContext& context, PageSurface& surface)
{
    drawPageFooter(context, surface);
    surface.endPage();
    return kPageTop;
}

} // namespace quillet::print
