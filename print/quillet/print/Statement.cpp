/*
 * Draws a declaration's statement and collects what the caller needs from the run. A participation
 * share that is not a number is looked for before any surface is made, and if one is found only
 * the error is returned. Otherwise a print context is built, and both a measuring surface and a
 * printer surface on `target` and `recorder` are handed to printStatement. The page count,
 * placements, the sections that lack a barcode and the symbols drawn are then copied into the
 * result.
 */
#include "quillet/print/Statement.h"

#include "quillet/Securities.h"

namespace quillet::print {

StatementDrawing drawStatement(const Declaration& declaration, const PrintEnvironment& environment,
    MessageSink& messages, PageTarget* target, std::vector<DrawnItem>* recorder,
    std::function<void(const DrawnSymbol&)> symbolDrawn)
{
    StatementDrawing drawing;
    // On this path nothing is drawn and pages stays 0, so `ok()` is false and the target is left
    // untouched.
    if (const std::optional<UncomputableShare> bad = findUncomputableShare(declaration)) {
        drawing.error
            = QStringLiteral("Раздел %1, строка %2: значение \"%3\" не является числом, долю участия "
                             "вычислить нельзя. Исправьте строку; справка не напечатана.")
                  .arg(sectionFacts(Section::Participation).number)
                  .arg(bad->row)
                  .arg(bad->value);
        return drawing;
    }

    PrintContext context(declaration, environment, messages);
    // Two surfaces are used: `measuring` is only passed to printStatement, while `printer` is the
    // one built on the caller's target and recorder, and the context points at it.
    PageSurface measuring;
    PageSurface printer(target, recorder);
    context.printer = &printer;
    context.symbolDrawn = std::move(symbolDrawn);
    drawing.placements = printStatement(context, measuring, printer);
    drawing.pages = printer.pageCount();
    // Each missing barcode becomes "number: reason", using the section's number from sectionFacts.
    for (const PrintContext::MissingBarcode& missing : context.missingBarcodes)
        drawing.sectionsWithoutBarcode.append(
            sectionFacts(missing.section).number + QStringLiteral(": ") + missing.reason);
    drawing.symbols = context.symbols;
    return drawing;
}

} // namespace quillet::print
