#pragma once

#include "quillet/entry/LayoutEdit.h"

#include <QDate>

namespace quillet::entry {

// A LayoutEdit for a date. The user may type it short (150309, 15031999, 15/03/99, 5.3.2009);
// leaving the field rewrites it as "dd.mm.yyyy". A text that is no date is kept as the user left
// it, with a message, and the focus comes back to the field.
class DateEdit : public LayoutEdit {
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate)

public:
    explicit DateEdit(MessageSink& messages, QWidget* parent = nullptr);

    // The date last read from the field or set; a null date stands for no date.
    QDate date() const { return m_date; }
    // Also shows it as "dd.mm.yyyy", or empties the field for a null date.
    void setDate(const QDate& date);

protected:
    void leaveDate() override;

private:
    QDate m_date;
};

} // namespace quillet::entry
