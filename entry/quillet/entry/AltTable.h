#pragma once

#include "quillet/Declaration.h"
#include "quillet/Messages.h"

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
class AltGrid;
class AltCellDelegate;
} // namespace detail

// The table frame of sections 3 to 5.2: a grid with the row number in its fixed first column and
// five text columns, the commands to add and delete rows under it, and, for shares and other
// participation, an entry panel in which a row is composed field by field.
//
// The frame owns every check made while a table is typed in: the bank found by its
// identification code and the account number's control key (section 3), the opening date, the
// numeric columns, the two-word columns, the share in per cent and the total value of
// securities. Which checks a frame makes follows from its configuration (captions, masks, the
// bank directory), never from its name.
//
// Cells are addressed as the grid shows them: column 0 is the row number, columns 1..5 the data;
// row 0 is the caption row, rows 1.. the data rows.
class TAltTable : public QFrame {
    Q_OBJECT

public:
    static constexpr int kColumnCount = 6;
    static constexpr int kDataColumns = TableRow::kColumnCount;

    // The masks a configuration may give: the account number, the opening date, and the marker of
    // a numeric column (never a mask itself).
    static const QString kAccountMask; // "000-00-000-0-00000000000"
    static const QString kDateMask;    // "00.00.0000"
    static const QString kNumberMark;  // "d"

    // `today` decides the range of opening dates a new row may have.
    TAltTable(MessageSink& messages, std::function<QDate()> today, QWidget* parent = nullptr);
    ~TAltTable() override;

    // ------------------------------------------------------------------------------------------
    // Configuration, once, captions first.

    // Writes the captions of columns 0..5, forgets every bank code and the directories, and
    // numbers the first data row "1".
    void setCaptions(const std::array<QString, kColumnCount>& captions);
    // The directories of the accounts table: banks are found by code, currencies by the
    // account number. Both must outlive the frame.
    void setOwnerForm(const BankDirectory* banks, const CurrencyClassifier* currencies);
    // Masks of columns 1..5: empty, an edit mask, or kNumberMark.
    void setMasks(const std::array<QString, kDataColumns>& masks);
    // Pixel widths of columns 0..5; a width not above 0 keeps the column's width.
    void setWidths(const std::array<int, kColumnCount>& widths);
    // The entry panel under a grid of half the height; the grid is no longer edited in place.
    void enterPanelMode();
    // One call for a section of the statement: its captions, masks and widths.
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
    bool IsLastRowConsistent() const;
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
    QString StringGrid1GetEditMask(int column, int row) const;

    // ------------------------------------------------------------------------------------------
    // What the user does (the grid and the buttons call these; tests may too).

    // A cell's text was changed by typing, to `text`: bank by code, currency, control key,
    // numeric column, the two-word rules, in that order.
    void StringGrid1SetEditText(int column, int row, const QString& text);
    // Asked before a cell becomes the current one: the total of securities, the account length
    // warning, the opening date. False refuses the move.
    bool StringGrid1SelectCell(int column, int row);
    // The focus left the grid: every total of securities again.
    void StringGrid1Exit();
    // Panel mode: the selected row back into the entry panel.
    void StringGrid1DblClick();
    // "Добавить строку": from the panel when it is shown, else addRow().
    void BitBtn1Click();
    // "Удалить выбранную строку".
    void Button1Click();
    // The ownership form decides between shares and a share in per cent.
    void ComboBox1Change();
    // A share in per cent out of range is refused, and the focus comes back.
    void lePortionExit();

    // A bank chosen from the completer of column 1: filled in as if its code had been typed.
    void chooseBank(int row, const QString& code);

    QTableWidget* grid() const;
    bool isPanelMode() const { return m_panelMode; }
    const BankDirectory* banks() const { return m_banks; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class detail::AltGrid;
    friend class detail::AltCellDelegate;

    void buildPanel();
    QString columnMask(int column) const;
    bool isNumberColumn(int column) const;
    bool hasTotalColumn() const;
    bool hasAccountRules() const;
    bool hasDateRules() const;
    // Writes the total of securities of a row whose nominal value or number is given.
    void updateTotal(int row);
    // A new data row at the end, numbered after the last, without a bank code.
    void appendRow();
    void renumber();
    void ensureRowItems(int gridRow);
    int selectedRow() const;
    // Moves the current cell the way a rule does, through the same checks as the user's moves.
    void moveToColumn(int column);
    void addFromPanel();

    MessageSink& m_messages;
    std::function<QDate()> m_today;
    const BankDirectory* m_banks = nullptr;
    const CurrencyClassifier* m_currencies = nullptr;
    std::array<QString, kDataColumns> m_masks;
    // One entry per data row: the code from which its bank was filled in, or empty.
    QStringList m_bankCodes;
    bool m_panelMode = false;
    QMetaObject::Connection m_focusWatch;
    int m_gridHeight = 0;

    detail::AltGrid* StringGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* Button1 = nullptr;
    QFrame* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* eName = nullptr;
    QLineEdit* eAddress = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* lePrice = nullptr;
    QLineEdit* leCount = nullptr;
    QLineEdit* lePortion = nullptr;
    QLineEdit* leUchastie = nullptr;
    QLineEdit* leCapital = nullptr;
};

} // namespace quillet::entry
