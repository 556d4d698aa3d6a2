/*
 * Builds the facts of every section and the columns of the five tables once, on first use, and
 * hands out const references into them. The constructor fills numbers, tags and captions from one
 * row list in form order. It then gives each section from Accounts on its table slot, column set
 * and check line, and switches on the typing rules of the three tables that have them.
 */
#include "quillet/Sections.h"

using namespace Qt::StringLiterals;

namespace quillet {

namespace {

struct SectionTable {
    std::array<TableColumns, kTableCount> columns;
    std::array<SectionFacts, kSectionCount> facts;

    SectionTable()
        : columns { {
            { { u"БИК или наименование и адрес кредитной организации"_s, u"Номер счета"_s, u"Дата открытия"_s,
                  u"Вид и валюта счета"_s, u"Остаток на счете"_s },
                { QString(), u"000-00-000-0-00000000000"_s, u"00.00.0000"_s, QString(), u"r"_s } },
            { { u"Наим. и организационно-правовая форма орг-ции"_s, u"Адрес организации"_s,
                  u"Уставный капитал"_s, u"Доля участия, %"_s, u"Основание участия"_s },
                { QString(), QString(), u"r"_s, u"d"_s, QString() } },
            { { u"Вид ценной бумаги"_s, u"Лицо, выпустившее ценную бумагу"_s,
                  u"Номинальная величина обязательства"_s, u"Количество"_s, u"Общая стоимость"_s },
                { QString(), QString(), u"r"_s, u"d"_s, u"r"_s } },
            { { u"Вид имущества"_s, u"Вид и сроки пользования"_s, u"Основание пользования"_s,
                  u"Место нахождения"_s, u"Площадь (кв.м)"_s },
                { QString(), QString(), QString(), QString(), u"d"_s } },
            { { u"Содержание обязательства"_s, u"Кредитор (должник)"_s, u"Основание возникновения"_s,
                  u"Сумма обязательства"_s, u"Условия обязательства"_s },
                { QString(), QString(), QString(), u"r"_s, QString() } },
        } }
    {
        struct Row {
            Section section;
            QString number;
            QString recordTag;
            QString title;
        };
        const std::array<Row, kSectionCount> rows { {
            { Section::Income, u"1"_s, u"1"_s, u"Сведения о доходах"_s },
            { Section::RealEstate, u"2.1"_s, u"21"_s, u"Недвижимое имущество"_s },
            { Section::Vehicles, u"2.2"_s, u"22"_s, u"Транспортные средства"_s },
            { Section::Accounts, u"3"_s, u"3"_s, u"Сведения о денежных средствах"_s },
            { Section::Participation, u"4.1"_s, u"4.1"_s,
                u"Акции и иное участие в коммерческих организациях"_s },
            { Section::Securities, u"4.2"_s, u"4.2"_s, u"Иные ценные бумаги"_s },
            { Section::RealEstateInUse, u"5.1"_s, u"5.1"_s,
                u"Объекты недвижимого имущества, находящиеся в пользовании"_s },
            { Section::Obligations, u"5.2"_s, u"5.2"_s, u"Прочие обязательства"_s },
        } };
        // Counts only the table sections, so Accounts gets 0 and Obligations 4, matching the order
        // of the columns array.
        int slot = 0;
        for (const Row& row : rows) {
            SectionFacts& f = facts[int(row.section)];
            f.section = row.section;
            f.number = row.number;
            f.recordTag = row.recordTag;
            // "2.1" and "Недвижимое имущество" give "2.1. Недвижимое имущество"; the record tag is
            // kept apart because it drops the point for 2.1 and 2.2.
            f.caption = row.number + u". "_s + row.title;
            // The tables are the sections a declarant can leave half filled; the question before
            // printing names each such table by its caption.
            if (int(row.section) >= int(Section::Accounts)) {
                // Slots follow the enum order, so the sections from Accounts on take the five
                // slots in turn.
                f.tableSlot = slot;
                f.columns = &columns[slot];
                // For Accounts this gives a line break, four blanks and - "Раздел 3. Сведения о
                // денежных средствах";
                f.checkLine = u"\r\n    - \"Раздел "_s + f.caption + u"\";"_s;
                ++slot;
            }
        }
        // Column numbers are 1-based grid columns: the bank is in 1, the account in 2, the opening
        // date in 3, and column 4 is both the currency and the two-word column.
        TableRules& accounts = facts[int(Section::Accounts)].rules;
        accounts.bankColumn = 1;
        accounts.accountColumn = 2;
        accounts.accountKey = true;
        accounts.accountLength = true;
        accounts.currencyColumn = 4;
        accounts.openingDateColumn = 3;
        accounts.twoWordColumn = 4;
        TableRules& securities = facts[int(Section::Securities)].rules;
        securities.nominalColumn = 3;
        securities.countColumn = 4;
        securities.totalColumn = 5;
        TableRules& inUse = facts[int(Section::RealEstateInUse)].rules;
        inUse.twoWordColumn = 2;
        inUse.twoWordsTakeComma = true;
    }
};

// A function-local static is built on the first call with thread-safe initialisation, so every
// caller shares one table.
const SectionTable& sectionTable()
{
    static const SectionTable table;
    return table;
}

} // namespace

const SectionFacts& sectionFacts(Section section)
{
    return sectionTable().facts.at(int(section));
}

const SectionFacts& tableSectionFacts(int slot)
{
    // Slot 0 gives Accounts and 4 gives Obligations, the inverse of the tableSlot numbering in the
    // constructor.
    return sectionTable().facts.at(int(Section::Accounts) + slot);
}

} // namespace quillet
