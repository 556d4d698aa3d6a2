#pragma once

#include "quillet/Declaration.h"
#include "quillet/Messages.h"
#include "quillet/print/PageSurface.h"
#include "quillet/print/Pages.h"
#include "quillet/print/PrintContext.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace quillet::print {

// One drawn statement: what the print run, the preview and the tests all get back.
struct StatementDrawing {
    // Why nothing was drawn (a value the pages cannot be computed with); empty when drawn.
    QString error;
    int pages = 0;
    // Sections drawn without their barcode, as "5.2: the reason".
    QStringList sectionsWithoutBarcode;
    QList<SectionPlacement> placements;
    // Every symbol drawn on the pages, in the order drawn.
    QList<DrawnSymbol> symbols;

    bool ok() const { return error.isEmpty(); }
};

// Draws the whole statement of `declaration` onto `target` (null: only `recorder` sees it, or
// nothing does): the title page, then each section after a measuring pass that decides whether
// it still fits on the current page. A value the pages must compute with and cannot (a share of
// participation that is not a number) is found before anything is drawn and returned as the
// error, with the target untouched. Messages about sealing go through `messages`; each symbol
// drawn is also given to `symbolDrawn` as soon as it is drawn.
StatementDrawing drawStatement(const Declaration& declaration, const PrintEnvironment& environment,
    MessageSink& messages, PageTarget* target, std::vector<DrawnItem>* recorder = nullptr,
    std::function<void(const DrawnSymbol&)> symbolDrawn = {});

} // namespace quillet::print
