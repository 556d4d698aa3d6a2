// Every page of a printed statement scanned as offices and phones scan it, read by zxing-cpp alone
// and by the reading library in the same run: per page and condition the symbols each read (and
// whether each is byte for byte the printed section) and the time each took.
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

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPdfDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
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
        { "turned 90°", { .degrees = 90 } },
        { "turned 270°", { .degrees = 270 } },
        { "turned 4°", { .degrees = 4 } },
        { "200 dpi turned 2°", { .dotsPerInch = 200, .degrees = 2 } },
        { "blur 0.9", { .blurSigma = 0.9 } },
        { "blur 1.0", { .blurSigma = 1.0 } },
        { "blur 1.5", { .blurSigma = 1.5 } },
        { "200 dpi blur 1.0", { .dotsPerInch = 200, .blurSigma = 1.0 } },
        { "salt-and-pepper 3 %", { .saltPepper = 0.03 } },
        { "salt-and-pepper 6 %", { .saltPepper = 0.06 } },
        { "noise sigma 60", { .noiseSigma = 60 } },
        { "faint ink 180/200", { .ink = 180, .paper = 200 } },
        { "uneven light", { .shadow = 150 } },
        { "JPEG 10", { .jpegQuality = 10 } },
        { "perspective 10 %", { .perspective = 0.10 } },
        { "crease 8 px", { .creaseShift = 8 } },
        { "office scan 200 dpi",
            { .dotsPerInch = 200, .degrees = 0.7, .blurSigma = 0.7, .noiseSigma = 8, .jpegQuality = 75 } },
        { "phone photo",
            { .degrees = 1.5,
                .blurSigma = 1.0,
                .noiseSigma = 10,
                .shadow = 60,
                .perspective = 0.04,
                .jpegQuality = 70 } },
    };
    return list;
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

// zxing-cpp as an application would call it: every rotation tried, no help from the reader.
int zxingDefaults(const QImage& grey)
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    const ZXing::Results results
        = ZXing::ReadBarcodes(ZXing::ImageView(grey.constBits(), grey.width(), grey.height(),
                                  ZXing::ImageFormat::Lum, int(grey.bytesPerLine())),
            hints);
    return int(
        std::count_if(results.begin(), results.end(), [](const ZXing::Result& r) { return r.isValid(); }));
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
    std::printf("%-24s %5s | %13s %9s | %13s %9s | %13s %9s %7s\n", "condition", "page", "zxing rotating",
        "ms", "zxing as ours", "ms", "reader", "ms", "retries");
    std::vector<int> printed;
    for (int p = 0; p < pageCount; ++p)
        printed.push_back(int(
            scan::decodeWholePage(testing::degradedScan(testing::renderPdfPage(pdf, p, 300), 2, {})).size()));
    for (const Condition& condition : conditions()) {
        if (!only.isEmpty() && !QString::fromUtf8(condition.name).contains(only))
            continue;
        const int dpi = condition.degradation.dotsPerInch;
        if (!rendered.count(dpi))
            for (int p = 0; p < pageCount; ++p)
                rendered[dpi].push_back(testing::renderPdfPage(pdf, p, dpi));
        Tally zxingTotal, readerTotal, defaultsTotal;
        int symbols = 0;
        int retries = 0;
        for (int p = 0; p < pageCount; ++p) {
            const QImage& fine = rendered[dpi][size_t(p)];
            Degradation degradation = condition.degradation;
            degradation.seed = unsigned(p + 1);
            const QImage page = testing::degradedScan(fine, 2, degradation);
            symbols += printed[size_t(p)];
            QElapsedTimer timer;
            timer.start();
            const int rotating = zxingDefaults(page);
            const double rotatingMs = double(timer.nsecsElapsed()) / 1e6;
            defaultsTotal.read += rotating;
            defaultsTotal.ms += rotatingMs;
            timer.restart();
            const std::vector<scan::FoundSymbol> alone = scan::decodeWholePage(page);
            const Tally z = tally(alone, key, lines, double(timer.nsecsElapsed()) / 1e6);
            timer.restart();
            const scan::PageSymbols found = scan::findSymbols(page);
            const Tally r = tally(found.symbols, key, lines, double(timer.nsecsElapsed()) / 1e6);
            retries += found.retries;
            if (perPage)
                std::printf("%-24s %5d | %13d %9.0f | %13d %9.0f | %13d %9.0f %7d\n", condition.name, p + 1,
                    rotating, rotatingMs, z.read, z.ms, r.read, r.ms, found.retries);
            zxingTotal.read += z.read;
            zxingTotal.wrong += z.wrong;
            zxingTotal.ms += z.ms;
            readerTotal.read += r.read;
            readerTotal.wrong += r.wrong;
            readerTotal.ms += r.ms;
        }
        std::printf("%-24s %5s | %6d of %-3d %9.0f | %6d of %-3d %9.0f | %6d of %-3d %9.0f %7d%s\n",
            condition.name, "all", defaultsTotal.read, symbols, defaultsTotal.ms, zxingTotal.read, symbols,
            zxingTotal.ms, readerTotal.read, symbols, readerTotal.ms, retries,
            zxingTotal.wrong + readerTotal.wrong > 0 ? "  WRONG BYTES" : "");
        std::fflush(stdout);
    }
    return 0;
}
