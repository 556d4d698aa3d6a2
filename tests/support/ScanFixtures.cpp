/*
 * Builds the inputs for the reading tests: section lines sealed with RSA and Base64 the way
 * printed symbols carry them, declarations printed to PDF, pages rasterised and spoiled like
 * scans, symbol pages drawn straight from PDF417 encodings, and small TIFF and PDF files written
 * byte by byte. Sealing reads keys from the fixtures directory, while the stranger key is made
 * fresh on each call. Page images go from renderPdfPage through symbolsArea into degradedScan,
 * which must get the same oversample factor the render used. linesPdf hands its objects to
 * handmadePdf, and updatedPdf appends to such a file.
 */
#include "ScanFixtures.h"

#include "SampleDeclarations.h"

#include "quillet/Cp1251.h"
#include "quillet/RecordText.h"
#include "quillet/print/PrintRun.h"
#include "quillet/scan/SymbolCheck.h"
#include "quillet/scan/SymbolFinder.h"

#include "pack/Pack.h"
#include "pdf417/Pdf417.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <random>

namespace quillet::testing {

namespace {

// A zlib stream, as /FlateDecode takes it.
QByteArray zlibStream(const QByteArray& data)
{
    // qCompress puts the uncompressed length in four big-endian bytes before its output; dropping
    // them leaves the bare zlib stream (header, deflate data, Adler-32) that a PDF reader
    // inflates.
    return qCompress(data).mid(4);
}

using PKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Reads the development private key in PEM form; when the file cannot be opened the returned
// pointer holds null.
PKey developmentPem()
{
    QFile file(QStringLiteral(QUILLET_FIXTURES_DIR "/keys/dev-key.pem"));
    if (!file.open(QIODevice::ReadOnly))
        return PKey(nullptr, EVP_PKEY_free);
    const QByteArray pem = file.readAll();
    BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return PKey(key, EVP_PKEY_free);
}

PKey strangerKey()
{
    // A fresh 1024-bit RSA key on each call, so its blocks have the 128-byte size of the real ones
    // but no reader's private key opens them.
    return PKey(EVP_RSA_gen(1024), EVP_PKEY_free);
}

// Each 117-byte chunk into one 128-byte block, PKCS #1 v1.5, stored least significant byte
// first as the printing stores it.
QByteArray encryptChunks(QByteArrayView plain, EVP_PKEY* key)
{
    QByteArray blocks;
    // The last chunk may be shorter: 300 bytes give chunks of 117, 117 and 66, so three 128-byte
    // blocks.
    for (qsizetype at = 0; at < plain.size(); at += qsizetype(pack::kChunkSize)) {
        const QByteArrayView chunk
            = plain.sliced(at, std::min(plain.size() - at, qsizetype(pack::kChunkSize)));
        // A new context per chunk with PKCS #1 v1.5 padding, whose 11 bytes of overhead are why a
        // 128-byte block takes at most 117 bytes of plaintext.
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key, nullptr);
        EVP_PKEY_encrypt_init(context);
        EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING);
        QByteArray block(qsizetype(pack::kBlockSize), '\0');
        size_t length = size_t(block.size());
        EVP_PKEY_encrypt(context, reinterpret_cast<unsigned char*>(block.data()), &length,
            reinterpret_cast<const unsigned char*>(chunk.data()), size_t(chunk.size()));
        EVP_PKEY_CTX_free(context);
        // OpenSSL writes the ciphertext most significant byte first; reversing it gives the order
        // the printing stores.
        std::reverse(block.begin(), block.end());
        blocks += block;
    }
    return blocks;
}

QByteArray compressed(const QString& line)
{
    const QByteArray bytes = toCp1251(line);
    const pack::BytesResult layer = pack::gzip(std::string_view(bytes.constData(), size_t(bytes.size())));
    return QByteArray(layer.bytes.data(), qsizetype(layer.bytes.size()));
}

QByteArray base64(const QByteArray& bytes)
{
    return QByteArray::fromStdString(
        pack::base64Encode(std::string_view(bytes.constData(), size_t(bytes.size()))));
}

} // namespace

// The read result is taken without a check, so the key file must be present and readable.
scan::PrivateKey developmentKey()
{
    return scan::readPrivateKey(QStringLiteral(QUILLET_FIXTURES_DIR "/keys/dev-private.key")).value();
}

