#include "quillet/entry/AltTable.h"
#include "quillet/entry/GridColumns.h"

#include "quillet/AccountKey.h"
#include "quillet/Calendar.h"
#include "quillet/Checks.h"
#include "quillet/Directories.h"
#include "quillet/TextRules.h"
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
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quillet::entry {

const QString TAltTable::kAccountMask = QStringLiteral("000-00-000-0-00000000000");
const QString TAltTable::kDateMask = QStringLiteral("00.00.0000");
const QString TAltTable::kNumberMark = QStringLiteral("d");

namespace {

const QString kAccountKindCaption = QStringLiteral("Вид и валюта счета");
const QString kUseTermCaption = QStringLiteral("Вид и сроки пользования");
const QString kTotalCaption = QStringLiteral("Общая стоимость");

const QString kWrongAccountMessage = QStringLiteral("Проверьте правильность ввода номера счета!!!");
const QString kAccountLengthMessage = QStringLiteral(
    "Внимание! Вы ввели номер счета, отличающийся от принятого в банках Российской Федерации (20 "
    "цифр).\r\n Убедитесь в правильности внесенных Вами сведений!");
const QString kBadDateMessage = QStringLiteral("Ошибка в дате!!!");
const QString kUnfinishedRowMessage = QStringLiteral(
    "У вас не до конца заполнена предыдущая строка! Заполните сначало ее...");
const QString kDateRangeMessage = QStringLiteral(
    "Дата должна быть в диапазоне от 01.01.1950 года до настоящего времени.");
const QString kPanelIncompleteMessage = QStringLiteral(
    "Для добавления сведений в таблицу заполните пожалуйста все поля формы!!!");
const QString kPercentMessage =
    QStringLiteral("Внимание! Проценты можно вводить только в диапазоне от 0 до 100.");

const QString kJointStock = QStringLiteral("Акционерное общество");
const QString kOtherForm = QStringLiteral("Иное");

// Default widths of columns 0..5.
constexpr std::array<int, TAltTable::kColumnCount> kDefaultWidths{24, 296, 117, 118, 77, 93};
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

QString numberCellText(const QString& text)
{
    return filterTableNumber(text);
}

QString digitsOnly(const QString& text)
{
    QString kept;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            kept.append(c);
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
class AltSelectionModel : public QItemSelectionModel {
public:
    AltSelectionModel(QAbstractItemModel* model, TAltTable* frame)
        : QItemSelectionModel(model, frame)
        , m_frame(frame)
    {
    }

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        if (index.isValid() && index != currentIndex()
            && !m_frame->StringGrid1SelectCell(index.column(), index.row() + 1))
            return;
        QItemSelectionModel::setCurrentIndex(index, command);
    }

private:
    TAltTable* m_frame;
};

class AltGrid : public QTableWidget {
public:
    explicit AltGrid(TAltTable* frame)
        : QTableWidget(frame)
        , m_frame(frame)
    {
    }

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
        const bool onward = hint == QAbstractItemDelegate::EditNextItem
            && !moveCursor(MoveNext, Qt::NoModifier).isValid();
        const bool back = hint == QAbstractItemDelegate::EditPreviousItem
            && !moveCursor(MovePrevious, Qt::NoModifier).isValid();
        QTableWidget::closeEditor(editor, hint);
        if (onward || back)
            focusNextPrevChild(onward);
    }

    // In the entry panel's grid, Enter loads the selected row back as a double-click does.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (m_frame->isPanelMode()
            && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            m_frame->StringGrid1DblClick();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (m_frame->isPanelMode()) {
            m_frame->StringGrid1DblClick();
            return;
        }
        QTableWidget::mouseDoubleClickEvent(event);
    }

private:
    TAltTable* m_frame;
};

// The in-place editor of a cell: a line edit, masked where the frame says so, whose every change
// goes to the frame's rules at once.
class AltCellDelegate : public QStyledItemDelegate {
public:
    explicit AltCellDelegate(TAltTable* frame)
        : QStyledItemDelegate(frame)
        , m_frame(frame)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        const int column = index.column();
        const int row = index.row() + 1;
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setAccessibleName(m_frame->cell(column, 0));
        const QString mask = m_frame->StringGrid1GetEditMask(column, row);
        if (!mask.isEmpty())
            editor->setInputMask(mask + QStringLiteral(";") + kShownBlank);
        else if (m_frame->isNumberColumn(column))
            setTypingFilter(editor, numberCellText);
        else
            setTypingFilter(editor, cellText);

