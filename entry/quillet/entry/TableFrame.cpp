#include "quillet/entry/TableFrame.h"
#include "quillet/entry/GridColumns.h"

#include "quillet/AccountKey.h"
#include "quillet/Calendar.h"
#include "quillet/Checks.h"
#include "quillet/Directories.h"
#include "quillet/FieldRules.h"
#include "quillet/TypingRules.h"
#include "quillet/entry/FieldExit.h"
#include "quillet/entry/TypingFilter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace quillet::entry {

const QString TableFrame::kAccountMask = QStringLiteral("000-00-000-0-00000000000");
const QString TableFrame::kDateMask = QStringLiteral("00.00.0000");
const QString TableFrame::kNumberMark = QStringLiteral("d");

namespace {

const QString kPercentMessage = QStringLiteral("Внимание! Доля участия — число больше 0 и не больше 100.");

const QString kJointStock = QStringLiteral("Акционерное общество");
const QString kOtherForm = QStringLiteral("Иное");

// Default widths of columns 0..5.
constexpr std::array<int, TableFrame::kColumnCount> kDefaultWidths { 24, 296, 117, 118, 77, 93 };
constexpr int kGridHeight = 332;
constexpr int kRowHeight = 22;
// Banks offered at once by the completer of column 1.
constexpr int kMaxOfferedBanks = 50;
// A masked editor shows its blanks as "_"; the cell reads them as blanks.
constexpr QChar kShownBlank = u'_';

// What a free-text cell or panel field keeps of what is typed or pasted: characters the record
// text can carry, on one line (a pasted block's line breaks become blanks).
QString cellText(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : recordSafeText(text)) {
        if (c == u'\r')
            continue;
        kept.append(c == u'\n' || c == u'\t' ? QChar(u' ') : c);
    }
    return kept;
}

// The text of a masked editor as the cell keeps it: every blank a space; nothing at all once no
// digit is left.
QString editorValue(const QLineEdit* editor)
{
    if (editor->inputMask().isEmpty())
        return editor->text();
    if (digitsOnly(editor->text()).isEmpty())
        return QString();
    QString shown = editor->displayText();
    shown.replace(kShownBlank, u' ');
    return shown;
}

QLabel* labelFor(QWidget* field, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    field->setAccessibleName(text);
    return label;
}

} // namespace

namespace detail {

// Every change of the current cell is first put to the frame, which may refuse it.
class GuardedSelectionModel : public QItemSelectionModel {
public:
    GuardedSelectionModel(QAbstractItemModel* model, TableFrame* frame)
        : QItemSelectionModel(model, frame)
        , m_frame(frame)
    { }

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        if (index.isValid() && index != currentIndex()
            && !m_frame->moveToCell(index.column(), index.row() + 1))
            return;
        QItemSelectionModel::setCurrentIndex(index, command);
    }

private:
    TableFrame* m_frame;
};

class TableGrid : public QTableWidget {
public:
    explicit TableGrid(TableFrame* frame)
        : QTableWidget(frame)
        , m_frame(frame)
    { }

    bool openEditor(const QModelIndex& index) { return edit(index, AllEditTriggers, nullptr); }

protected:
    // Only the current cell is edited: a move that was refused leaves no editor behind.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        if (index != currentIndex())
            return trigger == AllEditTriggers; // the program asked; nothing is wrong
        return QTableWidget::edit(index, trigger, event);
    }

    // The number column is never current, so the view finds no cell to start from by itself: a
    // user who comes by keyboard starts in the first data cell, where a click would put him.
    void focusInEvent(QFocusEvent* event) override
    {
        if (!currentIndex().isValid() && rowCount() > 0 && event->reason() != Qt::MouseFocusReason)
            setCurrentCell(0, 1);
        QTableWidget::focusInEvent(event);
    }

    // Tab goes from cell to cell and, past the last one (or Shift+Tab before the first), on to
    // the next control instead of round the grid again.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const QModelIndex current = currentIndex();
        if (current.isValid()) {
            if (action == MoveNext && current.row() == rowCount() - 1
                && current.column() == columnCount() - 1)
                return {};
            if (action == MovePrevious && current.row() == 0 && current.column() == 1)
                return {};
        }
        return QTableWidget::moveCursor(action, modifiers);
    }

    // The same from inside a cell's editor.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // Escape: the cell gets back what it held before the edit.
        if (hint == QAbstractItemDelegate::RevertModelCache)
            m_frame->cellEditCancelled();
        const bool onward
            = hint == QAbstractItemDelegate::EditNextItem && !moveCursor(MoveNext, Qt::NoModifier).isValid();
        const bool back = hint == QAbstractItemDelegate::EditPreviousItem
            && !moveCursor(MovePrevious, Qt::NoModifier).isValid();
        QTableWidget::closeEditor(editor, hint);
        if (onward || back)
            focusNextPrevChild(onward);
    }

    // In the entry panel's grid, Enter loads the selected row back as a double-click does.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (m_frame->isPanelMode() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            m_frame->loadSelectedRowIntoPanel();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (m_frame->isPanelMode()) {
            m_frame->loadSelectedRowIntoPanel();
            return;
        }
        QTableWidget::mouseDoubleClickEvent(event);
    }

