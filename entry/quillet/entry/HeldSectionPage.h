#pragma once

#include "quillet/entry/DeclarationPage.h"

namespace quillet::entry {

// The page of a table section that has no frame of its own yet (3 to 5.2): it shows nothing and
// holds its section as it was shown or read, so that what a file brought in is saved and printed
// again rather than lost by the next automatic save.
class HeldSectionPage : public DeclarationPage {
    Q_OBJECT

public:
    // One of the sections from accounts (3) to other obligations (5.2).
    explicit HeldSectionPage(Section section, QWidget* parent = nullptr);

    Section section() const { return m_section; }

    QString caption() const override;
    void showDeclaration(const Declaration& declaration) override;
    void writeTo(Declaration& declaration) const override;
    // The table's first row has its first column.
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