        if (column == 1 && m_frame->banks())
            attachBankCompleter(editor, row);

        connect(editor, &QLineEdit::textEdited, m_frame, [this, editor, column, row] {
            m_frame->StringGrid1SetEditText(column, row, editorValue(editor));
            if (editor == m_editor && column == 1 && m_completer)
                offerBanks(editor, row);
        });
        m_editor = editor;
        m_column = column;
        m_row = row;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Called again whenever the cell changes, so also while the cell is being typed in: an
        // editor that already shows the cell keeps its caret where the user is typing.
        auto* edit = static_cast<QLineEdit*>(editor);
        const QString text = m_frame->cell(index.column(), index.row() + 1);
        if (editorValue(edit) != text)
            edit->setText(text);
    }

    // Every change is written into the cell as it is typed; the editor has nothing left to hand
    // over when it closes (and must not write back what a rule cleared meanwhile).
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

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
        if (editorValue(m_editor) == text)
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
        if (event->type() == QEvent::FocusOut
            && !movesBetweenFields(static_cast<QFocusEvent*>(event)->reason()))
            return false;
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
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
                const bool matches = byCode ? bank.code.contains(typed)
                                            : bank.name.contains(typed, Qt::CaseInsensitive);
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

    TAltTable* m_frame;
    mutable QPointer<QLineEdit> m_editor;
    mutable int m_column = 0;
    mutable int m_row = 0;
    mutable QCompleter* m_completer = nullptr;
};

} // namespace detail

using detail::AltCellDelegate;
using detail::AltGrid;
using detail::AltSelectionModel;

// ---------------------------------------------------------------------------------------------
// Building

