/*
 * Builds the income page: a grid of six fixed amount fields, the first a LayoutEdit with
 * LayoutEdit::kLightYellow as its empty color, and below them a scrolling list of other-income
 * rows. Each row lives both in the rows layout and in m_otherIncomes, whose order gives the rows'
 * names, their tab order and what writeTo saves. createOtherIncomeRow is the one place rows are
 * made, and both removal paths keep the layout and the list in step. The page filters its rows'
 * key presses to move between fields and to delete empty rows.
 */
#include "quillet/entry/IncomePageWidget.h"

#include "quillet/Sections.h"
#include "quillet/TypingRules.h"
#include "quillet/entry/LayoutEdit.h"
#include "quillet/entry/OtherIncomeFrame.h"
#include "quillet/entry/PageControls.h"
#include "quillet/entry/TypingFilter.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace quillet::entry {

namespace {

const std::array<QString, IncomeSection::kFixedCount> kIncomeLabels {
    QStringLiteral("1. Доход по основному месту работы"),
    QStringLiteral("2. Доход от педагогической деятельности"),
    QStringLiteral("3. Доход от научной деятельности"),
    QStringLiteral("4. Доход от иной творческой деятельности"),
    QStringLiteral("5. Доход от вкладов в банках и иных кредитных организациях"),
    QStringLiteral("6. Доход от ценных бумаг и долей участия в коммерческих организациях"),
};

// The amount fields' object names, in the order of their labels.
const std::array<QString, IncomeSection::kFixedCount> kIncomeFieldNames {
    QStringLiteral("mainIncomeField"),
    QStringLiteral("teachingIncomeField"),
    QStringLiteral("researchIncomeField"),
    QStringLiteral("creativeIncomeField"),
    QStringLiteral("depositIncomeField"),
    QStringLiteral("securitiesIncomeField"),
};

const QString kUnfinishedRowMessage
    = QStringLiteral("У вас не до конца заполнена предыдущая строка! Заполните сначала её.");
const QString kRowKeysHint = QStringLiteral("Enter - к следующему полю; Delete в пустой строке удаляет её");
const QString kTooManyRowsMessage = QStringLiteral(
    "В разделе \"7. Иные доходы\" может быть не больше 101 строки. Новая строка не добавлена.");

} // namespace