bool printsWithDevelopmentKey()
{
    QFile file(QStringLiteral(QUILLET_FIXTURES_DIR "/keys/dev-public.key"));
    // True only when dev-public.key opens and its bytes equal the program's built-in public key
    // exactly.
    return file.open(QIODevice::ReadOnly)
        && file.readAll()
        == QByteArray(pack::builtinPublicKey().data(), qsizetype(pack::builtinPublicKey().size()));
}

QByteArray sealLine(const QString& line)
{
    const QByteArray bytes = toCp1251(line);
    // Goes through pack::seal, the printing's own path, so the result depends on the key built
    // into the program.
    const pack::SealResult sealed = pack::seal(std::string_view(bytes.constData(), size_t(bytes.size())));
    return QByteArray::fromStdString(sealed.text);
}

QByteArray sealBytes(const QByteArray& plain)
{
    const PKey key = developmentPem();
    // Encrypts the bytes as given, without compressing them first, with the key from dev-key.pem.
    return base64(encryptChunks(plain, key.get()));
}

QByteArray sealLineForStranger(const QString& line)
{
    const PKey key = strangerKey();
    // Compressed like a real seal but encrypted with a throwaway key, so the text has the right
    // shape yet cannot be unsealed.
    return base64(encryptChunks(compressed(line), key.get()));
}

QList<QByteArray> sealLineInPieces(const QString& line, int pieces)
{
    const PKey key = developmentPem();
    const QByteArray layer = compressed(line);
    // Both divisions round up: a 500-byte layer has 5 chunks; with 2 pieces each takes 3 chunks,
    // so the parts are 351 and 149 bytes. Fewer texts than `pieces` can result: 4 chunks in 3
    // pieces give 2 per piece and only 2 texts.
    const qsizetype chunks = (layer.size() + qsizetype(pack::kChunkSize) - 1) / qsizetype(pack::kChunkSize);
    const qsizetype perPiece = (chunks + pieces - 1) / pieces;
    QList<QByteArray> texts;
    for (qsizetype at = 0; at < layer.size(); at += perPiece * qsizetype(pack::kChunkSize))
        texts.append(base64(encryptChunks(layer.mid(at, perPiece * qsizetype(pack::kChunkSize)), key.get())));
    return texts;
}

QStringList sectionLines(const Declaration& declaration)
{
    QStringList lines;
    // One line per entry of kAllSections, in that order, written with the running machine's system
    // info rather than testSystem(), so the texts match what a print here seals.
    for (Section section : kAllSections)
        lines.append(writeSectionLine(section, declaration, currentSystemInfo()));
    return lines;
}

bool printToPdf(const Declaration& declaration, const QString& path)
{
    RecordingMessages messages;
    // The recording sink answers the first two questions Yes; success means the run reports
    // Printed.
    messages.answers = { MessageAnswer::Yes, MessageAnswer::Yes };
    print::PrintRequest request;
    request.pdfPath = path;
    request.readSymbol = scan::readDrawnSymbol;
    return print::runPrint(declaration, request, messages).status == print::PrintResult::Status::Printed;
}

