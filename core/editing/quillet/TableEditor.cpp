/*
 * Holds a section table's rows as text, with column 0 as the row number. Per-row side lists (the
 * bank code, and the account text last warned about) are kept aligned with the rows by every row
 * insertion and removal. Each grid event goes to one method, which changes cells through write;
 * write records each changed cell once in the outcome for the grid to apply. Whole-cell checks run
 * in cellLeft and last-row checks in addRow; a refusal carries its message and the cell to return
 * to. editCancelled restores only what editStarted saved.
 */
#include "quillet/TableEditor.h"

#include "quillet/AccountKey.h"
#include "quillet/Calendar.h"
#include "quillet/Checks.h"
#include "quillet/Directories.h"
#include "quillet/FieldRules.h"
#include "quillet/TypingRules.h"

namespace quillet {

namespace {

// The masks of the number columns: "d" a measure, "r" roubles.
const QString kNumberMark = QStringLiteral("d");
const QString kRoublesMark = QStringLiteral("r");

} // namespace

// m_rules is copied from the facts. A section without column facts keeps empty masks, so it has no
// number or masked column. The table starts as one empty row numbered 1.
TableEditor::TableEditor(Section section)
    : m_facts(&sectionFacts(section))
    , m_rules(m_facts->rules)
{
    if (m_facts->columns)
        m_masks = m_facts->columns->masks;
    showTable(TableSection {});
}

void TableEditor::setDirectories(const BankDirectory* banks, const CurrencyClassifier* currencies)
{
    m_banks = banks;
    m_currencies = currencies;
}

bool TableEditor::inTable(int column, int row) const
{
    // Column 0 counts as inside, so the row number is read and written like any cell.
    return column >= 0 && column <= kDataColumns && row >= 1 && row <= rowCount();
}

QString TableEditor::cell(int column, int row) const
{
    return inTable(column, row) ? m_rows[row - 1][column] : QString();
}

void TableEditor::setCell(int column, int row, const QString& text)
{
    if (inTable(column, row))
        m_rows[row - 1][column] = text;
}

QString TableEditor::bankCode(int row) const
{
    return row >= 1 && row <= m_bankCodes.size() ? m_bankCodes.at(row - 1) : QString();
}

QString TableEditor::editMask(int column, int row) const
{
    if (column < 1 || column > kDataColumns)
        return QString();
    const QString mask = m_masks[column - 1];
    // Number columns take no mask: their text is filtered as typed, through cellValue.
    if (mask.isEmpty() || isNumberColumn(column))
        return QString();
    // An account whose bank was not found by code takes no mask, so it can be typed in any form.
    if (column == m_rules.accountColumn && bankCode(row).isEmpty())
        return QString();
    return mask;
}

bool TableEditor::isNumberColumn(int column) const
{
    return column >= 1 && column <= kDataColumns
        && (m_masks[column - 1] == kNumberMark || m_masks[column - 1] == kRoublesMark);
}

QString TableEditor::cellValue(int column, const QString& typed) const
{
    if (!isNumberColumn(column))
        return typed;
    return filterAmount(
        typed, m_masks[column - 1] == kRoublesMark ? AmountKind::Roubles : AmountKind::Measure);
}

TableSection TableEditor::table() const
{
    TableSection section;
    section.rows.clear();
    section.rows.reserve(m_rows.size());
    for (const Row& row : m_rows) {
        TableRow out;
        // Column 0, the row number, is left out of the saved rows.
        for (int c = 0; c < kDataColumns; ++c)
            out.cells[c] = row[c + 1];
        section.rows.append(out);
    }
    return section;
}

void TableEditor::showTable(const TableSection& table)
{
    // Reset to a single row numbered 1 before merging, so an empty table still shows one row.
    m_rows = { Row {} };
    m_rows[0][0] = QStringLiteral("1");
    m_bankCodes = QStringList { QString() };
    m_lengthTold = QStringList { QString() };
    m_keyToldRow.reset();
    m_edit.reset();
    mergeRows(table.rows);
}

void TableEditor::mergeRows(const QList<TableRow>& rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            appendRow();
        Row& row = m_rows.last();
        for (int c = 0; c < kDataColumns; ++c)
            row[c + 1] = rows[i].cells[c];
        // A row read over the last one is a row read: the bank typed there is gone with it.
        m_bankCodes.last().clear();
        // The length warning is cleared too, so the account read there is warned about again when
        // left.
        m_lengthTold.last().clear();
    }
}

