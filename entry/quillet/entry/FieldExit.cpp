#include "quillet/entry/FieldExit.h"

#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace quillet::entry {

namespace {
// Set while the focus is being given back, so that the field it is taken from does not run its
// exit checks: two refused fields would otherwise hand the focus to each other for ever.
bool g_returningFocus = false;
// The field refused last, until the focus has gone back to it.
QPointer<QWidget> g_refusedField;
} // namespace

bool movesBetweenFields(Qt::FocusReason reason)
{
    if (g_returningFocus)
        return false;
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void returnFocus(QWidget* field)
{
    g_refusedField = field;
    QTimer::singleShot(0, field, [field] {
        if (g_refusedField == field)
            g_refusedField = nullptr;
        if (!field->isVisible() || !field->isEnabled())
            return;
        g_returningFocus = true;
        field->setFocus(Qt::OtherFocusReason);
        g_returningFocus = false;
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
    });
}

QWidget* fieldTakingFocusBack()
{
    return g_refusedField;
}

} // namespace quillet::entry
