#pragma once

#include "quillet/Files.h"
#include "quillet/scan/SymbolFinder.h"

#include <QDeadlineTimer>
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
    // PDF pages are rasterised at this resolution (then limited as above). A module of the
    // symbols this program prints is 0.0078 in wide: about 2½ pixels at 328 dpi. At 300 dpi
    // (2⅓ pixels) zxing-cpp misjudges the widths of so many codewords that its slow search for
    // the nearest one takes most of the work, and reading a printed page takes half as long again.
    int pdfDotsPerInch = 328;
    // More pages than this in one file are not read.
    int maxPages = 500;
    // Reading starts at this page (from 1); the pages before it are passed over undecoded.
    int firstPage = 1;
    // A larger file is not read at all.
    qint64 maxFileBytes = kScannedFileLimit;
    // Scanned files come from anyone, and the libraries that decode them can be made to run
    // for ever or to take all memory: readFileSymbols reads them in a child process with these
    // budgets. A page that takes longer is reported by its number and the rest goes on; a file
    // that takes longer than its budget is read no further.
    int openMilliseconds = 60'000; // to start the reader and open the file
    // For the decoder to open a file found fit for it and count its pages. A PDF file's page tree
    // is walked before (see walkPdfPageTree): a tree that loops is refused at once. This budget
    // ends the rare tree that the walk cannot follow and the library loops on.
    int countMilliseconds = 10'000;
    int pageMilliseconds = 60'000;
    int fileMilliseconds = 20 * 60'000;
    // All the files of one reading together (readFilesInto): the files not read by then are
    // told as such.
    int runMilliseconds = 30 * 60'000;
    // The address space the child may take: a page at the pixel limit with its copies and the
    // decoders' own buffers fit well within it.
    qint64 memoryBytes = qint64(4) * 1024 * 1024 * 1024;
};

// Following a long read and ending it early. Every part is optional.
struct ReadProgress {
    // Called once the file is found fit for its decoder (a PDF file's page tree walked), before
    // the decoder opens it and counts its pages.
    std::function<void()> onOpen;
    // Called before each page is read, with its number (from 1) and the number of pages the
    // file holds (as far as they will be read).
    std::function<void(int page, int pageCount)> onPage;
    // Looked at between pages, from whatever thread: once set, no further page is read, and
    // what was read so far is kept and returned.
    const std::atomic<bool>* stop = nullptr;
    // When the reading of all files ends (PageLimits::runMilliseconds): readFileSymbols reads
    // no page past it.
    QDeadlineTimer runDeadline = QDeadlineTimer(QDeadlineTimer::Forever);

    bool stopRequested() const { return stop != nullptr && stop->load(std::memory_order_relaxed); }
};

struct PagesResult {
    QString error; // the file could not be read at all, for the user; empty otherwise
    QStringList notes; // pages reduced to the pixel limit, pages beyond the page limit
    int pages = 0; // pages read
    bool stopped = false; // the reading was stopped before the last page
};

// Scanned images (PNG, JPEG, TIFF with all its pages, BMP, whatever Qt reads) and PDF files
// (every page rasterised): calls `visit` with each page in turn, numbered from 1, in 8-bit grey
// with transparent parts white, so that only one page is held at a time. The pixels of a page
// serve the next one of its size unless the visitor keeps the image (it then keeps a copy).
PagesResult readPages(const QString& path, const std::function<void(int page, const QImage&)>& visit,
    const PageLimits& limits = {}, const ReadProgress& progress = {});

// The symbols of every page of a file, page after page, each top to bottom.
struct FileSymbol {
    int page = 0;
    FoundSymbol symbol;
};
// A place on a page where a symbol stands that could not be read.
struct UnreadPlace {
    int page = 0;
    QRect place; // in the page's pixels
    QSize pageSize;
};
struct FileSymbols {
    QString error;
    QStringList notes;
    int pages = 0;
    std::vector<FileSymbol> symbols;
    int unread = 0; // places on the pages that look like symbols but could not be read
    bool stopped = false; // stopped before the last page: the symbols are those of the pages read
    std::vector<UnreadPlace> unreadPlaces;
};
// Reads the file in a child process (the page reader, "quillet-pages", installed beside the
// program) within the budgets of `limits`; a page over its budget or one that ends the child
// (a memory limit, a crash inside a decoder) is noted by its number and the reading goes on with
// the next page. Nothing of the file is decoded in this process.
FileSymbols readFileSymbols(const QString& path, const PageLimits& limits = {},
    const FindOptions& options = {}, const ReadProgress& progress = {});
// The same in this process, without budgets: what the page reader runs.
FileSymbols readFileSymbolsHere(const QString& path, const PageLimits& limits = {},
    const FindOptions& options = {}, const ReadProgress& progress = {});

// The page reader's side: reads the file as readFileSymbolsHere does from page `firstPage` on
// and writes what it finds to `out` as it goes, page by page. Returns the exit status.
int servePageReader(const QStringList& arguments, int out);

// The open-file dialog's filter for what readPages takes.
QString scannedFileFilter();

} // namespace quillet::scan
