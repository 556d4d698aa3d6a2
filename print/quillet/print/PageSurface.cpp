#include "quillet/print/PageSurface.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quillet::print {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kPointsPerInch = 72.0;

// Measurements are taken on a device of 1440 dots per inch, where one pixel is one twip.
const QImage& metricsDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = qRound(kTwipsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QFont baseQFont(const FontSpec& wanted)
{
    QFont font(wanted.face);
    font.setWeight(wanted.weight >= 700 ? QFont::Bold : QFont::Normal);
    // Widths as the layout was designed: outline metrics, no hinting, no kerning.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// Pixel size per twip of cell height for a face and weight: the font's ascent plus descent
// divided by its pixel size, measured once at a large size.
double cellPerPixel(const FontSpec& wanted)
{
    static QHash<QString, double> cache;
    const QString key = wanted.face + u'/' + QString::number(wanted.weight >= 700);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QFont font = baseQFont(wanted);
    const double referencePixels = 1000.0;
    font.setPointSizeF(referencePixels * kPointsPerInch / kTwipsPerInch);
    const QFontMetricsF metrics(font, &metricsDevice());
    const double ratio = (metrics.ascent() + metrics.descent()) / referencePixels;
    cache.insert(key, ratio);
    return ratio;
}

double pixelSizeOf(const FontSpec& wanted)
{
    return wanted.cellHeight / cellPerPixel(wanted);
}

} // namespace

FontSpec pointFont(double points, int weight, const QString& face)
{
    return FontSpec { face, int(std::lround(points * 20.0)), weight };
}

QFont metricsFont(const FontSpec& wanted)
{
    QFont font = baseQFont(wanted);
    font.setPointSizeF(pixelSizeOf(wanted) * kPointsPerInch / kTwipsPerInch);
    return font;
}

namespace {

struct StringViewHash {
    using is_transparent = void;
    size_t operator()(QStringView text) const { return qHash(text); }
};

struct StringViewEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const { return a == b; }
};

// The widths of one requested font, each taken once: a statement measures thousands of texts in a
// handful of fonts, made of far fewer words. The fonts are laid out without kerning, so a line
// that breaks only at blanks is exactly as wide as its words and blanks added up (advances are
// whole 64ths of a twip, which add up without rounding); a text with a tab or another control
// character is measured whole, for its width depends on where it stands.
class FontWidths {
public:
    explicit FontWidths(const FontSpec& font)
        : m_metrics(metricsFont(font), &metricsDevice())
        , m_blank(m_metrics.horizontalAdvance(QStringLiteral(" ")))
        , m_ascent(m_metrics.ascent())
    { }

    const QFontMetricsF& metrics() const { return m_metrics; }
    double blank() const { return m_blank; }
    double ascent() const { return m_ascent; }

    static bool addsUp(QStringView text)
    {
        for (const QChar c : text)
            if (c.unicode() < 0x20 || c.unicode() == 0x9c)
                return false;
        return true;
    }

    // The width of one word (no blank in it) of a text that adds up.
    double word(QStringView word)
    {
        if (word.isEmpty())
            return 0;
        const auto it = m_words.find(word);
        if (it != m_words.end())
            return it->second;
        // A process that prints for weeks keeps what it measured within bounds.
        if (m_words.size() > 100000)
            m_words.clear();
        const QString key = word.toString();
        const double advance = m_metrics.horizontalAdvance(key);
        m_words.emplace(key, advance);
        return advance;
    }

    // The width of a whole text.
    double text(QStringView text)
    {
        if (!addsUp(text))
            return m_metrics.horizontalAdvance(text.toString());
        double advance = 0;
        qsizetype from = 0;
        for (;;) {
            const qsizetype blank = text.indexOf(u' ', from);
            advance += word(text.sliced(from, (blank < 0 ? text.size() : blank) - from));
            if (blank < 0)
                return advance;
            advance += m_blank;
            from = blank + 1;
        }
    }

    // The width of one character, to guess where a long word must be broken.
    double character(QChar c) { return word(QStringView(&c, 1)); }

private:
    QFontMetricsF m_metrics;
    double m_blank;
    double m_ascent;
    std::unordered_map<QString, double, StringViewHash, StringViewEqual> m_words;
};

// One per font and thread, as fonts are.
FontWidths& widthsFor(const FontSpec& font)
{
    thread_local std::vector<std::pair<FontSpec, std::unique_ptr<FontWidths>>> fonts;
    thread_local FontWidths* last = nullptr;
    thread_local FontSpec lastFont;
    if (last && lastFont == font)
        return *last;
    auto it
        = std::find_if(fonts.begin(), fonts.end(), [&](const auto& known) { return known.first == font; });
    if (it == fonts.end()) {
        fonts.emplace_back(font, std::make_unique<FontWidths>(font));
        it = fonts.end() - 1;
    }
    last = it->second.get();
    lastFont = font;
    return *last;
}

} // namespace

