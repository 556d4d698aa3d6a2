// Reading a scanned page: an image's bytes (PNG, JPEG, TIFF, BMP, PDF, whatever the readers take)
// to the symbols on it, as the page reader does in its child process. The pixel and page limits
// are small so that every input is read quickly; the reading must end, within those limits, on
// whatever the bytes are.
#include "quillet/scan/ScannedFiles.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {
QTemporaryDir* folder = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillet::scan;
    const QString path = folder->filePath(QStringLiteral("page"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    PageLimits limits;
    limits.maxPixels = 2'000'000;
    limits.pdfDotsPerInch = 72;
    limits.maxPages = 3;
    FindOptions options;
    options.maxRetries = 4;
    const FileSymbols read = readFileSymbolsHere(path, limits, options);
    if (read.pages > limits.maxPages || read.unread < 0)
        std::abort();
    for (const FileSymbol& symbol : read.symbols)
        if (symbol.page < 1 || symbol.page > limits.maxPages)
            std::abort();
    return 0;
}
