#pragma once

#include <QPointer>
#include <QWidget>

class QEvent;

namespace quillet::entry {
class TableFrame;
}

namespace quillet::app {

// Where the keyboard is in `window` when a command begins, and, in a table, the table: a command
// the user calls off ("Отмена" on the question whether to save) gives the field back, so that
// his next keys go on into it.
struct FieldInUse {
    QPointer<QWidget> widget;
    QPointer<entry::TableFrame> table;
};
FieldInUse fieldInUse(const QWidget* window);
void giveFieldBack(const FieldInUse& field);

// Completes the edit in progress in `window`: the field that has the focus is left for `next`, so
// that its exit rule runs (with its message, if any) before the declaration is read.
void finishEditing(const QWidget* window, QWidget* next);

// What the window looks at before its controls do: Enter on a button of the window presses it,
// as Space does, and a scroll bar is named as it shows (the pages and their frames come and go
// with theirs). True when the event was taken.
bool takeWindowEvent(const QWidget* window, QObject* watched, QEvent* event);

} // namespace quillet::app
