#include "quillet/scan/GreyImage.h"

#include <QColorSpace>
#include <QPainter>

#include <array>
#include <bit>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet::scan {

namespace {

// Qt's own way, for every image the tables below do not cover.
QImage qtGrey(const QImage& image, Transparency transparency)
{
    if (transparency == Transparency::Paper && image.hasAlphaChannel()) {
        QImage white(image.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        QPainter painter(&white);
        painter.drawImage(0, 0, image);
        painter.end();
        return white.convertToFormat(QImage::Format_Grayscale8);
    }
    return image.format() == QImage::Format_Grayscale8 ? image
                                                       : image.convertToFormat(QImage::Format_Grayscale8);
}

// What Qt's way makes of each grey pixel: indexed by the level for an opaque image, by alpha × 256
// + level for one with an alpha channel. Taken from Qt itself, so that the tables follow whatever
// rounding its colour management and its painter do.
struct GreyTables {
    std::array<uchar, 256> opaque {};
    std::array<uchar, 65536> alphaIgnored {};
    std::array<uchar, 65536> alphaOnPaper {};
};

const GreyTables& greyTables()
{
    static const std::unique_ptr<const GreyTables> tables = [] {
        auto made = std::make_unique<GreyTables>();
        QImage opaque(256, 1, QImage::Format_RGB32);
        QImage alpha(256, 256, QImage::Format_ARGB32);
        auto* opaqueRow = reinterpret_cast<QRgb*>(opaque.scanLine(0));
        for (int level = 0; level < 256; ++level) {
            opaqueRow[level] = qRgb(level, level, level);
            for (int a = 0; a < 256; ++a)
                reinterpret_cast<QRgb*>(alpha.scanLine(a))[level] = qRgba(level, level, level, a);
        }
        const QImage opaqueGrey = qtGrey(opaque, Transparency::Ignored);
        const QImage ignored = qtGrey(alpha, Transparency::Ignored);
        const QImage onPaper = qtGrey(alpha, Transparency::Paper);
        for (int level = 0; level < 256; ++level) {
            made->opaque[size_t(level)] = opaqueGrey.constScanLine(0)[level];
            for (int a = 0; a < 256; ++a) {
                made->alphaIgnored[size_t(a * 256 + level)] = ignored.constScanLine(a)[level];
                made->alphaOnPaper[size_t(a * 256 + level)] = onPaper.constScanLine(a)[level];
            }
        }
        return made;
    }();
    return *tables;
}

// The first pixel from `from` on that is not `p`.
int runEnd(const quint32* row, int from, int width, quint32 p)
{
    int end = from;
#if defined(__SSE2__)
    const __m128i same = _mm_set1_epi32(int(p));
    while (end + 8 <= width) {
        const __m128i low
            = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + end)), same);
        const __m128i high
            = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + end + 4)), same);
        const int equal
            = _mm_movemask_ps(_mm_castsi128_ps(low)) | _mm_movemask_ps(_mm_castsi128_ps(high)) << 4;
        if (equal != 0xff)
            return end + std::countr_one(unsigned(equal));
        end += 8;
    }
#endif
    while (end < width && row[end] == p)
        ++end;
    return end;
}

// Sets `out[from, end)` to `level`; may write on up to 15 bytes past `end` within the row's
// `width`, which the pixels there write again.
void fillRun(uchar* out, int from, int end, int width, uchar level)
{
    int x = from;
#if defined(__SSE2__)
    const __m128i levels = _mm_set1_epi8(char(level));
    for (; x < end && x + 16 <= width; x += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), levels);
#endif
    if (x < end)
        std::memset(out + x, level, size_t(end - x));
}

// Converts through `table` while every pixel is grey; false, with `into` half written, at the
// first coloured pixel.
bool convertGreyPixels(const QImage& image, QImage& into, const uchar* table, bool withAlpha)
{
    if (into.size() != image.size() || into.format() != QImage::Format_Grayscale8)
        into = QImage(image.size(), QImage::Format_Grayscale8);
    if (into.isNull())
        return false;
    uchar* target = into.bits(); // detaches from whoever else holds these pixels
    const qsizetype targetLine = into.bytesPerLine();
    const int width = image.width();
    const int height = image.height();
    const quint32 alphaMask = withAlpha ? 0xff00u : 0u;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        uchar* out = target + y * targetLine;
        // A page is mostly paper: a run of one pixel value is looked up once and filled.
        for (int x = 0; x < width;) {
            const quint32 p = row[x]; // 0xAARRGGBB
            if (((p ^ (p >> 8)) & 0xffffu) != 0)
                return false; // red, green and blue differ
            const int end = runEnd(row, x + 1, width, p);
            fillRun(out, x, end, width, table[((p >> 16) & alphaMask) | (p & 0xffu)]);
            x = end;
        }
    }
    return true;
}

} // namespace

void convertToGrey(const QImage& image, QImage& into, Transparency transparency)
{
    if (image.format() == QImage::Format_Grayscale8 || image.isNull()) {
        into = image;
        return;
    }
    // The tables are Qt's conversion of pixels in sRGB (what an image without a colour space is
    // taken to be); an image that says it is in another colour space goes Qt's way.
    const QColorSpace space = image.colorSpace();
    const bool sRgb = !space.isValid() || space == QColorSpace(QColorSpace::SRgb);
    const bool opaque = image.format() == QImage::Format_RGB32;
    if (sRgb && (opaque || image.format() == QImage::Format_ARGB32)) {
        const GreyTables& tables = greyTables();
        const uchar* table = opaque               ? tables.opaque.data()
            : transparency == Transparency::Paper ? tables.alphaOnPaper.data()
                                                  : tables.alphaIgnored.data();
        if (convertGreyPixels(image, into, table, !opaque))
            return;
    }
    into = qtGrey(image, transparency);
}

} // namespace quillet::scan
