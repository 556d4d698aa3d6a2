// Every page of a printed statement scanned as offices and phones scan it, read by zxing-cpp alone
// and by the reading library in the same run: per page and condition the symbols each read (and
// whether each is byte for byte the printed section) and the CPU time each took. The last
// condition is not our print: the sections as libzint draws them (rows three modules high), two
// to a page, turned.
// Each run prints the statement afresh, and its symbols differ from run to run (sealing pads each
// block at random): --save keeps the one printed, and --pdf reads a statement printed before
// instead, so that two builds can be given the same symbols.
//   QT_QPA_PLATFORM=offscreen build/bench/scan/bench_scan_pages [--pages] [--save OUT.pdf]
//       [--pdf PRINTED.pdf] [condition name part]

#include "SampleDeclarations.h"
#include "ScanFixtures.h"

#include "quillet/Cp1251.h"
#include "quillet/scan/SymbolFinder.h"
#include "quillet/scan/Unseal.h"

#include <ZXing/ReadBarcode.h>
#include <zint.h>

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>

using namespace quillet;
using testing::Degradation;

namespace {

struct Condition {
    const char* name;
    Degradation degradation;
};

const std::vector<Condition>& conditions()
{
    static const std::vector<Condition> list {
        { "clean 300 dpi", {} },
        { "clean 200 dpi", { .dotsPerInch = 200 } },
        { "clean 150 dpi", { .dotsPerInch = 150 } },
        { "turned 90°", { .degrees = 90 } },
        { "turned 270°", { .degrees = 270 } },
        { "turned 4°", { .degrees = 4 } },
        { "200 dpi turned 1°", { .dotsPerInch = 200, .degrees = 1 } },
        { "200 dpi turned 2°", { .dotsPerInch = 200, .degrees = 2 } },
        { "200 dpi turned 3°", { .dotsPerInch = 200, .degrees = -3 } },
        { "office scan 200 dpi",
            { .dotsPerInch = 200, .degrees = 0.7, .blurSigma = 0.7, .noiseSigma = 8, .jpegQuality = 75 } },
        { "fax 1-bit 200 dpi", { .dotsPerInch = 200, .degrees = 0.5, .noiseSigma = 12, .bilevel = true } },
        { "blur 1.0", { .blurSigma = 1.0 } },
        { "blur 1.5", { .blurSigma = 1.5 } },
        { "blur 2.0", { .blurSigma = 2.0 } },
        { "200 dpi blur 1.0", { .dotsPerInch = 200, .blurSigma = 1.0 } },
        { "salt-and-pepper 3 %", { .saltPepper = 0.03 } },
        { "salt-and-pepper 6 %", { .saltPepper = 0.06 } },
        { "noise sigma 60", { .noiseSigma = 60 } },
        { "faint ink 180/200", { .ink = 180, .paper = 200 } },
        { "uneven light", { .shadow = 150 } },
        { "JPEG 10", { .jpegQuality = 10 } },
        { "perspective 10 %", { .perspective = 0.10 } },
        { "fold, lower half 8 px", { .creaseShift = 8 } },
        { "phone photo, mild",
            { .degrees = 1.5,
                .blurSigma = 1.0,
                .noiseSigma = 10,
                .shadow = 60,
                .perspective = 0.04,
                .jpegQuality = 70 } },
        { "phone photo, steep",
            { .degrees = -2.5,
                .blurSigma = 1.2,
                .noiseSigma = 12,
                .shadow = 110,
                .perspective = 0.12,
                .jpegQuality = 60 } },
        { "zint rows 3 high, 1.4°", { .degrees = 1.4, .noiseSigma = 8 } },
    };
    return list;
}

constexpr const char* kZintCondition = "zint rows 3 high, 1.4°";

// Sealed section texts drawn by libzint as another program would print them (its own choice of
// compaction, columns and level; rows three modules high), two to a page, rendered at twice
// 300 dpi: a module of 0.17 mm.
std::vector<QImage> zintPages(const QStringList& sectionLines)
{
    constexpr int kModule = 4, kQuiet = 60;
    std::vector<QImage> pages;
    for (qsizetype first = 0; first < sectionLines.size(); first += 2) {
        QImage page(2 * 2480, 2 * 3508, QImage::Format_Grayscale8);
        page.fill(255);
        int top = 2 * 300;
        for (qsizetype i = first; i < std::min(first + 2, sectionLines.size()); ++i) {
            const QByteArray text = testing::sealLine(sectionLines[i]);
            zint_symbol* z = ZBarcode_Create();
            z->symbology = BARCODE_PDF417;
            if (ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(text.constData()), int(text.size()))
                == 0) {
                for (int r = 0; r < z->rows; ++r)
                    for (int m = 0; m < z->width; ++m)
                        if (z->encoded_data[r][m / 8] >> (m % 8) & 1)
                            for (int y = top + r * 3 * kModule; y < top + (r + 1) * 3 * kModule; ++y)
                                std::fill_n(page.scanLine(y) + 2 * 300 + m * kModule, kModule, uchar(0));
                top += z->rows * 3 * kModule + 10 * kQuiet;
            }
            ZBarcode_Delete(z);
        }
        pages.push_back(page);
    }
    return pages;
}

// CPU time of this process, in milliseconds (zxing-cpp's threads included).
double cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Tally {
    int read = 0;
    int wrong = 0; // read, but not byte for byte a printed section
    double ms = 0;
};

