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
    Edit1 = makeLayoutEdit(m_messages, QStringLiteral("Edit1"), page);
    Edit1->setColorEmpty(LayoutEdit::kLightYellow);
    m_amounts[0] = Edit1;
    for (int k = 1; k < IncomeSection::kFixedCount; ++k) {
        m_amounts[k] = new QLineEdit(page);
        m_amounts[k]->setObjectName(QStringLiteral("Edit%1").arg(k + 1));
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
    fixed->setColumnStretch(3, 1);
    layout->addLayout(fixed);
    layout->addSpacing(6);

    GroupBox1 = new QGroupBox(QStringLiteral("7. Иные доходы"), page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFont(boldFont(font()));
    QFont normal = font();
    normal.setBold(false);
    auto* group = new QVBoxLayout(GroupBox1);
    ScrollBox1 = new QScrollArea(GroupBox1);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFont(normal);
    ScrollBox1->setWidgetResizable(true);
    // Tab goes from row to row; the area itself is no stop (it scrolls to the row in focus).
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    m_rowsLayout = new QVBoxLayout(Panel1);
    m_rowsLayout->setContentsMargins(2, 2, 2, 2);
    m_rowsLayout->setSpacing(1);
    m_rowsLayout->addStretch(1);
    ScrollBox1->setWidget(Panel1);
    group->addWidget(ScrollBox1, 1);

    BitBtn1 = new QPushButton(QStringLiteral("Добавить"), GroupBox1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setFont(normal);
    connect(BitBtn1, &QPushButton::clicked, this, &IncomePageWidget::addOtherIncome);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addStretch(1);
    group->addLayout(buttons);
    layout->addWidget(GroupBox1, 1);
}

QString IncomePageWidget::caption() const
{
    return sectionFacts(Section::Income).caption;
}

void IncomePageWidget::showDeclaration(const Declaration& declaration)
{
    for (int k = 0; k < IncomeSection::kFixedCount; ++k)
        m_amounts[k]->setText(declaration.income.amounts[k]);
    removeOtherIncomeRows();
    appendOtherIncomes(declaration.income.otherIncomes);
}

void IncomePageWidget::writeTo(Declaration& declaration) const
{
    for (int k = 0; k < IncomeSection::kFixedCount; ++k)
        declaration.income.amounts[k] = amountValue(m_amounts[k]);
    declaration.income.otherIncomes.clear();
    for (const OtherIncomeFrame* row : m_otherIncomes)
        declaration.income.otherIncomes.append({ row->field(1), row->field(2) });
}

bool IncomePageWidget::hasData() const
{
    return !Edit1->text().isEmpty();
}

void IncomePageWidget::merge(const RecordContent& content)
{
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
    auto* row = new OtherIncomeFrame(Panel1);
    row->setObjectName(QStringLiteral("a%1").arg(m_otherIncomes.size()));
    row->setLabels(QStringLiteral("Вид дохода"), QStringLiteral("Величина дохода"));
    QWidget* previous = m_otherIncomes.isEmpty() ? m_amounts.back() : m_otherIncomes.back()->amountEdit();
    setTabOrder(previous, row->kindEdit());
    setTabOrder(row->kindEdit(), row->amountEdit());
    m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row);
    m_otherIncomes.append(row);
    for (QLineEdit* field : { row->kindEdit(), row->amountEdit() }) {
        field->installEventFilter(this);
        field->setToolTip(kRowKeysHint);
    }
    return row;
}

void IncomePageWidget::removeOtherIncome(OtherIncomeFrame* row)
{
    const qsizetype at = m_otherIncomes.indexOf(row);
    if (at < 0)
        return;
    m_otherIncomes.removeAt(at);
    m_rowsLayout->removeWidget(row);
    row->hide();
    row->deleteLater();
    for (qsizetype k = at; k < m_otherIncomes.size(); ++k)
        m_otherIncomes[k]->setObjectName(QStringLiteral("a%1").arg(k));
}

bool IncomePageWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return DeclarationPage::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    auto* field = qobject_cast<QLineEdit*>(watched);
    auto* row = field != nullptr ? qobject_cast<OtherIncomeFrame*>(field->parentWidget()) : nullptr;
    if (row == nullptr || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return DeclarationPage::eventFilter(watched, event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        QWidget* next = field == row->kindEdit() ? static_cast<QWidget*>(row->amountEdit()) : BitBtn1;
        next->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (key->key() == Qt::Key_Delete && row->field(1).isEmpty() && row->field(2).isEmpty()) {
        BitBtn1->setFocus(Qt::OtherFocusReason);
        removeOtherIncome(row);
        return true;
    }
    return DeclarationPage::eventFilter(watched, event);
}

void IncomePageWidget::removeOtherIncomeRows()
{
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
    row->kindEdit()->setFocus();
    QTimer::singleShot(0, row, [this, row] { ScrollBox1->ensureWidgetVisible(row); });
    return row;
}

OtherIncomeFrame* IncomePageWidget::otherIncome(int position) const
{
    return m_otherIncomes.value(position - 1, nullptr);
}

} // namespace quillet::entry
