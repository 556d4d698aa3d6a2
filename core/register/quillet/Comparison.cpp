/*
 * Compares one person's statements from two years and renders the result as terminal text or as a
 * report table. comparedItems flattens a declaration's real estate, vehicles, accounts, real
 * estate in use and obligations into items, each with a tightened match key and a readable
 * description. compareStatements drops the items of sections that either statement did not read,
 * then matches the rest one to one by key to find what is gone and what appeared. compareRegisters
 * takes each person's latest statement in force from each register and pairs them by person key.
 * Both formatters round money to kopecks.
 */
#include "quillet/Comparison.h"

#include "quillet/Amounts.h"
#include "quillet/RegisterDetail.h"

#include <QHash>

#include <cmath>

using namespace Qt::StringLiterals;

namespace quillet {

using namespace detail;

namespace {

// Fields matched between two years: blanks do not count at all ("ул.Мира" is "ул. Мира"), nor
// does the decimal separator of an area.
QString tight(const QString& text)
{
    // Blanks are dropped, "ё" becomes "е", a dot becomes a comma and every letter is lowercased.
    // So "ул.Мира" and "ул. Мира" both give "ул,мира", and areas "45.5" and "45,5" give the same
    // key.
    QString key;
    key.reserve(text.size());
    for (QChar c : text) {
        if (c.isSpace())
            continue;
        if (c == u'ё' || c == u'Ё')
            c = u'е';
        else if (c == u'.')
            c = u',';
        key.append(c.toLower());
    }
    return key;
}

// The key is used only for matching and the description only for display; the section decides
// filtering and output order.
struct Item {
    Section section;
    QString key;
    QString description;
};

// Each field is trimmed and blank ones are dropped, so {"гараж", " ", "Тула"} gives "гараж, Тула"
// with no empty gap.
QString joined(const QStringList& fields)
{
    QStringList kept;
    for (const QString& f : fields)
        if (!f.trimmed().isEmpty())
            kept.append(f.trimmed());
    return kept.join(u", "_s);
}

QList<Item> comparedItems(const Declaration& d)
{
    QList<Item> items;
    // Kinds are stored from index 0 but named from 1. The kind number leads the key, so the same
    // name under two kinds never matches. The '|' between fields keeps "ab"+"c" apart from
    // "a"+"bc" once blanks are gone.
    for (int k = 1; k <= RealEstateSection::kKindCount; ++k)
        for (const RealEstateRow& r : d.realEstate.kinds[k - 1])
            if (!r.name.isEmpty())
                items.append({ Section::RealEstate,
                    tight(QString::number(k) + u'|' + r.name + u'|' + r.ownership + u'|' + r.address + u'|'
                        + r.area),
                    realEstateKindName(k) + u": "_s
                        + joined({ r.name, r.ownership, r.address,
                            r.area.isEmpty() ? QString() : areaText(r.area) + u"\u00A0кв.\u00A0м"_s }) });
    for (int k = 1; k <= VehicleSection::kKindCount; ++k)
        for (const VehicleRow& r : d.vehicles.kinds[k - 1])
            if (!r.make.isEmpty())
                items.append({ Section::Vehicles, tight(QString::number(k) + u'|' + r.make),
                    vehicleKindName(k) + u": "_s + joined({ r.make, r.ownership, r.registration }) });
    for (const TableRow& r : d.table(Section::Accounts).filledRows()) {
        // An account is its number; its balance changes every year and its bank may be renamed.
        QString digits;
        // Only digits of the second cell are kept, so "40 817-810" and "40817810" give one key
        // however the number is spaced.
        for (QChar c : r.cells[1])
            if (c.isDigit())
                digits.append(c);
        // With fewer than five digits, the first and fourth cells, tightened, become the key
        // instead.
        items.append({ Section::Accounts, digits.size() >= 5 ? digits : tight(r.cells[0] + u'|' + r.cells[3]),
            joined({ r.cells[0], r.cells[1], r.cells[3] }) });
    }
    for (const TableRow& r : d.table(Section::RealEstateInUse).filledRows())
        items.append({ Section::RealEstateInUse, tight(r.cells[0] + u'|' + r.cells[3] + u'|' + r.cells[4]),
            joined({ r.cells[0], r.cells[3],
                r.cells[4].isEmpty() ? QString() : areaText(r.cells[4]) + u"\u00A0кв.\u00A0м"_s }) });
    for (const TableRow& r : d.table(Section::Obligations).filledRows())
        items.append({ Section::Obligations, tight(r.cells[0] + u'|' + r.cells[1] + u'|' + r.cells[2]),
            joined({ r.cells[0], r.cells[1], r.cells[2] }) });
    return items;
}

QString personText(const ReceivedStatement& s)
{
    if (s.relation == Relation::Self)
        return u"сам служащий"_s;
    // An unknown relation falls back to the relation text written in the statement's title,
    // trimmed.
    const QString relation
        = s.relation == Relation::Unknown ? s.declaration.title.relation.trimmed() : relationNoun(s.relation);
    return relation + u' ' + s.personName();
}

} // namespace

StatementComparison compareStatements(const ReceivedStatement& older, const ReceivedStatement& newer)
{
    StatementComparison c;
    // The labels come from the newer statement. Both incomes are always copied, and incomeKnown()
    // later decides whether they are shown.
    c.official = newer.officialName();
    c.person = personText(newer);
    c.oldYear = older.year;
    c.newYear = newer.year;
    c.oldPath = older.path;
    c.newPath = newer.path;
    c.oldIncome = incomeValue(older.declaration);
    c.newIncome = incomeValue(newer.declaration);
    for (Section section : kAllSections)
        if (older.missing.contains(section) || newer.missing.contains(section))
            c.notRead.append(section);
    // What a statement does not hold because it was not read is not compared at all.
    const auto read = [&](QList<Item> items) {
        items.removeIf([&](const Item& item) { return c.notRead.contains(item.section); });
        return items;
    };
    const QList<Item> before = read(comparedItems(older.declaration));
    const QList<Item> after = read(comparedItems(newer.declaration));
    // Items are matched one to one, so that two equal garages of which one was sold show one gone.
    QHash<QString, int> left;
    // Counting keys first makes the match a multiset difference. For example, with before {A, A}
    // and after {A}, nothing appears. In the second pass right[A] is 1, so the first A of before
    // is consumed and the second A is reported as gone.
    for (const Item& item : before)
        ++left[item.key];
    QList<ItemChange> appeared;
    for (const Item& item : after) {
        // operator[] inserts a zero count for a key never seen, and that zero sends the item to
        // the appeared list.
        int& count = left[item.key];
        if (count > 0)
            --count;
        else
            appeared.append({ item.section, true, item.description });
    }
    QHash<QString, int> right;
    for (const Item& item : after)
        ++right[item.key];
    QList<ItemChange> gone;
    for (const Item& item : before) {
        int& count = right[item.key];
        if (count > 0)
            --count;
        else
            gone.append({ item.section, false, item.description });
    }
    // By section in form order, what is gone before what appeared.
    for (Section section : kAllSections) {
        for (const ItemChange& change : gone)
            if (change.section == section)
                c.changes.append(change);
        for (const ItemChange& change : appeared)
            if (change.section == section)
                c.changes.append(change);
    }
    return c;
}

// The result lists the people of the newer register first, in the order they first appear there,
// then the people found only in the older one. The map holds pointers into reg.statements, which
// stay valid only while both registers are alive and unchanged during the call.
QList<StatementComparison> compareRegisters(const StatementRegister& older, const StatementRegister& newer)
{
    // Each person's statement in force of the latest year in each register.
    auto latest = [](const StatementRegister& reg) {
        QHash<QString, const ReceivedStatement*> byPerson;
        QStringList order;
        for (const ReceivedStatement& s : reg.statements) {
            if (!s.inForce)
                continue;
            const QString key = s.personKey();
            const ReceivedStatement* known = byPerson.value(key);
            if (!known)
                order.append(key);
            // The strict comparison keeps the earlier-listed statement when two statements in
            // force share a year.
            if (!known || known->year < s.year)
                byPerson.insert(key, &s);
        }
        return std::make_pair(byPerson, order);
    };
    const auto [oldPeople, oldOrder] = latest(older);
    const auto [newPeople, newOrder] = latest(newer);
    QList<StatementComparison> result;
    for (const QString& key : newOrder) {
        const ReceivedStatement* n = newPeople.value(key);
        if (const ReceivedStatement* o = oldPeople.value(key)) {
            result.append(compareStatements(*o, *n));
        } else {
            // The old year stays 0 and the old path stays empty; the formatters read the empty
            // path as meaning there is no statement for last year.
            StatementComparison c;
            c.official = n->officialName();
            c.person = personText(*n);
            c.newYear = n->year;
            c.newPath = n->path;
            c.newIncome = incomeValue(n->declaration);
            result.append(c);
        }
    }
    for (const QString& key : oldOrder) {
        if (newPeople.contains(key))
            continue;
        const ReceivedStatement* o = oldPeople.value(key);
        StatementComparison c;
        c.official = o->officialName();
        c.person = personText(*o);
        c.oldYear = o->year;
        c.oldPath = o->path;
        c.oldIncome = incomeValue(o->declaration);
        result.append(c);
    }
    return result;
}

namespace {

// Money to the kopeck: a difference of two sums carries the binary noise of both.
double kopecks(double value)
{
    // Rounding removes binary noise: 0.1 + 0.2 is 0.30000000000000004, which becomes 0.3.
    return std::round(value * 100.0) / 100.0;
}

QString money(double value)
{
    return formatMoney(formatDecimalComma(std::abs(kopecks(value))), true);
}

QString signedMoney(double value)
{
    // The sign is taken from the rounded value, so a difference of -0.004 shows "0,00" with no
    // minus sign.
    const double rounded = kopecks(value);
    return (rounded < 0 ? u"−"_s : rounded > 0 ? u"+"_s : QString()) + money(rounded);
}

std::optional<double> percent(const StatementComparison& c)
{
    // A zero old income gives no percentage instead of an infinite or undefined one.
    if (c.oldIncome == 0)
        return std::nullopt;
    return (c.newIncome - c.oldIncome) / c.oldIncome * 100.0;
}

QString percentText(double value)
{
    QString text = QString::number(std::abs(value), 'f', 1);
    text.replace(u'.', u',');
    // Values within ±0.05 print as "0,0" and therefore get no sign; for example -0.04 gives "0,0
    // %".
    return (value < -0.05 ? u"−"_s : value > 0.05 ? u"+"_s : QString()) + text + u"\u00A0%"_s;
}

QString changeWord(const ItemChange& change)
{
    return change.appeared ? u"появилось"_s : u"исчезло"_s;
}

} // namespace

QString comparisonText(const QList<StatementComparison>& comparisons)
{
    QString out;
    for (const StatementComparison& c : comparisons) {
        out += c.official + u" — "_s + c.person;
        // When only one year has a statement, the comparison is a single line naming the file. For
        // an old-only person, the missing year is written as oldYear + 1.
        if (c.oldPath.isEmpty()) {
            out += u": справка за %1 год, за прошлый год справки нет (%2)\n"_s.arg(c.newYear).arg(c.newPath);
            continue;
        }
        if (c.newPath.isEmpty()) {
            out += u": справка за %1 год, за %2 год справки нет (%3)\n"_s.arg(c.oldYear)
                       .arg(c.oldYear + 1)
                       .arg(c.oldPath);
            continue;
        }
        out += u": %1 → %2 год\n"_s.arg(c.oldYear).arg(c.newYear);
        // The income line appears only when both statements had their income section read.
        if (c.incomeKnown()) {
            const double diff = c.newIncome - c.oldIncome;
            out += u"  доход: %1 → %2\u00A0руб., разница %3\u00A0руб."_s.arg(
                money(c.oldIncome), money(c.newIncome), signedMoney(diff));
            if (const std::optional<double> p = percent(c))
                out += u" (%1)"_s.arg(percentText(*p));
            out += u'\n';
        }
        for (Section section : c.notRead)
            out += u"  %1 %2: не сравнивается\n"_s.arg(sectionFacts(section).number, kNotRead);
        for (const ItemChange& change : c.changes)
            out += u"  %1 %2: %3\n"_s.arg(
                sectionFacts(change.section).number, changeWord(change), change.description);
        // The closing line tells a comparison with nothing unread apart from one whose read
        // sections simply did not change.
        if (c.changes.isEmpty() && c.notRead.isEmpty())
            out += u"  имущество, счета и обязательства те же\n"_s;
        else if (c.changes.isEmpty())
            out += u"  в считанных разделах изменений нет\n"_s;
    }
    return out;
}

ReportTable comparisonTable(const QList<StatementComparison>& comparisons)
{
    // Each comparison becomes a block of rows: the income row (section "1"), then one row per
    // unread section, then one row per change.
    ReportTable table;
    table.caption = u"Изменения по сравнению с прошлым годом"_s;
    table.sheetName = u"Изменения"_s;
    table.columns = {
        { u"Служащий"_s, {}, false, 0 },
        { u"О ком справка"_s, {}, false, 0 },
        { u"Годы"_s, {}, false, 0 },
        { u"Раздел"_s, {}, false, 0 },
        { u"Изменение"_s, {}, false, 0 },
        { u"Сведения"_s, {}, false, 0 },
        { u"Доход было (руб.)"_s, {}, true, 2 },
        { u"Доход стало (руб.)"_s, {}, true, 2 },
        { u"Разница (руб.)"_s, {}, true, 2 },
        { u"Разница (%)"_s, {}, true, 1 },
    };
    for (const StatementComparison& c : comparisons) {
        // A one-sided comparison shows "только" with the single year present.
        const QString years = c.oldPath.isEmpty() ? u"только %1"_s.arg(c.newYear)
            : c.newPath.isEmpty()                 ? u"только %1"_s.arg(c.oldYear)
                                                  : u"%1 → %2"_s.arg(c.oldYear).arg(c.newYear);
        ReportRow income;
        income.blockStart = true;
        income.cells = { ReportCell { c.official, std::nullopt, 1, true }, ReportCell::of(c.person),
            ReportCell::of(years), ReportCell::of(u"1"_s), ReportCell::of(u"доход"_s),
            ReportCell::of(QString()),
            c.oldPath.isEmpty() ? ReportCell::of(QString())
                                : numberCell(kopecks(c.oldIncome), money(c.oldIncome)),
            c.newPath.isEmpty() ? ReportCell::of(QString())
                                : numberCell(kopecks(c.newIncome), money(c.newIncome)),
            ReportCell::of(QString()), ReportCell::of(QString()) };
        // When income was not read, the change column says so and both amounts are cleared, even
        // though they were filled in above.
        if (!c.incomeKnown()) {
            income.cells[4] = ReportCell::of(kNotRead);
            income.cells[6] = ReportCell::of(QString());
            income.cells[7] = ReportCell::of(QString());
        } else if (!c.oldPath.isEmpty() && !c.newPath.isEmpty()) {
            const double diff = c.newIncome - c.oldIncome;
            income.cells[8] = numberCell(kopecks(diff), signedMoney(diff));
            if (const std::optional<double> p = percent(c))
                income.cells[9] = numberCell(std::round(*p * 10.0) / 10.0, percentText(*p));
        }
        const qsizetype first = table.rows.size();
        table.rows.append(income);
        for (Section section : c.notRead) {
            // Income is skipped here because the income row already carries its own "not read"
            // mark.
            if (section == Section::Income)
                continue;
            ReportRow row;
            row.cells = { ReportCell::of(QString()), ReportCell::of(QString()), ReportCell::of(QString()),
                ReportCell::of(sectionFacts(section).number), ReportCell::of(kNotRead),
                ReportCell::of(u"не сравнивается"_s), {}, {}, {}, {} };
            table.rows.append(row);
        }
        for (const ItemChange& change : c.changes) {
            ReportRow row;
            row.cells = { ReportCell::of(QString()), ReportCell::of(QString()), ReportCell::of(QString()),
                ReportCell::of(sectionFacts(change.section).number), ReportCell::of(changeWord(change)),
                ReportCell::of(change.description), {}, {}, {}, {} };
            table.rows.append(row);
        }
        // The first three columns are merged down the block. With an income row and two changes,
        // count is 3: the first row gets rowSpan 3 and the next two get 0, meaning they are
        // covered.
        const qsizetype count = table.rows.size() - first;
        table.rows[first].cells[0].rowSpan = 1;
        for (int column : { 0, 1, 2 }) {
            table.rows[first].cells[column].rowSpan = int(count);
            for (qsizetype r = first + 1; r < first + count; ++r)
                table.rows[r].cells[column].rowSpan = 0;
        }
    }
    return table;
}
} // namespace quillet
