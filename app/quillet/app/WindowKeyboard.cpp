/*
 * Tracks and restores where the keyboard is inside a window, and filters the window's events.
 * `fieldInUse` records the focused widget and its nearest enclosing table. `giveFieldBack` later
 * returns focus to that widget, or to the table's current cell. Both are held through QPointer, so
 * either turns null if its widget is destroyed in between. All three focus functions read Qt's
 * single application focus widget, so the answer depends on the moment they are called.
 */
#include "quillet/app/WindowKeyboard.h"

#include "quillet/entry/AccessibleControls.h"
#include "quillet/entry/TableFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>

namespace quillet::app {

FieldInUse fieldInUse(const QWidget* window)
{
    FieldInUse field;
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || !window->isAncestorOf(focused))
        return field;
    field.widget = focused;
    // Walks up from the focused widget and stops below the window itself, so the first TableFrame
    // met is the innermost one holding the field.
    for (QWidget* w = focused; w != nullptr && w != window; w = w->parentWidget()) {
        if (auto* table = qobject_cast<entry::TableFrame*>(w)) {
            field.table = table;
            break;
        }
    }
    return field;
}

void giveFieldBack(const FieldInUse& field)
{
    // A cell's editor was closed when the command completed the edit; its table opens it anew.
    if (field.widget && field.widget->isVisible() && field.widget->isEnabled())
        field.widget->setFocus(Qt::OtherFocusReason);
    else if (field.table && field.table->isVisible())
        field.table->focusCurrentCell();
}

void finishEditing(const QWidget* window, QWidget* next)
{
    QWidget* focused = QApplication::focusWidget();
    // Nothing moves when focus is outside the window or already on `next`. A focus change is what
    // runs the leaving field's exit rule.
    if (focused != nullptr && focused != next && window->isAncestorOf(focused))
        next->setFocus(Qt::OtherFocusReason);
}

bool takeWindowEvent(const QWidget* window, QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        if (auto* bar = qobject_cast<QScrollBar*>(watched); bar != nullptr && window->isAncestorOf(bar))
            entry::nameScrollBar(bar);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QPushButton*>(watched);
        // Masking out KeypadModifier lets the keypad's Enter count as well. Enter with Shift, Ctrl
        // or Alt is left to the button.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && button != nullptr
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && button->isEnabled()
            && button->isVisible() && window->isAncestorOf(button)) {
            button->click();
            // Returning true consumes the key, so the button does not handle the Enter a second
            // time.
            return true;
        }
    }
    return false;
}

} // namespace quillet::app
