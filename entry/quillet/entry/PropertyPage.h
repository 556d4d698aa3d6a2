#pragma once

#include "quillet/Messages.h"
#include "quillet/entry/DeclarationPage.h"

namespace quillet::entry {

class THouseFrame;

// The page of section 2.1 (real estate, frame "land") or 2.2 (vehicles, frame "tc"): the
// property frame at the top of the tab, which holds the section.
class PropertyPage : public DeclarationPage {
    Q_OBJECT

public:
    // `section` is Section::RealEstate or Section::Vehicles.
    PropertyPage(Section section, MessageSink& messages, QWidget* parent = nullptr);

    THouseFrame* frame() const { return m_frame; }

    QString caption() const override;
    // The section's objects in the grid in kind order, replacing those shown.
    void showDeclaration(const Declaration& declaration) override;
    void writeTo(Declaration& declaration) const override;
    // The grid's first data row has its name or make.
    bool hasData() const override;
    // The objects read are added after those shown, kind by kind, in the order read.
    void merge(const RecordContent& content) override;

private:
    Section m_section;
    THouseFrame* m_frame = nullptr;
};

} // namespace quillet::entry
