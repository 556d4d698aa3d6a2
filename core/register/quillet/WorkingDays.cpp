/*
 * Builds a working-day calendar from text lines and uses it to find the statement deadlines. load
 * and fromText feed files through read in order; read fills a set of yearly holidays and a map of
 * dated overrides. isWorkingDay consults both, and addWorkingDays steps through days with it to
 * place the publication deadline fourteen working days after 30 April.
 */
#include "quillet/WorkingDays.h"

#include "quillet/Files.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace quillet {

void WorkingCalendar::read(const QByteArray& text, const QString& name, QStringList& problems)
{
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = QString::fromUtf8(lines[n]).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        const QString& day = words.first();
        bool read = false;
        if (words.size() == 1 && day.size() == 5) {
            // Year 2000 is a leap year, so "02-29" parses; "05-09" is stored as 509.
            const QDate date = QDate::fromString(u"2000-"_s + day, u"yyyy-MM-dd"_s); // a leap year
            if (date.isValid()) {
                m_everyYear.insert(date.month() * 100 + date.day());
                read = true;
            }
        } else if (words.size() == 2 && (words[1] == u"выходной"_s || words[1] == u"рабочий"_s)) {
            const QDate date = QDate::fromString(day, u"yyyy-MM-dd"_s);
            if (date.isValid()) {
                // A later line or file replaces an earlier entry for the same date, which is how
                // the officer's file, read last, wins.
                m_days.insert(date, words[1] == u"рабочий"_s);
                read = true;
            }
        }
        if (!read)
            problems.append(
                u"%1, строка %2: не читается «%3»; нужно «ММ-ДД», «ГГГГ-ММ-ДД выходной» или "
                "«ГГГГ-ММ-ДД рабочий»"_s.arg(name, QString::number(n + 1), printableText(line.left(60))));
    }
}

WorkingCalendar WorkingCalendar::fromText(const QList<QByteArray>& files, QStringList& problems)
{
    WorkingCalendar calendar;
    for (qsizetype i = 0; i < files.size(); ++i)
        calendar.read(files[i], u"календарь %1"_s.arg(i + 1), problems);
    return calendar;
}

WorkingCalendar WorkingCalendar::load(const QString& officerFile, QStringList& problems)
{
    WorkingCalendar calendar;
    QFile own(u":/holidays.txt"_s);
    // A resource that fails to open is passed over without a problem.
    if (own.open(QIODevice::ReadOnly))
        calendar.read(own.readAll(), u"holidays.txt"_s, problems);
    if (!officerFile.isEmpty() && QFileInfo::exists(officerFile)) {
        const Result<QByteArray> text = readBoundedFile(officerFile, kSettingsFileLimit);
        if (text.ok())
            calendar.read(text.value(), officerFile, problems);
        else
            problems.append(u"%1: %2"_s.arg(officerFile, text.error().message));
    }
    return calendar;
}

bool WorkingCalendar::isWorkingDay(const QDate& date) const
{
    // A dated entry is checked first, so a working Saturday or a moved day off overrides the
    // weekday rule.
    const auto set = m_days.constFind(date);
    if (set != m_days.cend())
        return *set;
    if (date.dayOfWeek() >= 6)
        return false;
    return !m_everyYear.contains(date.month() * 100 + date.day());
}

QDate WorkingCalendar::addWorkingDays(const QDate& from, int count) const
{
    QDate day = from;
    // Counting begins the day after from, and a count of zero or less returns from itself. If 30
    // April is a Friday and no day off follows, a count of 14 gives 14 May.
    for (int found = 0; found < count;) {
        day = day.addDays(1);
        if (isWorkingDay(day))
            ++found;
    }
    return day;
}

QDate handInDeadline(int reportingYear)
{
    return QDate(reportingYear + 1, 4, 30);
}

QDate publicationDeadline(int reportingYear, const WorkingCalendar& calendar)
{
    return calendar.addWorkingDays(handInDeadline(reportingYear), 14);
}

} // namespace quillet
