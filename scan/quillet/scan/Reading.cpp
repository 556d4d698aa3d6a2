/*
 * Turns symbols read from files, or from one scanned page, into reports by feeding each symbol to
 * a shared StatementCollector. Outcomes are sorted into sections taken, sections met again, and
 * problems by page. collectScannedPage wraps one page as a one-page file, so both paths go through
 * collectSymbols. readFilesInto reads paths in order under one deadline and stop flag, reporting
 * each file through a callback.
 */
#include "quillet/scan/Reading.h"

#include "quillet/scan/ScanMessages.h"

#include <algorithm>

namespace quillet::scan {

ReadReport collectSymbols(StatementCollector& collector, const FileSymbols& read)
{
    ReadReport report;
    report.error = read.error;
    report.notes = read.notes;
    report.pages = read.pages;
    report.symbols = int(read.symbols.size());
    report.unread = read.unread;
    report.stopped = read.stopped;
    for (const FileSymbol& found : read.symbols) {
        const FoundSymbol& symbol = found.symbol;
        const ScanOutcome outcome
            = collector.add(symbol.bytes, { symbol.sequenceIndex, symbol.sequenceCount, symbol.sequenceId });
        // A taken or repeated outcome without a section falls through to the last branch, and
        // becomes a problem only if it is not accepted().
        if (outcome.verdict == ScanVerdict::Taken && outcome.section)
            report.taken.append(*outcome.section);
        else if (outcome.verdict == ScanVerdict::Duplicate && outcome.section
            && !report.again.contains(*outcome.section))
            report.again.append(*outcome.section);
        else if (!outcome.accepted())
            report.problems.append(
                QStringLiteral("страница %1: %2").arg(found.page).arg(outcomeText(outcome, collector)));
    }
    // A section taken from this file and met again in it was not read before.
    report.again.removeIf([&](Section section) { return report.taken.contains(section); });
    std::sort(report.taken.begin(), report.taken.end());
    std::sort(report.again.begin(), report.again.end());
    report.problems += unreadPlacesText(read);
    return report;
}

ReadReport collectScannedPage(
    StatementCollector& collector, int page, const PageSymbols& found, const QSize& pageSize)
{
    FileSymbols read;
    read.pages = 1;
    read.unread = found.unread;
    for (const FoundSymbol& symbol : found.symbols)
        read.symbols.push_back({ page, symbol });
    for (const QRect& place : found.unreadPlaces)
        read.unreadPlaces.push_back({ page, place, pageSize });
    return collectSymbols(collector, read);
}

int readFilesInto(StatementCollector& collector, const QStringList& paths,
    const std::function<void(int file, const ReadReport& report)>& onFile, const FilesProgress& progress,
    const PageLimits& limits)
{
    // The deadline is made once, so time spent on earlier files shortens what later files get.
    const QDeadlineTimer runDeadline(limits.runMilliseconds);
    int file = 0;
    for (; file < int(paths.size()); ++file) {
        // The stop flag is checked before each file, so the returned count is the number of files
        // begun, which is below paths.size() once stopped.
        if (progress.stop != nullptr && progress.stop->load(std::memory_order_relaxed))
            break;
        ReadProgress pages;
        pages.stop = progress.stop;
        pages.runDeadline = runDeadline;
        if (progress.onPage)
            pages.onPage = [&, file](int page, int pageCount) { progress.onPage(file, page, pageCount); };
        const ReadReport report = collectSymbols(collector, readFileSymbols(paths[file], limits, {}, pages));
        if (onFile)
            onFile(file, report);
    }
    return file;
}

} // namespace quillet::scan
