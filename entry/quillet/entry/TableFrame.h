#pragma once

#include "quillet/Declaration.h"
#include "quillet/Messages.h"
#include "quillet/TableEditor.h"

#include <QDate>
#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace quillet {
class BankDirectory;
class CurrencyClassifier;
} // namespace quillet

namespace quillet::entry {

namespace detail {
class TableGrid;
class TableCellDelegate;
} // namespace detail

// The table frame of sections 3 to 5.2: a grid with the row number in its fixed first column and
// five text columns, the commands to add and delete rows under it, and, for shares and other
// participation, an entry panel in which a row is composed field by field.
//
// The rows and every rule applied while they are typed live in a TableEditor; the frame shows
// them, forwards what the user does (a cell typed in, entered, left; the grid left; a row added
// or deleted) and applies the outcome: cells written, a message shown, the keyboard sent to the
// cell the message is about.
//
// Cells are addressed as the grid shows them: column 0 is the row number, columns 1..5 the data;
// row 0 is the caption row, rows 1.. the data rows.
class TableFrame : public QFrame {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 6;
    static constexpr int kDataColumns = TableRow::kColumnCount;

    // The masks a configuration may give: the account number, the opening date, and the marker of
    // a numeric column (never a mask itself).
    static const QString kAccountMask; // "000-00-000-0-00000000000"
    static const QString kDateMask; // "00.00.0000"
    static const QString kNumberMark; // "d"

    // `today` decides the range of opening dates a new row may have.
    TableFrame(MessageSink& messages, std::function<QDate()> today, QWidget* parent = nullptr);
    ~TableFrame() override;

    // ------------------------------------------------------------------------------------------
    // Configuration, once, captions first.

    // The directories of the accounts table: banks are found by code, currencies by the
    // account number. Both must outlive the frame.
    void setDirectories(const BankDirectory* banks, const CurrencyClassifier* currencies);
    // Pixel widths of columns 0..5; a width not above 0 keeps the column's width.
    void setWidths(const std::array<int, kColumnCount>& widths);
    // The entry panel under a grid of half the height; the grid is no longer edited in place.
    void enterPanelMode();
    // The section the frame shows: its captions, its rules and its masks; widths as setWidths.
    // Forgets every row, bank code and directory.
    void configure(TableKind kind, const std::array<int, kColumnCount>& widths);

    // ------------------------------------------------------------------------------------------
    // The rows.

    // Data rows, the caption row not counted.
    int rowCount() const;
    // The text of a cell; empty outside the grid. Row 0 gives the captions.
    QString cell(int column, int row) const;
    // Writes a cell inside the grid; anything outside is ignored. No typing rule runs.
    void setCell(int column, int row, const QString& text);
    // "Добавить строку" without the panel: the last row must be complete (and its opening date
    // in range); the new row is numbered after it. False, with a message, when refused.
    bool addRow();
    // The last row's five cells are all empty or all filled.
    bool isLastRowConsistent() const;
    // The page has data when the first column of the first row is filled.
    bool hasData() const;

    // The rows as a table section, empty rows included.
    TableSection table() const;
    // Shows exactly these rows (at least one, numbered from 1); no row has a bank code.
    void showTable(const TableSection& table);
    // Takes rows that were read from a file or barcodes the way the reader does: the first one
    // into the last row, the others after it. Rows already there keep their bank codes; rows read
    // have none, and are kept as they stand, without the typing checks.
    void mergeRows(const QList<TableRow>& rows);

    // The bank identification code from which row `row` was filled, or empty.
    QString bankCode(int row) const;
    // The edit mask a cell takes when it is edited: its column's mask, the account mask only
    // once the row's bank was found by its code.
    QString editMask(int column, int row) const;

    // ------------------------------------------------------------------------------------------
    // What the user does (the grid and the buttons call these; tests may too).

    // A cell's text was changed by typing, to `text` (as its editor shows it).
    void onCellTextTyped(int column, int row, const QString& text);
    // Asked before a cell becomes the current one: the current cell is left, the new one
    // entered. False refuses the move.
    bool moveToCell(int column, int row);
    // The focus left the grid: the current cell is left, every computed cell computed again.
    void onGridLeft();
    // Panel mode: the selected row back into the entry panel.
    void loadSelectedRowIntoPanel();
    // "Добавить строку": from the panel when it is shown, else addRow().
    void onAddRowClicked();
    // "Удалить выделенную строку".
    void onDeleteRowClicked();
    // The ownership form decides between shares and a share in per cent.
    void onOwnershipFormChanged();
    // A share in per cent out of range is refused, and the focus comes back.
    void onSharePercentLeft();

    // A bank chosen from the completer of column 1: filled in as if its code had been typed.
    void chooseBank(int row, const QString& code);

    QTableWidget* grid() const;
    // The keyboard back into the current cell, its editor open with the caret after its text,
    // as the user left it (a command he called off had closed the editor).
    void focusCurrentCell();
    bool isPanelMode() const { return m_panelMode; }
    const BankDirectory* banks() const { return m_editor.banks(); }
    const TableEditor& editor() const { return m_editor; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class detail::TableGrid;
    friend class detail::TableCellDelegate;

    void buildPanel();
    // The outcome of an event: cells written, rows shown anew, the message, then the keyboard.
    void apply(const TableOutcome& outcome);
    // The keyboard to a cell, with its editor open. `later` waits for a move of the focus that is
    // under way to end first.
    void focusCell(TableCell cell, bool later = false);
    // Shows the editor's rows anew (after rows were added or removed).
    void showRows();
    void showCell(int column, int row, const QString& text);
    void ensureRowItems(int gridRow);
    int selectedRow() const;
    bool addFromPanel();
    void cellEditCancelled();

    MessageSink& m_messages;
    std::function<QDate()> m_today;
    TableEditor m_editor { Section::Obligations };
    bool m_panelMode = false;
    // The frame itself moves the current cell: no cell is left or entered by it.
    bool m_movingCurrent = false;
    QMetaObject::Connection m_focusWatch;
    int m_gridHeight = 0;

    detail::TableGrid* m_grid = nullptr;
    QPushButton* m_addRowButton = nullptr;
    QPushButton* m_deleteRowButton = nullptr;
    QFrame* m_entryPanel = nullptr;
    QComboBox* m_ownershipFormList = nullptr;
    QLineEdit* m_organisationNameField = nullptr;
    QLineEdit* m_organisationAddressField = nullptr;
    QGroupBox* m_sharesBox = nullptr;
    QLineEdit* m_nominalValueField = nullptr;
    QLineEdit* m_shareCountField = nullptr;
    QLineEdit* m_sharePercentField = nullptr;
    QLineEdit* m_shareBasisField = nullptr;
    QLineEdit* m_capitalField = nullptr;
};

} // namespace quillet::entry
