/*
 * Builds one horizontal row: a label and a kind field, a label and an amount field, and a fixed
 * unit label. The kind field takes text through the record-safe typing filter, and the amount
 * field is set up as a rouble amount. field and setField address the two fields by the numbers 1
 * and 2.
 */
#include "quillet/entry/OtherIncomeFrame.h"

#include "quillet/TypingRules.h"
#include "quillet/entry/TypingFilter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace quillet::entry {

OtherIncomeFrame::OtherIncomeFrame(QWidget* parent)
    : QFrame(parent)
    , m_kindLabel(new QLabel(this))
    , m_kindField(new QLineEdit(this))
    , m_amountLabel(new QLabel(this))
    , m_amountField(new QLineEdit(this))
    , m_unitLabel(new QLabel(QStringLiteral("(руб.)"), this))
{
    // Each child gets a fixed objectName, so it can be found by name from outside the frame.
    m_kindLabel->setObjectName(QStringLiteral("kindLabel"));
    m_kindField->setObjectName(QStringLiteral("kindField"));
    m_amountLabel->setObjectName(QStringLiteral("amountLabel"));
    m_amountField->setObjectName(QStringLiteral("amountField"));
    m_unitLabel->setObjectName(QStringLiteral("unitLabel"));
    // A buddy lets the label's shortcut move the focus to its field.
    m_kindLabel->setBuddy(m_kindField);
    m_amountLabel->setBuddy(m_amountField);

    setTypingFilter(m_kindField, recordSafeText);
    setAmountField(m_amountField, AmountKind::Roubles);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->addWidget(m_kindLabel);
    // The kind field gets stretch 3 and the amount field stretch 1, so the kind field takes three
    // quarters of the spare width.
    layout->addWidget(m_kindField, 3);
    layout->addSpacing(8);
    layout->addWidget(m_amountLabel);
    layout->addWidget(m_amountField, 1);
    layout->addWidget(m_unitLabel);
}

QString OtherIncomeFrame::field(int number) const
{
    switch (number) {
    case 1:
        return m_kindField->text();
    case 2:
        // The amount is read through amountValue rather than as raw text, while setField writes
        // the given text directly.
        return amountValue(m_amountField);
    default:
        return {};
    }
}

void OtherIncomeFrame::setField(int number, const QString& text)
{
    if (number == 1)
        m_kindField->setText(text);
    else if (number == 2)
        m_amountField->setText(text);
}

void OtherIncomeFrame::setLabels(const QString& kindText, const QString& amountText)
{
    m_kindLabel->setText(kindText);
    m_amountLabel->setText(amountText);
}

} // namespace quillet::entry
