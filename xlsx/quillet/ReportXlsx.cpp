#include "quillet/ReportXlsx.h"

#include "quillet/FileWriting.h"
#include "quillet/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillet {

namespace {

// A sheet's name: at most 31 characters, none of those a workbook refuses, unique in it.
QString sheetName(const ReportTable& table, qsizetype index, QStringList& taken)
{
    QString name = table.sheetName.isEmpty() ? u"Лист %1"_s.arg(index + 1) : table.sheetName;
    for (QChar c : u"[]:*?/\\"_s)
        name.replace(c, u'_');
    name = name.left(28);
    QString unique = name;
    for (int n = 2; taken.contains(unique, Qt::CaseInsensitive); ++n)
        unique = name + u" %1"_s.arg(n);
    taken.append(unique);
    return unique;
}

// Excel's column width counts characters of the default font; a long text wraps within 50.
double columnWidth(const ReportTable& table, qsizetype column, bool grouped)
{
    qsizetype widest = 0;
    for (const QString& word : table.columns[column].title.split(u' '))
        widest = std::max(widest, word.size());
    widest = std::max<qsizetype>(
        widest, std::min<qsizetype>(table.columns[column].title.size(), grouped ? 14 : 18));
    for (const ReportRow& row : table.rows) {
        const ReportCell cell = row.cells.value(column);
        for (const QString& line : cell.text.split(u'\n'))
            widest = std::max(widest, line.size());
    }
    return std::clamp<double>(double(widest) + 2, 6, 50);
}

// A cell of a workbook holds at most 32 767 characters; a longer text is cut, whole letters
// only, and ends in a mark that says so, for whoever opens the book to see.
QString fitCellText(const QString& text)
{
    constexpr qsizetype kCellLimit = 32767;
    if (text.size() <= kCellLimit)
        return text;
    const QString mark = u" … [обрезано: всего %1 знаков]"_s.arg(text.size());
    qsizetype keep = kCellLimit - mark.size();
    if (keep > 0 && text[keep - 1].isHighSurrogate())
        --keep;
    return text.left(keep) + mark;
}

// A column's number format: counts and years as they are, money with its kopecks, a share
// with its tenth.
const char* numberFormat(int decimals)
{
    switch (decimals) {
    case 0:
        return "0";
    case 1:
        return "#,##0.0";
    default:
        return "#,##0.00";
    }
}

// A number shown as it was declared: an area of 13,25 keeps both places.
constexpr int kMostDeclaredPlaces = 4;
QByteArray declaredFormat(int places)
{
    return places <= 0 ? QByteArray("0") : "0." + QByteArray(places, '0');
}

// How many lines a text takes in a column of `width` characters when it wraps: a little fewer
// letters to a line than the width says, as a program's own font and a bold heading take more
// room, and a row too high is better than a text cut.
int wrappedLines(const QString& text, double width)
{
    const int perLine = std::max(1, int(width * 0.85) - 1);
    int lines = 0;
    for (const QString& line : text.split(u'\n'))
        lines += std::max<int>(1, int((line.size() + perLine - 1) / perLine));
    return lines;
}

// The height of a row of text lines in points, for the default font of 11 points.
constexpr double kLineHeight = 15.0;

} // namespace

