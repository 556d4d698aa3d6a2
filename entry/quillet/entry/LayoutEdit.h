#pragma once

#include "quillet/Messages.h"

#include <QColor>
#include <QLineEdit>

namespace quillet::entry {

// The one-line field of data entry. On entry it switches the keyboard to its layout; it shows one
// background while empty and another once filled (the required fields are yellow until they are
// filled); and when the user leaves it, it runs its owner's exit handler, recolours itself,
// checks a positive number if asked to, and writes the first letter in upper case and the rest
// in lower case if asked to. Brackets and characters outside code page 1251 never get in: the
// record text could not carry them.
class LayoutEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString LayoutKeyboard READ LayoutKeyboard WRITE setLayoutKeyboard)
    Q_PROPERTY(bool FirstUpperCase READ FirstUpperCase WRITE setFirstUpperCase)
    Q_PROPERTY(QColor ColorEmpty READ ColorEmpty WRITE setColorEmpty)
    Q_PROPERTY(QColor ColorFilled READ ColorFilled WRITE setColorFilled)
    Q_PROPERTY(bool NumbersOnly READ NumbersOnly WRITE setNumbersOnly)

public:
    // RGB(255, 255, 128): the required fields while they are empty.
    static const QColor kLightYellow;
    // RGB(255, 187, 187): the default while empty.
    static const QColor kLightPink;

    explicit LayoutEdit(MessageSink& messages, QWidget* parent = nullptr);

    QString LayoutKeyboard() const { return m_layoutKeyboard; }
    void setLayoutKeyboard(const QString& layoutId) { m_layoutKeyboard = layoutId; }
    bool FirstUpperCase() const { return m_firstUpperCase; }
    void setFirstUpperCase(bool on) { m_firstUpperCase = on; }
    QColor ColorEmpty() const { return m_colorEmpty; }
    void setColorEmpty(const QColor& color);
    // The default is the system's colour of an edit field.
    QColor ColorFilled() const { return m_colorFilled; }
    void setColorFilled(const QColor& color);
    bool NumbersOnly() const { return m_numbersOnly; }
    void setNumbersOnly(bool on) { m_numbersOnly = on; }

    // The number read by the last positive-number check (0 until one was read).
    int Number() const { return m_number; }

Q_SIGNALS:
    // The owner's exit handler: emitted first when the user leaves the field, before the field
    // recolours and checks itself. Connect it directly, so that it runs in that order.
    void exiting();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // The step that a date field adds after the number check and before the capitalisation.
    virtual void leaveDate() { }

    MessageSink& messages() const { return m_messages; }

private:
    void leave();
    void updateColor();

    MessageSink& m_messages;
    QString m_layoutKeyboard;
    bool m_firstUpperCase = true;
    QColor m_colorEmpty = kLightPink;
    QColor m_colorFilled;
    bool m_numbersOnly = false;
    int m_number = 0;
};

} // namespace quillet::entry
