/*
 * Turns the step language of the table cases into TableStep values and plays them on a
 * TableEditor, the way the frame's keyboard and commands would reach it. EditorTable keeps the
 * cell the keyboard is in and the messages given; every editor call returns a TableOutcome, and
 * apply() checks its writes against the cells, then records its message and focus. A move leaves
 * the old cell before entering the new one, and a command is only run after the grid has been
 * left. checkTableCase parses and takes the steps in order, then compares rows, messages and the
 * final cell.
 */
#include "TableScript.h"

#include "quillet/Cp1251.h"

#include <QRegularExpression>
#include <QTest>

namespace quillet::testing {

namespace {

// Semicolon-separated records ending in CRLF; sampleBanks turns them into CP1251 bytes before the
// directory reads them.
const QString kBanks
    = QStringLiteral("044525225;ОАО \"СБЕРБАНК РОССИИ\";117997;Г МОСКВА;Г;МОСКВА;УЛ.ВАВИЛОВА,19;044525000;"
                     "30101810400000000225\r\n"
                     "049205000;ОТДЕЛЕНИЕ-НБ РЕСПУБЛИКА ТАТАРСТАН;420111;;Г;КАЗАНЬ;УЛ.ПУШКИНА,6;;\r\n");
const QString kCurrencies = QStringLiteral("RUB;643;Российский рубль\r\n"
                                           "RUR;810;Российский рубль\r\n"
                                           "EUR;978;Евро\r\n");

// What a masked editor shows, as its cell reads it, after each digit typed into it from the
// start: the digits in the mask's places, every other key lost.
QStringList maskedTyping(const QString& mask, const QString& keys)
{
    // Digit places ('0' in the mask) start blank; every other mask character is shown as it
    // stands.
    QString shown = mask;
    for (QChar& c : shown)
        if (c == u'0')
            c = u' ';
    QStringList texts;
    qsizetype at = 0;
    // Each digit gives one snapshot of the whole cell text. For mask "00.00" and keys "1a23": "1 .
    // ", then "12.  " ("a" is skipped), then "12.3 ", because the dot is stepped over.
    for (QChar key : keys) {
        if (!key.isDigit())
            continue;
        while (at < mask.size() && mask.at(at) != u'0')
            ++at;
        // Digits beyond the last place in the mask are dropped.
        if (at == mask.size())
            break;
        shown[at++] = key;
        texts.append(shown);
    }
    return texts;
}

} // namespace

// Returns nullopt for a step it does not recognise, and for a read or panel step with the wrong
// number of "|" fields.
std::optional<TableStep> parseTableStep(const QString& step)
{
    static const QRegularExpression typing(QStringLiteral("^(\\d+),(\\d+)=(.*)$"));
    static const QRegularExpression go(QStringLiteral("^go (\\d+),(\\d+)$"));
    static const QRegularExpression numbered(QStringLiteral("^(delete|open) (\\d+)$"));
    static const QRegularExpression field(QStringLiteral("^([a-z]\\w*)=(.*)$"));
    using Kind = TableStep::Kind;
    TableStep s;
    // Checked before the field pattern so a typed cell is never taken for a field. Rows come first
    // in the text, but the cell is built column first, as the Tab step builds it.
    if (const auto m = typing.match(step); m.hasMatch()) {
        s.kind = Kind::Type;
        s.cell = { m.captured(2).toInt(), m.captured(1).toInt() };
        s.text = m.captured(3);
    } else if (const auto g = go.match(step); g.hasMatch()) {
        s.kind = Kind::Go;
        s.cell = { g.captured(2).toInt(), g.captured(1).toInt() };
    } else if (const auto n = numbered.match(step); n.hasMatch()) {
        s.kind = n.captured(1) == QStringLiteral("delete") ? Kind::Delete : Kind::Open;
        s.number = n.captured(2).toInt();
    } else if (step == QStringLiteral("tab")) {
        s.kind = Kind::Tab;
    } else if (step == QStringLiteral("leave")) {
        s.kind = Kind::Leave;
    } else if (step == QStringLiteral("add")) {
        s.kind = Kind::Add;
    } else if (step == QStringLiteral("cancel")) {
        s.kind = Kind::Cancel;
    } else if (step.startsWith(QStringLiteral("type "))) {
        s.kind = Kind::TypeOn;
        s.text = step.mid(5);
    } else if (step.startsWith(QStringLiteral("read "))) {
        s.kind = Kind::Read;
        s.fields = step.mid(5).split(u'|');
        if (s.fields.size() != TableRow::kColumnCount)
            return std::nullopt;
    } else if (step.startsWith(QStringLiteral("panel "))) {
        s.kind = Kind::Panel;
        s.fields = step.mid(6).split(u'|');
        if (s.fields.size() != 7)
            return std::nullopt;
    } else if (step.startsWith(QStringLiteral("form="))) {
        s.kind = Kind::Form;
        s.number = step.mid(5).toInt();
    } else if (const auto f = field.match(step); f.hasMatch()) {
        s.kind = Kind::Field;
        s.name = f.captured(1);
        s.text = f.captured(2);
    } else {
        return std::nullopt;
    }
    return s;
}

// A step that fails to parse or is refused stops the case at that step, and the step's text is
// shown in the failure.
void checkTableCase(TableDriver& table, const QStringList& steps, QStringList rows,
    const QStringList& messages, const QString& current)
{
    for (const QString& step : steps) {
        const std::optional<TableStep> parsed = parseTableStep(step);
        QVERIFY2(parsed && table.take(*parsed), qPrintable(step));
    }
    table.settle();
    // In expected rows, a nine-digit code in braces is replaced by the name the driver's bank
    // directory gives for it, so cases need not spell out bank names.
    static const QRegularExpression bank(QStringLiteral("\\{(\\d{9})\\}"));
    for (QString& row : rows)
        for (const QRegularExpressionMatch& m : bank.globalMatch(row))
            row.replace(m.captured(0), table.banks().lookUp(m.captured(1)));
    QCOMPARE(table.rows(), rows);
    QCOMPARE(table.messages(), messages);
    // An empty expected cell means the final keyboard position is not checked.
    if (current.isEmpty())
        return;
    const std::optional<TableCell> at = table.current();
    QVERIFY(at);
    QCOMPARE(QStringLiteral("%1,%2").arg(at->row).arg(at->column), current);
}

// Each call builds a new directory from the constant text.
BankDirectory sampleBanks()
{
    return BankDirectory::fromText(toCp1251(kBanks));
}

CurrencyClassifier sampleCurrencies()
{
    return CurrencyClassifier::fromText(toCp1251(kCurrencies));
}

// ---------------------------------------------------------------------------------------------

EditorTable::EditorTable(Section section)
    : editor(section)
    , m_banks(sampleBanks())
    , m_currencies(sampleCurrencies())
{
    // The editor gets the addresses of this table's own directories.
    editor.setDirectories(&m_banks, &m_currencies);
}

QStringList EditorTable::rows() const
{
    QStringList rows;
    // Rows are numbered from 1, and column 0 (the row number) is included, so each row reads as
    // "№|1|…".
    for (int r = 1; r <= editor.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c <= TableEditor::kDataColumns; ++c)
            cells.append(editor.cell(c, r));
        rows.append(cells.join(u'|'));
    }
    return rows;
}

