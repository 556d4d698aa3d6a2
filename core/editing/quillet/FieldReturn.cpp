/*
 * Tells the user's focus moves apart from the program's own, and gives a refused field its focus
 * back once the current focus move has finished.
 */
#include "quillet/FieldReturn.h"

#include <QTimer>

namespace quillet {

bool FieldReturn::movesBetweenFields(Qt::FocusReason reason) const
{
    if (m_returning)
        return false;
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void FieldReturn::returnTo(QObject* field, std::function<void()> giveFocus)
{
    m_refused = field;
    QPointer<FieldReturn> self(this);
    QTimer::singleShot(0, field, [self, field, giveFocus = std::move(giveFocus)] {
        if (!self)
            return;
        // A later returnTo for another field has replaced m_refused, and that pending return is
        // kept.
        if (self->m_refused == field)
            self->m_refused = nullptr;
        self->m_returning = true;
        giveFocus();
        self->m_returning = false;
    });
}

} // namespace quillet