IncomePageWidget::IncomePageWidget(MessageSink& messages, QWidget* parent)
    : DeclarationPage(parent)
    , m_messages(messages)
{
    QWidget* page = this;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 8, 10, 8);

    auto* fixed = new QGridLayout;
    fixed->setHorizontalSpacing(8);
    fixed->setVerticalSpacing(4);
    // The main amount gets a LayoutEdit and the other five get plain line edits; the loop below
    // then sets up all six alike as rouble amounts.
    m_mainIncomeField = makeLayoutEdit(m_messages, kIncomeFieldNames[0], page);
    m_mainIncomeField->setEmptyColor(LayoutEdit::kLightYellow);
    m_amounts[0] = m_mainIncomeField;
    for (int k = 1; k < IncomeSection::kFixedCount; ++k) {
        m_amounts[k] = new QLineEdit(page);
        m_amounts[k]->setObjectName(kIncomeFieldNames[k]);
    }
    for (int k = 0; k < IncomeSection::kFixedCount; ++k) {
        QLabel* label = makeLabel(kIncomeLabels[k], page);
        label->setFont(boldFont(font()));
        label->setBuddy(m_amounts[k]);
        m_amounts[k]->setFixedWidth(160);
        setAmountField(m_amounts[k], AmountKind::Roubles);
        fixed->addWidget(label, k, 0);
        fixed->addWidget(m_amounts[k], k, 1);
        fixed->addWidget(makeLabel(QStringLiteral("(руб.)"), page), k, 2);
    }
    // An empty stretching fourth column keeps the three used columns packed to the left.
    fixed->setColumnStretch(3, 1);
    layout->addLayout(fixed);
    layout->addSpacing(6);

    m_otherIncomesBox = new QGroupBox(QStringLiteral("7. Иные доходы"), page);
    m_otherIncomesBox->setObjectName(QStringLiteral("otherIncomesBox"));
    m_otherIncomesBox->setFont(boldFont(font()));
    // The group box's title is bold; its contents get a normal font, because children inherit the
    // box's font.
    QFont normal = font();
    normal.setBold(false);
    auto* group = new QVBoxLayout(m_otherIncomesBox);
    m_otherIncomesArea = new QScrollArea(m_otherIncomesBox);
    m_otherIncomesArea->setObjectName(QStringLiteral("otherIncomesArea"));
    m_otherIncomesArea->setFont(normal);
    m_otherIncomesArea->setWidgetResizable(true);
    // Tab goes from row to row; the area itself is no stop (it scrolls to the row in focus).
    m_otherIncomesArea->setFocusPolicy(Qt::NoFocus);
    m_otherIncomeRows = new QWidget;
    m_otherIncomeRows->setObjectName(QStringLiteral("otherIncomeRows"));
    m_rowsLayout = new QVBoxLayout(m_otherIncomeRows);
    m_rowsLayout->setContentsMargins(2, 2, 2, 2);
    m_rowsLayout->setSpacing(1);
    // The trailing stretch keeps the rows packed at the top; rows are inserted before it.
    m_rowsLayout->addStretch(1);
    m_otherIncomesArea->setWidget(m_otherIncomeRows);
    group->addWidget(m_otherIncomesArea, 1);

    m_addOtherIncomeButton = new QPushButton(QStringLiteral("Добавить"), m_otherIncomesBox);
    m_addOtherIncomeButton->setObjectName(QStringLiteral("addOtherIncomeButton"));
    m_addOtherIncomeButton->setFont(normal);
    connect(m_addOtherIncomeButton, &QPushButton::clicked, this, &IncomePageWidget::addOtherIncome);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_addOtherIncomeButton);
    buttons->addStretch(1);
    group->addLayout(buttons);
    layout->addWidget(m_otherIncomesBox, 1);
}

QString IncomePageWidget::caption() const
{
    return sectionFacts(Section::Income).caption;
}

void IncomePageWidget::showDeclaration(const Declaration& declaration)
{
    for (int k = 0; k < IncomeSection::kFixedCount; ++k)
        m_amounts[k]->setText(declaration.income.amounts[k]);
    // Old rows are dropped first, so the page shows exactly the declaration's rows, even more than
    // kMaxOtherIncomeRows.
    removeOtherIncomeRows();
    appendOtherIncomes(declaration.income.otherIncomes);
}

void IncomePageWidget::writeTo(Declaration& declaration) const
{
    for (int k = 0; k < IncomeSection::kFixedCount; ++k)
        declaration.income.amounts[k] = amountValue(m_amounts[k]);
    // Rows are written in list order, which is also their on-screen and naming order.
    declaration.income.otherIncomes.clear();
    for (const OtherIncomeFrame* row : m_otherIncomes)
        declaration.income.otherIncomes.append({ row->field(1), row->field(2) });
}

bool IncomePageWidget::hasData() const
{
    // Only the main income counts; the other fixed amounts and the rows do not make the page hold
    // data.
    return !m_mainIncomeField->text().isEmpty();
}

void IncomePageWidget::merge(const RecordContent& content)
{
    // The fixed amounts are replaced only when the record carried them; other-income rows are
    // always appended after those already shown.
    if (content.amounts)
        for (int k = 0; k < IncomeSection::kFixedCount; ++k)
            m_amounts[k]->setText((*content.amounts)[k]);
    appendOtherIncomes(content.otherIncomes);
}

void IncomePageWidget::appendOtherIncomes(const QList<OtherIncomeRow>& incomes)
{
    for (const OtherIncomeRow& income : incomes) {
        OtherIncomeFrame* row = createOtherIncomeRow();
        row->setField(1, income.kind);
        row->setField(2, income.amount);
    }
}

