#include "quillet/scan/ScannedFiles.h"

#include "quillet/Files.h"
#include "quillet/scan/GreyImage.h"
#include "quillet/scan/PdfPageTree.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPdfDocument>
#include <QProcess>

#include <cerrno>
#include <cmath>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>

namespace quillet::scan {

namespace {

// The size that keeps `size` within `maxPixels`, same proportions.
QSize limitedSize(const QSizeF& size, qint64 maxPixels)
{
    const double pixels = size.width() * size.height();
    if (pixels <= double(maxPixels))
        return size.toSize();
    const double factor = std::sqrt(double(maxPixels) / pixels);
    return QSize(std::max(1, int(size.width() * factor)), std::max(1, int(size.height() * factor)));
}

QString reducedNote(const QString& path, int page, const QSize& from, const QSize& to, qint64 maxPixels)
{
    return QStringLiteral("%1, страница %2: изображение %3×%4 точек уменьшено до %5×%6 "
                          "(предел %7 млн точек на страницу).")
        .arg(QFileInfo(path).fileName())
        .arg(page)
        .arg(from.width())
        .arg(from.height())
        .arg(to.width())
        .arg(to.height())
        .arg(maxPixels / 1'000'000);
}

PagesResult readPdf(const QString& path, QFile& file, const std::function<void(int, const QImage&)>& visit,
    const PageLimits& limits, const ReadProgress& progress)
{
    PagesResult result;
    // The page tree is walked before the library sees the file: a tree that loops or nests
    // without end would keep the library busy until the budget ends the reader.
    {
        const qint64 size = file.size();
        uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
        const QByteArray read = mapped ? QByteArray() : file.readAll();
        const Result<PdfPageTree> tree
            = walkPdfPageTree(mapped ? QByteArrayView(reinterpret_cast<const char*>(mapped), qsizetype(size))
                                     : QByteArrayView(read));
        if (mapped)
            file.unmap(mapped);
        if (!tree.ok()) {
            result.error
                = QStringLiteral("Не удалось прочитать файл «%1»: %2.").arg(path, tree.error().message);
            return result;
        }
        if (!file.seek(0)) {
            result.error = QStringLiteral("Не удалось открыть файл PDF «%1».").arg(path);
            return result;
        }
    }
    if (progress.onOpen)
        progress.onOpen();
    QPdfDocument document;
    // A whole file at hand is loaded at once; a document still loading after that is one that
    // cannot be read.
    document.load(&file);
    if (document.status() != QPdfDocument::Status::Ready) {
        result.error = QStringLiteral("Не удалось открыть файл PDF «%1».").arg(path);
        return result;
    }
    const int pages = std::min(document.pageCount(), limits.maxPages);
    if (document.pageCount() > limits.maxPages)
        result.notes.append(QStringLiteral("%1: прочитаны первые %2 страниц из %3.")
                                .arg(QFileInfo(path).fileName())
                                .arg(limits.maxPages)
                                .arg(document.pageCount()));
    QImage grey;
    for (int i = std::max(0, limits.firstPage - 1); i < pages; ++i) {
        if (progress.stopRequested()) {
            result.stopped = true;
            break;
        }
        if (progress.onPage)
            progress.onPage(i + 1, pages);
        const QSizeF points = document.pagePointSize(i);
        const QSizeF wanted = points * (limits.pdfDotsPerInch / 72.0);
        const QSize size = limitedSize(wanted, limits.maxPixels);
        if (size != wanted.toSize())
            result.notes.append(reducedNote(path, i + 1, wanted.toSize(), size, limits.maxPixels));
        if (size.isEmpty())
            continue;
        QPdfDocumentRenderOptions options;
        // Text and lines are drawn unsmoothed: ink and paper, as a printer puts them, and nothing
        // between. No symbol needs the smoothing, whose grey edges take a page for a scan (see
        // findSymbols), and smoothing text is a tenth of rendering a printed page. Images (the
        // pages of a scan saved as PDF) are scaled smoothly as before.
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Grayscale
            | QPdfDocumentRenderOptions::RenderFlag::TextAliased
            | QPdfDocumentRenderOptions::RenderFlag::PathAliased);
        QImage rendered = document.render(i, size, options);
        if (rendered.isNull())
            continue;
        // Transparent parts of the page (it is rendered on a transparent background) are paper.
        // The grey page's pixels serve every page of the same size in turn.
        convertToGrey(rendered, grey, Transparency::Paper);
        rendered = QImage();
        ++result.pages;
        visit(i + 1, grey);
    }
    return result;
}

PagesResult readImages(const QString& path, QFile& file, const std::function<void(int, const QImage&)>& visit,
    const PageLimits& limits, const ReadProgress& progress)
{
    PagesResult result;
    if (progress.onOpen)
        progress.onOpen();
    QImageReader reader(&file);
    // Formats that cannot decode to a smaller size (PNG, BMP) are decoded whole and scaled
    // afterwards: up to four times the page limit, in 32-bit pixels, is allowed for that.
    reader.setAllocationLimit(int(std::min<qint64>(limits.maxPixels * 16 / (1024 * 1024) + 1, 2047)));
    if (!reader.canRead()) {
        result.error = QStringLiteral("Файл «%1» не является изображением или файлом PDF, "
                                      "которые можно прочитать.")
                           .arg(path);
        return result;
    }
    // A multi-page TIFF says how many pages it has (asked before reading, while the file is at
    // its start); other formats hold one image.
    const int images = std::max(1, reader.imageCount());
    const bool decodesScaled = reader.format() == "jpeg";
    const int pageCount = std::min(images, limits.maxPages);
    int reached = 0;
    for (int page = 1; page <= limits.maxPages; ++page) {
        if (page < limits.firstPage) {
            if (page >= images || !reader.jumpToNextImage())
                break;
            continue;
        }
        if (progress.stopRequested()) {
            result.stopped = true;
            break;
        }
        if (progress.onPage)
            progress.onPage(page, pageCount);
        const QSize size = reader.size();
        // A page that could only be decoded whole far beyond the limit is refused from its
        // header, before any of it is decoded: a few bytes on disk can declare 60000×60000.
        // JPEG alone decodes straight to a smaller size.
        if (!decodesScaled && qint64(size.width()) * size.height() > 4 * limits.maxPixels) {
            const QString tooLarge
                = QStringLiteral("Изображение «%1» слишком велико: %2×%3 точек (предел %4 млн точек).")
                      .arg(path)
                      .arg(size.width())
                      .arg(size.height())
                      .arg(4 * limits.maxPixels / 1'000'000);
            if (page == 1)
                result.error = tooLarge;
            else
                result.notes.append(QStringLiteral("%1, страница %2: %3")
                                        .arg(QFileInfo(path).fileName())
                                        .arg(page)
                                        .arg(tooLarge));
            break;
        }
        if (size.isValid()) {
            const QSize limited = limitedSize(QSizeF(size), limits.maxPixels);
            if (limited != size) {
                reader.setScaledSize(limited);
                result.notes.append(reducedNote(path, page, size, limited, limits.maxPixels));
            } else {
                reader.setScaledSize(QSize());
            }
        }
        // Transparent parts of a scan are paper.
        const QImage image = toGrey(reader.read(), Transparency::Paper);
        if (image.isNull()) {
            // The reader's own reason is in English and says no more than this.
            if (page == 1)
                result.error
                    = QStringLiteral("Не удалось прочитать изображение «%1»: файл повреждён или неполон.")
                          .arg(path);
            break;
        }
        ++result.pages;
        visit(page, image);
        reached = page;
        if (page >= images || !reader.jumpToNextImage())
            break;
    }
    // Pages past the limit are said, as for a PDF file.
    if (images > limits.maxPages && reached == limits.maxPages)
        result.notes.append(QStringLiteral("%1: прочитаны первые %2 страниц из %3.")
                                .arg(QFileInfo(path).fileName())
                                .arg(limits.maxPages)
                                .arg(images));
    return result;
}

} // namespace

