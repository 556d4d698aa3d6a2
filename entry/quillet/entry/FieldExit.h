#pragma once

#include <Qt>

class QWidget;

namespace quillet {
class FieldReturn;
}

namespace quillet::entry {

// The FieldReturn of the window `widget` is in: the window keeps one for all its fields. A window
// that made none (a page or a dialog shown on its own) gets one with the first field refused in it.
FieldReturn& fieldReturnOf(const QWidget* widget);

// Whether the focus moving to or from `field` for `reason` enters or leaves it (FieldReturn).
bool movesBetweenFields(const QWidget* field, Qt::FocusReason reason);

// Gives the focus back to a field whose text was refused when the user left it, once the move
// that left it is over, and only if the field can still take it (its page may have been switched
// away meanwhile). A line edit gets its whole text selected, ready to be corrected.
void returnFocus(QWidget* field);

// The field of `window` that is about to get the focus back, or nullptr.
QWidget* fieldTakingFocusBack(const QWidget* window);

} // namespace quillet::entry
