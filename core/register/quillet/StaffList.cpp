/*
 * Turns an exported personnel table into a staff list and checks each person against the
 * register's statements for one year. csvRows decodes a CSV file into rows of fields;
 * staffFromRows finds the header among those rows and builds StaffMember values; staffStates
 * matches each member by name and birth date to an official's own statement in force and grades
 * it; staffTable lays the result out as a ReportTable. Birth dates go through birthKey both when
 * the list is read and when statements are compared, so both sides share one dd.MM.yyyy form.
 */
#include "quillet/StaffList.h"

#include "quillet/Cp1251.h"
#include "quillet/Files.h"
#include "quillet/WorkingDays.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quillet {

namespace {

QString nameKey(const QString& text)
{
    return comparableText(text);
}

// A birth date as typed, "01.02.1970" and " 1.2.1970" alike.
QString birthKey(const QString& text)
{
    const QString trimmed = text.trimmed();
    // A workbook keeps a date as the days since 30.12.1899.
    bool number = false;
    // Any plain number from 1 to 99999 is taken as such a serial, with its fraction (a time of
    // day) dropped: 25569 gives 01.01.1970.
    const double serial = trimmed.toDouble(&number);
    if (number && serial >= 1 && serial < 100000)
        return QDate(1899, 12, 30).addDays(qint64(serial)).toString(u"dd.MM.yyyy"_s);
    // " 1.2.1970" is trimmed, fails dd.MM.yyyy, matches d.M.yyyy and comes out as 01.02.1970.
    for (const QString& format : { u"dd.MM.yyyy"_s, u"d.M.yyyy"_s, u"yyyy-MM-dd"_s })
        if (const QDate date = QDate::fromString(trimmed, format); date.isValid())
            return date.toString(u"dd.MM.yyyy"_s);
    // Text that no format reads is kept with spaces and underscores stripped. staffFromRows then
    // reports it, because it still fails to parse as dd.MM.yyyy.
    QString key = trimmed;
    key.remove(u' ');
    key.remove(u'_');
    return key;
}

enum class Column { Name, Birth, Position, Department };

std::optional<Column> columnOf(const QString& title)
{
    // Titles go through the same key as names. The literals below are lower case, so a match
    // depends on that key folding case.
    const QString t = nameKey(title);
    if (t == u"фио"_s || t == u"ф.и.о."_s || t.startsWith(u"фамилия"_s))
        return Column::Name;
    if (t.startsWith(u"дата рождения"_s))
        return Column::Birth;
    if (t.startsWith(u"должность"_s))
        return Column::Position;
    if (t.startsWith(u"подразделение"_s) || t.startsWith(u"структурное подразделение"_s) || t == u"отдел"_s)
        return Column::Department;
    return std::nullopt;
}

} // namespace

// Decodes the bytes, then splits them in one pass that tracks whether it is inside double quotes.
// A separator or line break inside quotes stays part of the field.
QList<QStringList> csvRows(const QByteArray& content)
{
    QByteArray bytes = content;
    // Stripping the byte-order mark keeps it out of the first header cell, where it would stop
    // "ФИО" from being recognised.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // The stateless decoder flags any byte sequence that is not UTF-8. The whole file is then read
    // again as Windows-1251 rather than mixing the two encodings.
    if (utf8.hasError())
        text = fromCp1251(bytes); // an export of an older personnel system
    // The separator is the one the first lines use more (a title row above the header has none).
    const QString head = text.section(u'\n', 0, 9);
    // Only the first ten lines are counted. A tie, including a head with neither character, picks
    // ";".
    const QChar separator = head.count(u';') >= head.count(u',') ? u';' : u',';
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == separator) {
            row.append(field);
            field.clear();
        } else if (c == u'\n' || c == u'\r') {
            // CRLF counts as one line break, and a lone CR counts as one too. An empty line still
            // yields a row holding one empty field.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            row.append(field);
            field.clear();
            rows.append(row);
            row.clear();
        } else {
            field += c;
        }
    }
    // The last line is kept when the text does not end in a break, and a trailing break adds no
    // empty row.
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append(field);
        rows.append(row);
    }
    return rows;
}

