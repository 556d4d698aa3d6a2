#pragma once

#include "quillet/Declaration.h"
#include "quillet/Messages.h"
#include "quillet/Sections.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace quillet {

class BankDirectory;
class CurrencyClassifier;

// A cell of a table as the grid shows it: column 0 is the row number, 1..5 the data; rows count
// from 1.
struct TableCell {
    int column = 0;
    int row = 0;

    bool operator==(const TableCell&) const = default;
};

struct CellWrite {
    int column = 0;
    int row = 0;
    QString text;

    bool operator==(const CellWrite&) const = default;
};

// What one event of a table gives: the cells that now hold other text, the message to show, and
// the cell that gets the keyboard, ready for typing, once the message is closed.
struct TableOutcome {
    QList<CellWrite> writes;
    std::optional<Message> message;
    std::optional<TableCell> focus;
    // The focus cell's text is selected, so that the next key replaces it, rather than the
    // caret standing after it.
    bool selectText = false;
    bool refused = false; // the move, the new row or the deletion did not happen
    bool rowsChanged = false; // rows were added or removed: show them all anew

    bool operator==(const TableOutcome&) const = default;
};

// A row composed in the entry panel of the participation table.
struct PanelRow {
    bool jointStock = true; // shares (nominal value and number) rather than a share in per cent
    QString name;
    QString address;
    QString capital;
    QString price;
    QString count;
    QString portion;
    QString basis;
};

// The rows of one table of sections 3 to 5.2 and every rule applied while they are typed. The
// rules a table makes come from its section's facts; the grid that shows the table forwards each
// event here and applies the outcome.
class TableEditor {
public:
    static constexpr int kDataColumns = TableRow::kColumnCount;

    explicit TableEditor(Section section);

    // The directories through which banks are found by code and currencies by account number;
    // both must outlive the editor. Without them no bank or currency is looked up.
    void setDirectories(const BankDirectory* banks, const CurrencyClassifier* currencies);
    const BankDirectory* banks() const { return m_banks; }
    const TableRules& rules() const { return m_rules; }
    const SectionFacts& facts() const { return *m_facts; }

    int rowCount() const { return int(m_rows.size()); }
    // Column 0 is the row number; empty outside the table.
    QString cell(int column, int row) const;
    // Whether the table holds data: its first row's first field is filled (a page left while it
    // does turns its tab bold).
    bool hasData() const { return !cell(1, 1).isEmpty(); }
    // Writes a cell inside the table, no rule applied; anything outside is ignored.
    void setCell(int column, int row, const QString& text);
    // The bank identification code from which the row's bank was filled in, or empty.
    QString bankCode(int row) const;
    // The edit mask a cell takes: its column's mask; the account number's only once the row's
    // bank is known by its code.
    QString editMask(int column, int row) const;
    // A column of amounts and numbers: one decimal separator, no thousands marks.
    bool isNumberColumn(int column) const;
    // What a cell of the column holds for the text typed into it: an amount read as a whole
    // (roubles or a measure, as the column says), any other text as it is.
    QString cellValue(int column, const QString& typed) const;

    TableSection table() const;
    // Exactly these rows (at least one), numbered from 1, none with a bank code.
    void showTable(const TableSection& table);
    // Rows read from a file or barcodes: the first into the last row, the others after it; rows
    // already there keep their bank codes, rows read have none.
    void mergeRows(const QList<TableRow>& rows);
    bool isLastRowConsistent() const;

    // --------------------------------------------------------------------------------------
    // Events. Each applies its changes to the rows and tells them in the outcome.

    // An editor opened on a cell: what the cell held is kept for a cancelled edit.
    void editStarted(int column, int row);
    // The text of the cell being typed in is now `text` (as the editor shows it).
    TableOutcome textTyped(int column, int row, const QString& text);
    // The edit was cancelled: the cell gets back the text it had before.
    TableOutcome editCancelled();
    // The cell is left, for another cell or for another control: the one place where a cell's
    // text is judged as a whole (account length, opening date, two words).
    TableOutcome cellLeft(int column, int row);
    // A cell becomes the current one: a computed column is computed.
    TableOutcome cellEntered(int column, int row);
    // The keyboard left the table from `current`: that cell is left, then every computed cell
    // is computed again.
    TableOutcome gridLeft(std::optional<TableCell> current);
    // "Добавить строку": the last row must be complete and right before another follows it.
    TableOutcome addRow(const QDate& today);
    // "Удалить выделенную строку" on row `row`.
    TableOutcome deleteRow(int row);
    // The entry panel's row goes into the last row when that is empty, else after it.
    TableOutcome panelRowAdded(const PanelRow& row);
    // A bank chosen from the offered list: as if its code had been typed.
    TableOutcome bankChosen(int row, const QString& code);

private:
    using Row = std::array<QString, kDataColumns + 1>;

    bool inTable(int column, int row) const;
    void write(TableOutcome& outcome, int column, int row, const QString& text);
    void appendRow();
    void renumber();
    bool isAccountComplete(int row) const;
    QString total(int row) const;
    // The message about a cell, with the keyboard sent back to it.
    static TableOutcome refusal(const Message& message, int column, int row);

    const SectionFacts* m_facts;
    TableRules m_rules;
    std::array<QString, kDataColumns> m_masks;
    const BankDirectory* m_banks = nullptr;
    const CurrencyClassifier* m_currencies = nullptr;
    QList<Row> m_rows;
    // One entry per row: the code from which its bank was filled in, or empty.
    QStringList m_bankCodes;
    // The account number the length warning was last given for, per row: told once, the user
    // may keep it.
    QStringList m_lengthTold;
    // The row whose account number was found not to match its bank's control key since its cell
    // was entered: told once a visit, so that the user can retype the number in peace.
    std::optional<int> m_keyToldRow;

    struct EditStart {
        int column = 0;
        int row = 0;
        QString text;
        QString bankCode;
    };
    std::optional<EditStart> m_edit;
};

// The messages of the tables.
inline const QString kWrongAccountMessage = QStringLiteral("Проверьте правильность ввода номера счета!!!");
inline const QString kAccountLengthMessage = QStringLiteral(
    "Внимание! Вы ввели номер счета, отличающийся от принятого в банках Российской Федерации (20 "
    "цифр).\r\n Убедитесь в правильности внесенных Вами сведений!");
inline const QString kBadDateMessage = QStringLiteral("Ошибка в дате!!!");
inline const QString kUnfinishedRowMessage
    = QStringLiteral("У вас не до конца заполнена предыдущая строка! Заполните сначала её.");
inline const QString kDateRangeMessage
    = QStringLiteral("Дата должна быть в диапазоне от 01.01.1950 года до настоящего времени.");
inline const QString kPanelIncompleteMessage
    = QStringLiteral("Для добавления сведений в таблицу заполните, пожалуйста, все поля формы!!!");

} // namespace quillet
