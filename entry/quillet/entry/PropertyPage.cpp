/*
 * Builds the property frame for the real estate or vehicles section only when it is first needed,
 * and until then keeps the section's objects in a PropertyList. build() creates and configures the
 * frame, replays the listed objects into it in their order, then empties the list. Each public
 * method checks m_frame to decide whether the frame or the list answers, so callers never need to
 * know which one holds the data.
 */
#include "quillet/entry/PropertyPage.h"

#include "quillet/Sections.h"
#include "quillet/entry/PropertyFrame.h"

#include <QVBoxLayout>

namespace quillet::entry {

namespace {

template <typename Section_> void insertSection(PropertyList& list, const Section_& section)
{
    // Kinds are numbered from 1 while section.kinds is indexed from 0, so kind 1 reads kinds[0]
    // and kind kKindCount reads the last entry.
    for (int kind = 1; kind <= Section_::kKindCount; ++kind)
        for (const auto& row : section.kinds[kind - 1])
            list.insertRead({ kind, PropertyList::fieldsOf(row) });
}

} // namespace

PropertyPage::PropertyPage(Section section, MessageSink& messages, QWidget* parent)
    : DeclarationPage(parent)
    , m_section(section)
    , m_messages(messages)
    , m_list(section == Section::Vehicles)
{
    Q_ASSERT(section == Section::RealEstate || section == Section::Vehicles);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
}

PropertyFrame* PropertyPage::frame()
{
    // showEvent() calls this too, so a page that has been shown always has its frame.
    if (m_frame == nullptr)
        build();
    return m_frame;
}

void PropertyPage::build()
{
    m_frame = new PropertyFrame(m_messages, this);
    if (m_section == Section::RealEstate)
        configureRealEstateFrame(m_frame);
    else
        configureVehicleFrame(m_frame);
    m_frame->setGridName(caption());
    static_cast<QVBoxLayout*>(layout())->addWidget(m_frame, 1);
    // What the page held, in its order.
    for (int row = 1; row <= m_list.count(); ++row) {
        // The list is indexed from 1 to count(), and each object carries four fields that are
        // handed over in the same order.
        const PropertyList::Object& object = m_list.at(row);
        m_frame->setData(object.kind, object.fields[0], object.fields[1], object.fields[2], object.fields[3]);
    }
    // From here on m_frame is set, so writeTo, hasData and merge read only the frame and the
    // emptied list is never consulted again.
    m_list.clear();
    // A page being shown has shown its children already: the frame comes with it.
    if (isVisible())
        m_frame->show();
}

void PropertyPage::showEvent(QShowEvent* event)
{
    frame();
    DeclarationPage::showEvent(event);
}

QString PropertyPage::caption() const
{
    return sectionFacts(m_section).caption;
}

void PropertyPage::showDeclaration(const Declaration& declaration)
{
    if (m_frame == nullptr) {
        // The list is cleared first so that a second call replaces the objects instead of
        // appending to them.
        m_list.clear();
        if (m_section == Section::RealEstate)
            insertSection(m_list, declaration.realEstate);
        else
            insertSection(m_list, declaration.vehicles);
    } else if (m_section == Section::RealEstate) {
        m_frame->showSection(declaration.realEstate);
    } else {
        m_frame->showSection(declaration.vehicles);
    }
}

void PropertyPage::writeTo(Declaration& declaration) const
{
    if (m_section == Section::RealEstate)
        declaration.realEstate = m_frame ? m_frame->realEstate() : m_list.realEstate();
    else
        declaration.vehicles = m_frame ? m_frame->vehicles() : m_list.vehicles();
}

bool PropertyPage::hasData() const
{
    return m_frame != nullptr ? m_frame->hasData() : m_list.hasData();
}

void PropertyPage::merge(const RecordContent& content)
{
    // Routing through this lambda keeps the read order the same whether or not the frame has been
    // built yet.
    auto add = [this](int kind, const PropertyList::Fields& fields) {
        if (m_frame != nullptr)
            m_frame->setData(kind, fields[0], fields[1], fields[2], fields[3]);
        else
            m_list.insertRead({ kind, fields });
    };
    if (m_section == Section::RealEstate) {
        for (const ReadRealEstate& object : content.realEstate)
            add(int(object.kind),
                { object.row.name, object.row.ownership, object.row.address, object.row.area });
    } else {
        // A vehicle row has three fields, so an empty fourth one fills the four-field row.
        for (const ReadVehicle& object : content.vehicles)
            add(int(object.kind),
                { object.row.make, object.row.ownership, object.row.registration, QString() });
    }
}

} // namespace quillet::entry
