#pragma once

#include "quillet/scan/Collector.h"
#include "quillet/scan/ScannedFiles.h"
#include "quillet/scan/SymbolFinder.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Reading printed statements back, from the pages to the collector: what the scan dialog and
// quillet-cli read both do, in the same words.

namespace quillet::scan {

// What became of one file, or of one page from the scanner, once its symbols went to the
// collector.
struct ReadReport {
    QString error; // the file could not be read at all
    QStringList notes; // pages made smaller, pages past the limit, pages over their time
    int pages = 0; // pages read
    int symbols = 0; // symbols found on them
    int unread = 0; // places where a symbol stands and could not be read
    bool stopped = false; // the reading was stopped before the last page
    QList<Section> taken; // sections read from it, in section order
    QList<Section> again; // sections it holds that were read before it, in section order
    // What went wrong, one line each, by page: a symbol not taken ("страница 2: Штрих-код не
    // принят: …") and the places not read ("страница 3: 1 штрих-код не прочитан (внизу
    // страницы); отсканируйте страницу заново с разрешением 300 точек на дюйм.").
    QStringList problems;

    bool good() const { return error.isEmpty() && problems.isEmpty(); }
};

// Gives every symbol read from a file to the collector, page by page.
ReadReport collectSymbols(StatementCollector& collector, const FileSymbols& read);

// The same for page `page` of a scan straight from the scanner.
ReadReport collectScannedPage(
    StatementCollector& collector, int page, const PageSymbols& found, const QSize& pageSize);

struct FilesProgress {
    // Before each page of each file: the file's index in the list, from 0, the page from 1 and
    // the pages the file holds.
    std::function<void(int file, int page, int pageCount)> onPage;
    // Looked at between pages, from whatever thread: once set, nothing more is read.
    const std::atomic<bool>* stop = nullptr;
};

// Reads the files one after another, each in the page reader (readFileSymbols) within the
// budgets of `limits`, all of them within its run budget, and gives their symbols to the
// collector; `onFile` is told of each file as soon as it is read, with its index (a file not
// started for want of time, too, with the reason). Returns how many files were told (fewer than
// given when stopped).
int readFilesInto(StatementCollector& collector, const QStringList& paths,
    const std::function<void(int file, const ReadReport& report)>& onFile, const FilesProgress& progress = {},
    const PageLimits& limits = {});

} // namespace quillet::scan
