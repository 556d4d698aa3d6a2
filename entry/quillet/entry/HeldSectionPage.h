#pragma once

#include "quillet/entry/DeclarationPage.h"

namespace quillet::entry {

// The page of a section that has no frame of its own yet (2.1 to 5.2): it shows nothing and
// holds its section as it was shown or read, so that what a file brought in is saved and printed
// again rather than lost by the next automatic save.
class HeldSectionPage : public DeclarationPage {
    Q_OBJECT

public:
    // One of the sections from real estate (2.1) to other obligations (5.2).
    explicit HeldSectionPage(Section section, QWidget* parent = nullptr);

    Section section() const { return m_section; }

    QString caption() const override;
    void showDeclaration(const Declaration& declaration) override;
    void writeTo(Declaration& declaration) const override;
    // A property section: an object of any kind has a first field. A table: its first row does.
    bool hasData() const override;
    void merge(const RecordContent& content) override;

private:
    // Copies this page's section from one declaration to another.
    void copySection(const Declaration& from, Declaration& to) const;

    Section m_section;
    // Only this page's section of it is used.
    Declaration m_held;
};

} // namespace quillet::entry
