#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;

namespace quillet::entry {

// One row of the other incomes: the kind of income, its amount in roubles and the unit after it.
// The amount keeps only digits and the decimal comma as it is typed.
class OtherIncomeFrame : public QFrame {
    Q_OBJECT

public:
    explicit OtherIncomeFrame(QWidget* parent = nullptr);

    // Field 1 is the kind, field 2 the amount; any other number reads as empty and is not set.
    QString field(int number) const;
    void setField(int number, const QString& text);
    // The labels on the left of the two fields.
    void setLabels(const QString& kindText, const QString& amountText);

    QLineEdit* kindField() const { return m_kindField; }
    QLineEdit* amountField() const { return m_amountField; }

private:
    QLabel* m_kindLabel = nullptr;
    QLineEdit* m_kindField = nullptr;
    QLabel* m_amountLabel = nullptr;
    QLineEdit* m_amountField = nullptr;
    QLabel* m_unitLabel = nullptr;
};

} // namespace quillet::entry
