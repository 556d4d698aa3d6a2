#pragma once

#include <Qt>

class QWidget;

namespace quillet::entry {

// A field is entered or left when the focus moves between the controls of its window: by Tab,
// by a click, by the program. Losing the focus because another window took over (a message box,
// another program) or a popup opened is neither: the user comes back to the same field.
bool movesBetweenFields(Qt::FocusReason reason);

// Gives the focus back to a field whose text was refused when the user left it. The move that
// left the field is still under way at that point, so the focus returns once it is over, and only
// if the field can still take it (its page may have been switched away meanwhile). A line edit
// gets its whole text selected, ready to be corrected.
//
// The field that briefly had the focus in between is not left by this: its own exit checks do
// not run, just as if the focus had never reached it.
void returnFocus(QWidget* field);

// The field whose text was refused and that is about to get the focus back, or nullptr. A command
// that completes the edit in progress before it acts (printing) stops when the field refused it.
QWidget* fieldTakingFocusBack();

} // namespace quillet::entry