PagesResult readPages(const QString& path, const std::function<void(int, const QImage&)>& visit,
    const PageLimits& limits, const ReadProgress& progress)
{
    // Scanned files come from anywhere: a folder, a pipe or a link to a device under a scan's
    // name is refused before anything waits on it, and so is a file too large to be a scan.
    const Result<std::unique_ptr<QFile>> opened = openBoundedFile(path, limits.maxFileBytes);
    if (!opened.ok()) {
        PagesResult result;
        result.error
            = QStringLiteral("Не удалось прочитать файл «%1»: %2.").arg(path, opened.error().message);
        return result;
    }
    QFile& file = *opened.value();
    return file.peek(5) == "%PDF-" ? readPdf(path, file, visit, limits, progress)
                                   : readImages(path, file, visit, limits, progress);
}

FileSymbols readFileSymbolsHere(
    const QString& path, const PageLimits& limits, const FindOptions& options, const ReadProgress& progress)
{
    FileSymbols result;
    const PagesResult pages = readPages(
        path,
        [&](int page, const QImage& image) {
            PageSymbols found = findSymbols(image, options);
            result.unread += found.unread;
            for (const QRect& place : found.unreadPlaces)
                result.unreadPlaces.push_back({ page, place, image.size() });
            for (FoundSymbol& symbol : found.symbols)
                result.symbols.push_back({ page, std::move(symbol) });
        },
        limits, progress);
    result.error = pages.error;
    result.stopped = pages.stopped;
    result.notes = pages.notes;
    result.pages = pages.pages;
    return result;
}