Result<QList<StaffMember>> staffFromRows(const QList<QStringList>& rows, QStringList& problems)
{
    // The header is the first row that names the ФИО column (a title row may stand above it).
    qsizetype headerRow = -1;
    QHash<int, Column> columns;
    // Only the first ten rows are searched, and the first row holding a Name column wins. Its
    // other recognised titles fix which fields are read in every later row.
    for (qsizetype r = 0; r < rows.size() && r < 10 && headerRow < 0; ++r) {
        QHash<int, Column> found;
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            if (const std::optional<Column> column = columnOf(rows[r][c]))
                found.insert(int(c), *column);
        if (std::find(found.cbegin(), found.cend(), Column::Name) != found.cend()) {
            headerRow = r;
            columns = found;
        }
    }
    if (headerRow < 0)
        return Error { u"в списке нет строки заголовка со столбцом «ФИО» (нужны столбцы ФИО, дата рождения, "
                       "должность, подразделение)"_s,
            QString() };
    QList<StaffMember> staff;
    for (qsizetype r = headerRow + 1; r < rows.size(); ++r) {
        StaffMember m;
        bool anything = false;
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            // A row shorter than the header reads as empty in the columns it lacks, because
            // value() returns an empty string past the end.
            const QString value = printableText(rows[r].value(it.key())).simplified();
            anything = anything || !value.isEmpty();
            switch (it.value()) {
            case Column::Name:
                m.name = value;
                break;
            case Column::Birth:
                m.birthDate = value.isEmpty() ? QString() : birthKey(value);
                break;
            case Column::Position:
                m.position = value;
                break;
            case Column::Department:
                m.department = value;
                break;
            }
        }
        // A row empty in every recognised column is passed over without a problem, so blank and
        // trailing rows cost nothing.
        if (!anything)
            continue;
        // A name needs at least two words: "Иванов" alone is reported and the row is dropped. r +
        // 1 counts from 1 and includes any title rows.
        if (m.name.split(u' ', Qt::SkipEmptyParts).size() < 2) {
            problems.append(u"строка %1: нет фамилии и имени в столбце «ФИО»"_s.arg(r + 1));
            continue;
        }
        // The person is kept without a birth date and is then matched by name alone.
        if (!m.birthDate.isEmpty() && !QDate::fromString(m.birthDate, u"dd.MM.yyyy"_s).isValid()) {
            problems.append(
                u"строка %1: дата рождения «%2» не читается; сотрудник взят без неё"_s.arg(r + 1).arg(
                    m.birthDate));
            m.birthDate.clear();
        }
        staff.append(m);
    }
    return staff;
}

QString handInText(HandIn state)
{
    switch (state) {
    case HandIn::Missing:
        return u"не сдана"_s;
    case HandIn::Incomplete:
        return u"неполная"_s;
    case HandIn::Late:
        return u"сдана с опозданием"_s;
    case HandIn::OnTime:
        return u"сдана"_s;
    case HandIn::Ambiguous:
        return u"не различить"_s;
    }
    return QString();
}

