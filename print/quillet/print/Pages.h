#pragma once

#include "quillet/print/PageSurface.h"
#include "quillet/print/PrintContext.h"


namespace quillet::print {

// The title page, from the top of the first page; returns the y below its last line.
int printTitlePage(PrintContext& context, PageSurface& surface);

// The section page printers: each draws its section from `y` (heading, table, footnotes, the
// barcode and the page footer) and returns the y below what it reserved. With `overflow` set the
// section is known not to fit even on a fresh page, and the printer breaks the page itself.
// With `closing` set the income page prints only its barcode and the footer at `y`, to finish the
// page that holds the title page.
int printIncomePage(PrintContext& context, PageSurface& surface, int y, bool closing, bool overflow);
int printRealEstatePage(PrintContext& context, PageSurface& surface, int y, bool overflow);
int printVehiclesPage(PrintContext& context, PageSurface& surface, int y, bool overflow);
int printAccountsPage(PrintContext& context, PageSurface& surface, int y, bool overflow);
int printParticipationPage(PrintContext& context, PageSurface& surface, int y, bool overflow);
int printSecuritiesPage(PrintContext& context, PageSurface& surface, int y, bool overflow);
int printRealEstateInUsePage(PrintContext& context, PageSurface& surface, int y, bool overflow);
int printObligationsPage(PrintContext& context, PageSurface& surface, int y, bool overflow);

// Where a section moves to a new page when it would end below this y.
int breakThreshold(Section section);
inline constexpr int kOverflowLimit = -16000;

// How one section was placed: where it started, its measured extent, and the decisions taken.
struct SectionPlacement {
    Section section;
    int extent = 0;        // from the measuring pass, from y 0
    int startY = 0;        // the y it was printed from
    bool newPage = false;  // it was moved to a new page first
    bool overflow = false; // it did not fit even there
    int endY = 0;
};

// The whole statement: the title page, then each section after a measuring pass that decides
// whether it still fits on the current page. `measuring` draws nothing on paper. Returns how
// each section was placed.
QList<SectionPlacement> printStatement(PrintContext& context, PageSurface& measuring, PageSurface& printer);

} // namespace quillet::print
