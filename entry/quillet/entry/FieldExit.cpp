/*
 * Routes the focus bookkeeping of entry fields through one FieldReturn per top-level window, found
 * as the window's direct child or created there on first use.
 */
#include "quillet/entry/FieldExit.h"

#include "quillet/FieldReturn.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace quillet::entry {

FieldReturn& fieldReturnOf(const QWidget* widget)
{
    QWidget* window = widget->window();
    if (auto* kept = window->findChild<FieldReturn*>(QString(), Qt::FindDirectChildrenOnly))
        return *kept;
    // Parented to the window, so the window owns it and later lookups find this same one.
    return *new FieldReturn(window);
}

bool movesBetweenFields(const QWidget* field, Qt::FocusReason reason)
{
    return fieldReturnOf(field).movesBetweenFields(reason);
}

void returnFocus(QWidget* field)
{
    fieldReturnOf(field).returnTo(field, [field] {
        // Checked when the deferred call runs, not when it was queued.
        if (!field->isVisible() || !field->isEnabled())
            return;
        field->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
    });
}

QWidget* fieldTakingFocusBack(const QWidget* window)
{
    return qobject_cast<QWidget*>(fieldReturnOf(window).fieldTakingFocusBack());
}

} // namespace quillet::entry
