#pragma once

#include "quillet/Files.h"
#include "quillet/scan/SymbolFinder.h"

#include <QImage>
#include <QString>
#include <QStringList>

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

struct PagesResult {
    QString error;     // the file could not be read at all, for the user; empty otherwise
    QStringList notes; // pages reduced to the pixel limit, pages beyond the page limit
    int pages = 0;     // pages read
};

// Scanned images (PNG, JPEG, TIFF with all its pages, BMP, whatever Qt reads) and PDF files
// (every page rasterised): calls `visit` with each page in turn, numbered from 1, so that only
// one page is held at a time.
PagesResult readPages(const QString& path, const std::function<void(int page, const QImage&)>& visit,
                      const PageLimits& limits = {});

// The symbols of every page of a file, page after page, each top to bottom.
struct FileSymbol {
    int page = 0;
    FoundSymbol symbol;
};
// A place on a page where a symbol stands that could not be read.
struct UnreadPlace {
    int page = 0;
    QRect place;   // in the page's pixels
    QSize pageSize;
};
struct FileSymbols {
    QString error;
    QStringList notes;
    int pages = 0;
    std::vector<FileSymbol> symbols;
    int unread = 0; // places on the pages that look like symbols but could not be read
    std::vector<UnreadPlace> unreadPlaces;
};
FileSymbols readFileSymbols(const QString& path, const PageLimits& limits = {}, const FindOptions& options = {});

// The open-file dialog's filter for what readPages takes.
QString scannedFileFilter();

} // namespace quillet::scan