Result<QByteArray> reportXlsx(const QList<ReportTable>& tables, QStringList* notes)
{
    // The library writes a file of its own. It writes into a file with no name, through the
    // process's own descriptor, and its bytes are handed back, so that the caller writes the
    // workbook whole or not at all like every other file, and a run killed half-way leaves no
    // part of it behind: a file with no name goes with the process.
    // The library's own scratch files go to a folder of ours, which a run killed half-way leaves
    // for the next run to take away.
    removeStaleTemporaries(QDir::tempPath());
    Result<std::unique_ptr<TemporaryFolder>> scratch = TemporaryFolder::create(QDir::tempPath());
    if (!scratch.ok())
        return Error { u"не удалось создать временную папку: %1"_s.arg(scratch.error().message), QString() };
    const Result<int> created = createUnnamedFile(QDir::tempPath());
    if (!created.ok())
        return Error { u"не удалось создать временный файл: %1"_s.arg(created.error().message), QString() };
    const int fd = created.value();
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(fd);
    QByteArray scratchPath = scratch.value()->path();
    lxw_workbook_options options {};
    options.tmpdir = scratchPath.data();
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    if (!book)
        return Error { u"не удалось начать книгу"_s, QString() };
    // Every cell is written or the workbook is refused: a cell the library turns down would be
    // left empty with nothing said.
    lxw_error failure = LXW_NO_ERROR;
    const auto check = [&failure](lxw_error e) {
        if (e != LXW_NO_ERROR && failure == LXW_NO_ERROR)
            failure = e;
    };
    lxw_format* caption = workbook_add_format(book);
    format_set_bold(caption);
    format_set_font_size(caption, 12);
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_text_wrap(header);
    format_set_align(header, LXW_ALIGN_CENTER);
    format_set_align(header, LXW_ALIGN_VERTICAL_CENTER);
    format_set_border(header, LXW_BORDER_THIN);
    format_set_bg_color(header, 0xEEEEEE);
    lxw_format* text = workbook_add_format(book);
    format_set_text_wrap(text);
    format_set_align(text, LXW_ALIGN_VERTICAL_TOP);
    format_set_border(text, LXW_BORDER_THIN);
    lxw_format* rowHeader = workbook_add_format(book);
    format_set_text_wrap(rowHeader);
    format_set_bold(rowHeader);
    format_set_align(rowHeader, LXW_ALIGN_VERTICAL_TOP);
    format_set_border(rowHeader, LXW_BORDER_THIN);
    std::array<lxw_format*, 3> numbers {};
    for (int d = 0; d < 3; ++d) {
        numbers[d] = workbook_add_format(book);
        format_set_num_format(numbers[d], numberFormat(d));
        format_set_align(numbers[d], LXW_ALIGN_VERTICAL_TOP);
        format_set_border(numbers[d], LXW_BORDER_THIN);
    }
    std::array<lxw_format*, kMostDeclaredPlaces + 1> declared {};
    for (int d = 0; d <= kMostDeclaredPlaces; ++d) {
        declared[d] = workbook_add_format(book);
        format_set_num_format(declared[d], declaredFormat(d).constData());
        format_set_align(declared[d], LXW_ALIGN_VERTICAL_TOP);
        format_set_border(declared[d], LXW_BORDER_THIN);
    }
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    format_set_align(date, LXW_ALIGN_VERTICAL_TOP);
    format_set_align(date, LXW_ALIGN_LEFT);
    format_set_border(date, LXW_BORDER_THIN);
    format_set_text_wrap(caption);
    format_set_align(caption, LXW_ALIGN_VERTICAL_TOP);

    QStringList taken;
    for (qsizetype t = 0; t < tables.size(); ++t) {
        const ReportTable& table = tables[t];
        const QByteArray name = sheetName(table, t, taken).toUtf8();
        lxw_worksheet* sheet = workbook_add_worksheet(book, name.constData());
        if (!sheet) {
            workbook_close(book);
            return Error { u"книга не записана: лист «%1» не добавлен"_s.arg(QString::fromUtf8(name)),
                QString() };
        }
        const bool groups = table.hasGroups();
        const lxw_col_t lastColumn = lxw_col_t(std::max<qsizetype>(table.columns.size(), 1) - 1);
        QList<double> widths;
        for (qsizetype c = 0; c < table.columns.size(); ++c)
            widths.append(columnWidth(table, c, !table.columns[c].group.isEmpty()));
        double tableWidth = 0;
        for (double w : std::as_const(widths))
            tableWidth += w;
        // The caption wraps over the table's whole width, so that it prints on the page.
        const QByteArray captionText = fitCellText(table.caption).toUtf8();
        if (lastColumn > 0)
            check(worksheet_merge_range(sheet, 0, 0, 0, lastColumn, captionText.constData(), caption));
        else
            check(worksheet_write_string(sheet, 0, 0, captionText.constData(), caption));
        worksheet_set_row(sheet, 0, 1.2 * kLineHeight * wrappedLines(table.caption, tableWidth), nullptr);
        const lxw_row_t headerRow = 1;
        const lxw_row_t firstData = groups ? 3 : 2;
        // On paper: landscape A4, as wide as the page, the header on every page.
        worksheet_set_landscape(sheet);
        worksheet_set_paper(sheet, 9);
        worksheet_set_margins(sheet, 0.4, 0.4, 0.5, 0.5);
        worksheet_fit_to_pages(sheet, 1, 0);
        check(worksheet_repeat_rows(sheet, headerRow, firstData - 1));
        for (lxw_col_t c = 0; c < lxw_col_t(table.columns.size());) {
            const ReportColumn& column = table.columns[c];
            if (column.group.isEmpty() || !groups) {
                if (groups)
                    check(worksheet_merge_range(
                        sheet, headerRow, c, headerRow + 1, c, column.title.toUtf8().constData(), header));
                else
                    check(worksheet_write_string(
                        sheet, headerRow, c, column.title.toUtf8().constData(), header));
                ++c;
                continue;
            }
            lxw_col_t span = 1;
            while (
                c + span < lxw_col_t(table.columns.size()) && table.columns[c + span].group == column.group)
                ++span;
            if (span > 1)
                check(worksheet_merge_range(
                    sheet, headerRow, c, headerRow, c + span - 1, column.group.toUtf8().constData(), header));
            else
                check(worksheet_write_string(sheet, headerRow, c, column.group.toUtf8().constData(), header));
            for (lxw_col_t k = c; k < c + span; ++k)
                check(worksheet_write_string(
                    sheet, headerRow + 1, k, table.columns[k].title.toUtf8().constData(), header));
            c += span;
        }
        worksheet_freeze_panes(sheet, firstData, 0);
        for (lxw_col_t c = 0; c < lxw_col_t(table.columns.size()); ++c)
            worksheet_set_column(sheet, c, c, widths[c], nullptr);
        // A spreadsheet does not fit a row to the wrapped text of a merged cell: each row gets the
        // height its own cells need, and the rows under a merged cell share what it needs more.
        int headerLines = 1;
        int groupLines = 1;
        for (qsizetype c = 0; c < table.columns.size(); ++c) {
            headerLines = std::max(headerLines, wrappedLines(table.columns[c].title, widths[c]));
            if (groups && !table.columns[c].group.isEmpty()
                && (c == 0 || table.columns[c - 1].group != table.columns[c].group)) {
                double span = 0;
                for (qsizetype k = c;
                     k < table.columns.size() && table.columns[k].group == table.columns[c].group; ++k)
                    span += widths[k];
                groupLines = std::max(groupLines, wrappedLines(table.columns[c].group, span));
            }
        }
        if (groups)
            worksheet_set_row(sheet, headerRow, kLineHeight * groupLines, nullptr);
        worksheet_set_row(sheet, firstData - 1, kLineHeight * headerLines, nullptr);
        QList<double> heights(table.rows.size(), kLineHeight);
        for (qsizetype r = 0; r < table.rows.size(); ++r)
            for (qsizetype c = 0; c < table.columns.size(); ++c) {
                const ReportCell cell = table.rows[r].cells.value(c);
                if (cell.rowSpan == 1 && !cell.number)
                    heights[r] = std::max(heights[r], kLineHeight * wrappedLines(cell.text, widths[c]));
            }
        for (qsizetype r = 0; r < table.rows.size(); ++r)
            for (qsizetype c = 0; c < table.columns.size(); ++c) {
                const ReportCell cell = table.rows[r].cells.value(c);
                if (cell.rowSpan <= 1 || cell.number)
                    continue;
                const qsizetype last = std::min(table.rows.size(), r + cell.rowSpan);
                double have = 0;
                for (qsizetype k = r; k < last; ++k)
                    have += heights[k];
                const double need = kLineHeight * wrappedLines(cell.text, widths[c]);
                if (need > have)
                    for (qsizetype k = r; k < last; ++k)
                        heights[k] += (need - have) / double(last - r);
            }
        for (qsizetype r = 0; r < table.rows.size(); ++r)
            if (heights[r] > kLineHeight)
                worksheet_set_row(sheet, firstData + lxw_row_t(r), heights[r], nullptr);

        for (qsizetype r = 0; r < table.rows.size(); ++r) {
            const ReportRow& row = table.rows[r];
            const lxw_row_t at = firstData + lxw_row_t(r);
            for (lxw_col_t c = 0; c < lxw_col_t(table.columns.size()); ++c) {
                const ReportCell cell = row.cells.value(c);
                if (cell.rowSpan == 0)
                    continue;
                lxw_format* format = cell.date ? date
                    : cell.number && cell.decimals >= 0
                    ? declared[std::clamp(cell.decimals, 0, kMostDeclaredPlaces)]
                    : cell.number    ? numbers[std::clamp(table.columns[c].decimals, 0, 2)]
                    : cell.rowHeader ? rowHeader
                                     : text;
                if (cell.rowSpan > 1)
                    check(
                        worksheet_merge_range(sheet, at, c, at + lxw_row_t(cell.rowSpan) - 1, c, "", format));
                if (cell.date) {
                    lxw_datetime when { cell.date->year(), cell.date->month(), cell.date->day(), 0, 0, 0 };
                    check(worksheet_write_datetime(sheet, at, c, &when, format));
                } else if (cell.number) {
                    check(worksheet_write_number(sheet, at, c, *cell.number, format));
                } else if (!cell.text.isEmpty()) {
                    const QString fitted = fitCellText(cell.text);
                    if (notes && fitted.size() != cell.text.size())
                        notes->append(u"лист «%1», строка %2, столбец «%3»: текст из %4 знаков обрезан до %5 "
                                      u"— больше в "
                                      "ячейку книги не помещается"_s.arg(QString::fromUtf8(name),
                                          QString::number(at + 1), table.columns[c].title,
                                          QString::number(cell.text.size()), QString::number(fitted.size())));
                    check(worksheet_write_string(sheet, at, c, fitted.toUtf8().constData(), format));
                } else if (cell.rowSpan == 1) {
                    check(worksheet_write_blank(sheet, at, c, format));
                }
            }
        }
    }
    errno = 0;
    const lxw_error closed = workbook_close(book);
    if (failure != LXW_NO_ERROR)
        return Error { u"книга не записана: ячейка не принята (ошибка %1 библиотеки xlsxwriter)"_s.arg(
                           int(failure)),
            QString() };
    if (closed != LXW_NO_ERROR) {
        // The library's own words are English; the system's reason, when there is one, is told in
        // the program's.
        const int reason = errno;
        return Error { reason != 0
                ? u"книга не записана: %1"_s.arg(fileErrorText(reason))
                : u"книга не записана (ошибка %1 библиотеки xlsxwriter)"_s.arg(int(closed)),
            QString() };
    }
    // The workbook is ours, a few megabytes at most even for thousands of statements.
    QFile file;
    if (::lseek(fd, 0, SEEK_SET) != 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return Error { u"книга не прочитана: %1"_s.arg(fileErrorText(errno)), QString() };
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return Error { u"книга не записана"_s, QString() };
    return bytes;
}

} // namespace quillet

