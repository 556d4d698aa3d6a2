#pragma once

#include "quillet/print/PageSurface.h"
#include "quillet/print/PrintContext.h"

namespace quillet::print {

// The title page, from the top of the first page; returns the y below its last line.
int printTitlePage(PrintContext& context, PageSurface& surface);

// How a section is printed: `overflow`, the section is known not to fit even on a fresh page and
// breaks the page itself before its footnotes; `closing`, only section 1's symbol and the footer
// are drawn at y, to finish the page that holds the title page.
struct SectionMode {
    bool overflow = false;
    bool closing = false;
};

// Draws a section from `y` (headings, table, footnotes, its symbols and the page footer) as its
// layout says, and returns the y below what it reserved.
int printSection(PrintContext& context, PageSurface& surface, Section section, int y, SectionMode mode);

// Where a section moves to a new page when it would end below this y.
int breakThreshold(Section section);
inline constexpr int kOverflowLimit = -16000;

// How one section was placed: where it started, its measured extent, and the decisions taken.
struct SectionPlacement {
    Section section;
    int extent = 0; // from the measuring pass, from y 0
    int startY = 0; // the y it was printed from
    bool newPage = false; // it was moved to a new page first
    bool overflow = false; // it did not fit even there
    int endY = 0;
};

// The whole statement: the title page, then each section after a measuring pass that decides
// whether it still fits on the current page. `measuring` draws nothing on paper. Returns how
// each section was placed.
QList<SectionPlacement> printStatement(PrintContext& context, PageSurface& measuring, PageSurface& printer);

} // namespace quillet::print
