#pragma once

#include <QObject>
#include <QPointer>
#include <Qt>

#include <functional>

namespace quillet {

// A field whose text was refused when the user left it gets the focus back. A window keeps one
// FieldReturn for its fields: which field is about to get the focus back, and whether a focus
// move is the program giving it back rather than the user going from one field to another.
//
// A field is entered or left when the focus moves between the controls of its window: by Tab, by
// a click, by the program. Losing the focus because another window took over (a message box,
// another program) or a popup opened is neither: the user comes back to the same field. Nor is
// the move that gives a refused field its focus back: the field that briefly had the focus in
// between is not left by it, its exit checks do not run, and two refused fields never hand the
// focus to each other for ever.
class FieldReturn : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool movesBetweenFields(Qt::FocusReason reason) const;

    // The move that left `field` is still under way when its text is refused: `giveFocus` runs
    // once it is over, and its own focus moves are not moves between fields. `field` is forgotten
    // if it goes away meanwhile.
    void returnTo(QObject* field, std::function<void()> giveFocus);

    // The field that is about to get the focus back, or nullptr. A command that completes the
    // edit in progress before it acts (printing) stops when the field refused it.
    QObject* fieldTakingFocusBack() const { return m_refused; }

private:
    bool m_returning = false;
    QPointer<QObject> m_refused;
};

} // namespace quillet