// A mismatched write fails the test and returns at once, so its message and focus are then not
// recorded. A focus in the outcome moves the keyboard; an outcome without one leaves it where it
// was.
void EditorTable::apply(const TableOutcome& outcome)
{
    // What the outcome says was written is what the rows now hold.
    for (const CellWrite& w : outcome.writes)
        QCOMPARE(editor.cell(w.column, w.row), w.text);
    if (outcome.message)
        m_messages.append(outcome.message->text);
    if (outcome.focus)
        m_current = outcome.focus;
}

bool EditorTable::moveTo(TableCell cell)
{
    // Clicking the cell the keyboard is already in neither leaves nor re-enters it.
    if (m_current == cell)
        return true;
    if (m_current) {
        const TableOutcome left = editor.cellLeft(m_current->column, m_current->row);
        apply(left);
        // A refused leave keeps the keyboard where the outcome put it, and the new cell is not
        // entered.
        if (left.refused)
            return false;
    }
    m_current = cell;
    // The entered cell's outcome may itself move the focus elsewhere.
    apply(editor.cellEntered(cell.column, cell.row));
    return true;
}

bool EditorTable::leaveGrid()
{
    // True when nothing took the keyboard back. A focus in the outcome means some cell kept it,
    // and apply() has already moved the current cell there.
    const TableOutcome left = editor.gridLeft(m_current);
    apply(left);
    return !left.focus;
}

