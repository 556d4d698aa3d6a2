#pragma once

#include "quillet/Messages.h"
#include "quillet/PropertyList.h"
#include "quillet/entry/DeclarationPage.h"

namespace quillet::entry {

class PropertyFrame;

// The page of section 2.1 (real estate, frame "realEstateFrame") or 2.2 (vehicles, frame
// "vehicleFrame"): the property frame at the top of the tab, which holds the section.
//
// The frame is built the first time the page is shown or asked for (frame()); until then the page
// holds its objects in the same list the frame keeps behind its grid, and shows, reads and merges
// them exactly as the frame would. The built frame takes them over in their order.
class PropertyPage : public DeclarationPage {
    Q_OBJECT

public:
    // `section` is Section::RealEstate or Section::Vehicles.
    PropertyPage(Section section, MessageSink& messages, QWidget* parent = nullptr);

    // The frame, built now if it is not yet.
    PropertyFrame* frame();
    bool isBuilt() const { return m_frame != nullptr; }

    QString caption() const override;
    // The section's objects in the grid in kind order, replacing those shown.
    void showDeclaration(const Declaration& declaration) override;
    void writeTo(Declaration& declaration) const override;
    // The grid's first data row has its name or make.
    bool hasData() const override;
    // The objects read are added after those shown, kind by kind, in the order read.
    void merge(const RecordContent& content) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();

    Section m_section;
    MessageSink& m_messages;
    PropertyFrame* m_frame = nullptr;
    // The objects, in the order shown, until the frame is built.
    PropertyList m_list;
};

} // namespace quillet::entry
