#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;

namespace quillet::entry {

// One row of the other incomes: the kind of income (le1), its amount in roubles (le2), and the
// unit label (Label1). The amount keeps only digits and the decimal comma as it is typed.
class OtherIncomeFrame : public QFrame {
    Q_OBJECT

public:
    explicit OtherIncomeFrame(QWidget* parent = nullptr);

    // Field 1 is the kind, field 2 the amount; any other number reads as empty and is not set.
    QString field(int number) const;
    void setField(int number, const QString& text);
    // The labels on the left of the two fields.
    void setLabels(const QString& kindText, const QString& amountText);

    QLineEdit* kindEdit() const { return le1; }
    QLineEdit* amountEdit() const { return le2; }

private:
    QLabel* kindLabel = nullptr;
    QLineEdit* le1 = nullptr;
    QLabel* amountLabel = nullptr;
    QLineEdit* le2 = nullptr;
    QLabel* Label1 = nullptr;
};

} // namespace quillet::entry
