#pragma once

#include "quillet/Messages.h"
#include "quillet/TableEditor.h"
#include "quillet/entry/DeclarationPage.h"

#include <QDate>

#include <functional>

namespace quillet {
class BankDirectory;
class CurrencyClassifier;
} // namespace quillet

namespace quillet::entry {

class TableFrame;

// The page of one table section, 3 to 5.2: its table frame, named "tableFrame1" to "tableFrame5"
// by the table's number and configured with the section's captions, masks and widths. Shares and
// other participation (4.1) are composed in the frame's entry panel.
//
// The frame is built the first time the page is shown or asked for (frame()); until then the page
// holds its rows in the same editor the frame keeps them in, and shows, reads and merges them
// exactly as the frame would. The built frame takes them over.
class TablePage : public DeclarationPage {
    Q_OBJECT

public:
    // One of the sections from accounts (3) to other obligations (5.2).
    TablePage(
        Section section, MessageSink& messages, std::function<QDate()> today, QWidget* parent = nullptr);

    // The frame, built now if it is not yet.
    TableFrame* frame();
    bool isBuilt() const { return m_frame != nullptr; }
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
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void fitGrid();

    TableKind m_kind;
    MessageSink& m_messages;
    std::function<QDate()> m_today;
    const BankDirectory* m_banks = nullptr;
    const CurrencyClassifier* m_currencies = nullptr;
    // The rows until the frame is built.
    TableEditor m_rows;
    TableFrame* m_frame = nullptr;
    int m_designedGridHeight = 0;
};

} // namespace quillet::entry
