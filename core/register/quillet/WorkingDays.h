#pragma once

#include "quillet/Result.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace quillet {

// Russia's working days: Monday to Friday, less the holidays and days off of the production
// calendar, plus the Saturdays and Sundays it makes working. The calendar is data ("holidays.txt":
// the program's own, then the officer's), never code, since the Government moves days every year.
class WorkingCalendar {
public:
    // The program's own calendar, then the officer's file `officerFile` when there is one (its
    // lines win). A line that cannot be read is told in `problems` ("holidays.txt, строка 12: …").
    static WorkingCalendar load(const QString& officerFile, QStringList& problems);
    // From the text of calendar files, in order (for tests).
    static WorkingCalendar fromText(const QList<QByteArray>& files, QStringList& problems);

    bool isWorkingDay(const QDate& date) const;
    // The `count`-th working day after `from`.
    QDate addWorkingDays(const QDate& from, int count) const;

private:
    void read(const QByteArray& text, const QString& name, QStringList& problems);

    QSet<int> m_everyYear; // month * 100 + day
    QHash<QDate, bool> m_days; // a day of one year: true working, false a day off
};

// The last day to publish the statements of `reportingYear` on the body's website: fourteen
// working days after 30 April of the following year.
QDate publicationDeadline(int reportingYear, const WorkingCalendar& calendar);
// The last day to hand in a statement for `reportingYear`: 30 April of the following year.
QDate handInDeadline(int reportingYear);

} // namespace quillet
