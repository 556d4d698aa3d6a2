// The scan dialog's text path: what a keyboard-wedge scanner (or a paste) puts into the scan
// field, taken at Enter, under either keyboard layout. Whatever the text, the dialog answers
// with a message and keeps only sections that carry a declarant.
#include "quillet/scan/ScanDialog.h"

#include <QApplication>
#include <QLabel>

#include <cstdint>
#include <cstdlib>

#include "LsanSuppressions.h"

using namespace quillet::scan;

namespace {
ScanDialog* scanDialog = nullptr;
}

// tests/fuzz/lsan.supp, built in (see CMakeLists.txt).
extern "C" const char* __lsan_default_suppressions()
{
    return QUILLET_LSAN_SUPPRESSIONS;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    const quillet::Result<PrivateKey> key
        = readPrivateKey(QStringLiteral(QUILLET_DEV_KEYS "/dev-private.key"));
    if (!key.ok())
        std::abort();
    scanDialog = new ScanDialog(key.value());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The scanner types characters: as UTF-8 text, so that the Cyrillic keys of the Russian
    // layout are reached too.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    scanDialog->scanField->setText(text);
    scanDialog->takeScan();
    if (!scanDialog->scanField->text().isEmpty() || scanDialog->reportLabel->text().isEmpty())
        std::abort();
    // One dialog for the run, as one dialog takes a whole statement: a complete one starts anew.
    if (scanDialog->complete()) {
        const quillet::Result<PrivateKey> key
            = readPrivateKey(QStringLiteral(QUILLET_DEV_KEYS "/dev-private.key"));
        delete scanDialog;
        scanDialog = new ScanDialog(key.value());
    }
    return 0;
}
