/*
 * Keeps the stored date and the field's text in step: setDate sets both, and leaving a nonempty
 * field either rewrites it from its parsed date or warns and hands the focus back.
 */
#include "quillet/entry/DateEdit.h"

#include "quillet/Calendar.h"
#include "quillet/entry/FieldExit.h"

namespace quillet::entry {

DateEdit::DateEdit(MessageSink& messages, QWidget* parent)
    : LayoutEdit(messages, parent)
{ }

void DateEdit::setDate(const QDate& date)
{
    m_date = date;
    setText(date.isValid() ? dateText(date) : QString());
}

void DateEdit::leaveDate()
{
    // An emptied field leaves m_date as it was.
    if (text().isEmpty())
        return;
    if (const std::optional<QDate> date = leaveDateField(text())) {
        setDate(*date);
        return;
    }
    messages().show({ badDateMessage(text()), kErrorCaption, MessageIcon::Warning, MessageButtons::Ok });
    returnFocus(this);
}

} // namespace quillet::entry