private:
    TableFrame* m_frame;
};

// The in-place editor of a cell: a line edit, masked where the frame says so, whose every change
// goes to the frame's rules at once.
class TableCellDelegate : public QStyledItemDelegate {
public:
    explicit TableCellDelegate(TableFrame* frame)
        : QStyledItemDelegate(frame)
        , m_frame(frame)
    { }

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const int column = index.column();
        const int row = index.row() + 1;
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setAccessibleName(m_frame->cell(column, 0));
        const QString mask = m_frame->editMask(column, row);
        if (!mask.isEmpty())
            editor->setInputMask(mask + QStringLiteral(";") + kShownBlank);
        else if (m_frame->m_editor.isNumberColumn(column))
            setTypingFilter(editor, filterTableNumber); // read as an amount by the editor
        else
            setTypingFilter(editor, cellText);

        if (column == 1 && m_frame->banks())
            attachBankCompleter(editor, row);

        connect(editor, &QLineEdit::textEdited, m_frame, [this, editor, column, row] {
            m_frame->onCellTextTyped(column, row, editorValue(editor));
            if (editor == m_editor && column == 1 && m_completer)
                offerBanks(editor, row);
        });
        m_editor = editor;
        m_column = column;
        m_row = row;
        m_frame->m_editor.editStarted(column, row);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Called again whenever the cell changes, so also while the cell is being typed in: an
        // editor that already shows the cell keeps its caret where the user is typing.
        auto* edit = static_cast<QLineEdit*>(editor);
        const QString text = m_frame->cell(index.column(), index.row() + 1);
        if (cellValue(edit, index.column()) != text)
            edit->setText(text);
    }

    // Every change is written into the cell as it is typed; the editor has nothing left to hand
    // over when it closes (and must not write back what a rule cleared meanwhile).
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override { }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        if (editor == m_editor)
            m_editor = nullptr;
        // The banks offered to a closed editor are no longer an offer.
        if (m_completer && m_completer->widget() == editor) {
            m_completer->popup()->hide();
            m_completer->setWidget(nullptr);
        }
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    // A cell that a rule rewrote shows the new text in its open editor.
    void cellWritten(int column, int row, const QString& text) const
    {
        if (!m_editor || column != m_column || row != m_row)
            return;
        if (cellValue(m_editor, column) == text)
            return;
        m_editor->setText(text);
        if (!m_editor->inputMask().isEmpty() && text.isEmpty())
            m_editor->setCursorPosition(0);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // A message box or the completer's list takes the focus for a moment; the user comes
        // back to the same cell, so the editor stays open.
        auto* editor = qobject_cast<QWidget*>(object);
        if (event->type() == QEvent::FocusOut && editor != nullptr
            && !movesBetweenFields(editor, static_cast<QFocusEvent*>(event)->reason()))
            return false;
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    // What the cell holds for what its editor shows: an amount is read as a whole.
    QString cellValue(const QLineEdit* editor, int column) const
    {
        const QString shown = editorValue(editor);
        return m_frame->m_editor.cellValue(column, shown);
    }

    void attachBankCompleter(QLineEdit* editor, int row) const
    {
        if (!m_completer) {
            m_completer = new QCompleter(m_frame);
            m_completer->setModel(new QStringListModel(m_completer));
            m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
            m_completer->setMaxVisibleItems(12);
            m_completer->popup()->setObjectName(QStringLiteral("bankCompleter"));
        }
        m_completer->disconnect(m_frame);
        m_completer->setWidget(editor);
        connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), m_frame,
            [this, row](const QModelIndex& index) {
                const QString offered = index.data().toString();
                m_frame->chooseBank(row, offered.section(u' ', 0, 0));
            });
    }

    // Banks whose code holds the typed digits, or whose name holds the typed text.
    void offerBanks(QLineEdit* editor, int row) const
    {
        const QString typed = editor->text().trimmed();
        QStringList offered;
        // A bank just filled in from its code needs no offer.
        const QString code = m_frame->bankCode(row);
        const bool filledIn = !code.isEmpty() && m_frame->banks()->lookUp(code) == editor->text();
        if (typed.size() >= 2 && !filledIn) {
            const bool byCode = digitsOnly(typed) == typed;
            for (const BankEntry& bank : m_frame->banks()->entries()) {
                const bool matches
                    = byCode ? bank.code.contains(typed) : bank.name.contains(typed, Qt::CaseInsensitive);
                if (!matches)
                    continue;
                offered.append(bank.code + u' ' + bank.name + QStringLiteral(", ") + bank.address);
                if (offered.size() == kMaxOfferedBanks)
                    break;
            }
        }
        static_cast<QStringListModel*>(m_completer->model())->setStringList(offered);
        if (offered.isEmpty()) {
            m_completer->popup()->hide();
            return;
        }
        m_completer->complete(QRect(0, 0, std::max(editor->width(), 520), editor->height()));
    }

    TableFrame* m_frame;
    mutable QPointer<QLineEdit> m_editor;
    mutable int m_column = 0;
    mutable int m_row = 0;
    mutable QCompleter* m_completer = nullptr;
};

} // namespace detail

