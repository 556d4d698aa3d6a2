#pragma once

#include "quillet/Files.h"
#include "quillet/scan/SymbolFinder.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

namespace quillet::scan {

struct PageLimits {
    // No page is rasterised or decoded larger than this: an A4 page at 600 dpi is 35 million
    // pixels; a larger page (a hostile file, a poster) is read scaled down to fit.
    qint64 maxPixels = 40'000'000;
    // PDF pages are rasterised at this resolution (then limited as above).
    int pdfDotsPerInch = 300;
    // More pages than this in one file are not read.
    int maxPages = 500;
    // A larger file is not read at all.
    qint64 maxFileBytes = kScannedFileLimit;
};

// Following a long read and ending it early. Both parts are optional.
struct ReadProgress {
    // Called before each page is read, with its number (from 1) and the number of pages the
    // file holds (as far as they will be read).
    std::function<void(int page, int pageCount)> onPage;
    // Looked at between pages, from whatever thread: once set, no further page is read, and
    // what was read so far is kept and returned.
    const std::atomic<bool>* stop = nullptr;

    bool stopRequested() const { return stop != nullptr && stop->load(std::memory_order_relaxed); }
};

struct PagesResult {
    QString error;     // the file could not be read at all, for the user; empty otherwise
    QStringList notes; // pages reduced to the pixel limit, pages beyond the page limit
    int pages = 0;     // pages read
    bool stopped = false; // the reading was stopped before the last page
};

// Scanned images (PNG, JPEG, TIFF with all its pages, BMP, whatever Qt reads) and PDF files
// (every page rasterised): calls `visit` with each page in turn, numbered from 1, so that only
// one page is held at a time.
PagesResult readPages(const QString& path, const std::function<void(int page, const QImage&)>& visit,
                      const PageLimits& limits = {}, const ReadProgress& progress = {});

// The symbols of every page of a file, page after page, each top to bottom.
struct FileSymbol {
    int page = 0;
    FoundSymbol symbol;
};
struct FileSymbols {
    QString error;
    QStringList notes;
    int pages = 0;
    std::vector<FileSymbol> symbols;
    int unread = 0; // places on the pages that look like symbols but could not be read
    bool stopped = false; // stopped before the last page: the symbols are those of the pages read
};
FileSymbols readFileSymbols(const QString& path, const PageLimits& limits = {}, const FindOptions& options = {},
                            const ReadProgress& progress = {});

// The open-file dialog's filter for what readPages takes.
QString scannedFileFilter();

} // namespace quillet::scan
