#include "quillet/entry/PropertyPage.h"

#include "quillet/Sections.h"
#include "quillet/entry/Houses.h"

#include <QVBoxLayout>

namespace quillet::entry {

PropertyPage::PropertyPage(Section section, MessageSink& messages, QWidget* parent)
    : DeclarationPage(parent)
    , m_section(section)
    , m_frame(new THouseFrame(messages, this))
{
    Q_ASSERT(section == Section::RealEstate || section == Section::Vehicles);
    if (section == Section::RealEstate)
        configureRealEstateFrame(m_frame);
    else
        configureVehicleFrame(m_frame);
    m_frame->setGridName(caption());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_frame, 1);
}

QString PropertyPage::caption() const
{
    return sectionFacts(m_section).caption;
}

void PropertyPage::showDeclaration(const Declaration& declaration)
{
    if (m_section == Section::RealEstate)
        m_frame->showSection(declaration.realEstate);
    else
        m_frame->showSection(declaration.vehicles);
}

void PropertyPage::writeTo(Declaration& declaration) const
{
    if (m_section == Section::RealEstate)
        declaration.realEstate = m_frame->realEstate();
    else
        declaration.vehicles = m_frame->vehicles();
}

bool PropertyPage::hasData() const
{
    return m_frame->hasData();
}

void PropertyPage::merge(const RecordContent& content)
{
    if (m_section == Section::RealEstate) {
        for (const ReadRealEstate& object : content.realEstate)
            m_frame->setData(
                int(object.kind), object.row.name, object.row.ownership, object.row.address, object.row.area);
    } else {
        for (const ReadVehicle& object : content.vehicles)
            m_frame->setData(
                int(object.kind), object.row.make, object.row.ownership, object.row.registration);
    }
}

} // namespace quillet::entry
