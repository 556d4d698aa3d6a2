/*
 * Keeps one section of the declaration, from real estate through other obligations, in a private
 * Declaration so that it lasts through the window's reads and writes. showDeclaration copies the
 * section in, writeTo copies it back out, and merge appends what record text brought. Each of
 * these switches on the section: real estate and vehicles are handled as property sections and the
 * rest as the table of the matching kind.
 */
#include "quillet/entry/HeldSectionPage.h"

#include <QVBoxLayout>

#include <array>

namespace quillet::entry {

namespace {

// A property section holds an object when any of its kind lists has a row with a first field.
template <typename Section_>
bool holdsAnObject(const Section_& section)
{
    for (const auto& list : section.kinds)
        for (const auto& row : list)
            if (!Section_::firstField(row).isEmpty())
                return true;
    return false;
}

TableKind tableKindOf(Section section)
{
    // Maps the sections after Vehicles onto table kinds counted from 1 at Accounts, so Accounts
    // gives kind 1 and each later section the next kind; this holds only while Section and
    // TableKind keep that order.
    return TableKind(int(section) - int(Section::Accounts) + 1);
}

} // namespace

HeldSectionPage::HeldSectionPage(Section section, QWidget* parent)
    : DeclarationPage(parent)
    , m_section(section)
{
    // Income has its own page; a held Income page would copy, report and merge nothing.
    Q_ASSERT(section != Section::Income);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addStretch(1);
}

QString HeldSectionPage::caption() const
{
    // Sections 2.1 to 5.2 in form order.
    static const std::array<QString, kSectionCount - 1> captions{
        QStringLiteral("2.1. Недвижимое имущество"),
        QStringLiteral("2.2. Транспортные средства"),
        QStringLiteral("3. Сведения о денежных средствах"),
        QStringLiteral("4.1. Акции и иное участие в коммерческих организациях"),
        QStringLiteral("4.2. Иные ценные бумаги"),
        QStringLiteral("5.1. Объекты недвижимого имущества, находящиеся в пользовании"),
        QStringLiteral("5.2. Прочие обязательства"),
    };
    // Indexed from RealEstate, which gets the first caption; at() throws for an index outside the
    // array.
    return captions.at(int(m_section) - int(Section::RealEstate));
}

void HeldSectionPage::copySection(const Declaration& from, Declaration& to) const
{
    switch (m_section) {
    case Section::Income:
        break;
    case Section::RealEstate:
        to.realEstate = from.realEstate;
        break;
    case Section::Vehicles:
        to.vehicles = from.vehicles;
        break;
    default:
        to.table(tableKindOf(m_section)) = from.table(tableKindOf(m_section));
        break;
    }
}

void HeldSectionPage::showDeclaration(const Declaration& declaration)
{
    copySection(declaration, m_held);
}

void HeldSectionPage::writeTo(Declaration& declaration) const
{
    copySection(m_held, declaration);
}

bool HeldSectionPage::hasData() const
{
    switch (m_section) {
    case Section::Income:
        return false;
    case Section::RealEstate:
        return holdsAnObject(m_held.realEstate);
    case Section::Vehicles:
        return holdsAnObject(m_held.vehicles);
    default: {
        const TableSection& table = m_held.table(tableKindOf(m_section));
        // Only the first row's first cell is looked at, so rows after an empty first row count as
        // no data.
        return !table.rows.isEmpty() && !table.rows.first().cells[0].isEmpty();
    }
    }
}

void HeldSectionPage::merge(const RecordContent& content)
{
    switch (m_section) {
    case Section::Income:
        break;
    case Section::RealEstate:
        for (const ReadRealEstate& object : content.realEstate)
            m_held.realEstate.addObject(int(object.kind), object.row);
        break;
    case Section::Vehicles:
        for (const ReadVehicle& object : content.vehicles)
            m_held.vehicles.addObject(int(object.kind), object.row);
        break;
    default: {
        const TableKind kind = tableKindOf(m_section);
        mergeTableRows(content.rows(kind), m_held.table(kind));
        break;
    }
    }
}

} // namespace quillet::entry
