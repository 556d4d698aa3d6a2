#include "quillet/entry/HeldSectionPage.h"

#include <QVBoxLayout>

#include <array>

namespace quillet::entry {

namespace {

TableKind tableKindOf(Section section)
{
    return TableKind(int(section) - int(Section::Accounts) + 1);
}

} // namespace

HeldSectionPage::HeldSectionPage(Section section, QWidget* parent)
    : DeclarationPage(parent)
    , m_section(section)
{
    Q_ASSERT(section >= Section::Accounts);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addStretch(1);
}

QString HeldSectionPage::caption() const
{
    switch (m_section) {
    case Section::Income:
    case Section::RealEstate:
    case Section::Vehicles:
        break;
    case Section::Accounts:
        return QStringLiteral("3. Сведения о денежных средствах");
    case Section::Participation:
        return QStringLiteral("4.1. Акции и иное участие в коммерческих организациях");
    case Section::Securities:
        return QStringLiteral("4.2. Иные ценные бумаги");
    case Section::RealEstateInUse:
        return QStringLiteral("5.1. Объекты недвижимого имущества, находящиеся в пользовании");
    case Section::Obligations:
        return QStringLiteral("5.2. Прочие обязательства");
    }
    return {};
}

void HeldSectionPage::copySection(const Declaration& from, Declaration& to) const
{
    to.table(tableKindOf(m_section)) = from.table(tableKindOf(m_section));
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
    const TableSection& table = m_held.table(tableKindOf(m_section));
    return !table.rows.isEmpty() && !table.rows.first().cells[0].isEmpty();
}

void HeldSectionPage::merge(const RecordContent& content)
{
    const TableKind kind = tableKindOf(m_section);
    mergeTableRows(content.rows(kind), m_held.table(kind));
}

} // namespace quillet::entry
