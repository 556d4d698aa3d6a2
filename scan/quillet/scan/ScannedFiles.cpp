#include "quillet/scan/ScannedFiles.h"

#include "quillet/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>

#include <cmath>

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

// Transparent parts of a page (a PDF page is rendered on a transparent background) are paper.
QImage onWhite(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter painter(&white);
    painter.drawImage(0, 0, image);
    painter.end();
    return white;
}

PagesResult readPdf(const QString& path, QFile& file, const std::function<void(int, const QImage&)>& visit,
                    const PageLimits& limits)
{
    PagesResult result;
    QPdfDocument document;
    // A whole file at hand is loaded at once; a document still loading after that is one that
    // cannot be read.
    document.load(&file);
    if (document.status() != QPdfDocument::Status::Ready) {
        result.error = QStringLiteral("Не удалось открыть файл PDF \"%1\".").arg(path);
        return result;
    }
    const int pages = std::min(document.pageCount(), limits.maxPages);
    if (document.pageCount() > limits.maxPages)
        result.notes.append(QStringLiteral("%1: прочитаны первые %2 страниц из %3.")
                                .arg(QFileInfo(path).fileName())
                                .arg(limits.maxPages)
                                .arg(document.pageCount()));
    for (int i = 0; i < pages; ++i) {
        const QSizeF points = document.pagePointSize(i);
        const QSizeF wanted = points * (limits.pdfDotsPerInch / 72.0);
        const QSize size = limitedSize(wanted, limits.maxPixels);
        if (size != wanted.toSize())
            result.notes.append(reducedNote(path, i + 1, wanted.toSize(), size, limits.maxPixels));
        if (size.isEmpty())
            continue;
        QPdfDocumentRenderOptions options;
        options.setRenderFlags(QPdfDocumentRenderOptions::RenderFlag::Grayscale);
        const QImage image = onWhite(document.render(i, size, options));
        if (image.isNull())
            continue;
        ++result.pages;
        visit(i + 1, image);
    }
    return result;
}

PagesResult readImages(const QString& path, QFile& file, const std::function<void(int, const QImage&)>& visit,
                       const PageLimits& limits)
{
    PagesResult result;
    QImageReader reader(&file);
    // Formats that cannot decode to a smaller size (PNG, BMP) are decoded whole and scaled
    // afterwards: up to four times the page limit, in 32-bit pixels, is allowed for that.
    reader.setAllocationLimit(int(std::min<qint64>(limits.maxPixels * 16 / (1024 * 1024) + 1, 2047)));
    if (!reader.canRead()) {
        result.error = QStringLiteral("Файл \"%1\" не является изображением или файлом PDF, "
                                      "которые можно прочитать.")
                           .arg(path);
        return result;
    }
    // A multi-page TIFF says how many pages it has (asked before reading, while the file is at
    // its start); other formats hold one image.
    const int images = std::max(1, reader.imageCount());
    const bool decodesScaled = reader.format() == "jpeg";
    for (int page = 1; page <= limits.maxPages; ++page) {
        const QSize size = reader.size();
        // A page that could only be decoded whole far beyond the limit is refused from its
        // header, before any of it is decoded: a few bytes on disk can declare 60000×60000.
        // JPEG alone decodes straight to a smaller size.
        if (!decodesScaled && qint64(size.width()) * size.height() > 4 * limits.maxPixels) {
            const QString tooLarge = QStringLiteral("Изображение \"%1\" слишком велико: %2×%3 точек (предел %4 млн точек).")
                                         .arg(path)
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(4 * limits.maxPixels / 1'000'000);
            if (page == 1)
                result.error = tooLarge;
            else
                result.notes.append(QStringLiteral("%1, страница %2: %3").arg(QFileInfo(path).fileName()).arg(page).arg(tooLarge));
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
        const QImage image = onWhite(reader.read());
        if (image.isNull()) {
            // The reader's own reason is in English and says no more than this.
            if (page == 1)
                result.error = QStringLiteral("Не удалось прочитать изображение \"%1\": файл повреждён или неполон.").arg(path);
            break;
        }
        ++result.pages;
        visit(page, image);
        if (page >= images || !reader.jumpToNextImage())
            break;
    }
    return result;
}

} // namespace

PagesResult readPages(const QString& path, const std::function<void(int, const QImage&)>& visit,
                      const PageLimits& limits)
{
    // Scanned files come from anywhere: a folder, a pipe or a link to a device under a scan's
    // name is refused before anything waits on it, and so is a file too large to be a scan.
    const OpenedFile opened = openBoundedFile(path, limits.maxFileBytes);
    if (!opened.ok()) {
        PagesResult result;
        result.error = QStringLiteral("Не удалось прочитать файл \"%1\": %2.").arg(path, opened.error);
        return result;
    }
    QFile& file = *opened.file;
    return file.peek(5) == "%PDF-" ? readPdf(path, file, visit, limits) : readImages(path, file, visit, limits);
}

FileSymbols readFileSymbols(const QString& path, const PageLimits& limits, const FindOptions& options)
{
    FileSymbols result;
    const PagesResult pages = readPages(
        path,
        [&](int page, const QImage& image) {
            PageSymbols found = findSymbols(image, options);
            result.unread += found.unread;
            for (const QRect& place : found.unreadPlaces)
                result.unreadPlaces.push_back({page, place, image.size()});
            for (FoundSymbol& symbol : found.symbols)
                result.symbols.push_back({page, std::move(symbol)});
        },
        limits);
    result.error = pages.error;
    result.notes = pages.notes;
    result.pages = pages.pages;
    return result;
}

QString scannedFileFilter()
{
    return QStringLiteral("Сканы и PDF (*.pdf *.png *.jpg *.jpeg *.tif *.tiff *.bmp);;Все файлы (*)");
}

} // namespace quillet::scan