namespace {

// What the page reader writes: records of a 4-byte length and a QDataStream payload, the first
// field of which says what the record is.
enum class Record : qint32 {
    Page = 1, // a page is about to be read: its number, the page count
    Symbols, // a page was read: its number, places unread, the symbols
    End, // the reading ended: error, notes, pages read, stopped
    Open, // the file was found fit for its decoder, which opens it now
};

bool writeRecord(int fd, const QByteArray& payload)
{
    QByteArray bytes;
    QDataStream(&bytes, QIODevice::WriteOnly) << quint32(payload.size());
    bytes += payload;
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

template <typename... Fields> QByteArray payload(Record kind, const Fields&... fields)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(kind);
    if constexpr (sizeof...(fields) > 0)
        (stream << ... << fields);
    return bytes;
}

// The page reader's program: beside this program (a build tree, the window and quillet-cli), in
// the program's private folder when installed, or where the build put it.
QString pageReaderProgram()
{
    const QString named = qEnvironmentVariable("QUILLET_PAGE_READER");
    if (!named.isEmpty())
        return named;
    if (QCoreApplication::instance()) {
        const QDir here(QCoreApplication::applicationDirPath());
        for (const QString& candidate : {
                 here.filePath(QStringLiteral("quillet-pages")),
#ifdef QUILLET_PAGE_READER_FROM_BIN
                 here.filePath(QStringLiteral(QUILLET_PAGE_READER_FROM_BIN)),
#endif
             })
            if (QFileInfo(candidate).isExecutable())
                return candidate;
    }
#ifdef QUILLET_PAGE_READER_BUILT
    if (QFileInfo(QStringLiteral(QUILLET_PAGE_READER_BUILT)).isExecutable()
        && isTrustedToRun(QStringLiteral(QUILLET_PAGE_READER_BUILT)))
        return QStringLiteral(QUILLET_PAGE_READER_BUILT);
#endif
    return QString();
}

} // namespace

int servePageReader(const QStringList& arguments, int out)
{
    if (arguments.size() != 9)
        return 2;
    const QString path = arguments[0];
    const int firstPage = arguments[1].toInt();
    PageLimits limits;
    limits.maxPixels = arguments[2].toLongLong();
    limits.pdfDotsPerInch = arguments[3].toInt();
    limits.maxPages = arguments[4].toInt();
    limits.maxFileBytes = arguments[5].toLongLong();
    FindOptions options;
    options.retry = arguments[6] == QStringLiteral("1");
    options.maxRetries = arguments[7].toInt();
    const qint64 memory = arguments[8].toLongLong();
#if !defined(__SANITIZE_ADDRESS__) && !defined(QUILLET_FUZZ_BUILD)
    // The decoders allocate as the file tells them: past this an allocation fails, and the
    // child ends instead of the machine swapping. (AddressSanitizer reserves far more address
    // space for itself, so a sanitized build goes without.)
    if (memory > 0) {
        const rlimit limit { rlim_t(memory), rlim_t(memory) };
        ::setrlimit(RLIMIT_AS, &limit);
    }
#else
    Q_UNUSED(memory);
#endif
    ReadProgress progress;
    limits.firstPage = firstPage;
    progress.onOpen = [&] { writeRecord(out, payload(Record::Open)); };
    progress.onPage = [&](int page, int pageCount) {
        writeRecord(out, payload(Record::Page, qint32(page), qint32(pageCount)));
    };
    const PagesResult pages = readPages(
        path,
        [&](int page, const QImage& image) {
            const PageSymbols found = findSymbols(image, options);
            QByteArray symbols;
            QDataStream stream(&symbols, QIODevice::WriteOnly);
            stream << qint32(found.symbols.size());
            for (const FoundSymbol& symbol : found.symbols)
                stream << symbol.bytes << symbol.bounds << qint32(symbol.sequenceIndex)
                       << qint32(symbol.sequenceCount) << symbol.sequenceId << symbol.errorCorrection;
            // Where symbols were seen and not read, so that the user is told where to rescan.
            stream << image.size() << qint32(found.unreadPlaces.size());
            for (const QRect& place : found.unreadPlaces)
                stream << place;
            writeRecord(out, payload(Record::Symbols, qint32(page), qint32(found.unread), symbols));
        },
        limits, progress);
    writeRecord(out, payload(Record::End, pages.error, pages.notes, qint32(pages.pages), pages.stopped));
    return 0;
}