bool TableEditor::isLastRowConsistent() const
{
    return quillet::isLastRowConsistent(table());
}

void TableEditor::appendRow()
{
    bool ok = false;
    // Numbering continues from the last row's number when it parses, else from the count. Example:
    // 3 rows ending in a non-number give 4.
    const int previous = m_rows.last()[0].toInt(&ok);
    Row row;
    row[0] = QString::number(ok ? previous + 1 : rowCount() + 1);
    m_rows.append(row);
    m_bankCodes.append(QString());
    m_lengthTold.append(QString());
}

void TableEditor::renumber()
{
    for (int r = 1; r <= rowCount(); ++r)
        m_rows[r - 1][0] = QString::number(r);
}

void TableEditor::write(TableOutcome& outcome, int column, int row, const QString& text)
{
    if (!inTable(column, row))
        return;
    // The cell changes at once. A second write to the same cell in one outcome replaces the first
    // entry, so the grid sees each cell once, with its final text.
    m_rows[row - 1][column] = text;
    for (CellWrite& w : outcome.writes) {
        if (w.column == column && w.row == row) {
            w.text = text;
            return;
        }
    }
    outcome.writes.append({ column, row, text });
}

TableOutcome TableEditor::refusal(const Message& message, int column, int row)
{
    TableOutcome outcome;
    outcome.message = message;
    outcome.focus = TableCell { column, row };
    outcome.refused = true;
    return outcome;
}

namespace {

Message errorMessage(const QString& text)
{
    return { text, kErrorCaption, MessageIcon::Error, MessageButtons::Ok };
}

Message noticeMessage(const QString& text)
{
    return { text, kAttentionCaption, MessageIcon::Information, MessageButtons::Ok };
}

} // namespace

bool TableEditor::isAccountComplete(int row) const
{
    const QString account = cell(m_rules.accountColumn, row);
    if (account.isEmpty())
        return true; // nothing typed: the row is incomplete for another reason
    // In the bank's format the account has its 20 digits; typed freely it may be any account
    // number, and only one of 20 characters (or the bank's format) passes without a word.
    if (!bankCode(row).isEmpty() || isUnfinishedMaskedText(account))
        return digitsOnly(account).size() == 20;
    // Example: free typed, a 24-character text passes and a 22-character one does not. In the
    // bank's format, only what digitsOnly keeps is counted.
    return account.size() == 20 || account.size() == 24;
}

void TableEditor::editStarted(int column, int row)
{
    if (!inTable(column, row)) {
        m_edit.reset();
        return;
    }
    // The bank code is saved with the text, because typing in the bank column can set it and a
    // cancel must undo that too.
    m_edit = EditStart { column, row, cell(column, row), bankCode(row) };
}

TableOutcome TableEditor::textTyped(int column, int row, const QString& text)
{
    TableOutcome outcome;
    if (column < 1 || column > kDataColumns || !inTable(column, row))
        return outcome;

    // An amount keeps one decimal separator, the comma; the editor shows what is typed.
    write(outcome, column, row, cellValue(column, text));

    // The bank by its identification code: the code gives way to the bank's name and address.
    if (column == m_rules.bankColumn && text.size() == 9 && m_banks) {
        // Only a text of exactly 9 characters is looked up, and only with a directory set. An
        // unknown code leaves the typed text and no bank code.
        const QString bank = m_banks->lookUp(text);
        if (!bank.isEmpty()) {
            // The code is kept before the name replaces the text, so editMask can mask the account
            // and the key check can run.
            m_bankCodes[row - 1] = text;
            write(outcome, column, row, bank);
        }
    }

    if (column == m_rules.accountColumn) {
        // The currency part of a free-typed account number names the account's currency. A
        // one-word name ("Евро") is not put there: the column needs two words.
        if (m_rules.currencyColumn && text.size() == 10 && m_currencies) {
            bool ok = false;
            // The three characters from index 5 are read as a number. If they are not one, code 0
            // is looked up.
            const int code = text.mid(5, 3).toInt(&ok);
            const QString currency = m_currencies->lookUp(ok ? code : 0);
            // A currency already in the cell is never overwritten.
            if (!currency.isEmpty() && cell(m_rules.currencyColumn, row).isEmpty() && hasTwoWords(currency))
                write(outcome, m_rules.currencyColumn, row, currency);
        }
        // The bank's code and the complete account number must agree on the control key.
        // Told once while the cell is being typed in: the whole number is then selected, so that
        // typing it anew replaces it instead of running into the message at the first key.
        if (m_rules.accountKey && text.size() == 24 && !bankCode(row).isEmpty() && m_keyToldRow != row) {
            // Of a 24-character text, only the digits are checked, and only when 20 of them are
            // there.
            const QString digits = digitsOnly(text);
            if (digits.size() == 20 && !isAccountKeyValid(bankCode(row), digits)) {
                // Remembered, so further keys in this row stay quiet until cellLeft clears it.
                m_keyToldRow = row;
                outcome.message = errorMessage(kWrongAccountMessage);
                outcome.focus = TableCell { column, row };
                outcome.selectText = true;
            }
        }
    }
    return outcome;
}

