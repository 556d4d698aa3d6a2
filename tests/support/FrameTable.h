#pragma once

#include "TableScript.h"

#include "quillet/Messages.h"
#include "quillet/entry/TableFrame.h"

#include <QLineEdit>
#include <QWidget>

namespace quillet::testing {

// The messages of a table in a window: recorded, and with `boxes` each also shown as the window
// shows it, a modal box that takes the focus while it is open and is closed at once.
struct TableMessages : RecordingMessages {
    bool boxes = false;
    MessageAnswer show(const Message& message) override;
};

// A table frame configured as the window configures the section's, in a window of its own beside
// a plain field that the keyboard can leave the grid for; the steps are taken with the mouse and
// the keyboard.
class FrameTable : public TableDriver {
public:
    explicit FrameTable(TableKind kind);

    bool take(const TableStep& step) override;
    void settle() override;
    QStringList rows() const override;
    QStringList messages() const override { return messageLog.texts(); }
    std::optional<TableCell> current() const override;
    const BankDirectory& banks() const override { return m_banks; }

    QTableWidget* grid() const { return frame->grid(); }
    template <typename T> T* control(const QString& name) const { return frame->findChild<T*>(name); }
    // The cell becomes the current one as a click makes it, and its editor is opened with F2 and
    // typed into, replacing what it showed.
    bool typeInto(int column, int row, const QString& text);
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void selectRow(int row);

    TableMessages messageLog;
    QWidget window;
    entry::TableFrame* frame;
    QLineEdit* outside;

private:
    BankDirectory m_banks;
    CurrencyClassifier m_currencies;
};

} // namespace quillet::testing