bool EditorTable::take(const TableStep& step)
{
    using Kind = TableStep::Kind;
    switch (step.kind) {
    case Kind::Type: {
        if (!moveTo(step.cell))
            return false;
        const int column = step.cell.column;
        const int row = step.cell.row;
        editor.editStarted(column, row);
        const QString mask = editor.editMask(column, row);
        // A masked cell is fed the digit snapshots. An unmasked cell is fed each growing prefix:
        // "abc" gives "a", "ab", "abc". Either way, each call carries the whole cell text.
        QStringList texts = mask.isEmpty() ? QStringList() : maskedTyping(mask, step.text);
        for (qsizetype i = 1; mask.isEmpty() && i <= step.text.size(); ++i)
            texts.append(step.text.left(i));
        for (const QString& text : std::as_const(texts))
            apply(editor.textTyped(column, row, text));
        return true;
    }
    case Kind::Tab: {
        // Tab needs a cell to start from.
        if (!m_current)
            return false;
        TableCell next = *m_current;
        // Past the last data column, Tab goes to column 1 of the next row, and past the last row
        // it leaves the grid.
        if (++next.column > TableEditor::kDataColumns)
            next = { 1, next.row + 1 };
        if (next.row > editor.rowCount()) {
            leaveGrid();
            return true;
        }
        moveTo(next);
        return true;
    }
    // A click the left cell refuses still counts as a step taken; the refusal shows in the
    // messages and the current cell.
    case Kind::Go:
        moveTo(step.cell);
        return true;
    case Kind::Leave:
        leaveGrid();
        return true;
    case Kind::Add:
        // The row is only added when the keyboard could leave the grid. An accepted add puts the
        // keyboard in column 1 of the new last row, over any focus the outcome gave.
        if (leaveGrid()) {
            const TableOutcome added = editor.addRow(kTableToday);
            apply(added);
            if (!added.refused)
                m_current = TableCell { 1, editor.rowCount() };
        }
        return true;
    case Kind::Delete:
        // The row is selected by a click into it.
        if (moveTo({ 1, step.number }) && leaveGrid())
            apply(editor.deleteRow(step.number));
        return true;
    case Kind::Cancel:
        apply(editor.editCancelled());
        return true;
    case Kind::Read: {
        TableRow row;
        // The field count was checked when the step was parsed, so every column has a value.
        for (int c = 0; c < TableRow::kColumnCount; ++c)
            row.cells[c] = step.fields[c];
        // The merge gives no outcome, so it adds no message and does not move the keyboard.
        editor.mergeRows({ row });
        return true;
    }
    case Kind::Panel: {
        PanelRow row;
        row.name = step.fields[0];
        row.address = step.fields[1];
        row.capital = step.fields[2];
        row.price = step.fields[3];
        row.count = step.fields[4];
        row.portion = step.fields[5];
        row.basis = step.fields[6];
        // A price marks the row as shares.
        row.jointStock = !row.price.isEmpty();
        apply(editor.panelRowAdded(row));
        return true;
    }
    case Kind::TypeOn:
    case Kind::Form:
    case Kind::Field:
    case Kind::Open:
        // A window-only step is refused, which fails checkTableCase at that step.
        return false; // steps of a window
    }
    return false;
}

// Expected messages and cells are empty in both cases, so the final cell is not compared.
QList<TableCase> commonTableCases()
{
    // The last securities column is the product of columns 3 and 4: 1,5 × 1000 = 1500 and 0,1 × 3
    // = 0,3. The total is written when the keyboard leaves the row's cells.
    return {
        { "total of securities on leaving the grid", TableKind::Securities,
            { QStringLiteral("1,1=Облигации"), QStringLiteral("1,2=Минфин"), QStringLiteral("1,3=1,5"),
                QStringLiteral("1,4=1000"), QStringLiteral("1,5=1"), QStringLiteral("add"),
                QStringLiteral("2,3=0,1"), QStringLiteral("2,4=3"), QStringLiteral("leave") },
            { QStringLiteral("1|Облигации|Минфин|1,5|1000|1500"), QStringLiteral("2|||0,1|3|0,3") }, {}, {} },
        { "deleting row 2 of 4 renumbers", TableKind::Obligations,
            { QStringLiteral("1,1=a"), QStringLiteral("1,2=a"), QStringLiteral("1,3=a"),
                QStringLiteral("1,4=1"), QStringLiteral("1,5=a"), QStringLiteral("add"),
                QStringLiteral("2,1=b"), QStringLiteral("2,2=b"), QStringLiteral("2,3=b"),
                QStringLiteral("2,4=2"), QStringLiteral("2,5=b"), QStringLiteral("add"),
                QStringLiteral("3,1=c"), QStringLiteral("3,2=c"), QStringLiteral("3,3=c"),
                QStringLiteral("3,4=3"), QStringLiteral("3,5=c"), QStringLiteral("add"),
                QStringLiteral("4,1=d"), QStringLiteral("delete 2") },
            { QStringLiteral("1|a|a|a|1|a"), QStringLiteral("2|c|c|c|3|c"), QStringLiteral("3|d||||") }, {},
            {} },
    };
}

} // namespace quillet::testing