QString resolvedFamily(const QString& face)
{
    return QFontInfo(metricsFont(FontSpec { face, 200, 0 })).family();
}

PageSurface::PageSurface(PageTarget* target, std::vector<DrawnItem>* recorder)
    : m_target(target)
    , m_recorder(recorder)
{ }

PageSurface::~PageSurface()
{
    if (m_pageOpen)
        paintFills();
}

FontSpec PageSurface::selectFont(const FontSpec& font)
{
    const FontSpec previous = m_font;
    m_font = font;
    return previous;
}

Extent PageSurface::measure(const FontSpec& font, const QString& text) const
{
    return { int(std::lround(widthsFor(font).text(text))), font.cellHeight };
}

QStringList PageSurface::wrapLines(const FontSpec& font, const QString& text, int width) const
{
    QStringList lines;
    for (WrappedLine& line : wrap(font, text, width))
        lines.append(std::move(line.text));
    return lines;
}

WrappedLines PageSurface::wrap(const FontSpec& font, const QString& text, int width) const
{
    WrappedLines lines;
    if (text.isEmpty())
        return lines;
    FontWidths& widths = widthsFor(font);
    if (!FontWidths::addsUp(text))
        return wrapMeasuringLines(font, text, width);
    const auto fits = [&](double advance) { return std::lround(advance) <= width; };
    const QStringView all(text);

    // The line being filled is the text from `lineStart` to `lineEnd`, `lineWidth` wide: words are
    // added to it while it fits, with their widths added up in the order measure() adds them, so
    // that the width kept with a line is the one measuring it gives.
    qsizetype lineStart = 0;
    qsizetype lineEnd = 0;
    double lineWidth = 0;
    bool lineStarted = false;
    qsizetype from = 0;
    const auto endLine = [&] {
        lines.append({ text.sliced(lineStart, lineEnd - lineStart), int(std::lround(lineWidth)) });
    };
    for (;;) {
        const qsizetype blank = text.indexOf(u' ', from);
        const qsizetype wordEnd = blank < 0 ? text.size() : blank;
        const double wordWidth = widths.word(all.sliced(from, wordEnd - from));
        const double candidate = lineStarted ? lineWidth + widths.blank() + wordWidth : wordWidth;
        if (fits(candidate)) {
            if (!lineStarted)
                lineStart = from;
            lineWidth = candidate;
        } else {
            if (lineStarted)
                endLine();
            // A word wider than the box is broken between characters rather than cut off: each
            // piece as long as fits, found from the characters' widths and settled by measuring.
            lineStart = from;
            lineWidth = wordWidth;
            while (wordEnd - lineStart > 1 && !fits(lineWidth)) {
                const QStringView rest = all.sliced(lineStart, wordEnd - lineStart);
                const auto prefixFits = [&](qsizetype n) {
                    return fits(widths.metrics().horizontalAdvance(rest.first(n).toString()));
                };
                qsizetype n = 1;
                double guess = widths.character(rest.at(0));
                while (n + 1 < rest.size() && fits(guess + widths.character(rest.at(n))))
                    guess += widths.character(rest.at(n++));
                if (n > 1 && !prefixFits(n)) {
                    while (n > 1 && !prefixFits(n))
                        --n;
                } else {
                    while (n + 1 < rest.size() && prefixFits(n + 1))
                        ++n;
                }
                const QStringView piece = rest.first(n);
                lines.append({ piece.toString(), int(std::lround(widths.word(piece))) });
                lineStart += n;
                lineWidth = widths.word(all.sliced(lineStart, wordEnd - lineStart));
            }
        }
        lineEnd = wordEnd;
        lineStarted = true;
        if (blank < 0)
            break;
        from = blank + 1;
    }
    if (lineStarted)
        endLine();
    return lines;
}

