/*
 * Wraps a QLineEdit whose behaviour is driven by focus changes between fields and by text changes.
 * Every textChanged repaints the background through updateColor, choosing the empty or filled
 * colour. Focus arriving from another field switches the keyboard layout. Focus leaving to another
 * field runs leave, which emits exiting, recolours, checks the positive number, calls the virtual
 * leaveDate hook, then fixes the capitalisation, in that order.
 */
#include "quillet/entry/LayoutEdit.h"

#include "quillet/TypingRules.h"
#include "quillet/entry/FieldExit.h"
#include "quillet/entry/TypingFilter.h"
#include "quillet/platform/KeyboardLayout.h"

#include <QFocusEvent>

namespace quillet::entry {

const QColor LayoutEdit::kLightYellow = QColor(255, 255, 128);
const QColor LayoutEdit::kLightPink = QColor(255, 187, 187);

LayoutEdit::LayoutEdit(MessageSink& messages, QWidget* parent)
    : QLineEdit(parent)
    , m_messages(messages)
    , m_keyboardLayout(platform::kRussianLayout)
    , m_filledColor(palette().color(QPalette::Base))
{
    setTypingFilter(this, recordSafeText);
    connect(this, &QLineEdit::textChanged, this, &LayoutEdit::updateColor);
    // The text starts empty, so this paints the empty colour (kLightPink unless changed) straight
    // away.
    updateColor();
}

void LayoutEdit::setEmptyColor(const QColor& color)
{
    m_emptyColor = color;
    updateColor();
}

void LayoutEdit::setFilledColor(const QColor& color)
{
    m_filledColor = color;
    updateColor();
}

void LayoutEdit::updateColor()
{
    const QColor color = text().isEmpty() ? m_emptyColor : m_filledColor;
    // updateColor runs on every keystroke, so the palette is replaced only when the colour
    // actually changes.
    if (palette().color(QPalette::Base) == color)
        return;
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void LayoutEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (movesBetweenFields(this, event->reason()))
        platform::switchKeyboardLayout(m_keyboardLayout);
}

void LayoutEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (movesBetweenFields(this, event->reason()))
        leave();
}

void LayoutEdit::leave()
{
    Q_EMIT exiting();
    updateColor();

    if (m_numbersOnly && !text().isEmpty()) {
        bool parsed = false;
        // m_number takes the value even when it is refused: "-5" parses and stores -5, while "12a"
        // fails to parse and stores 0.
        m_number = text().toInt(&parsed);
        if (!parsed || m_number <= 0) {
            const QString message
                = QStringLiteral("Неверное число: %1. Введите целое число больше нуля.").arg(text());
            m_messages.show({ message, kErrorCaption, MessageIcon::Warning, MessageButtons::Ok });
            // The user is sent back into the field after the warning, so a bad number cannot be
            // left behind by moving on.
            returnFocus(this);
        }
    }

    leaveDate();

    if (m_capitalizesFirstLetter && !text().isEmpty()) {
        const QString capitalised = quillet::firstUpperCase(text());
        // The text is written back only when the case differs, so a correctly cased text leaves
        // the field untouched.
        if (capitalised != text())
            setText(capitalised);
    }
    // A refused field gets its whole text selected when the focus comes back (returnFocus); a
    // field that was simply left shows no selection.
}

} // namespace quillet::entry