namespace quillet {

namespace {

enum class ReportFormat { Text, Csv, Html, Xlsx };

std::optional<ReportFormat> reportFormat(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"xlsx"_s)
        return ReportFormat::Xlsx;
    if (suffix == u"html"_s || suffix == u"htm"_s)
        return ReportFormat::Html;
    if (suffix == u"csv"_s)
        return ReportFormat::Csv;
    if (suffix == u"txt"_s)
        return ReportFormat::Text;
    return std::nullopt;
}

} // namespace

bool isReportFileName(const QString& path)
{
    return reportFormat(path).has_value();
}

Result<QStringList> writeReportFile(const QString& path, const QList<ReportTable>& tables,
    const QString& title, const ReportFileOptions& options)
{
    QStringList notes;
    const std::optional<ReportFormat> format = reportFormat(path);
    if (!format)
        return Error { u"«%1»: имя файла должно оканчиваться на .xlsx, .html, .csv или .txt"_s.arg(path),
            path };
    QByteArray bytes;
    switch (*format) {
    case ReportFormat::Text:
        bytes = reportText(tables).toUtf8();
        break;
    case ReportFormat::Csv:
        bytes = reportCsv(tables);
        break;
    case ReportFormat::Html:
        bytes = reportHtml(tables, title, options.page);
        break;
    case ReportFormat::Xlsx: {
        const Result<QByteArray> book = reportXlsx(tables, &notes);
        if (!book.ok())
            return Error { u"Не удалось записать файл «%1»: %2"_s.arg(path, book.error().message), path };
        bytes = book.value();
        break;
    }
    }
    if (const Result<void, WriteFailure> written = writeWholeFile(path, bytes, options.access); !written.ok())
        return Error { u"%1 \"%2\": %3"_s.arg(written.error().stage == WriteStage::Open
                               ? u"Не удалось создать файл"_s
                               : u"Не удалось записать файл"_s,
                           path, written.error().message),
            path };
    return notes;
}

} // namespace quillet
