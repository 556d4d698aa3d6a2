#pragma once

#include "quillet/Messages.h"
#include "quillet/entry/DeclarationPage.h"

#include <QList>

#include <array>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace quillet::entry {

class OtherIncomeFrame;
class LayoutEdit;

// Section 1, the income: six fixed amounts and, under "7. Иные доходы", the other-income rows,
// added one by one with "Добавить". Amounts keep only digits and the decimal comma as they are
// typed.
class IncomePageWidget : public DeclarationPage {
    Q_OBJECT

public:
    // "Добавить" makes at most this many other-income rows; a loaded declaration may hold more.
    static constexpr int kMaxOtherIncomeRows = 101;

    explicit IncomePageWidget(MessageSink& messages, QWidget* parent = nullptr);

    QString caption() const override;
    // Every amount and every other-income row the declaration holds, however many.
    void showDeclaration(const Declaration& declaration) override;
    void writeTo(Declaration& declaration) const override;
    // The income from the main place of work is given.
    bool hasData() const override;
    void merge(const RecordContent& content) override;

    // Adds an empty other-income row after checking that the last one is complete ("Добавить");
    // the new row, or nullptr when it was refused with a message.
    OtherIncomeFrame* addOtherIncome();
    int otherIncomeCount() const { return int(m_otherIncomes.size()); }
    // Rows by their position 1..count.
    OtherIncomeFrame* otherIncome(int position) const;
    // Takes a row away (one added by mistake); the rows after it move up and are renamed.
    void removeOtherIncome(OtherIncomeFrame* row);

protected:
    // In a row: Enter in the kind goes to the amount, Enter in the amount to "Добавить"; Delete
    // in a row with both fields empty takes the row away.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OtherIncomeFrame* createOtherIncomeRow();
    void removeOtherIncomeRows();
    void appendOtherIncomes(const QList<OtherIncomeRow>& incomes);

    MessageSink& m_messages;
    QList<OtherIncomeFrame*> m_otherIncomes;

    LayoutEdit* m_mainIncomeField = nullptr;
    std::array<QLineEdit*, IncomeSection::kFixedCount> m_amounts {};
    QGroupBox* m_otherIncomesBox = nullptr;
    QScrollArea* m_otherIncomesArea = nullptr;
    QWidget* m_otherIncomeRows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QPushButton* m_addOtherIncomeButton = nullptr;
};

} // namespace quillet::entry
