// The reader module: the scan dialog and everything that reads barcodes, which the window loads
// on first use.

#include "quillet/app/Modules.h"
#include "quillet/scan/ScanDialog.h"
#include "quillet/scan/SymbolCheck.h"

namespace {

bool scanStatement(
    QWidget* owner, const QString& keyDirectory, quillet::MessageSink& messages, QStringList* lines)
{
    std::optional<QStringList> read = quillet::scan::runScanDialog(owner, keyDirectory, messages);
    if (!read)
        return false;
    *lines = std::move(*read);
    return true;
}

const quillet::app::ReaderModule kModule {
    .readDrawnSymbol = quillet::scan::readDrawnSymbol,
    .scanStatement = scanStatement,
};

} // namespace

extern "C" Q_DECL_EXPORT const quillet::app::ReaderModule* quillet_reader_module(int version)
{
    return version == quillet::app::kReaderModuleVersion ? &kModule : nullptr;
}