using detail::GuardedSelectionModel;
using detail::TableCellDelegate;
using detail::TableGrid;

// ---------------------------------------------------------------------------------------------
// Building

TableFrame::TableFrame(MessageSink& messages, std::function<QDate()> today, QWidget* parent)
    : QFrame(parent)
    , m_messages(messages)
    , m_today(std::move(today))
{
    m_grid = new TableGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setColumnCount(kColumnCount);
    QItemSelectionModel* plainSelection = m_grid->selectionModel();
    m_grid->setSelectionModel(new GuardedSelectionModel(m_grid->model(), this));
    delete plainSelection;
    m_grid->setItemDelegate(new TableCellDelegate(this));
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_grid->setTabKeyNavigation(true);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setMinimumSectionSize(8);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->setWordWrap(false);
    for (int c = 0; c < kColumnCount; ++c) {
        m_grid->setHorizontalHeaderItem(c, new QTableWidgetItem);
        m_grid->setColumnWidth(c, kDefaultWidths[c]);
    }
    GridColumns::attach(m_grid);
    m_grid->setRowCount(1);
    ensureRowItems(0);
    m_gridHeight = kGridHeight;
    m_grid->setFixedHeight(m_gridHeight);

    // The entry panel comes before the buttons in the Tab order: a row composed in the panel is
    // then added with the next Tab and Space.
    buildPanel();

    m_addRowButton = new QPushButton(QStringLiteral("Добавить строку"), this);
    m_addRowButton->setObjectName(QStringLiteral("addRowButton"));
    m_addRowButton->setAccessibleName(m_addRowButton->text());
    connect(m_addRowButton, &QPushButton::clicked, this, &TableFrame::onAddRowClicked);
    m_deleteRowButton = new QPushButton(QStringLiteral("Удалить выделенную строку"), this);
    m_deleteRowButton->setObjectName(QStringLiteral("deleteRowButton"));
    m_deleteRowButton->setAccessibleName(m_deleteRowButton->text());
    connect(m_deleteRowButton, &QPushButton::clicked, this, &TableFrame::onDeleteRowClicked);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_grid);
    layout->addWidget(m_entryPanel);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_addRowButton);
    buttons->addWidget(m_deleteRowButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);

    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inGrid = [this](QWidget* w) { return w && (w == m_grid || m_grid->isAncestorOf(w)); };
        // Leaving for another control of the window; a message box is not a control of it.
        if (inGrid(old) && now && !inGrid(now) && now->window() == window())
            onGridLeft();
    });
}