QList<StaffState> staffStates(
    const StatementRegister& reg, const QList<StaffMember>& staff, int year, QList<RegisterProblem>& problems)
{
    // The officials' own statements in force that year, by name.
    QHash<QString, QList<const ReceivedStatement*>> own;
    for (const ReceivedStatement& s : reg.statements)
        if (s.year == year && s.inForce && s.relation == Relation::Self)
            own[nameKey(s.officialName())].append(&s);
    // These counts over the whole list, by name and by name plus birth date, decide below whether
    // a person can be told apart from namesakes.
    QHash<QString, int> sameName;
    QHash<QString, int> sameNameAndBirth;
    for (const StaffMember& m : staff) {
        ++sameName[nameKey(m.name)];
        ++sameNameAndBirth[nameKey(m.name) + u'|' + m.birthDate];
    }
    QList<StaffState> states;
    states.reserve(staff.size());
    QSet<QString> told;
    for (const StaffMember& m : staff) {
        StaffState state { m, HandIn::Missing, nullptr };
        const QString key = nameKey(m.name);
        QList<const ReceivedStatement*> candidates = own.value(key);
        QSet<QString> births;
        for (const ReceivedStatement* s : std::as_const(candidates))
            births.insert(birthKey(s->declaration.title.birthDate));
        QString ambiguity;
        // Two list entries with one name and one birth date, both possibly empty, can never be
        // told apart. For example, two "Иванов Иван Иванович" rows with no date both become
        // Ambiguous.
        if (sameNameAndBirth.value(key + u'|' + m.birthDate) > 1)
            ambiguity = m.birthDate.isEmpty()
                ? u"в списке сотрудников несколько человек с именем %1 и без даты рождения: справки им не "
                  "отнести, добавьте в список даты рождения"_s.arg(m.name)
                : u"в списке сотрудников дважды %1, %2"_s.arg(m.name, m.birthDate);
        else if (m.birthDate.isEmpty() && (births.size() > 1 || sameName.value(key) > 1))
            ambiguity
                = u"справки служащих с именем %1 есть с разными датами рождения, а в списке сотрудников у "
                  "него даты рождения нет: какая из справок его, не различить"_s.arg(m.name);
        // The told set reports each distinct message once, so two namesakes raise one problem. An
        // ambiguous person gets no statement.
        if (!ambiguity.isEmpty()) {
            state.state = HandIn::Ambiguous;
            if (!told.contains(ambiguity)) {
                told.insert(ambiguity);
                problems.append({ QString(), ambiguity, false });
            }
            states.append(state);
            continue;
        }
        // With a birth date, only statements of that date stay; if none remain, the person stays
        // Missing. Without a birth date, every statement of the name remains. The checks above let
        // that happen only when all those statements share one birth date and the list has no
        // namesake.
        if (!m.birthDate.isEmpty())
            candidates.removeIf([&](const ReceivedStatement* s) {
                return birthKey(s->declaration.title.birthDate) != m.birthDate;
            });
        // The first remaining statement is taken. A missing section outranks lateness, so a
        // statement that is both incomplete and late shows as incomplete. A statement filled on
        // the deadline day is on time; one filled the day after is late.
        if (!candidates.isEmpty()) {
            const ReceivedStatement* s = candidates.first();
            state.statement = s;
            state.state = !s->missing.isEmpty()      ? HandIn::Incomplete
                : s->fillDate > handInDeadline(year) ? HandIn::Late
                                                     : HandIn::OnTime;
        }
        states.append(state);
    }
    return states;
}

ReportTable staffTable(
    const QList<StaffState>& states, int year, const QDate& publicationDeadline, const QList<HandIn>& only)
{
    ReportTable table;
    table.caption
        = u"Сдача справок за %1 год: срок сдачи — %2, срок публикации на сайте — %3"_s.arg(year).arg(
            handInDeadline(year).toString(u"dd.MM.yyyy"_s), publicationDeadline.toString(u"dd.MM.yyyy"_s));
    table.sheetName = u"Сдача %1"_s.arg(year);
    table.columns = {
        { u"ФИО"_s, {}, false, 0 },
        { u"Дата рождения"_s, {}, false, 0 },
        { u"Должность"_s, {}, false, 0 },
        { u"Подразделение"_s, {}, false, 0 },
        { u"Справка"_s, {}, false, 0 },
        { u"Дата заполнения"_s, {}, false, 0 },
        { u"Не считаны разделы"_s, {}, false, 0 },
        { u"Файл"_s, {}, false, 0 },
    };
    for (const StaffState& s : states) {
        if (!only.isEmpty() && !only.contains(s.state))
            continue;
        ReportRow row;
        // Every person starts a block of their own, so each row is set apart from the next.
        row.blockStart = true;
        QStringList missing;
        if (s.statement)
            for (Section section : s.statement->missing)
                missing.append(sectionFacts(section).number);
        // The name cell is a row header, so readers that read a row aloud announce the person.
        row.cells = { ReportCell { s.member.name, std::nullopt, 1, true }, ReportCell::of(s.member.birthDate),
            ReportCell::of(s.member.position), ReportCell::of(s.member.department),
            ReportCell::of(handInText(s.state)),
            ReportCell::of(s.statement ? s.statement->fillDate.toString(u"dd.MM.yyyy"_s) : QString()),
            ReportCell::of(missing.join(u", "_s)),
            ReportCell::of(s.statement ? s.statement->path : QString()) };
        table.rows.append(row);
    }
    return table;
}

} // namespace quillet
