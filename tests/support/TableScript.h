#pragma once

#include "quillet/Directories.h"
#include "quillet/TableEditor.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillet::testing {

// The table cases of the editor and of the frame are written in one language: a list of steps as
// the user takes them, and what the table then holds.
//
// Steps (rows and columns as the grid numbers them, "R,C"):
//   "R,C=text"   types the text into the cell, replacing what it held (a masked cell takes the
//                digits in their places); the keyboard comes to the cell as a click would bring it
//   "tab"        Tab, to the next cell or, past the last, out of the grid
//   "go R,C"     a click on the cell
//   "leave"      the keyboard leaves the grid for another control of the window
//   "add"        "Добавить строку"; "delete R" selects row R and deletes it
//   "cancel"     Escape in the cell being typed in
//   "read a|b|c|d|e"
//                a row read from a file, merged as the reader merges it
//   "panel name|address|capital|price|count|portion|basis"
//                a row composed in the entry panel and added (shares when a price is given)
// and, where there is a window, "type text" (typed on where the keyboard is), "form=N" (the
// ownership form chosen), "field=text" (typed into the entry panel's field of that name) and
// "open R" (the row loaded back into the entry panel).
struct TableStep {
    enum class Kind { Type, TypeOn, Tab, Go, Leave, Add, Delete, Cancel, Read, Panel, Form, Field, Open };
    Kind kind = Kind::Tab;
    TableCell cell; // Type, Go
    int number = 0; // Delete, Open, Form
    QString name; // Field
    QString text; // Type, TypeOn, Field
    QStringList fields; // Read, Panel
};
std::optional<TableStep> parseTableStep(const QString& step);

// The table a case runs on: the editor alone, or the frame in a window.
class TableDriver {
public:
    virtual ~TableDriver() = default;
    // False when the step cannot be taken (a cell the keyboard does not reach, a step this
    // table does not know).
    virtual bool take(const TableStep& step) = 0;
    // What the steps set going has finished (a window's focus moves wait for its event loop).
    virtual void settle() { }
    // Every row as "№|1|2|3|4|5".
    virtual QStringList rows() const = 0;
    virtual QStringList messages() const = 0;
    // The cell the keyboard is in.
    virtual std::optional<TableCell> current() const = 0;
    // What the banks found by code are called.
    virtual const BankDirectory& banks() const = 0;
};

// Runs the steps, then compares the rows ("{044525225}" stands for that bank's name), the
// messages given and, unless it is empty, the cell the keyboard ends in ("R,C").
void checkTableCase(TableDriver& table, const QStringList& steps, QStringList rows,
    const QStringList& messages, const QString& current = QString());

// A case that holds for the editor alone and for the frame in a window alike: both tests run
// the same ones.
struct TableCase {
    const char* name;
    TableKind kind;
    QStringList steps;
    QStringList rows;
    QStringList messages;
    QString current;
};
QList<TableCase> commonTableCases();

// The directories the cases look banks and currencies up in: two banks, one whose code ends in
// 000 (its accounts take "0" and the code's fifth and sixth digits as the key prefix).
BankDirectory sampleBanks();
CurrencyClassifier sampleCurrencies();
// The day the cases are typed on: it bounds the opening dates.
inline const QDate kTableToday { 2010, 3, 15 };

// The editor driven the way the frame drives it: it knows the cell the keyboard is in, leaves it
// for the next one and leaves the grid before a command.
class EditorTable : public TableDriver {
public:
    explicit EditorTable(Section section);

    bool take(const TableStep& step) override;
    QStringList rows() const override;
    QStringList messages() const override { return m_messages; }
    std::optional<TableCell> current() const override { return m_current; }
    const BankDirectory& banks() const override { return m_banks; }

    TableEditor editor;

private:
    void apply(const TableOutcome& outcome);
    // To another cell; false when the cell left refused it.
    bool moveTo(TableCell cell);
    // Before a command the keyboard leaves the grid; false when a cell took it back.
    bool leaveGrid();

    BankDirectory m_banks;
    CurrencyClassifier m_currencies;
    QStringList m_messages;
    std::optional<TableCell> m_current;
};

} // namespace quillet::testing
