// The statement module: the printed statement's pages with their sealed barcodes, which the window
// loads the first time it prints or shows the preview, and with them the sealing library, the
// PDF417 encoder and libcrypto.

#include "quillet/app/Modules.h"
#include "quillet/print/ImageTarget.h"
#include "quillet/print/Statement.h"

namespace {

// Close to a screen's own resolution: a page is seen at about its printed size.
constexpr int kPreviewDotsPerInch = 100;

std::optional<quillet::app::StatementPreview> drawPreview(
    const quillet::Declaration& declaration, quillet::MessageSink& messages)
{
    using namespace quillet::print;
    ImageTarget images(kPreviewDotsPerInch);
    const StatementDrawing drawing
        = drawStatement(declaration, PrintEnvironment::current(), messages, &images);
    if (!drawing.ok()) {
        messages.error(drawing.error);
        return std::nullopt;
    }
    quillet::app::StatementPreview preview;
    preview.pages = images.pages();
    preview.sectionsWithoutBarcode = drawing.sectionsWithoutBarcode;
    return preview;
}

const quillet::app::StatementModule kModule {
    .runPrint = quillet::print::runPrint,
    .drawPreview = drawPreview,
};

} // namespace

extern "C" Q_DECL_EXPORT const quillet::app::StatementModule* quillet_statement_module(int version)
{
    return version == quillet::app::kStatementModuleVersion ? &kModule : nullptr;
}
