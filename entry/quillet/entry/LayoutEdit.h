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
    Q_PROPERTY(QString keyboardLayout READ keyboardLayout WRITE setKeyboardLayout)
    Q_PROPERTY(bool capitalizesFirstLetter READ capitalizesFirstLetter WRITE setCapitalizesFirstLetter)
    Q_PROPERTY(QColor emptyColor READ emptyColor WRITE setEmptyColor)
    Q_PROPERTY(QColor filledColor READ filledColor WRITE setFilledColor)
    Q_PROPERTY(bool numbersOnly READ numbersOnly WRITE setNumbersOnly)

public:
    // RGB(255, 255, 128): the required fields while they are empty.
    static const QColor kLightYellow;
    // RGB(255, 187, 187): the default while empty.
    static const QColor kLightPink;

    explicit LayoutEdit(MessageSink& messages, QWidget* parent = nullptr);

    QString keyboardLayout() const { return m_keyboardLayout; }
    void setKeyboardLayout(const QString& layoutId) { m_keyboardLayout = layoutId; }
    bool capitalizesFirstLetter() const { return m_capitalizesFirstLetter; }
    void setCapitalizesFirstLetter(bool on) { m_capitalizesFirstLetter = on; }
    QColor emptyColor() const { return m_emptyColor; }
    void setEmptyColor(const QColor& color);
    // The default is the system's colour of an edit field.
    QColor filledColor() const { return m_filledColor; }
    void setFilledColor(const QColor& color);
    bool numbersOnly() const { return m_numbersOnly; }
    void setNumbersOnly(bool on) { m_numbersOnly = on; }

    // The number read by the last positive-number check (0 until one was read).
    int number() const { return m_number; }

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
    QString m_keyboardLayout;
    bool m_capitalizesFirstLetter = true;
    QColor m_emptyColor = kLightPink;
    QColor m_filledColor;
    bool m_numbersOnly = false;
    int m_number = 0;
};

} // namespace quillet::entry
