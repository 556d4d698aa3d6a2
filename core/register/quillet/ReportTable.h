#pragma once

#include "quillet/FileWriting.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace quillet {

// A table the office's register, the published extract and the comparison are written as: the
// same rows go to a plain-text table, a CSV file, a web page and a spreadsheet, so what one format
// shows every other shows too.

struct ReportColumn {
    QString title;
    // Columns side by side with the same group share a heading above their own titles
    // ("Объекты недвижимости в собственности" over "вид", "площадь", "страна").
    QString group;
    bool numeric = false; // right-aligned; its cells carry numbers
    int decimals = 0; // places a number shows in a spreadsheet
};

struct ReportCell {
    QString text; // as shown in every format but the spreadsheet's number cells
    std::optional<double> number; // set when the cell is a number, for the spreadsheet
    // A cell that spans the next rows of its column: 1 for a plain cell, n for the first of n
    // rows, 0 for a cell covered by one above it (its text is empty).
    int rowSpan = 1;
    bool rowHeader = false; // names the row (a person), for readers that read a row aloud
    // Places the number shows in a spreadsheet, when not its column's (an area as declared).
    int decimals = -1;
    std::optional<QDate> date = std::nullopt; // set when the cell is a date, for the spreadsheet

    static ReportCell of(const QString& text) { return { text, std::nullopt, 1, false }; }
};

struct ReportRow {
    QList<ReportCell> cells; // one per column
    // The row begins a block (an official with their family); blocks are kept together and
    // set apart.
    bool blockStart = false;
    QString block; // whose block it is (the official's name): a CSV file repeats it on every row
};

struct ReportTable {
    QString caption; // says what the table is ("Сведения о доходах ... за 2009 год")
    QString sheetName; // a short name for a spreadsheet's sheet (at most 31 characters)
    QList<ReportColumn> columns;
    QList<ReportRow> rows;
    // The title of the column a CSV file begins with, naming each row's block (so that a sheet
    // sorted or filtered keeps a relative's row with its official); empty for no such column.
    QString blockTitle;

    bool hasGroups() const;
};

// A plain-text table for a terminal: columns padded to their widest cell, blocks set apart by a
// rule. Several tables follow one another, each under its caption.
QString reportText(const QList<ReportTable>& tables);
// UTF-8 with a byte-order mark and ";" between fields, numbers with a decimal comma: what a
// Russian spreadsheet opens as it is. One header line; a second table follows after an empty
// line and its caption.
QByteArray reportCsv(const QList<ReportTable>& tables);
// One self-contained page (no script, no outside file): each table with its caption, a header in
// thead with scope attributes, a tbody per block, row headers for the persons. On a narrow
// screen the caption wraps and the persons' column stays in sight while the table scrolls. A
// fragment is the tables alone, for a website's content system: no page around them and no
// style, only classes ("wrap", "person", "n").
enum class HtmlPage { Whole, Fragment };
QByteArray reportHtml(
    const QList<ReportTable>& tables, const QString& title, HtmlPage page = HtmlPage::Whole);

// A report for the website is public (everyone may read the file) and may be the tables alone
// (a fragment of a page); the register and the comparison are the office's own.
struct ReportFileOptions {
    FileAccess access = FileAccess::Private;
    HtmlPage page = HtmlPage::Whole;
};

} // namespace quillet
