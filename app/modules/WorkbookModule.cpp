// The workbook module: the office's report files, which the window loads the first time the
// office writes one, and with them libxlsxwriter.

#include "quillet/ReportXlsx.h"
#include "quillet/app/Modules.h"

namespace {

const quillet::app::WorkbookModule kModule {
    .isReportFileName = quillet::isReportFileName,
    .writeReportFile = quillet::writeReportFile,
};

} // namespace

extern "C" Q_DECL_EXPORT const quillet::app::WorkbookModule* quillet_workbook_module(int version)
{
    return version == quillet::app::kWorkbookModuleVersion ? &kModule : nullptr;
}