// A text whose width depends on where its words stand (a tab in it), broken by measuring each
// candidate line whole.
WrappedLines PageSurface::wrapMeasuringLines(const FontSpec& font, const QString& text, int width) const
{
    WrappedLines lines;
    const QFontMetricsF& metrics = widthsFor(font).metrics();
    auto widthOf = [&](const QString& s) { return int(std::lround(metrics.horizontalAdvance(s))); };

    QString line;
    int lineWidth = 0;
    bool lineStarted = false;
    for (const QString& word : text.split(u' ')) {
        const QString candidate = lineStarted ? line + u' ' + word : word;
        const int candidateWidth = widthOf(candidate);
        if (candidateWidth <= width) {
            line = candidate;
            lineWidth = candidateWidth;
            lineStarted = true;
            continue;
        }
        if (lineStarted)
            lines.append({ line, lineWidth });
        // A word wider than the box is broken between characters rather than cut off.
        QString rest = word;
        int restWidth = widthOf(rest);
        while (rest.size() > 1 && restWidth > width) {
            qsizetype n = rest.size() - 1;
            int pieceWidth = widthOf(rest.left(n));
            while (n > 1 && pieceWidth > width)
                pieceWidth = widthOf(rest.left(--n));
            lines.append({ rest.left(n), pieceWidth });
            rest = rest.mid(n);
            restWidth = widthOf(rest);
        }
        line = rest;
        lineWidth = restWidth;
        lineStarted = true;
    }
    if (lineStarted)
        lines.append({ line, lineWidth });
    return lines;
}

QFont PageSurface::deviceFont(const FontSpec& wanted) const
{
    QFont font = baseQFont(wanted);
    // The painter is scaled so that one unit is one twip; Qt turns points into pixels with the
    // device's own resolution, so the point size is chosen to give the pixel size in twips.
    const double deviceDpi = m_painter->device()->logicalDpiY();
    font.setPointSizeF(pixelSizeOf(wanted) * kPointsPerInch / deviceDpi);
    return font;
}

void PageSurface::setPainterFont(const FontSpec& wanted)
{
    if (m_painterFont && *m_painterFont == wanted)
        return;
    // A font made once for each face and size the surface draws with, so that Qt finds its
    // engine at once.
    const int deviceDpi = m_painter->device()->logicalDpiY();
    auto it = std::find_if(m_deviceFonts.begin(), m_deviceFonts.end(),
        [&](const DeviceFont& known) { return known.dpi == deviceDpi && known.requested == wanted; });
    if (it == m_deviceFonts.end())
        it = m_deviceFonts.insert(m_deviceFonts.end(), DeviceFont { wanted, deviceDpi, deviceFont(wanted) });
    m_painter->setFont(it->font);
    m_painterFont = wanted;
}

QPainter* PageSurface::beginDrawing()
{
    if (!m_pageOpen) {
        m_pageOpen = true;
        const int index = m_pagesStarted++;
        if (m_target) {
            m_painter = m_target->startPage(index);
            m_painterFont.reset();
            if (m_painter) {
                const double pixelsPerTwip = m_painter->device()->logicalDpiX() / kTwipsPerInch;
                // Only the world transform: a target's viewport (the printable area's offset on an
                // image) stays as the target set it.
                m_painter->setWorldTransform(QTransform::fromScale(pixelsPerTwip, pixelsPerTwip));
            }
        }
    }
    return m_painter;
}

void PageSurface::record(DrawnItem item)
{
    if (!m_recorder)
        return;
    item.page = m_pagesStarted - 1;
    m_recorder->push_back(std::move(item));
}

namespace {

QPen hairline()
{
    QPen pen(Qt::black);
    pen.setWidthF(1.0); // one twip
    return pen;
}

} // namespace

