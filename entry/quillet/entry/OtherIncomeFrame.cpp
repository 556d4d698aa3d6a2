#include "quillet/entry/OtherIncomeFrame.h"

#include "quillet/TypingRules.h"
#include "quillet/entry/TypingFilter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace quillet::entry {

OtherIncomeFrame::OtherIncomeFrame(QWidget* parent)
    : QFrame(parent)
    , kindLabel(new QLabel(this))
    , le1(new QLineEdit(this))
    , amountLabel(new QLabel(this))
    , le2(new QLineEdit(this))
    , Label1(new QLabel(QStringLiteral("(руб.)"), this))
{
    kindLabel->setObjectName(QStringLiteral("le1Label"));
    le1->setObjectName(QStringLiteral("le1"));
    amountLabel->setObjectName(QStringLiteral("le2Label"));
    le2->setObjectName(QStringLiteral("le2"));
    Label1->setObjectName(QStringLiteral("Label1"));
    kindLabel->setBuddy(le1);
    amountLabel->setBuddy(le2);

    setTypingFilter(le1, recordSafeText);
    setAmountField(le2, AmountKind::Roubles);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->addWidget(kindLabel);
    layout->addWidget(le1, 3);
    layout->addSpacing(8);
    layout->addWidget(amountLabel);
    layout->addWidget(le2, 1);
    layout->addWidget(Label1);
}

QString OtherIncomeFrame::field(int number) const
{
    switch (number) {
    case 1:
        return le1->text();
    case 2:
        return amountValue(le2);
    default:
        return {};
    }
}

void OtherIncomeFrame::setField(int number, const QString& text)
{
    if (number == 1)
        le1->setText(text);
    else if (number == 2)
        le2->setText(text);
}

void OtherIncomeFrame::setLabels(const QString& kindText, const QString& amountText)
{
    kindLabel->setText(kindText);
    amountLabel->setText(amountText);
}

} // namespace quillet::entry