QList<QImage> scanPdf(const QString& pdfPath, const ScanStyle& style)
{
    QList<QImage> pages;
    QPdfDocument document;
    if (document.load(pdfPath) != QPdfDocument::Error::None)
        return pages;
    // One generator seeded from the style serves all pages, so the noise repeats between runs but
    // a later page's pattern depends on the draws made for the pages before it.
    std::mt19937 random(style.seed);
    for (int i = 0; i < document.pageCount(); ++i) {
        // A scanner's sensor averages the light over each pixel: the page is drawn at three
        // times the resolution (above 400 dpi it is fine enough as it is), turned, then averaged
        // down.
        const QSize size = (document.pagePointSize(i) * (style.dotsPerInch / 72.0)).toSize();
        // An A4 page of 595×842 points at 300 dpi is 2479×3508 pixels, drawn at 7437×10524 before
        // averaging.
        const QSize fine = size * (style.dotsPerInch > 400 ? 1 : 3);
        const QImage rendered = document.render(i, fine);
        QImage page(fine, QImage::Format_RGB32);
        // Filled white first so the corners the turn uncovers read as paper.
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // Moving the origin to the centre, rotating and moving back turns the page about its
            // middle; positive degrees turn clockwise because y points down.
            painter.translate(fine.width() / 2.0, fine.height() / 2.0);
            painter.rotate(style.degrees);
            painter.translate(-fine.width() / 2.0, -fine.height() / 2.0);
            painter.drawImage(0, 0, rendered);
        }
        QImage grey = page.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_Grayscale8);
        if (style.noise > 0) {
            // Each pixel shifts by a uniform level in [-noise, noise]; a speck draw below `noise`
            // out of a million flips it, light pixels (above 127) to black and dark ones to white,
            // before clamping to 0..255.
            std::uniform_int_distribution<int> level(-style.noise, style.noise);
            std::uniform_int_distribution<int> speck(0, 999'999);
            for (int y = 0; y < grey.height(); ++y) {
                uchar* row = grey.scanLine(y);
                for (int x = 0; x < grey.width(); ++x) {
                    int v = row[x] + level(random);
                    if (speck(random) < style.noise)
                        v = v > 127 ? 0 : 255;
                    row[x] = uchar(std::clamp(v, 0, 255));
                }
            }
        }
        pages.append(grey);
    }
    return pages;
}

bool writeImagePdf(const QList<QImage>& pages, int dotsPerInch, const QString& path)
{
    QPdfWriter writer(path);
    // The writer's resolution equals the scan's, so one image pixel is one device unit and each
    // image fills its page at true size; with zero margins the painter's origin is the paper's
    // corner.
    writer.setResolution(dotsPerInch);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawImage(QRect(QPoint(0, 0), pages[i].size()), pages[i]);
    }
    return painter.end();
}

QImage symbolPage(const QList<PageSymbol>& symbols)
{
    // Modules 3 pixels wide, rows 9 pixels tall, and a 30-pixel quiet zone around and between
    // symbols: symbols of 10 and 12 rows give a height of 30 + (90 + 30) + (108 + 30) = 288.
    constexpr int kModule = 3, kRow = 9, kQuiet = 30;
    std::vector<pdf417::Symbol> drawn;
    int height = kQuiet;
    for (const PageSymbol& s : symbols) {
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(s.text.constData()), size_t(s.text.size()));
        drawn.push_back(
            s.index < 0 ? pdf417::encode(bytes) : pdf417::encode(bytes, { s.index, s.count, s.fileId }));
        height += drawn.back().rows * kRow + kQuiet;
    }
    QImage page(pdf417::kModulesPerRow * kModule + 2 * kQuiet, height, QImage::Format_Grayscale8);
    page.fill(255);
    int top = kQuiet;
    for (const pdf417::Symbol& symbol : drawn) {
        for (int r = 0; r < symbol.rows; ++r)
            for (int m = 0; m < pdf417::kModulesPerRow; ++m)
                if (symbol.modules[size_t(r)][size_t(m)])
                    for (int y = top + r * kRow; y < top + (r + 1) * kRow; ++y)
                        std::fill_n(page.scanLine(y) + kQuiet + m * kModule, kModule, uchar(0));
        top += symbol.rows * kRow + kQuiet;
    }
    return page;
}

