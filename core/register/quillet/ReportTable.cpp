#include "quillet/ReportTable.h"

using namespace Qt::StringLiterals;

namespace quillet {

bool ReportTable::hasGroups() const
{
    for (const ReportColumn& column : columns)
        if (!column.group.isEmpty())
            return true;
    return false;
}

namespace {

// The heading of a column where only one heading line fits: "группа: заголовок".
QString flatTitle(const ReportColumn& column)
{
    return column.group.isEmpty() ? column.title : column.group + u": "_s + column.title;
}

// A cell's text on one line: line breaks inside a field become blanks.
QString oneLine(const QString& text)
{
    QString line = text;
    line.replace(u"\r\n"_s, u" "_s);
    line.replace(u'\n', u' ');
    line.replace(u'\r', u' ');
    // A field comes from anyone's declaration file: an escape sequence in it must not reach the
    // terminal as one.
    for (QChar& c : line)
        if (c.category() == QChar::Other_Control)
            c = QChar(0xFFFD);
    return line;
}

} // namespace

QString reportText(const QList<ReportTable>& tables)
{
    QString out;
    for (const ReportTable& table : tables) {
        if (!out.isEmpty())
            out += u'\n';
        if (!table.caption.isEmpty())
            out += table.caption + u"\n\n"_s;
        const qsizetype count = table.columns.size();
        QList<qsizetype> widths(count, 0);
        for (qsizetype c = 0; c < count; ++c) {
            widths[c] = flatTitle(table.columns[c]).size();
            for (const ReportRow& row : table.rows)
                widths[c] = qMax(widths[c], oneLine(row.cells.value(c).text).size());
        }
        auto line = [&](const QStringList& cells) -> QString {
            QString text;
            for (qsizetype c = 0; c < count; ++c) {
                const QString& cell = cells.value(c);
                if (c > 0)
                    text += u" | "_s;
                text += table.columns[c].numeric ? cell.rightJustified(widths[c])
                                                 : cell.leftJustified(widths[c]);
            }
            while (text.endsWith(u' '))
                text.chop(1);
            return text + u'\n';
        };
        qsizetype total = 0;
        for (qsizetype w : widths)
            total += w;
        const QString rule = QString(total + 3 * qMax<qsizetype>(count - 1, 0), u'-') + u'\n';
        QStringList titles;
        for (const ReportColumn& column : table.columns)
            titles.append(flatTitle(column));
        out += line(titles);
        out += rule;
        bool first = true;
        for (const ReportRow& row : table.rows) {
            if (row.blockStart && !first)
                out += rule;
            first = false;
            QStringList cells;
            for (const ReportCell& cell : row.cells)
                cells.append(oneLine(cell.text));
            out += line(cells);
        }
    }
    return out;
}

namespace {

// Money with its two decimals; other numbers (areas, counts) as short as they are.
QString csvNumber(const ReportCell& cell, int decimals)
{
    QString text = cell.decimals >= 0 ? QString::number(*cell.number, 'f', cell.decimals)
        : decimals == 2               ? QString::number(*cell.number, 'f', 2)
                                      : QString::number(*cell.number, 'g', 15);
    text.replace(u'.', u',');
    return text;
}

// A text that a spreadsheet would take for a formula ("=HYPERLINK(...)") is written with a
// leading apostrophe: a declaration file comes from anyone, and opening the register must not run
// what somebody typed into a field.
QString csvText(const QString& text)
{
    QString field = text;
    if (!field.isEmpty()
        && (field[0] == u'=' || field[0] == u'+' || field[0] == u'@' || field[0] == u'\t' || field[0] == u'\r'
            || (field[0] == u'-' && field.size() > 1)))
        field.prepend(u'\'');
    if (field.contains(u';') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r')
        || field != field.trimmed()) {
        field.replace(u"\""_s, u"\"\""_s);
        field = u'"' + field + u'"';
    }
    return field;
}

} // namespace

QByteArray reportCsv(const QList<ReportTable>& tables)
{
    QString out;
    for (qsizetype t = 0; t < tables.size(); ++t) {
        const ReportTable& table = tables[t];
        if (t > 0)
            out += u"\r\n"_s + csvText(table.caption) + u"\r\n"_s;
        const bool blocks = !table.blockTitle.isEmpty();
        QStringList titles;
        if (blocks)
            titles.append(csvText(table.blockTitle));
        for (const ReportColumn& column : table.columns)
            titles.append(csvText(flatTitle(column)));
        out += titles.join(u';') + u"\r\n"_s;
        // A file sorted or filtered by any column keeps every row whole: a cell that spans rows
        // elsewhere is repeated on each of them here.
        QList<ReportCell> spanning(table.columns.size());
        for (const ReportRow& row : table.rows) {
            QStringList fields;
            if (blocks)
                fields.append(csvText(row.block));
            for (qsizetype c = 0; c < table.columns.size(); ++c) {
                ReportCell cell = row.cells.value(c);
                if (cell.rowSpan == 0)
                    cell = spanning[c];
                else
                    spanning[c] = cell;
                fields.append(cell.number ? csvNumber(cell, table.columns[c].decimals) : csvText(cell.text));
            }
            out += fields.join(u';') + u"\r\n"_s;
        }
    }
    return "\xEF\xBB\xBF" + out.toUtf8();
}

namespace {

QString escaped(const QString& text)
{
    QString html = text.toHtmlEscaped();
    html.replace(u'\n', u"<br>"_s);
    return html;
}

// The page's own look. A fragment for a website's content system carries none: its classes are
// the site's to style ("person", "n", "wrap").
const char16_t kStyle[]
    = uR"(body{font-family:"Liberation Serif","Times New Roman",serif;margin:1rem;color:#111;background:#fff}
h1{font-size:1.3rem}
.wrap{overflow-x:auto;margin-bottom:2rem;container-type:inline-size}
.wrap:focus{outline:2px solid #1a5fb4}
table{border-collapse:separate;border-spacing:0;font-size:0.9rem;min-width:40rem;border-top:1px solid #555;border-left:1px solid #555}
caption{font-weight:bold;text-align:left;padding:0.5rem 0;font-size:1rem;position:sticky;left:0;width:calc(100vw - 2rem);width:100cqw;box-sizing:border-box}
th,td{border-right:1px solid #555;border-bottom:1px solid #555;padding:0.25rem 0.4rem;vertical-align:top;text-align:left;background:#fff}
thead th{background:#eee;text-align:center;vertical-align:middle}
tbody+tbody tr:first-child>*{border-top:3px solid #111}
td.n{text-align:right;white-space:nowrap}
.person{position:sticky;left:0;z-index:1;min-width:7rem;max-width:12rem}
thead .person{z-index:2}
@media (max-width:40rem){body{margin:0.3rem}table{font-size:0.8rem}}
)";

// The column whose cells name their rows (the persons), kept in sight while the table scrolls.
qsizetype personColumn(const ReportTable& table)
{
    for (const ReportRow& row : table.rows)
        for (qsizetype c = 0; c < row.cells.size(); ++c)
            if (row.cells[c].rowHeader)
                return c;
    return -1;
}

QString tablesHtml(const QList<ReportTable>& tables)
{
    QString h;
    for (qsizetype t = 0; t < tables.size(); ++t) {
        const ReportTable& table = tables[t];
        const QString id = u"table-%1"_s.arg(t + 1);
        const qsizetype person = personColumn(table);
        // A wide table scrolls inside its own region on a phone; the region can take the focus so
        // that it can be scrolled from the keyboard.
        h += u"<div class=\"wrap\" role=\"region\" tabindex=\"0\" aria-labelledby=\""_s + id
            + u"\">\n<table>\n"_s;
        h += u"<caption id=\""_s + id + u"\">"_s + escaped(table.caption) + u"</caption>\n"_s;
        const bool groups = table.hasGroups();
        // Column groups, so that a group's heading is the heading of its columns.
        for (qsizetype c = 0; c < table.columns.size();) {
            qsizetype span = 1;
            if (!table.columns[c].group.isEmpty())
                while (c + span < table.columns.size()
                    && table.columns[c + span].group == table.columns[c].group)
                    ++span;
            h += span > 1 ? u"<colgroup span=\"%1\"></colgroup>\n"_s.arg(span) : u"<col>\n"_s;
            c += span;
        }
        h += u"<thead>\n<tr>"_s;
        for (qsizetype c = 0; c < table.columns.size();) {
            const ReportColumn& column = table.columns[c];
            if (column.group.isEmpty()) {
                h += u"<th scope=\"col\""_s + (groups ? u" rowspan=\"2\""_s : QString())
                    + (c == person ? u" class=\"person\""_s : QString()) + u">"_s;
                h += escaped(column.title) + u"</th>"_s;
                ++c;
                continue;
            }
            qsizetype span = 1;
            while (c + span < table.columns.size() && table.columns[c + span].group == column.group)
                ++span;
            h += u"<th scope=\"colgroup\" colspan=\"%1\">"_s.arg(span) + escaped(column.group) + u"</th>"_s;
            c += span;
        }
        h += u"</tr>\n"_s;
        if (groups) {
            h += u"<tr>"_s;
            for (const ReportColumn& column : table.columns)
                if (!column.group.isEmpty())
                    h += u"<th scope=\"col\">"_s + escaped(column.title) + u"</th>"_s;
            h += u"</tr>\n"_s;
        }
        h += u"</thead>\n"_s;
        bool open = false;
        for (const ReportRow& row : table.rows) {
            if (row.blockStart || !open) {
                if (open)
                    h += u"</tbody>\n"_s;
                h += u"<tbody>\n"_s;
                open = true;
            }
            h += u"<tr>"_s;
            for (qsizetype c = 0; c < table.columns.size(); ++c) {
                const ReportCell cell = row.cells.value(c);
                if (cell.rowSpan == 0)
                    continue;
                const QString span = cell.rowSpan > 1 ? u" rowspan=\"%1\""_s.arg(cell.rowSpan) : QString();
                if (cell.rowHeader)
                    h += u"<th scope=\"row\""_s + (c == person ? u" class=\"person\""_s : QString()) + span
                        + u">"_s + escaped(cell.text) + u"</th>"_s;
                else
                    h += (table.columns[c].numeric ? u"<td class=\"n\""_s : u"<td"_s) + span + u">"_s
                        + escaped(cell.text) + u"</td>"_s;
            }
            h += u"</tr>\n"_s;
        }
        if (open)
            h += u"</tbody>\n"_s;
        h += u"</table>\n</div>\n"_s;
    }
    return h;
}

} // namespace

QByteArray reportHtml(const QList<ReportTable>& tables, const QString& title, HtmlPage page)
{
    if (page == HtmlPage::Fragment)
        return tablesHtml(tables).toUtf8();
    QString h;
    h += u"<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n"_s
         u"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>"_s
        + escaped(title) + u"</title>\n<style>\n"_s + QString::fromUtf16(kStyle)
        + u"</style>\n</head>\n<body>\n<main>\n<h1>"_s + escaped(title) + u"</h1>\n"_s;
    h += tablesHtml(tables);
    h += u"</main>\n</body>\n</html>\n"_s;
    return h.toUtf8();
}

} // namespace quillet
