#pragma once

#include "quillet/entry/DeclarationPage.h"

#include <QDate>

#include <functional>

namespace quillet {
class BankDirectory;
class CurrencyClassifier;
} // namespace quillet

namespace quillet::entry {

class TAltTable;

// The page of one table section, 3 to 5.2: its table frame, named "bank1" to "bank5" by the
// table's number and configured with the section's captions, masks and widths. Shares and other
// participation (4.1) are composed in the frame's entry panel.
class TablePage : public DeclarationPage {
    Q_OBJECT

public:
    // One of the sections from accounts (3) to other obligations (5.2).
    TablePage(
        Section section, MessageSink& messages, std::function<QDate()> today, QWidget* parent = nullptr);

    TAltTable* frame() const { return m_frame; }
    TableKind kind() const { return m_kind; }
    // The accounts table finds banks by their code and currencies by the account number.
    void setDirectories(const BankDirectory* banks, const CurrencyClassifier* currencies);

    QString caption() const override;
    void showDeclaration(const Declaration& declaration) override;
    void writeTo(Declaration& declaration) const override;
    // The first column of the first row is filled.
    bool hasData() const override;
    void merge(const RecordContent& content) override;

protected:
    // The grid takes the page's height beyond what the frame was designed with.
    void resizeEvent(QResizeEvent* event) override;

private:
    TableKind m_kind;
    TAltTable* m_frame = nullptr;
    int m_designedGridHeight = 0;
};

} // namespace quillet::entry