void PageSurface::drawTextLine(const FontSpec& font, int x, int top, const QString& text, bool grey)
{
    if (text.isEmpty())
        return;
    drawTextLine(font, x, top, text, measure(font, text).width, grey);
}

void PageSurface::drawTextLine(
    const FontSpec& font, int x, int top, const QString& text, int width, bool grey)
{
    if (text.isEmpty())
        return;
    QPainter* painter = beginDrawing();
    paintFills();
    record({ DrawnItem::Kind::Text, 0, x, top, x + width, top - font.cellHeight, text, font, grey });
    if (painter) {
        setPainterFont(font);
        painter->setPen(grey ? QColor(192, 192, 192) : QColor(Qt::black));
        painter->drawText(QPointF(x, -top + widthsFor(font).ascent()), text);
    }
}

int PageSurface::drawWrapped(const FontSpec& font, int left, int top, int right, Alignment alignment,
    const QString& text, bool grey, bool draw)
{
    const WrappedLines lines = wrap(font, text, right - left);
    if (draw)
        return drawLines(font, left, top, right, alignment, lines, grey);
    return int(lines.size()) * font.cellHeight;
}

int PageSurface::drawLines(const FontSpec& font, int left, int top, int right, Alignment alignment,
    const WrappedLines& lines, bool grey)
{
    const int width = right - left;
    const int lineHeight = font.cellHeight;
    int y = top;
    for (const WrappedLine& line : lines) {
        int x = left;
        if (alignment == Alignment::Centre)
            x = left + (width - line.width) / 2;
        else if (alignment == Alignment::Right)
            x = right - line.width;
        drawTextLine(font, x, y, line.text, line.width, grey);
        y -= lineHeight;
    }
    return int(lines.size()) * lineHeight;
}

void PageSurface::drawLine(int x1, int y1, int x2, int y2)
{
    QPainter* painter = beginDrawing();
    paintFills();
    record({ DrawnItem::Kind::Line, 0, x1, y1, x2, y2, {}, {}, false });
    if (painter) {
        painter->setPen(hairline());
        painter->drawLine(QPointF(x1, -y1), QPointF(x2, -y2));
    }
}

void PageSurface::drawRectangle(int left, int top, int right, int bottom)
{
    QPainter* painter = beginDrawing();
    paintFills();
    record({ DrawnItem::Kind::Rect, 0, left, top, right, bottom, {}, {}, false });
    if (painter) {
        painter->setPen(hairline());
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(QPointF(left, -top), QPointF(right, -bottom)));
    }
}

void PageSurface::fillRect(int left, int top, int width, int height)
{
    QPainter* painter = beginDrawing();
    record({ DrawnItem::Kind::Fill, 0, left, top, left + width, top - height, {}, {}, false });
    // Painted with the rectangles filled next to it (a symbol is a few thousand of them) before
    // anything else is drawn, the painter set up once for them all.
    if (painter)
        m_fills.append(QRectF(left, -top, width, height));
}

void PageSurface::paintFills()
{
    if (m_fills.isEmpty())
        return;
    if (m_painter && m_painter->paintEngine()->type() == QPaintEngine::Raster) {
        // An image fills rectangles fastest one by one.
        for (const QRectF& fill : std::as_const(m_fills))
            m_painter->fillRect(fill, Qt::black);
    } else if (m_painter) {
        // Each rectangle filled on its own, as a filled rectangle always was: a PDF viewer or a
        // printer fills one path of many rectangles differently at the edges where they touch.
        m_painter->setPen(Qt::NoPen);
        m_painter->setBrush(Qt::black);
        for (const QRectF& fill : std::as_const(m_fills))
            m_painter->drawRect(fill);
        m_painter->setBrush(Qt::NoBrush);
    }
    m_fills.clear();
}

void PageSurface::endPage()
{
    if (!m_pageOpen)
        return;
    paintFills();
    record({ DrawnItem::Kind::PageEnd, 0, 0, 0, 0, 0, {}, {}, false });
    m_pageOpen = false;
    m_painter = nullptr;
}

void PageSurface::finish()
{
    endPage();
    if (m_target)
        m_target->finish();
}

} // namespace quillet::print