TableFrame::~TableFrame()
{
    // The grid's editors lose the focus while the children are destroyed, after this frame has
    // stopped being one.
    disconnect(m_focusWatch);
}

void TableFrame::buildPanel()
{
    m_entryPanel = new QFrame(this);
    m_entryPanel->setObjectName(QStringLiteral("entryPanel"));
    m_entryPanel->setFrameShape(QFrame::StyledPanel);
    m_entryPanel->hide();

    auto lineEdit = [this](const QString& name) {
        auto* edit = new QLineEdit(m_entryPanel);
        edit->setObjectName(name);
        return edit;
    };

    m_ownershipFormList = new QComboBox(m_entryPanel);
    m_ownershipFormList->setObjectName(QStringLiteral("ownershipFormList"));
    m_ownershipFormList->addItems({ kJointStock, kOtherForm });
    m_ownershipFormList->setCurrentIndex(0);
    connect(m_ownershipFormList, &QComboBox::currentIndexChanged, this, &TableFrame::onOwnershipFormChanged);

    m_organisationNameField = lineEdit(QStringLiteral("organisationNameField"));
    m_organisationAddressField = lineEdit(QStringLiteral("organisationAddressField"));
    m_nominalValueField = lineEdit(QStringLiteral("nominalValueField"));
    m_shareCountField = lineEdit(QStringLiteral("shareCountField"));
    m_sharePercentField = lineEdit(QStringLiteral("sharePercentField"));
    m_shareBasisField = lineEdit(QStringLiteral("shareBasisField"));
    m_capitalField = lineEdit(QStringLiteral("capitalField"));

    // Amounts are read as amounts, a number of shares takes only digits.
    setTypingFilter(m_organisationNameField, cellText);
    setTypingFilter(m_organisationAddressField, cellText);
    setTypingFilter(m_shareBasisField, cellText);
    setAmountField(m_nominalValueField, AmountKind::Roubles);
    setAmountField(m_sharePercentField, AmountKind::Measure);
    setAmountField(m_capitalField, AmountKind::Roubles);
    setTypingFilter(m_shareCountField, digitsOnly);

    // Enter goes on to the next field as Tab does; in the last one it adds the row, and the
    // next row starts at the ownership form.
    const std::array<QLineEdit*, 7> order { m_organisationNameField, m_organisationAddressField,
        m_nominalValueField, m_shareCountField, m_sharePercentField, m_shareBasisField, m_capitalField };
    for (std::size_t i = 0; i < order.size(); ++i) {
        connect(order[i], &QLineEdit::returnPressed, this, [this, order, i] {
            for (std::size_t next = i + 1; next < order.size(); ++next) {
                if (order[next]->isEnabled()) {
                    order[next]->setFocus(Qt::TabFocusReason);
                    return;
                }
            }
            if (addFromPanel())
                m_ownershipFormList->setFocus(Qt::TabFocusReason);
        });
    }
    m_sharePercentField->installEventFilter(this);
    m_sharePercentField->setEnabled(false);

    m_sharesBox = new QGroupBox(QStringLiteral("Акции"), m_entryPanel);
    m_sharesBox->setObjectName(QStringLiteral("sharesBox"));
    auto* shares = new QGridLayout(m_sharesBox);
    shares->addWidget(
        labelFor(m_nominalValueField, QStringLiteral("Номинальная стоимость"), m_sharesBox), 0, 0);
    shares->addWidget(m_nominalValueField, 0, 1);
    shares->addWidget(labelFor(m_shareCountField, QStringLiteral("Количество"), m_sharesBox), 1, 0);
    shares->addWidget(m_shareCountField, 1, 1);

    auto* grid = new QGridLayout(m_entryPanel);
    grid->addWidget(
        labelFor(m_ownershipFormList, QStringLiteral("Форма собственности:"), m_entryPanel), 0, 0);
    grid->addWidget(m_ownershipFormList, 0, 1);
    grid->addWidget(
        labelFor(m_organisationNameField,
            QStringLiteral("Наименование и организационно-правовая форма организации"), m_entryPanel),
        1, 0);
    grid->addWidget(m_organisationNameField, 1, 1, 1, 3);
    grid->addWidget(labelFor(m_organisationAddressField, QStringLiteral("Адрес"), m_entryPanel), 2, 0);
    grid->addWidget(m_organisationAddressField, 2, 1, 1, 3);
    grid->addWidget(m_sharesBox, 3, 0, 2, 2);
    grid->addWidget(labelFor(m_sharePercentField, QStringLiteral("Доля участия, %"), m_entryPanel), 3, 2);
    grid->addWidget(m_sharePercentField, 3, 3);
    grid->addWidget(labelFor(m_shareBasisField, QStringLiteral("Основание участия"), m_entryPanel), 4, 2);
    grid->addWidget(m_shareBasisField, 4, 3);
    grid->addWidget(labelFor(m_capitalField, QStringLiteral("Уставный капитал"), m_entryPanel), 5, 2);
    grid->addWidget(m_capitalField, 5, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

QTableWidget* TableFrame::grid() const
{
    return m_grid;
}

void TableFrame::ensureRowItems(int gridRow)
{
    for (int c = 0; c < kColumnCount; ++c) {
        if (m_grid->item(gridRow, c))
            continue;
        auto* item = new QTableWidgetItem;
        if (c == 0) {
            // The fixed number column: never current, never edited, drawn like the caption row.
            item->setFlags(Qt::NoItemFlags);
            item->setBackground(palette().brush(QPalette::Button));
            item->setForeground(palette().brush(QPalette::ButtonText));
        }
        m_grid->setItem(gridRow, c, item);
    }
}

// ---------------------------------------------------------------------------------------------
// Configuration

void TableFrame::setDirectories(const BankDirectory* banks, const CurrencyClassifier* currencies)
{
    m_editor.setDirectories(banks, currencies);
}

void TableFrame::setWidths(const std::array<int, kColumnCount>& widths)
{
    for (int c = 0; c < kColumnCount; ++c)
        GridColumns::of(m_grid)->setDesignedWidth(c, widths[c]);
}

void TableFrame::enterPanelMode()
{
    m_panelMode = true;
    m_gridHeight /= 2;
    m_grid->setFixedHeight(m_gridHeight);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_entryPanel->show();
}

void TableFrame::configure(TableKind kind, const std::array<int, kColumnCount>& widths)
{
    m_editor = TableEditor(sectionOf(kind));
    const TableColumns& columns = *m_editor.facts().columns;
    m_grid->horizontalHeaderItem(0)->setText(QStringLiteral("№"));
    for (int c = 0; c < kDataColumns; ++c)
        m_grid->horizontalHeaderItem(c + 1)->setText(columns.captions[c]);
    m_grid->setAccessibleName(columns.captions[0]);
    showRows();
    setWidths(widths);
}

// ---------------------------------------------------------------------------------------------
// Cells and rows

int TableFrame::rowCount() const
{
    return m_editor.rowCount();
}

QString TableFrame::cell(int column, int row) const
{
    if (column < 0 || column >= kColumnCount || row < 0 || row > rowCount())
        return QString();
    if (row == 0)
        return m_grid->horizontalHeaderItem(column)->text();
    return m_editor.cell(column, row);
}

void TableFrame::setCell(int column, int row, const QString& text)
{
    if (column < 0 || column >= kColumnCount || row < 1 || row > rowCount())
        return;
    m_editor.setCell(column, row, text);
    showCell(column, row, text);
}

void TableFrame::showCell(int column, int row, const QString& text)
{
    ensureRowItems(row - 1);
    m_grid->item(row - 1, column)->setText(text);
    static_cast<TableCellDelegate*>(m_grid->itemDelegate())->cellWritten(column, row, text);
}

void TableFrame::showRows()
{
    // Adding rows one by one re-lays the grid each time; a long table is shown in one go.
    m_grid->setUpdatesEnabled(false);
    const int rows = m_editor.rowCount();
    if (m_grid->rowCount() != rows) {
        const QScopedValueRollback moving(m_movingCurrent, true);
        m_grid->setRowCount(rows);
    }
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < kColumnCount; ++c)
            showCell(c, r, m_editor.cell(c, r));
    m_grid->setUpdatesEnabled(true);
}

QString TableFrame::bankCode(int row) const
{
    return m_editor.bankCode(row);
}

bool TableFrame::addRow()
{
    const TableOutcome outcome = m_editor.addRow(m_today());
    apply(outcome);
    return !outcome.refused;
}

bool TableFrame::isLastRowConsistent() const
{
    return m_editor.isLastRowConsistent();
}

bool TableFrame::hasData() const
{
    return m_editor.hasData();
}

TableSection TableFrame::table() const
{
    return m_editor.table();
}

void TableFrame::showTable(const TableSection& table)
{
    m_editor.showTable(table);
    showRows();
}

void TableFrame::mergeRows(const QList<TableRow>& rows)
{
    m_editor.mergeRows(rows);
    showRows();
}

int TableFrame::selectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = m_grid->selectedRanges();
    int top = -1;
    for (const QTableWidgetSelectionRange& range : ranges)
        if (top < 0 || range.topRow() < top)
            top = range.topRow();
    if (top < 0)
        top = m_grid->currentRow();
    return top < 0 ? 1 : top + 1;
}

