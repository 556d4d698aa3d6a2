// Pages per second from a scanner through to unsealed sections, against the same pages read from
// files, in the same run: the pages of a printed statement at 300 dpi, as PGM files, read
//   - from disk: readFileSymbols on each file;
//   - from SANE's pnm device serving each file as a scanned page: scanPages, then findSymbols;
// each symbol unsealed and gathered into its statement. The pnm device gives one page each time it
// is opened, where a feeder gives the whole stack: "scanner, one at a time" opens it for each page
// and reads the page after it is scanned; "scanner, as a feeder" scans the next page on a thread
// of its own while the page before is read, as scanPages does with a feeder. The rounds
// alternate between the ways, and the median round of each counts; "scanning alone" scans without
// reading. The exit status is 1 when the feeder way costs more than 10 % over the files. The
// feeder way can only hide the scanning behind the reading when a core is free for it.
//   QT_QPA_PLATFORM=offscreen build/bench/scanner/bench_scanner [ROUNDS]

#include "SampleDeclarations.h"
#include "ScanFixtures.h"

#include "quillet/scan/Collector.h"
#include "quillet/scan/ScannedFiles.h"
#include "quillet/scan/Scanner.h"
#include "quillet/scan/SymbolFinder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

using namespace quillet;

namespace {

// Reads every page one way; the number of sections read (the same both ways, else the run is void).
using Reader = int (*)(const QStringList& pages);

int sectionsRead(const scan::StatementCollector& collector)
{
    int sections = 0;
    for (const scan::CollectedStatement& statement : collector.statements())
        sections += int(statement.found().size());
    return sections;
}

int fromFiles(const QStringList& pages)
{
    scan::StatementCollector collector(testing::developmentKey(), scan::StatementCollector::Declarants::Many);
    for (const QString& page : pages)
        for (const scan::FileSymbol& found : scan::readFileSymbols(page).symbols)
            collector.add(found.symbol.bytes);
    return sectionsRead(collector);
}

int fromScanner(const QStringList& pages)
{
    scan::StatementCollector collector(testing::developmentKey(), scan::StatementCollector::Declarants::Many);
    for (const QString& page : pages) {
        scan::ScanRequest request;
        request.device = QStringLiteral("pnm:0");
        request.options = { { QStringLiteral("filename"), page } };
        const scan::ScanPagesResult result = scan::scanPages(request, [&](int, const QImage& image) {
            for (const scan::FoundSymbol& symbol : scan::findSymbols(image).symbols)
                collector.add(symbol.bytes);
        });
        if (!result.error.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(result.error));
    }
    return sectionsRead(collector);
}

// The scanning alone, nothing read: what the scanner path adds at most.
int scanOnly(const QStringList& pages)
{
    for (const QString& page : pages) {
        scan::ScanRequest request;
        request.device = QStringLiteral("pnm:0");
        request.options = { { QStringLiteral("filename"), page } };
        scan::scanPages(request, [](int, const QImage&) {});
    }
    return -1;
}

// The pnm device as a feeder: a thread scans page after page (holding at most one page that
// waits) while this thread reads them.
int fromScannerAsFeeder(const QStringList& pages)
{
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::optional<QImage>> scanned; // an empty optional ends the stack
    std::thread scanner([&] {
        for (const QString& page : pages) {
            scan::ScanRequest request;
            request.device = QStringLiteral("pnm:0");
            request.options = { { QStringLiteral("filename"), page } };
            const scan::ScanPagesResult result = scan::scanPages(request, [&](int, const QImage& image) {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return scanned.empty(); });
                scanned.push_back(image);
                changed.notify_all();
            });
            if (!result.error.isEmpty())
                std::fprintf(stderr, "%s\n", qPrintable(result.error));
        }
        const std::lock_guard lock(mutex);
        scanned.push_back(std::nullopt);
        changed.notify_all();
    });
    scan::StatementCollector collector(testing::developmentKey(), scan::StatementCollector::Declarants::Many);
    for (;;) {
        std::optional<QImage> image;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return !scanned.empty(); });
            image = std::move(scanned.front());
            scanned.pop_front();
            changed.notify_all();
        }
        if (!image)
            break;
        for (const scan::FoundSymbol& symbol : scan::findSymbols(*image).symbols)
            collector.add(symbol.bytes);
    }
    scanner.join();
    return sectionsRead(collector);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    QFile conf(dir.filePath(QStringLiteral("dll.conf")));
    if (!conf.open(QIODevice::WriteOnly) || conf.write("pnm\n") != 4)
        return 2;
    conf.close();
    qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir.path()));

    const QString pdf = dir.filePath(QStringLiteral("statement.pdf"));
    if (!testing::printToPdf(testing::fullDeclaration(), pdf))
        return 2;
    QStringList pages;
    for (const QImage& image : testing::scanPdf(pdf, { 300, 0, 8, 1 })) {
        pages.append(dir.filePath(QStringLiteral("page%1.pgm").arg(pages.size() + 1)));
        if (!image.convertToFormat(QImage::Format_Grayscale8).save(pages.last(), "PGM"))
            return 2;
    }

    struct Way {
        const char* name;
        Reader read;
        std::vector<double> seconds;
        int sections = 0;
    };
    Way ways[] = { { "files", fromFiles, {}, 0 }, { "scanner, one at a time", fromScanner, {}, 0 },
        { "scanner, as a feeder", fromScannerAsFeeder, {}, 0 }, { "scanning alone", scanOnly, {}, 0 } };
    for (int round = 0; round < rounds; ++round)
        for (Way& way : ways) {
            QElapsedTimer timer;
            timer.start();
            way.sections = way.read(pages);
            way.seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
        }
    std::printf("%lld pages of 300 dpi grey, %d rounds (median)\n", qlonglong(pages.size()), rounds);
    const double fileSeconds = median(ways[0].seconds);
    bool same = ways[0].sections > 0;
    double feederOverhead = 0;
    for (const Way& way : ways) {
        const double seconds = median(way.seconds);
        const double overhead = (seconds / fileSeconds - 1) * 100;
        if (way.sections < 0) {
            std::printf("%-24s %6.2f pages/s\n", way.name, double(pages.size()) / seconds);
            continue;
        }
        std::printf("%-24s %6.2f pages/s  %+6.1f %%  (%d sections)\n", way.name,
            double(pages.size()) / seconds, overhead, way.sections);
        same = same && way.sections == ways[0].sections;
        feederOverhead = overhead;
    }
    if (!same) {
        std::printf("the ways read different sections\n");
        return 1;
    }
    return feederOverhead > 10 ? 1 : 0;
}