FileSymbols readFileSymbols(
    const QString& path, const PageLimits& limits, const FindOptions& options, const ReadProgress& progress)
{
    FileSymbols result;
    // A folder, a pipe, a device or a file too large to be a scan is refused here, unread.
    {
        const Result<std::unique_ptr<QFile>> opened = openBoundedFile(path, limits.maxFileBytes);
        if (!opened.ok()) {
            result.error
                = QStringLiteral("Не удалось прочитать файл «%1»: %2.").arg(path, opened.error().message);
            return result;
        }
    }
    const QString program = pageReaderProgram();
    if (program.isEmpty()) {
        result.error = QStringLiteral("Файл «%1» не прочитан: не найдена программа чтения страниц "
                                      "«quillet-pages» (она ставится вместе с программой).")
                           .arg(path);
        return result;
    }
    // The files of one reading share a budget too: once it is spent, a file is not started.
    const QString runOut = QStringLiteral("превышено время на чтение всех файлов");
    if (progress.runDeadline.hasExpired()) {
        result.error = QStringLiteral("Файл «%1» не прочитан: %2.").arg(path, runOut);
        return result;
    }
    const QString name = QFileInfo(path).fileName();
    QElapsedTimer fileClock;
    fileClock.start();
    int first = 1;
    int pageCount = -1;
    for (;;) {
        QProcess child;
        child.setStandardErrorFile(QProcess::nullDevice());
        child.setStandardInputFile(QProcess::nullDevice());
        child.start(program,
            { QFileInfo(path).absoluteFilePath(), QString::number(first), QString::number(limits.maxPixels),
                QString::number(limits.pdfDotsPerInch), QString::number(limits.maxPages),
                QString::number(limits.maxFileBytes),
                options.retry ? QStringLiteral("1") : QStringLiteral("0"),
                QString::number(options.maxRetries), QString::number(limits.memoryBytes) });
        if (!child.waitForStarted(10'000)) {
            result.error
                = QStringLiteral("Файл «%1» не прочитан: не удалось запустить программу чтения страниц «%2».")
                      .arg(path, program);
            return result;
        }
        QElapsedTimer pageClock;
        pageClock.start();
        QByteArray buffer;
        int current = first; // the page being read
        // The reader starts and checks the file, then its decoder opens the file and counts the
        // pages, then the pages are read: each step has its budget.
        enum class Step { Starting, Opening, Reading } step = Step::Starting;
        bool ended = false;
        enum class Fault { None, Time, FileTime, RunTime, Ended } fault = Fault::None;
        while (!ended && fault == Fault::None) {
            if (progress.stopRequested()) {
                result.stopped = true;
                break;
            }
            const int stepBudget = step == Step::Starting ? limits.openMilliseconds
                : step == Step::Opening                   ? limits.countMilliseconds
                                                          : limits.pageMilliseconds;
            const qint64 pageLeft = stepBudget - pageClock.elapsed();
            const qint64 fileLeft = limits.fileMilliseconds - fileClock.elapsed();
            const qint64 runLeft = progress.runDeadline.isForever() ? std::numeric_limits<qint64>::max()
                                                                    : progress.runDeadline.remainingTime();
            if (runLeft <= 0) {
                fault = Fault::RunTime;
                break;
            }
            if (fileLeft <= 0) {
                fault = Fault::FileTime;
                break;
            }
            if (pageLeft <= 0) {
                fault = Fault::Time;
                break;
            }
            // Short waits, so that a stop is seen soon.
            const bool running = child.state() == QProcess::Running;
            if (running)
                child.waitForReadyRead(int(std::min<qint64>({ pageLeft, fileLeft, runLeft, 100 })));
            buffer += child.readAllStandardOutput();
            for (;;) {
                if (buffer.size() < 4)
                    break;
                quint32 length = 0;
                QDataStream(buffer) >> length;
                if (qint64(buffer.size()) < 4 + qint64(length))
                    break;
                QDataStream record(buffer.mid(4, qsizetype(length)));
                buffer.remove(0, 4 + qsizetype(length));
                qint32 kind = 0;
                record >> kind;
                if (Record(kind) == Record::Open) {
                    step = Step::Opening;
                    pageClock.restart();
                } else if (Record(kind) == Record::Page) {
                    qint32 page = 0, count = 0;
                    record >> page >> count;
                    current = page;
                    pageCount = count;
                    step = Step::Reading;
                    pageClock.restart();
                    if (progress.onPage)
                        progress.onPage(page, count);
                } else if (Record(kind) == Record::Symbols) {
                    qint32 page = 0, unread = 0, symbolCount = 0;
                    QByteArray symbols;
                    record >> page >> unread >> symbols;
                    QDataStream stream(symbols);
                    stream >> symbolCount;
                    for (qint32 i = 0; i < symbolCount && stream.status() == QDataStream::Ok; ++i) {
                        FileSymbol found { page, {} };
                        qint32 index = -1, count = -1;
                        stream >> found.symbol.bytes >> found.symbol.bounds >> index >> count
                            >> found.symbol.sequenceId >> found.symbol.errorCorrection;
                        found.symbol.sequenceIndex = index;
                        found.symbol.sequenceCount = count;
                        result.symbols.push_back(std::move(found));
                    }
                    QSize pageSize;
                    qint32 placeCount = 0;
                    stream >> pageSize >> placeCount;
                    for (qint32 i = 0; i < placeCount && stream.status() == QDataStream::Ok; ++i) {
                        QRect place;
                        stream >> place;
                        if (stream.status() == QDataStream::Ok)
                            result.unreadPlaces.push_back({ page, place, pageSize });
                    }
                    result.unread += unread;
                    ++result.pages;
                } else if (Record(kind) == Record::End) {
                    QString error;
                    QStringList notes;
                    qint32 pages = 0;
                    bool stopped = false;
                    record >> error >> notes >> pages >> stopped;
                    if (first == 1)
                        result.error = error;
                    result.notes += notes;
                    ended = true;
                    break;
                }
            }
            if (!ended && !running && child.bytesAvailable() == 0)
                fault = Fault::Ended;
        }
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(-1);
        }
        if (ended || result.stopped)
            return result;
        // The file never opened, or never said how many pages it has.
        if (pageCount < 0) {
            if (fault == Fault::Ended)
                result.error
                    = QStringLiteral("Не удалось прочитать файл «%1»: файл повреждён или слишком сложен.")
                          .arg(path);
            else if (fault == Fault::RunTime)
                result.error = QStringLiteral("Файл «%1» не прочитан: %2.").arg(path, runOut);
            else if (step == Step::Opening)
                // The decoder took its budget to open the file: a PDF file whose page tree the walk
                // could not follow, and that loops.
                result.error
                    = QStringLiteral("Не удалось прочитать файл «%1»: превышено время на открытие файла.")
                          .arg(path);
            else
                result.error = QStringLiteral("Не удалось прочитать файл «%1»: превышено время.").arg(path);
            return result;
        }
        if (fault == Fault::FileTime || fault == Fault::RunTime) {
            const QString reason
                = fault == Fault::FileTime ? QStringLiteral("превышено время на файл") : runOut;
            // Given at once, so that a "%2" in the file's name stays as it is.
            result.notes.append(current < pageCount
                    ? QStringLiteral("%1: страницы %2–%3 не прочитаны: %4.")
                          .arg(name, QString::number(current), QString::number(pageCount), reason)
                    : QStringLiteral("%1, страница %2 не прочитана: %3.")
                          .arg(name, QString::number(current), reason));
            return result;
        }
        result.notes.append(fault == Fault::Time
                ? QStringLiteral("%1, страница %2 не прочитана: превышено время.").arg(name).arg(current)
                : QStringLiteral("%1, страница %2 не прочитана: файл повреждён или слишком сложен.")
                      .arg(name)
                      .arg(current));
        first = current + 1;
        if (first > pageCount)
            return result;
    }
}

QString scannedFileFilter()
{
    return QStringLiteral("Сканы и PDF (*.pdf *.png *.jpg *.jpeg *.tif *.tiff *.bmp);;Все файлы (*)");
}

} // namespace quillet::scan
