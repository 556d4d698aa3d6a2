#pragma once

#include <QString>

#include <array>

namespace quillet {

// The eight sections in the order of the form; each is one line of record text and one tab.
enum class Section {
    Income = 0, // 1
    RealEstate, // 2.1
    Vehicles, // 2.2
    Accounts, // 3
    Participation, // 4.1
    Securities, // 4.2
    RealEstateInUse, // 5.1
    Obligations, // 5.2
};
inline constexpr int kSectionCount = 8;
inline constexpr std::array<Section, kSectionCount> kAllSections { Section::Income, Section::RealEstate,
    Section::Vehicles, Section::Accounts, Section::Participation, Section::Securities,
    Section::RealEstateInUse, Section::Obligations };

// Sections 3 to 5.2 are tables of five text columns (the row number is not data).
inline constexpr int kTableColumnCount = 5;
inline constexpr int kTableCount = 5;

struct TableColumns {
    std::array<QString, kTableColumnCount> captions;
    // "", an edit mask, "r" for an amount in roubles, or "d" for another number (an area, a
    // share, a count), whose thousandths may be meant.
    std::array<QString, kTableColumnCount> masks;
};

// The typing rules a table makes, switched on per section. Columns are the grid's data columns,
// 1..5; 0 means the table has no such column or rule.
struct TableRules {
    // A bank identification code typed here gives way to the bank's name and address, and the
    // row keeps the code for its account number.
    int bankColumn = 0;
    // The account number: typed in the bank's format once the bank is known by its code.
    int accountColumn = 0;
    bool accountKey = false; // checked against the row's bank when its 20th digit is typed
    bool accountLength = false; // fewer or more than 20 digits are warned about
    // The currency part of a free-typed account names the account's currency in this column.
    int currencyColumn = 0;
    // A real date after 01.01.1900 when the cell is left; after 01.01.1950 and before today when
    // the row is added.
    int openingDateColumn = 0;
    // Two words separated by a blank, "-", "/" or "" (and "," where the comma separates too).
    int twoWordColumn = 0;
    bool twoWordsTakeComma = false;
    // Computed: the product of the nominal value and the number.
    int totalColumn = 0;
    int nominalColumn = 0;
    int countColumn = 0;
};

// Everything the program says about a section, in one place: the record text, the window, the
// checks and printing take a section's names from here rather than keeping lists of their own.
struct SectionFacts {
    Section section;
    QString number; // "2.1": printed in headings and named in messages
    // The tag of the section's block in the record text: "{1}{...}", "{4.1}{...}". The two
    // property sections write one block per kind, tagged with this prefix and the kind's number:
    // "{211}{...}" .. "{216}{...}".
    QString recordTag;
    QString caption; // the section's tab: "2.1. Недвижимое имущество"
    // The line that names a partly filled table in the question asked before printing; empty for
    // the sections that question never names.
    QString checkLine;
    int tableSlot = -1; // index into Declaration::tables; -1 for the three sections without a table
    const TableColumns* columns = nullptr; // the table's columns; null without a table
    TableRules rules; // the typing rules of a table; none for the other sections

    bool isTable() const { return tableSlot >= 0; }
};

const SectionFacts& sectionFacts(Section section);
// The facts of the section whose table is `slot` (0..4).
const SectionFacts& tableSectionFacts(int slot);

} // namespace quillet
