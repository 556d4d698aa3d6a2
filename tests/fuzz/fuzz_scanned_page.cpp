// Reading a scanned page: an image's bytes (PNG, JPEG, TIFF, BMP, PDF, whatever the readers take)
// to the symbols on it, as the page reader does in its child process (a PDF file's page tree
// walked first, as there). The pixel and page limits are small so that every input is read
// quickly; the reading must end, within those limits and the reader's memory cap, on whatever
// the bytes are.
#include "quillet/scan/PdfPageTree.h"
#include "quillet/scan/ScannedFiles.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include "LsanSuppressions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

QTemporaryDir* folder = nullptr;

// The page reader runs under an address-space limit (servePageReader): an allocation past it
// fails, and the decoder refuses the file. AddressSanitizer reserves far more address space than
// that for itself, so here the same cap is its allocator's: an allocation larger than the cap,
// or one made while the process holds more than the cap, returns null.
constexpr quillet::scan::PageLimits kReader {};
constexpr qint64 kMemoryMegabytes = kReader.memoryBytes / (1024 * 1024);

constexpr std::array<char, 128> kAsanOptions = [] {
    std::array<char, 128> text {};
    std::size_t at = 0;
    const auto put = [&](std::string_view words) {
        for (const char c : words)
            text[at++] = c;
    };
    const auto number = [&](qint64 v) {
        char digits[20] {};
        int count = 0;
        for (; v > 0; v /= 10)
            digits[count++] = char('0' + v % 10);
        while (count > 0)
            text[at++] = digits[--count];
    };
    put("allocator_may_return_null=1:max_allocation_size_mb=");
    number(kMemoryMegabytes);
    put(":soft_rss_limit_mb=");
    number(kMemoryMegabytes);
    return text;
}();

} // namespace

extern "C" const char* __asan_default_options()
{
    return kAsanOptions.data();
}

// tests/fuzz/lsan.supp, built in (see CMakeLists.txt): what Qt PDF's loader keeps.
extern "C" const char* __lsan_default_suppressions()
{
    return QUILLET_LSAN_SUPPRESSIONS;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // libFuzzer's own limits, unless given: an allocation up to the reader's cap and the memory
    // it leads to (with AddressSanitizer's shadow and quarantine beside it) are no finding, and
    // an input may take as long as the reader gives a page.
    static std::vector<std::string> added;
    static std::vector<char*> arguments(*argv, *argv + *argc);
    const auto given = [&](std::string_view flag) {
        return std::any_of(arguments.begin(), arguments.end(),
            [&](const char* a) { return std::string_view(a).starts_with(flag); });
    };
    for (const auto& [flag, value] : { std::pair { "-malloc_limit_mb=", kMemoryMegabytes },
             std::pair { "-rss_limit_mb=", kMemoryMegabytes + 2048 },
             std::pair { "-timeout=", qint64(kReader.pageMilliseconds / 1000) } })
        if (!given(flag))
            added.push_back(flag + std::to_string(value));
    for (std::string& flag : added)
        arguments.push_back(flag.data());
    arguments.push_back(nullptr);
    *argc = int(arguments.size()) - 1;
    *argv = arguments.data();

    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillet::scan;
    // A PDF file whose page tree the walk cannot follow is opened by the program only within the
    // page reader's budget for opening (PageLimits::countMilliseconds), which ends the reader
    // should the PDF library loop on it; nothing here can end the library, so such a file goes
    // no further than the walk. A file that the walk passes must read within the budgets.
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.startsWith("%PDF-")) {
        const quillet::Result<PdfPageTree> tree = walkPdfPageTree(bytes);
        if (tree.ok() && !tree.value().walked)
            return 0;
    }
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