Tally tally(const std::vector<scan::FoundSymbol>& symbols, const scan::PrivateKey& key,
    const QList<QByteArray>& lines, double ms)
{
    Tally t;
    t.ms = ms;
    for (const scan::FoundSymbol& symbol : symbols) {
        const quillet::Result<QByteArray, scan::SymbolFailure> line = scan::unsealLine(symbol.bytes, key);
        if (!line.ok())
            continue;
        if (lines.contains(line.value()))
            ++t.read;
        else
            ++t.wrong;
    }
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    bool perPage = false;
    QString only;
    QString save;
    QString givenPdf;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QStringLiteral("--pages"))
            perPage = true;
        else if (arg == QStringLiteral("--save") && i + 1 < argc)
            save = QString::fromLocal8Bit(argv[++i]);
        else if (arg == QStringLiteral("--pdf") && i + 1 < argc)
            givenPdf = QString::fromLocal8Bit(argv[++i]);
        else
            only = arg;
    }
    QTemporaryDir dir;
    const QString pdf = givenPdf.isEmpty() ? dir.filePath(QStringLiteral("statement.pdf")) : givenPdf;
    const Declaration declaration = testing::fullDeclaration();
    if (givenPdf.isEmpty() && !testing::printToPdf(declaration, pdf)) {
        std::fprintf(stderr, "cannot print the statement\n");
        return 1;
    }
    if (!save.isEmpty() && (QFile::exists(save) || !QFile::copy(pdf, save))) {
        std::fprintf(stderr, "cannot save the printed statement as %s\n", qPrintable(save));
        return 1;
    }
    QList<QByteArray> lines;
    for (const QString& line : testing::sectionLines(declaration))
        lines.append(toCp1251(line));
    const scan::PrivateKey key = testing::developmentKey();
    QPdfDocument document;
    document.load(pdf);
    const int pageCount = document.pageCount();
    document.close();

    std::map<int, std::vector<QImage>> rendered; // by resolution, every page
    std::printf("%-24s %5s | %9s %11s | %9s %11s | %7s\n", "condition", "page", "zxing", "cpu ms/page",
        "reader", "cpu ms/page", "retries");
    std::vector<int> printed;
    for (int p = 0; p < pageCount; ++p)
        printed.push_back(int(
            scan::decodeWholePage(testing::degradedScan(testing::renderPdfPage(pdf, p, 300), 2, {})).size()));
    const QStringList sections = testing::sectionLines(declaration);
    const std::vector<QImage> zint = zintPages(sections);
    // The reader checks what it reads as the office does: the sealed text must unseal.
    scan::FindOptions options;
    options.accept = [&](const QByteArray& bytes) { return scan::unsealLine(bytes, key).ok(); };
    for (const Condition& condition : conditions()) {
        if (!only.isEmpty() && !QString::fromUtf8(condition.name).contains(only))
            continue;
        const bool ofZint = std::strcmp(condition.name, kZintCondition) == 0;
        const int dpi = condition.degradation.dotsPerInch;
        if (!ofZint && !rendered.count(dpi))
            for (int p = 0; p < pageCount; ++p)
                rendered[dpi].push_back(testing::renderPdfPage(pdf, p, dpi));
        const std::vector<QImage>& fines = ofZint ? zint : rendered[dpi];
        Tally zxingTotal, readerTotal;
        int symbols = 0;
        int retries = 0;
        int below = 0; // pages where the reader read fewer than zxing-cpp alone
        for (size_t p = 0; p < fines.size(); ++p) {
            Degradation degradation = condition.degradation;
            degradation.seed = unsigned(p + 1);
            const QImage page = testing::degradedScan(fines[p], 2, degradation);
            const int expected
                = ofZint ? int(std::min<qsizetype>(2, sections.size() - 2 * qsizetype(p))) : printed[p];
            symbols += expected;
            double before = cpuMs();
            const std::vector<scan::FoundSymbol> alone = scan::decodeWholePage(page);
            const Tally z = tally(alone, key, lines, cpuMs() - before);
            before = cpuMs();
            const scan::PageSymbols found = scan::findSymbols(page, options);
            const Tally r = tally(found.symbols, key, lines, cpuMs() - before);
            retries += found.retries;
            below += r.read < z.read ? 1 : 0;
            if (perPage)
                std::printf("%-24s %5zu | %9d %11.0f | %9d %11.0f | %7d\n", condition.name, p + 1, z.read,
                    z.ms, r.read, r.ms, found.retries);
            zxingTotal.read += z.read;
            zxingTotal.wrong += z.wrong;
            zxingTotal.ms += z.ms;
            readerTotal.read += r.read;
            readerTotal.wrong += r.wrong;
            readerTotal.ms += r.ms;
        }
        const double pages = double(std::max<size_t>(1, fines.size()));
        std::printf("%-24s %5s | %3d of %-3d %11.0f | %3d of %-3d %11.0f | %7d%s%s\n", condition.name, "all",
            zxingTotal.read, symbols, zxingTotal.ms / pages, readerTotal.read, symbols,
            readerTotal.ms / pages, retries, zxingTotal.wrong + readerTotal.wrong > 0 ? "  WRONG BYTES" : "",
            below > 0 ? "  BELOW ZXING" : "");
        std::fflush(stdout);
    }
    return 0;
}