TableOutcome TableEditor::editCancelled()
{
    TableOutcome outcome;
    if (!m_edit)
        return outcome;
    // Copied and cleared first, so a second cancel does nothing.
    const EditStart start = *m_edit;
    m_edit.reset();
    if (!inTable(start.column, start.row))
        return outcome;
    if (cell(start.column, start.row) != start.text)
        write(outcome, start.column, start.row, start.text);
    // Restored even when the text is unchanged, undoing any bank code set during the edit.
    m_bankCodes[start.row - 1] = start.bankCode;
    return outcome;
}

TableOutcome TableEditor::cellLeft(int column, int row)
{
    m_edit.reset();
    // Leaving the account cell ends the visit, so the key check may speak again on the next one.
    if (column == m_rules.accountColumn && m_keyToldRow == row)
        m_keyToldRow.reset();
    TableOutcome outcome;
    if (column < 1 || column > kDataColumns || !inTable(column, row))
        return outcome;
    const QString text = cell(column, row);

    // Told once per text: leaving again with the same account passes, and any changed account is
    // warned about anew.
    if (column == m_rules.accountColumn && m_rules.accountLength && !text.isEmpty() && !isAccountComplete(row)
        && m_lengthTold[row - 1] != text) {
        m_lengthTold[row - 1] = text;
        return refusal(errorMessage(kAccountLengthMessage), column, row);
    }

    if (column == m_rules.openingDateColumn && !text.isEmpty()) {
        // The blank date text empties the cell, with no message.
        if (text == kBlankDate) {
            write(outcome, column, row, QString());
            return outcome;
        }
        if (!isAcceptableOpeningDate(text)) {
            // A date that is no date is not kept: the cell is emptied for the date to be typed.
            TableOutcome refused = refusal(errorMessage(kBadDateMessage), column, row);
            write(refused, column, row, QString());
            return refused;
        }
    }

    if (column == m_rules.twoWordColumn && !hasTwoWords(text, m_rules.twoWordsTakeComma)) {
        return refusal(
            errorMessage(twoWordsMessage(m_facts->columns->captions[column - 1], m_rules.twoWordsTakeComma)),
            column, row);
    }
    return outcome;
}

QString TableEditor::total(int row) const
{
    return securitiesTotal(cell(m_rules.nominalColumn, row), cell(m_rules.countColumn, row));
}

TableOutcome TableEditor::cellEntered(int column, int row)
{
    TableOutcome outcome;
    // Only the computed column is handled. A section without one has totalColumn 0, which the
    // check on 0 excludes.
    if (column != m_rules.totalColumn || column == 0 || !inTable(column, row))
        return outcome;
    // A row without a nominal value and a number has no total: an empty row stays empty.
    if (cell(m_rules.nominalColumn, row).isEmpty() && cell(m_rules.countColumn, row).isEmpty())
        return outcome;
    // Written only when different, so an unchanged total adds nothing to the outcome.
    if (cell(column, row) != total(row))
        write(outcome, column, row, total(row));
    return outcome;
}

TableOutcome TableEditor::gridLeft(std::optional<TableCell> current)
{
    if (current) {
        TableOutcome left = cellLeft(current->column, current->row);
        // A refused leave stops here, so no totals are written while the user must go back.
        if (left.refused)
            return left;
        if (!m_rules.totalColumn)
            return left;
    }
    TableOutcome outcome;
    if (!m_rules.totalColumn)
        return outcome;
    // Every row's total is recomputed, because typing may have changed any nominal value or count.
    for (int r = 1; r <= rowCount(); ++r) {
        const TableOutcome entered = cellEntered(m_rules.totalColumn, r);
        outcome.writes += entered.writes;
    }
    return outcome;
}