TAltTable::TAltTable(MessageSink& messages, std::function<QDate()> today, QWidget* parent)
    : QFrame(parent)
    , m_messages(messages)
    , m_today(std::move(today))
{
    StringGrid1 = new AltGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setColumnCount(kColumnCount);
    QItemSelectionModel* plainSelection = StringGrid1->selectionModel();
    StringGrid1->setSelectionModel(new AltSelectionModel(StringGrid1->model(), this));
    delete plainSelection;
    StringGrid1->setItemDelegate(new AltCellDelegate(this));
    StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed
                                 | QAbstractItemView::SelectedClicked);
    StringGrid1->setTabKeyNavigation(true);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1->horizontalHeader()->setMinimumSectionSize(8);
    StringGrid1->horizontalHeader()->setHighlightSections(false);
    StringGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StringGrid1->setWordWrap(false);
    for (int c = 0; c < kColumnCount; ++c) {
        StringGrid1->setHorizontalHeaderItem(c, new QTableWidgetItem);
        StringGrid1->setColumnWidth(c, kDefaultWidths[c]);
    }
    GridColumns::attach(StringGrid1);
    StringGrid1->setRowCount(1);
    ensureRowItems(0);
    m_bankCodes = QStringList{QString()};
    m_gridHeight = kGridHeight;
    StringGrid1->setFixedHeight(m_gridHeight);

    // The entry panel comes before the buttons in the Tab order: a row composed in the panel is
    // then added with the next Tab and Space.
    buildPanel();

    BitBtn1 = new QPushButton(QStringLiteral("Добавить строку"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAccessibleName(BitBtn1->text());
    connect(BitBtn1, &QPushButton::clicked, this, &TAltTable::BitBtn1Click);
    Button1 = new QPushButton(QStringLiteral("Удалить выбранную строку"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAccessibleName(Button1->text());
    connect(Button1, &QPushButton::clicked, this, &TAltTable::Button1Click);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(StringGrid1);
    layout->addWidget(Panel1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);

    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inGrid = [this](QWidget* w) {
            return w && (w == StringGrid1 || StringGrid1->isAncestorOf(w));
        };
        // Leaving for another control of the window; a message box is not a control of it.
        if (inGrid(old) && now && !inGrid(now) && now->window() == window())
            StringGrid1Exit();
    });
}

TAltTable::~TAltTable()
{
    // The grid's editors lose the focus while the children are destroyed, after this frame has
    // stopped being one.
    disconnect(m_focusWatch);
}

void TAltTable::buildPanel()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->hide();

    auto lineEdit = [this](const QString& name) {
        auto* edit = new QLineEdit(Panel1);
        edit->setObjectName(name);
        return edit;
    };

    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({kJointStock, kOtherForm});
    ComboBox1->setCurrentIndex(0);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TAltTable::ComboBox1Change);

    eName = lineEdit(QStringLiteral("eName"));
    eAddress = lineEdit(QStringLiteral("eAddress"));
    lePrice = lineEdit(QStringLiteral("lePrice"));
    leCount = lineEdit(QStringLiteral("leCount"));
    lePortion = lineEdit(QStringLiteral("lePortion"));
    leUchastie = lineEdit(QStringLiteral("leUchastie"));
    leCapital = lineEdit(QStringLiteral("leCapital"));

    // Amounts take the digits and the decimal comma, a number of shares only digits.
    setTypingFilter(eName, cellText);
    setTypingFilter(eAddress, cellText);
    setTypingFilter(leUchastie, cellText);
    setTypingFilter(lePrice, filterIncomeAmount);
    setTypingFilter(lePortion, filterIncomeAmount);
    setTypingFilter(leCapital, filterIncomeAmount);
    setTypingFilter(leCount, digitsOnly);
    lePortion->installEventFilter(this);
    lePortion->setEnabled(false);

    GroupBox1 = new QGroupBox(QStringLiteral("Акции"), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* shares = new QGridLayout(GroupBox1);
    shares->addWidget(labelFor(lePrice, QStringLiteral("Номинальная стоимость"), GroupBox1), 0, 0);
    shares->addWidget(lePrice, 0, 1);
    shares->addWidget(labelFor(leCount, QStringLiteral("Количество"), GroupBox1), 1, 0);
    shares->addWidget(leCount, 1, 1);

    auto* grid = new QGridLayout(Panel1);
    grid->addWidget(labelFor(ComboBox1, QStringLiteral("Форма собственности:"), Panel1), 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(
        labelFor(eName, QStringLiteral("Наименование и организационно-правовая форма организации"),
                 Panel1),
        1, 0);
    grid->addWidget(eName, 1, 1, 1, 3);
    grid->addWidget(labelFor(eAddress, QStringLiteral("Адрес"), Panel1), 2, 0);
    grid->addWidget(eAddress, 2, 1, 1, 3);
    grid->addWidget(GroupBox1, 3, 0, 2, 2);
    grid->addWidget(labelFor(lePortion, QStringLiteral("Доля участия, %"), Panel1), 3, 2);
    grid->addWidget(lePortion, 3, 3);
    grid->addWidget(labelFor(leUchastie, QStringLiteral("Основание участия"), Panel1), 4, 2);
    grid->addWidget(leUchastie, 4, 3);
    grid->addWidget(labelFor(leCapital, QStringLiteral("Уставный капитал"), Panel1), 5, 2);
    grid->addWidget(leCapital, 5, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

QTableWidget* TAltTable::grid() const
{
    return StringGrid1;
}

void TAltTable::ensureRowItems(int gridRow)
{
    for (int c = 0; c < kColumnCount; ++c) {
        if (StringGrid1->item(gridRow, c))
            continue;
        auto* item = new QTableWidgetItem;
        if (c == 0) {
            // The fixed number column: never current, never edited, drawn like the caption row.
            item->setFlags(Qt::NoItemFlags);
            item->setBackground(palette().brush(QPalette::Button));
            item->setForeground(palette().brush(QPalette::ButtonText));
        }
        StringGrid1->setItem(gridRow, c, item);
    }
}

// ---------------------------------------------------------------------------------------------
// Configuration

void TAltTable::setCaptions(const std::array<QString, kColumnCount>& captions)
{
    for (int c = 0; c < kColumnCount; ++c)
        StringGrid1->horizontalHeaderItem(c)->setText(captions[c]);
    StringGrid1->setAccessibleName(captions[1]);
    m_bankCodes = QStringList(StringGrid1->rowCount());
    m_banks = nullptr;
    m_currencies = nullptr;
    setCell(0, 1, QStringLiteral("1"));
}

void TAltTable::setOwnerForm(const BankDirectory* banks, const CurrencyClassifier* currencies)
{
    m_banks = banks;
    m_currencies = currencies;
}

void TAltTable::setMasks(const std::array<QString, kDataColumns>& masks)
{
    m_masks = masks;
}

void TAltTable::setWidths(const std::array<int, kColumnCount>& widths)
{
    for (int c = 0; c < kColumnCount; ++c)
        GridColumns::of(StringGrid1)->setDesignedWidth(c, widths[c]);
}

void TAltTable::enterPanelMode()
{
    m_panelMode = true;
    m_gridHeight /= 2;
    StringGrid1->setFixedHeight(m_gridHeight);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Panel1->show();
}

void TAltTable::configure(TableKind kind, const std::array<int, kColumnCount>& widths)
{
    const TableColumns& columns = tableColumns(kind);
    std::array<QString, kColumnCount> captions;
    captions[0] = QStringLiteral("№");
    for (int c = 0; c < kDataColumns; ++c)
        captions[c + 1] = columns.captions[c];
    setCaptions(captions);
    setMasks(columns.masks);
    setWidths(widths);
}

QString TAltTable::columnMask(int column) const
{
    return column >= 1 && column <= kDataColumns ? m_masks[column - 1] : QString();
}

bool TAltTable::isNumberColumn(int column) const
{
    return columnMask(column) == kNumberMark;
}

bool TAltTable::hasTotalColumn() const
{
    return cell(5, 0).contains(kTotalCaption);
}

bool TAltTable::hasAccountRules() const
{
    return columnMask(2) == kAccountMask;
}

bool TAltTable::hasDateRules() const
{
    return columnMask(3) == kDateMask;
}

// ---------------------------------------------------------------------------------------------
// Cells and rows

int TAltTable::rowCount() const
{
    return StringGrid1->rowCount();
}

QString TAltTable::cell(int column, int row) const
{
    if (column < 0 || column >= kColumnCount || row < 0 || row > rowCount())
        return QString();
    if (row == 0)
        return StringGrid1->horizontalHeaderItem(column)->text();
    const QTableWidgetItem* item = StringGrid1->item(row - 1, column);
    return item ? item->text() : QString();
}

void TAltTable::setCell(int column, int row, const QString& text)
{
    if (column < 0 || column >= kColumnCount || row < 0 || row > rowCount())
        return;
    if (row == 0) {
        StringGrid1->horizontalHeaderItem(column)->setText(text);
        return;
    }
    ensureRowItems(row - 1);
    StringGrid1->item(row - 1, column)->setText(text);
    static_cast<AltCellDelegate*>(StringGrid1->itemDelegate())->cellWritten(column, row, text);
}

QString TAltTable::bankCode(int row) const
{
    return row >= 1 && row <= m_bankCodes.size() ? m_bankCodes.at(row - 1) : QString();
}

void TAltTable::appendRow()
{
    bool ok = false;
    const int previous = cell(0, rowCount()).toInt(&ok);
    const int gridRow = StringGrid1->rowCount();
    StringGrid1->insertRow(gridRow);
    ensureRowItems(gridRow);
    setCell(0, gridRow + 1, QString::number(ok ? previous + 1 : gridRow + 1));
    m_bankCodes.append(QString());
}

void TAltTable::renumber()
{
    for (int r = 1; r <= rowCount(); ++r)
        setCell(0, r, QString::number(r));
}

bool TAltTable::addRow()
{
    const int last = rowCount();
    for (int c = 1; c <= kDataColumns; ++c) {
        if (cell(c, last).isEmpty()) {
            m_messages.notice(kUnfinishedRowMessage);
            return false;
        }
    }
    if (hasDateRules()) {
        // A text that is no date at all stops the command quietly, as a row number that is not a
        // number does; only a real date outside the range is told.
        if (!readMaskedDate(cell(3, last)).isValid())
            return false;
        if (!isOpeningDateInRange(cell(3, last), m_today())) {
            m_messages.notice(kDateRangeMessage);
            return false;
        }
    }
    bool ok = false;
    cell(0, last).toInt(&ok);
    if (!ok)
        return false;
    appendRow();
    return true;
}

bool TAltTable::IsLastRowConsistent() const
{
    return quillet::IsLastRowConsistent(table());
}

bool TAltTable::hasData() const
{
    return !cell(1, 1).isEmpty();
}

TableSection TAltTable::table() const
{
    TableSection section;
    section.rows.clear();
    for (int r = 1; r <= rowCount(); ++r) {
        TableRow row;
        for (int c = 0; c < kDataColumns; ++c)
            row.cells[c] = cell(c + 1, r);
        section.rows.append(row);
    }
    return section;
}

void TAltTable::showTable(const TableSection& table)
{
    StringGrid1->setRowCount(1);
    for (int c = 1; c < kColumnCount; ++c)
        setCell(c, 1, QString());
    m_bankCodes = QStringList{QString()};
    setCell(0, 1, QStringLiteral("1"));
    mergeRows(table.rows);
}

void TAltTable::mergeRows(const QList<TableRow>& rows)
{
    // Adding a row one by one re-lays the grid each time; a long table is shown in one go.
    StringGrid1->setUpdatesEnabled(false);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            appendRow();
        const int row = rowCount();
        for (int c = 0; c < kDataColumns; ++c)
            setCell(c + 1, row, rows[i].cells[c]);
        // A row read over the last one is a row read: the bank typed there is gone with it.
        m_bankCodes[row - 1].clear();
    }
    StringGrid1->setUpdatesEnabled(true);
}

int TAltTable::selectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = StringGrid1->selectedRanges();
    int top = -1;
    for (const QTableWidgetSelectionRange& range : ranges)
        if (top < 0 || range.topRow() < top)
            top = range.topRow();
    if (top < 0)
        top = StringGrid1->currentRow();
    return top < 0 ? 1 : top + 1;
}

// ---------------------------------------------------------------------------------------------
// Typing rules

QString TAltTable::StringGrid1GetEditMask(int column, int row) const
{
    const QString mask = columnMask(column);
    if (mask.isEmpty() || mask == kNumberMark)
        return QString();
    // An account number follows the bank's format only once the bank is known by its code.
    if (column == 2 && bankCode(row).isEmpty())
        return QString();
    return mask;
}

void TAltTable::StringGrid1SetEditText(int column, int row, const QString& text)
{
    if (row < 1 || row > rowCount() || column < 1 || column > kDataColumns)
        return;
    setCell(column, row, text);

    // The bank by its identification code: the code gives way to the bank's name and address.
    if (column == 1 && text.size() == 9 && m_banks) {
        const QString bank = m_banks->lookUp(text);
        if (!bank.isEmpty()) {
            m_bankCodes[row - 1] = text;
            setCell(1, row, bank);
        }
    }

    // The currency part of a free-typed account number names the currency of the account. A
    // one-word name ("Евро") is not put there: the kind and currency need two words, and the
    // column's rule below would stop the user in the middle of the account number.
    if (column == 2 && text.size() == 10 && m_currencies) {
        bool ok = false;
        const int code = text.mid(5, 3).toInt(&ok);
        const QString currency = m_currencies->lookUp(ok ? code : 0);
        if (!currency.isEmpty() && cell(4, row).isEmpty() && hasTwoWords(currency))
            setCell(4, row, currency);
    }

    // The bank's code and the complete account number must agree on the control key.
    if (column == 2 && text.size() == 24 && !bankCode(row).isEmpty()) {
        const QString digits = digitsOnly(text);
        if (digits.size() == 20 && !isAccountKeyValid(bankCode(row), digits))
            m_messages.error(kWrongAccountMessage);
    }

    if (isNumberColumn(column)) {
        const QString cleaned = numberCellText(cell(column, row));
        if (cleaned != cell(column, row))
            setCell(column, row, cleaned);
    }

    if (column != 4 && cell(4, 0) == kAccountKindCaption && !cell(4, row).isEmpty()
        && !hasTwoWords(cell(4, row))) {
        m_messages.error(twoWordsMessage(kAccountKindCaption));
        moveToColumn(4);
    }
    if (column != 2 && cell(2, 0) == kUseTermCaption && !cell(2, row).isEmpty()
        && !hasTwoWords(cell(2, row), true)) {
        m_messages.error(twoWordsMessage(kUseTermCaption, true));
        moveToColumn(2);
    }
}

void TAltTable::moveToColumn(int column)
{
    const int gridRow = StringGrid1->currentRow();
    if (gridRow < 0)
        return;
    StringGrid1->setCurrentCell(gridRow, column);
}

void TAltTable::updateTotal(int row)
{
    // A row without a nominal value and a number has no total: an empty row stays empty.
    if (cell(3, row).isEmpty() && cell(4, row).isEmpty())
        return;
    setCell(5, row, securitiesTotal(cell(3, row), cell(4, row)));
}

bool TAltTable::StringGrid1SelectCell(int column, int row)
{
    if (row < 1 || row > rowCount())
        return true;
    if (column == 5 && hasTotalColumn())
        updateTotal(row);

    if (column == 3 && hasAccountRules()) {
        const QString account = cell(2, row);
        if (!account.isEmpty() && account.size() != 24 && account.size() != 20)
            m_messages.error(kAccountLengthMessage);
    }

    if (column == 4 && hasDateRules() && !cell(3, row).isEmpty()) {
        const QString date = cell(3, row);
        if (date == kBlankDate) {
            setCell(3, row, QString());
        } else if (!isAcceptableOpeningDate(date)) {
            setCell(3, row, QString());
            m_messages.error(kBadDateMessage);
            return false;
        }
    }
    return true;
}

void TAltTable::StringGrid1Exit()
{
    if (!hasTotalColumn())
        return;
    for (int r = 1; r <= rowCount(); ++r)
        updateTotal(r);
}

void TAltTable::chooseBank(int row, const QString& code)
{
    StringGrid1SetEditText(1, row, code);
}

// ---------------------------------------------------------------------------------------------
// Commands

void TAltTable::BitBtn1Click()
{
    if (m_panelMode)
        addFromPanel();
    else
        addRow();
}

void TAltTable::addFromPanel()
{
    const bool shares = GroupBox1->isEnabled() && !lePrice->text().isEmpty()
        && !leCount->text().isEmpty();
    const bool portion = lePortion->isEnabled() && !lePortion->text().isEmpty();
    if (eName->text().isEmpty() || eAddress->text().isEmpty() || leUchastie->text().isEmpty()
        || leCapital->text().isEmpty() || !(shares || portion)) {
        m_messages.error(kPanelIncompleteMessage);
        return;
    }
    if (!cell(1, rowCount()).isEmpty())
        appendRow();
    const int row = rowCount();
    const QString share = ComboBox1->currentIndex() == 1
        ? lePortion->text()
        : lePrice->text() + u'*' + leCount->text();
    setCell(1, row, eName->text());
    setCell(2, row, eAddress->text());
    setCell(3, row, leCapital->text());
    setCell(4, row, share);
    setCell(5, row, leUchastie->text());
    for (QLineEdit* field : {eName, eAddress, lePrice, leCount, lePortion, leUchastie, leCapital})
        field->clear();
}

void TAltTable::Button1Click()
{
    const int s = selectedRow();
    const int n = rowCount() + 1; // with the caption row, as the grid counts
    if (s >= n - 1 && n < 3) {
        for (int c = 1; c <= kDataColumns; ++c)
            setCell(c, 1, QString());
        m_bankCodes[0].clear();
        return;
    }
    if (s < 1 || s > rowCount())
        return;
    // The rows below move up with their bank codes, so that the mask and the control key stay
    // with the account they belong to.
    StringGrid1->removeRow(s - 1);
    m_bankCodes.removeAt(s - 1);
    renumber();
}

void TAltTable::StringGrid1DblClick()
{
    if (!m_panelMode)
        return;
    const int s = selectedRow();
    if (cell(1, s).isEmpty())
        return;
    lePrice->clear();
    leCount->clear();
    lePortion->clear();
    eName->setText(cell(1, s));
    eAddress->setText(cell(2, s));
    leCapital->setText(cell(3, s));
    const QString share = cell(4, s);
    const qsizetype star = share.indexOf(u'*');
    {
        const QSignalBlocker blocker(ComboBox1);
        if (star < 0) {
            ComboBox1->setCurrentIndex(1);
            lePortion->setText(share);
        } else {
            ComboBox1->setCurrentIndex(0);
            lePrice->setText(share.left(star));
            leCount->setText(share.mid(star + 1));
        }
    }
    leUchastie->setText(cell(5, s));
    ComboBox1Change();
}

void TAltTable::ComboBox1Change()
{
    const bool jointStock = ComboBox1->currentIndex() == 0;
    GroupBox1->setEnabled(jointStock);
    lePrice->setEnabled(jointStock);
    leCount->setEnabled(jointStock);
    lePortion->setEnabled(!jointStock);
}

void TAltTable::lePortionExit()
{
    if (lePortion->text().isEmpty() || isValidSharePercent(lePortion->text()))
        return;
    m_messages.error(kPercentMessage);
    returnFocus(lePortion);
}

bool TAltTable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lePortion && event->type() == QEvent::FocusOut
        && movesBetweenFields(static_cast<QFocusEvent*>(event)->reason()))
        lePortionExit();
    return QFrame::eventFilter(watched, event);
}

} // namespace quillet::entry