OtherIncomeFrame* IncomePageWidget::createOtherIncomeRow()
{
    auto* row = new OtherIncomeFrame(m_otherIncomeRows);
    // Named by zero-based position, so the third row is otherIncome2; removeOtherIncome renames
    // the later rows to keep this true.
    row->setObjectName(QStringLiteral("otherIncome%1").arg(m_otherIncomes.size()));
    row->setLabels(QStringLiteral("Вид дохода"), QStringLiteral("Величина дохода"));
    // Chains the tab order from the last fixed amount, or from the previous row's amount, into the
    // new kind field and then its amount field.
    QWidget* previous = m_otherIncomes.isEmpty() ? m_amounts.back() : m_otherIncomes.back()->amountField();
    setTabOrder(previous, row->kindField());
    setTabOrder(row->kindField(), row->amountField());
    // count() - 1 is the index of the trailing stretch, so each new row goes just above it, after
    // the earlier rows.
    m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row);
    m_otherIncomes.append(row);
    for (QLineEdit* field : { row->kindField(), row->amountField() }) {
        field->installEventFilter(this);
        field->setToolTip(kRowKeysHint);
    }
    return row;
}

void IncomePageWidget::removeOtherIncome(OtherIncomeFrame* row)
{
    // A row not in the list, such as one already removed, is ignored.
    const qsizetype at = m_otherIncomes.indexOf(row);
    if (at < 0)
        return;
    m_otherIncomes.removeAt(at);
    m_rowsLayout->removeWidget(row);
    // Hidden now and deleted once control returns to the event loop, because removal can run from
    // inside a key event of this row's own field.
    row->hide();
    row->deleteLater();
    // After removing the second of four rows, the old otherIncome2 and otherIncome3 become
    // otherIncome1 and otherIncome2.
    for (qsizetype k = at; k < m_otherIncomes.size(); ++k)
        m_otherIncomes[k]->setObjectName(QStringLiteral("otherIncome%1").arg(k));
}

bool IncomePageWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return DeclarationPage::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* field = qobject_cast<QLineEdit*>(watched);
    // Only line edits whose direct parent is an OtherIncomeFrame are handled; the fixed amounts
    // and combinations with Ctrl or Alt fall through.
    auto* row = field != nullptr ? qobject_cast<OtherIncomeFrame*>(field->parentWidget()) : nullptr;
    if (row == nullptr || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return DeclarationPage::eventFilter(watched, event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        QWidget* next
            = field == row->kindField() ? static_cast<QWidget*>(row->amountField()) : m_addOtherIncomeButton;
        next->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (key->key() == Qt::Key_Delete && row->field(1).isEmpty() && row->field(2).isEmpty()) {
        m_addOtherIncomeButton->setFocus(Qt::OtherFocusReason);
        removeOtherIncome(row);
        return true;
    }
    return DeclarationPage::eventFilter(watched, event);
}

void IncomePageWidget::removeOtherIncomeRows()
{
    // Deleted at once, unlike in removeOtherIncome; this runs from showDeclaration, not from a
    // row's own event.
    for (OtherIncomeFrame* row : std::as_const(m_otherIncomes)) {
        m_rowsLayout->removeWidget(row);
        delete row;
    }
    m_otherIncomes.clear();
}

OtherIncomeFrame* IncomePageWidget::addOtherIncome()
{
    if (!m_otherIncomes.isEmpty()) {
        const OtherIncomeFrame* last = m_otherIncomes.back();
        if (last->field(1).isEmpty() || last->field(2).isEmpty()) {
            m_messages.notice(kUnfinishedRowMessage);
            return nullptr;
        }
    }
    if (m_otherIncomes.size() >= kMaxOtherIncomeRows) {
        m_messages.notice(kTooManyRowsMessage);
        return nullptr;
    }
    OtherIncomeFrame* row = createOtherIncomeRow();
    row->kindField()->setFocus();
    // Deferred so that the scroll area sees the row after the layout has placed it; tying the call
    // to the row drops it if the row is deleted first.
    QTimer::singleShot(0, row, [this, row] { m_otherIncomesArea->ensureWidgetVisible(row); });
    return row;
}

OtherIncomeFrame* IncomePageWidget::otherIncome(int position) const
{
    // Positions count from 1; value() gives nullptr for 0 or for any position beyond the count.
    return m_otherIncomes.value(position - 1, nullptr);
}

} // namespace quillet::entry