TableOutcome TableEditor::addRow(const QDate& today)
{
    const int last = rowCount();
    for (int c = 1; c <= kDataColumns; ++c) {
        // The first empty cell, from left to right, gets the focus. An unfinished row is a notice,
        // not an error.
        if (cell(c, last).isEmpty()) {
            TableOutcome outcome = refusal(noticeMessage(kUnfinishedRowMessage), c, last);
            return outcome;
        }
    }
    // Unlike cellLeft, a wrong length refuses here only when the bank is known by code or the mask
    // is unfinished. A free-typed odd length passes.
    if (m_rules.accountColumn && m_rules.accountLength && !isAccountComplete(last)
        && (!bankCode(last).isEmpty() || isUnfinishedMaskedText(cell(m_rules.accountColumn, last))))
        return refusal(errorMessage(kAccountLengthMessage), m_rules.accountColumn, last);
    if (const int c = m_rules.openingDateColumn) {
        const QString date = cell(c, last);
        // The date must first read as a date, then lie in the range checked against today.
        if (!readMaskedDate(date).isValid())
            return refusal(errorMessage(kBadDateMessage), c, last);
        if (!isOpeningDateInRange(date, today))
            return refusal(noticeMessage(kDateRangeMessage), c, last);
    }
    if (const int c = m_rules.twoWordColumn; c && !hasTwoWords(cell(c, last), m_rules.twoWordsTakeComma))
        return refusal(
            errorMessage(twoWordsMessage(m_facts->columns->captions[c - 1], m_rules.twoWordsTakeComma)), c,
            last);
    bool ok = false;
    // A row number that does not parse refuses with no message and no focus.
    cell(0, last).toInt(&ok);
    if (!ok) {
        TableOutcome outcome;
        outcome.refused = true;
        return outcome;
    }
    appendRow();
    TableOutcome outcome;
    outcome.rowsChanged = true;
    return outcome;
}

TableOutcome TableEditor::deleteRow(int row)
{
    TableOutcome outcome;
    m_edit.reset();
    // The only row is never removed: its data cells are emptied instead. A row below 1 falls
    // through and is refused.
    if (rowCount() == 1 && row >= 1) {
        for (int c = 1; c <= kDataColumns; ++c)
            if (!cell(c, 1).isEmpty())
                write(outcome, c, 1, QString());
        m_bankCodes[0].clear();
        m_lengthTold[0].clear();
        return outcome;
    }
    if (row < 1 || row > rowCount()) {
        outcome.refused = true;
        return outcome;
    }
    // The rows below move up with their bank codes, so that the mask and the control key stay
    // with the account they belong to.
    m_rows.removeAt(row - 1);
    m_bankCodes.removeAt(row - 1);
    m_lengthTold.removeAt(row - 1);
    // The key warning is forgotten, because the row it named may now hold another account.
    m_keyToldRow.reset();
    renumber();
    outcome.rowsChanged = true;
    return outcome;
}

TableOutcome TableEditor::panelRowAdded(const PanelRow& panel)
{
    // Joint-stock companies need a price and a number, others a share. Name, address, basis and
    // capital are needed either way.
    const bool shares = panel.jointStock && !panel.price.isEmpty() && !panel.count.isEmpty();
    const bool portion = !panel.jointStock && !panel.portion.isEmpty();
    if (panel.name.isEmpty() || panel.address.isEmpty() || panel.basis.isEmpty() || panel.capital.isEmpty()
        || !(shares || portion)) {
        TableOutcome outcome;
        outcome.message = errorMessage(kPanelIncompleteMessage);
        outcome.refused = true;
        return outcome;
    }
    TableOutcome outcome;
    // A filled first column in the last row means that row is taken, so a new one is added.
    if (!cell(1, rowCount()).isEmpty()) {
        appendRow();
        outcome.rowsChanged = true;
    }
    const int row = rowCount();
    // The price becomes the price text filtered as roubles, then '*', then the count as typed.
    const QString share = panel.jointStock
        ? filterAmount(panel.price, AmountKind::Roubles) + u'*' + panel.count
        : filterAmount(panel.portion, AmountKind::Measure);
    write(outcome, 1, row, panel.name);
    write(outcome, 2, row, panel.address);
    write(outcome, 3, row, filterAmount(panel.capital, AmountKind::Roubles));
    write(outcome, 4, row, share);
    write(outcome, 5, row, panel.basis);
    return outcome;
}

TableOutcome TableEditor::bankChosen(int row, const QString& code)
{
    // Goes through the same lookup as typing, so the code must be 9 characters long and found for
    // the bank to change.
    return textTyped(m_rules.bankColumn, row, code);
}

} // namespace quillet