QByteArray whiteTiff(int pages, int width, int height)
{
    // One row of white in PackBits: runs of 128 bytes and a last shorter one.
    QByteArray row;
    // A PackBits header byte n in -127..-1 repeats the next byte 1 - n times: width 300 writes
    // -127 (128 bytes), -127 (128), -43 (44), each followed by 0xff.
    for (int left = width; left > 0; left -= 128)
        row.append(char(1 - std::min(left, 128))).append(char(0xff));
    // All rows are alike, so one strip holds a whole page and every page repeats the same bytes.
    const QByteArray strip = row.repeated(height);

    // The little-endian TIFF signature; put32(8) then places the first directory straight after
    // it, at offset 8.
    QByteArray tiff("II*\0", 4);
    const auto put16 = [&](quint16 v) { tiff.append(char(v & 0xff)).append(char(v >> 8)); };
    const auto put32 = [&](quint32 v) {
        put16(quint16(v & 0xffff));
        put16(quint16(v >> 16));
    };
    put32(8);
    // A directory is a 2-byte count, 12 bytes per entry and a 4-byte next offset: 2 + 9·12 + 4 =
    // 114 bytes, so each page's strip starts right after its directory.
    constexpr int kEntries = 9, kIfd = 2 + kEntries * 12 + 4;
    for (int page = 0; page < pages; ++page) {
        const quint32 pixels = quint32(tiff.size()) + kIfd;
        const auto entry = [&](quint16 tag, quint16 type, quint32 value) {
            put16(tag);
            put16(type);
            put32(1);
            // Type 3 is a 16-bit SHORT and type 4 a 32-bit LONG; a SHORT fills the first half of
            // the 4-byte value field and the rest is zeroed.
            if (type == 3) {
                put16(quint16(value));
                put16(0);
            } else {
                put32(value);
            }
        };
        put16(kEntries);
        entry(256, 3, quint32(width));
        entry(257, 3, quint32(height));
        entry(258, 3, 8); // bits per sample
        entry(259, 3, 32773); // PackBits
        entry(262, 3, 1); // black is zero
        entry(273, 4, pixels);
        entry(277, 3, 1); // samples per pixel
        entry(278, 3, quint32(height));
        entry(279, 4, quint32(strip.size()));
        // The next directory follows this page's strip; 0 ends the chain on the last page.
        put32(page + 1 < pages ? pixels + quint32(strip.size()) : 0);
        tiff.append(strip);
    }
    return tiff;
}

QByteArray linesPdf(const QList<DrawnPage>& pages)
{
    // Object 2, the page tree, stays empty until every page is numbered and its /Kids list is
    // known.
    QList<PdfObject> objects { { 1, "<< /Type /Catalog /Pages 2 0 R >>" }, { 2, QByteArray() } };
    QByteArray kids;
    for (const DrawnPage& page : pages) {
        // Each page takes the next two numbers, page then content stream: 3 and 4 for the first
        // page, 5 and 6 for the second.
        const int number = int(objects.size()) + 1;
        kids += QByteArray::number(number) + " 0 R ";
        QByteArray content;
        for (int i = 0; i < page.lines; ++i)
            content += QByteArray::number(i % page.width) + " 0 m " + QByteArray::number((i * 7) % page.width)
                + ' ' + QByteArray::number(page.height) + " l S\n";
        const QByteArray deflated = zlibStream(content);
        objects.append({ number,
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(page.width) + ' '
                + QByteArray::number(page.height) + "] /Contents " + QByteArray::number(number + 1)
                + " 0 R >>" });
        objects.append({ number + 1,
            "<< /Length " + QByteArray::number(deflated.size()) + " /Filter /FlateDecode >>\nstream\n"
                + deflated + "\nendstream" });
    }
    objects[1].body
        = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
    return handmadePdf(objects);
}

