#pragma once

#include "quillet/Declaration.h"
#include "quillet/RecordText.h"

#include <QString>
#include <QWidget>

namespace quillet::entry {

// One page of the main window's tabs: the title page or one section of the form. The declaration
// lives in the pages' controls; the window reads it out, shows it and takes in a declaration
// read from record text only through this interface, page by page, so that whatever a page
// keeps besides the declaration's fields (the order in which objects were added, what a row was
// looked up from) stays with the page.
class DeclarationPage : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    // The caption on the page's tab.
    virtual QString caption() const = 0;
    // Shows the page's part of `declaration`, replacing what the page held.
    virtual void showDeclaration(const Declaration& declaration) = 0;
    // Writes what the page holds into its part of `declaration`; the other parts are left alone.
    virtual void writeTo(Declaration& declaration) const = 0;
    // Whether the page holds data: a page left while it does turns its tab bold.
    virtual bool hasData() const = 0;
    // Takes in the page's part of a declaration read from record text the way mergeRecord puts
    // it into a declaration: fields replaced, rows added after those shown.
    virtual void merge(const RecordContent& content) = 0;
};

} // namespace quillet::entry