// ---------------------------------------------------------------------------------------------
// What the user does, forwarded to the editor

void TableFrame::apply(const TableOutcome& outcome)
{
    if (outcome.rowsChanged)
        showRows();
    for (const CellWrite& write : outcome.writes)
        showCell(write.column, write.row, write.text);
    // The message first: the keyboard goes to its cell once the message is closed.
    if (outcome.message)
        m_messages.show(*outcome.message);
    if (outcome.focus)
        focusCell(*outcome.focus);
    if (outcome.focus && outcome.selectText) {
        const QModelIndex index = m_grid->model()->index(outcome.focus->row - 1, outcome.focus->column);
        if (auto* editor = qobject_cast<QLineEdit*>(m_grid->indexWidget(index)))
            editor->selectAll();
    }
}

void TableFrame::focusCell(TableCell cell, bool later)
{
    if (cell.row < 1 || cell.row > rowCount() || cell.column < 1 || cell.column > kDataColumns)
        return;
    const QModelIndex index = m_grid->model()->index(cell.row - 1, cell.column);
    if (m_grid->currentIndex() != index) {
        const QScopedValueRollback moving(m_movingCurrent, true);
        m_grid->setCurrentIndex(index);
    }
    if (later) {
        // The focus is on its way to another control: it comes back to the grid once it got
        // there (a command that completes the edit first, such as printing, then stops), and the
        // cell's editor opens.
        returnFocus(m_grid);
        QTimer::singleShot(0, this, [this, cell] {
            if (m_grid->hasFocus())
                focusCell(cell);
        });
        return;
    }
    if (!m_grid->isVisible())
        return;
    if (QWidget* open = m_grid->indexWidget(index)) {
        open->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_grid->setFocus(Qt::OtherFocusReason);
    if (m_panelMode || !m_grid->openEditor(index))
        return;
    // Ready for typing: the cell's text is kept and the caret stands after it (in a masked
    // number, after its last digit), not over a selection that the next key would replace.
    if (auto* editor = qobject_cast<QLineEdit*>(m_grid->indexWidget(index))) {
        int caret = int(editor->text().size());
        if (!editor->inputMask().isEmpty()) {
            const QString shown = editor->displayText();
            caret = 0;
            for (int i = 0; i < shown.size(); ++i)
                if (shown.at(i).isDigit())
                    caret = i + 1;
        }
        editor->deselect();
        // A masked field moves a caret that lands on a separator to the nearest place for a digit
        // in the direction it moved: set from the start it goes on past the separator, where the
        // next digit belongs, instead of back onto the last digit, which the next key would
        // replace.
        if (!editor->inputMask().isEmpty())
            editor->setCursorPosition(0);
        editor->setCursorPosition(caret);
    }
}

void TableFrame::focusCurrentCell()
{
    const QModelIndex current = m_grid->currentIndex();
    if (current.isValid())
        focusCell({ current.column(), current.row() + 1 });
    else
        m_grid->setFocus(Qt::OtherFocusReason);
}

QString TableFrame::editMask(int column, int row) const
{
    return m_editor.editMask(column, row);
}

void TableFrame::onCellTextTyped(int column, int row, const QString& text)
{
    apply(m_editor.textTyped(column, row, text));
}

void TableFrame::cellEditCancelled()
{
    apply(m_editor.editCancelled());
}

bool TableFrame::moveToCell(int column, int row)
{
    if (m_movingCurrent || row < 1 || row > rowCount())
        return true;
    const QModelIndex current = m_grid->currentIndex();
    if (current.isValid()) {
        const TableOutcome left = m_editor.cellLeft(current.column(), current.row() + 1);
        apply(left);
        if (left.refused)
            return false;
    }
    apply(m_editor.cellEntered(column, row));
    return true;
}

void TableFrame::onGridLeft()
{
    std::optional<TableCell> current;
    const QModelIndex index = m_grid->currentIndex();
    if (index.isValid())
        current = TableCell { index.column(), index.row() + 1 };
    TableOutcome outcome = m_editor.gridLeft(current);
    const std::optional<TableCell> focus = outcome.focus;
    outcome.focus.reset();
    apply(outcome);
    if (focus)
        focusCell(*focus, true);
}

void TableFrame::chooseBank(int row, const QString& code)
{
    apply(m_editor.bankChosen(row, code));
}

// ---------------------------------------------------------------------------------------------
// Commands

void TableFrame::onAddRowClicked()
{
    // A click that took the focus from a cell whose text was refused does nothing more: the
    // cell's message was shown, and the keyboard goes back to it.
    if (fieldTakingFocusBack(this) == m_grid)
        return;
    // The keyboard goes where the next row is typed: the new row's first cell, its editor open,
    // or the panel's first choice, as Enter in its last field does.
    if (m_panelMode) {
        if (addFromPanel())
            m_ownershipFormList->setFocus(Qt::TabFocusReason);
    } else if (addRow()) {
        focusCell({ 1, rowCount() });
    }
}

bool TableFrame::addFromPanel()
{
    PanelRow row;
    row.jointStock = m_ownershipFormList->currentIndex() == 0;
    row.name = m_organisationNameField->text();
    row.address = m_organisationAddressField->text();
    row.capital = amountValue(m_capitalField);
    row.price = amountValue(m_nominalValueField);
    row.count = m_shareCountField->text();
    row.portion = amountValue(m_sharePercentField);
    row.basis = m_shareBasisField->text();
    const TableOutcome outcome = m_editor.panelRowAdded(row);
    apply(outcome);
    if (outcome.refused)
        return false;
    for (QLineEdit* field : { m_organisationNameField, m_organisationAddressField, m_nominalValueField,
             m_shareCountField, m_sharePercentField, m_shareBasisField, m_capitalField })
        field->clear();
    return true;
}

void TableFrame::onDeleteRowClicked()
{
    if (fieldTakingFocusBack(this) == m_grid)
        return;
    apply(m_editor.deleteRow(selectedRow()));
}

void TableFrame::loadSelectedRowIntoPanel()
{
    if (!m_panelMode)
        return;
    const int s = selectedRow();
    if (cell(1, s).isEmpty())
        return;
    m_nominalValueField->clear();
    m_shareCountField->clear();
    m_sharePercentField->clear();
    m_organisationNameField->setText(cell(1, s));
    m_organisationAddressField->setText(cell(2, s));
    m_capitalField->setText(cell(3, s));
    const QString share = cell(4, s);
    const qsizetype star = share.indexOf(u'*');
    {
        const QSignalBlocker blocker(m_ownershipFormList);
        if (star < 0) {
            m_ownershipFormList->setCurrentIndex(1);
            m_sharePercentField->setText(share);
        } else {
            m_ownershipFormList->setCurrentIndex(0);
            m_nominalValueField->setText(share.left(star));
            m_shareCountField->setText(share.mid(star + 1));
        }
    }
    m_shareBasisField->setText(cell(5, s));
    onOwnershipFormChanged();
}

void TableFrame::onOwnershipFormChanged()
{
    const bool jointStock = m_ownershipFormList->currentIndex() == 0;
    m_sharesBox->setEnabled(jointStock);
    m_nominalValueField->setEnabled(jointStock);
    m_shareCountField->setEnabled(jointStock);
    m_sharePercentField->setEnabled(!jointStock);
}

void TableFrame::onSharePercentLeft()
{
    const QString portion = amountValue(m_sharePercentField);
    if (portion.isEmpty() || isValidSharePercent(portion))
        return;
    m_messages.error(kPercentMessage);
    returnFocus(m_sharePercentField);
}

bool TableFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_sharePercentField && event->type() == QEvent::FocusOut
        && movesBetweenFields(this, static_cast<QFocusEvent*>(event)->reason()))
        onSharePercentLeft();
    return QFrame::eventFilter(watched, event);
}

} // namespace quillet::entry