QByteArray handmadePdf(const QList<PdfObject>& objects, const PdfLayout& layout)
{
    QByteArray pdf = "%PDF-1.5\n";
    std::map<int, qsizetype> inFile; // object number → offset
    std::map<int, int> packed; // object number → index in the object stream
    QByteArray header, bodies;
    int top = 0;
    for (const PdfObject& object : objects) {
        top = std::max(top, object.number);
        // Plain objects are written at once in list order with their byte offsets kept; packed
        // ones add their number and offset within `bodies` to the object stream's header.
        if (object.packed) {
            header += QByteArray::number(object.number) + ' ' + QByteArray::number(bodies.size()) + ' ';
            bodies += object.body + '\n';
            packed[object.number] = int(packed.size());
        } else {
            inFile[object.number] = pdf.size();
            pdf += QByteArray::number(object.number) + " 0 obj\n" + object.body + "\nendobj\n";
        }
    }
    // The object stream takes the first number after the highest given one, the cross-reference
    // stream the one after that.
    const int objectStream = top + 1;
    if (!packed.empty()) {
        const QByteArray content = header + '\n' + bodies;
        const QByteArray encoded
            = layout.packedFilter == "FlateDecode" ? zlibStream(content) : content.toHex() + '>';
        inFile[objectStream] = pdf.size();
        // /First points past the header and the newline after it, hence header size + 1.
        pdf += QByteArray::number(objectStream) + " 0 obj\n<< /Type /ObjStm /N "
            + QByteArray::number(packed.size()) + " /First " + QByteArray::number(header.size() + 1)
            + " /Length " + QByteArray::number(encoded.size()) + " /Filter /" + layout.packedFilter
            + " >>\nstream\n" + encoded + "\nendstream\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // A cross-reference table cannot point into an object stream, so packed objects force the
    // stream form.
    if (layout.stream || !packed.empty()) {
        // Entries of 7 bytes (type, offset or object stream, index), each row given as its
        // difference from the row above (PNG's "Up").
        const int self = top + 2;
        inFile[self] = xref;
        QByteArray rows;
        QByteArray above(7, '\0');
        // One row per number from 0 up to the cross-reference stream itself: type 1 with a 4-byte
        // offset for objects in the file, type 2 with the object stream's number and index for
        // packed ones, all zeros for gaps and object 0.
        for (int number = 0; number <= self; ++number) {
            QByteArray row(7, '\0');
            const auto put = [&](int at, int bytes, qint64 value) {
                for (int i = 0; i < bytes; ++i)
                    row[at + i] = char(value >> (8 * (bytes - 1 - i)));
            };
            if (inFile.contains(number)) {
                put(0, 1, 1);
                put(1, 4, inFile[number]);
            } else if (packed.contains(number)) {
                put(0, 1, 2);
                put(1, 4, objectStream);
                put(5, 2, packed[number]);
            }
            // Byte 2 before each row names the Up filter; the subtraction wraps modulo 256, as
            // undoing it by addition expects.
            rows += '\x02';
            for (int i = 0; i < 7; ++i)
                rows += char(row[i] - above[i]);
            above = row;
        }
        const QByteArray data = zlibStream(rows);
        // /Size counts every number up to the stream's own; Predictor 12 with 7 columns tells
        // readers to undo the Up filter row by row.
        pdf += QByteArray::number(self) + " 0 obj\n<< /Type /XRef /Size " + QByteArray::number(self + 1)
            + " /Root 1 0 R /W [1 4 2] /Filter /FlateDecode /DecodeParms << /Columns 7 /Predictor 12 >> "
              "/Length "
            + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
    } else {
        // The table lists objects 0 to top: object 0 heading the free list, given objects with a
        // 10-digit offset, skipped numbers as free.
        pdf += "xref\n0 " + QByteArray::number(top + 1) + "\n0000000000 65535 f \n";
        for (int number = 1; number <= top; ++number)
            pdf += inFile.contains(number)
                ? QByteArray::number(inFile[number]).rightJustified(10, '0') + " 00000 n \n"
                : QByteArray("0000000000 00000 f \n");
        pdf += "trailer\n<< /Size " + QByteArray::number(top + 1) + " /Root 1 0 R >>\n";
    }
    // With `lost` the offset lands 5 bytes past the real cross-reference, so a reader finds none
    // there and must rebuild it from the objects.
    pdf += "startxref\n" + QByteArray::number(layout.lost ? xref + 5 : xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray updatedPdf(const QByteArray& pdf, const QList<PdfObject>& objects)
{
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    // The number after the last startxref (9 characters long) is the previous section's offset,
    // which becomes /Prev.
    const QByteArray previous = pdf.mid(startxref + 9).trimmed().split('\n').value(0).trimmed();
    QByteArray updated = pdf;
    std::map<int, qsizetype> offsets;
    for (const PdfObject& object : objects) {
        // New objects go after the old end with generation 0; a number already in the file is
        // replaced through the new table.
        offsets[object.number] = updated.size();
        updated += QByteArray::number(object.number) + " 0 obj\n" + object.body + "\nendobj\n";
    }
    const qsizetype xref = updated.size();
    updated += "xref\n";
    // std::map keeps the numbers sorted, and each gets its own one-entry subsection, so gaps need
    // no free entries.
    for (const auto& [number, offset] : offsets)
        updated += QByteArray::number(number) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0')
            + " 00000 n \n";
    // The update's /Size covers the objects before it too.
    const qsizetype sizeAt = pdf.lastIndexOf("/Size ");
    const int size
        = std::max(pdf.mid(sizeAt + 6, 12).split(' ').value(0).toInt(), offsets.rbegin()->first + 1);
    updated += "trailer\n<< /Size " + QByteArray::number(size) + " /Root 1 0 R /Prev " + previous
        + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return updated;
}

QImage renderPdfPage(const QString& pdfPath, int page, int dotsPerInch, int oversample)
{
    QPdfDocument document;
    // A null image when the file does not load or the page index is outside 0..pageCount-1.
    if (document.load(pdfPath) != QPdfDocument::Error::None || page < 0 || page >= document.pageCount())
        return QImage();
    // At 300 dpi and oversample 2 a 595-point wide page renders 4958 pixels wide.
    const QSize size = (document.pagePointSize(page) * (dotsPerInch * oversample / 72.0)).toSize();
    QImage rendered = document.render(page, size);
    // The render is painted onto an opaque white image before the grey conversion, so any
    // transparency in it comes out as paper.
    QImage white(rendered.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    {
        QPainter painter(&white);
        painter.drawImage(0, 0, rendered);
    }
    return white.convertToFormat(QImage::Format_Grayscale8);
}

QRect symbolsArea(const QImage& fine)
{
    QRect area;
    // A default QRect is null and uniting with it yields the other rectangle, so the result is
    // empty only when no symbol is found.
    for (const scan::FoundSymbol& symbol : scan::decodeWholePage(fine))
        area = area.united(symbol.bounds);
    return area;
}

namespace {

void gaussianBlur(QImage& grey, double sigma)
{
    // The kernel reaches three sigmas each way: sigma 1.2 gives radius 4 and 9 weights, normalised
    // to sum 1 so brightness is kept.
    const int radius = int(std::ceil(3 * sigma));
    std::vector<double> kernel(size_t(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[size_t(i + radius)] = std::exp(-i * i / (2 * sigma * sigma));
    for (double& k : kernel)
        k /= sum;
    const int w = grey.width(), h = grey.height();
    // Results go to this scratch line first, so a pass reads only unblurred values of the row or
    // column it is changing.
    std::vector<double> line(size_t(std::max(w, h)));
    const auto pass = [&](int count, int length, auto at) {
        for (int c = 0; c < count; ++c) {
            for (int i = 0; i < length; ++i) {
                double v = 0;
                for (int k = -radius; k <= radius; ++k)
                    v += kernel[size_t(k + radius)] * *at(c, std::clamp(i + k, 0, length - 1));
                line[size_t(i)] = v;
            }
            for (int i = 0; i < length; ++i)
                *at(c, i) = uchar(std::clamp(int(std::lround(line[size_t(i)])), 0, 255));
        }
    };
    // Separable blur: along each row first, then along each column of the result; `at` maps (line,
    // position) to a pixel pointer.
    pass(h, w, [&](int y, int x) { return grey.scanLine(y) + x; });
    pass(w, h, [&](int x, int y) { return grey.scanLine(y) + x; });
}

} // namespace

QImage degradedScan(const QImage& fine, int oversample, const Degradation& d, const QRect& area)
{
    QImage page = fine;
    if (!area.isEmpty()) {
        // A third of an inch of margin in fine pixels: 300 dpi at oversample 2 gives 200 pixels
        // each side, clipped to the image.
        const int margin = d.dotsPerInch * oversample / 3;
        page = fine.copy(area.adjusted(-margin, -margin, margin, margin).intersected(fine.rect()));
    }
    page = page.convertToFormat(QImage::Format_Grayscale8);
    // Faint ink on grey paper, then the light falling off towards one edge.
    for (int y = 0; y < page.height(); ++y) {
        uchar* row = page.scanLine(y);
        for (int x = 0; x < page.width(); ++x) {
            // Black maps to `ink` and white to `paper`: with ink 180 and paper 200, grey 128
            // becomes about 190.
            double v = d.ink + (d.paper - d.ink) * row[x] / 255.0;
            // Darkening grows linearly from nothing at the left to shadow/255 at the right edge:
            // shadow 51 turns white 255 into 204 there.
            v *= 1.0 - d.shadow / 255.0 * x / page.width();
            row[x] = uchar(std::clamp(int(std::lround(v)), 0, 255));
        }
    }
    const double quarterTurns = d.degrees / 90.0;
    // Exact quarter turns without perspective use QImage::transformed, which swaps width and
    // height for 90 and 270 and keeps every pixel; other angles are painted into a same-size
    // canvas filled with paper, cutting off corners.
    if (quarterTurns == std::round(quarterTurns) && d.perspective == 0) {
        if (d.degrees != 0)
            page = page.transformed(QTransform().rotate(d.degrees));
    } else {
        const QRectF from(page.rect());
        QTransform transform;
        if (d.perspective != 0) {
            // Both top corners move in by half the share of the width: 0.1 on a 1000-pixel page
            // puts them at 50 and 950, while the bottom corners stay.
            const double inset = d.perspective * from.width() / 2;
            QPolygonF to { QPointF(inset, 0), QPointF(from.width() - inset, 0), from.bottomRight(),
                from.bottomLeft() };
            QTransform::quadToQuad(QPolygonF(from), to, transform);
        }
        // QTransform multiplies row vectors, so the perspective applies first, then the turn about
        // the page's centre.
        transform = transform * QTransform::fromTranslate(-from.width() / 2, -from.height() / 2)
            * QTransform().rotate(d.degrees) * QTransform::fromTranslate(from.width() / 2, from.height() / 2);
        QImage turned(page.size(), QImage::Format_RGB32);
        turned.fill(QColor(d.paper, d.paper, d.paper));
        {
            QPainter painter(&turned);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setTransform(transform);
            painter.drawImage(0, 0, page);
        }
        page = turned.convertToFormat(QImage::Format_Grayscale8);
    }
    if (d.creaseShift != 0) {
        const int fold = page.height() / 2;
        // Rows from the middle down move right by creaseShift scan pixels, times oversample here;
        // memmove handles the overlap and the freed left strip is filled with paper.
        const int shift = d.creaseShift * oversample;
        for (int y = fold; y < page.height(); ++y) {
            uchar* row = page.scanLine(y);
            std::memmove(row + shift, row, size_t(page.width() - shift));
            std::fill(row, row + shift, uchar(d.paper));
        }
        // A band of 2·oversample fine rows around the fold darkens to three quarters, about one
        // scan pixel either side after scaling.
        for (int y = fold - oversample; y < fold + oversample; ++y)
            for (int x = 0; x < page.width(); ++x)
                page.scanLine(y)[x] = uchar(page.scanLine(y)[x] * 3 / 4);
    }
    // Scaling down by the oversample factor averages fine pixels into scan pixels; blur and noise
    // then act in scan pixels.
    page = page.scaled(page.size() / oversample, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
               .convertToFormat(QImage::Format_Grayscale8);
    if (d.blurSigma > 0)
        gaussianBlur(page, d.blurSigma);
    std::mt19937 random(d.seed);
    if (d.noiseSigma > 0 || d.saltPepper > 0) {
        // normal_distribution needs a positive deviation, hence at least 1 even when only specks
        // are asked for; it is then never drawn from.
        std::normal_distribution<double> noise(0, std::max(d.noiseSigma, 1));
        std::uniform_real_distribution<double> speck(0, 1);
        for (int y = 0; y < page.height(); ++y) {
            uchar* row = page.scanLine(y);
            for (int x = 0; x < page.width(); ++x) {
                double v = row[x];
                if (d.noiseSigma > 0)
                    v += noise(random);
                if (d.saltPepper > 0) {
                    const double s = speck(random);
                    // Its lower half goes black and upper half white, so 0.02 gives about 1% of
                    // each.
                    if (s < d.saltPepper)
                        v = s < d.saltPepper / 2 ? 0 : 255;
                }
                row[x] = uchar(std::clamp(int(std::lround(v)), 0, 255));
            }
        }
    }
    if (d.jpegQuality > 0) {
        // A round trip through JPEG in memory brings in its artefacts at the given quality.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        page.save(&buffer, "JPEG", d.jpegQuality);
        page = QImage::fromData(bytes, "JPEG").convertToFormat(QImage::Format_Grayscale8);
    }
    if (d.bilevel)
        for (int y = 0; y < page.height(); ++y) {
            uchar* row = page.scanLine(y);
            for (int x = 0; x < page.width(); ++x)
                row[x] = row[x] < 128 ? 0 : 255;
        }
    return page;
}

Declaration declarantNamed(const QString& surname, int formCode)
{
    Declaration declaration = fullDeclaration();
    setFormCode(declaration.title, formCode);
    declaration.title.surname = surname;
    return declaration;
}

} // namespace quillet::testing
