#include "quillet/scan/SymbolFinder.h"

#include "quillet/scan/GreyImage.h"
#include "quillet/scan/Restoration.h"

#include <QPainter>
#include <QTransform>

#include <ZXing/ReadBarcode.h>
#include <pdf417/GreyDecoder.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet::scan {

namespace {

// How much of zxing-cpp's work a reading does: the image as it is, or also scaled down by
// thirds (for symbols too large to read at full size; a sixth of the work on a printed page).
enum class Scales { Full, All };

// Reads every PDF417 symbol of a grey image, or of its part `area`; `toPage` maps the image's
// pixels to the page's.
std::vector<FoundSymbol> decode(const QImage& grey, ZXing::Binarizer binarizer, QTransform toPage,
    Scales scales = Scales::All, QRect area = QRect())
{
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    hints.setTryHarder(true);
    hints.setTryRotate(false);
    hints.setTryDownscale(scales == Scales::All);
    hints.setBinarizer(binarizer);
    area = area.isNull() ? grey.rect() : area.intersected(grey.rect());
    if (area.isEmpty())
        return {};
    toPage = QTransform::fromTranslate(area.left(), area.top()) * toPage;
    const ZXing::Results results
        = ZXing::ReadBarcodes(ZXing::ImageView(grey.constScanLine(area.top()) + area.left(), area.width(),
                                  area.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine())),
            hints);
    std::vector<FoundSymbol> found;
    for (const ZXing::Result& result : results) {
        if (!result.isValid())
            continue;
        FoundSymbol symbol;
        const ZXing::ByteArray& bytes = result.bytes();
        symbol.bytes = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        QPolygon corners;
        for (const ZXing::PointI& p : result.position())
            corners << QPoint(p.x, p.y);
        symbol.bounds = toPage.map(corners).boundingRect();
        symbol.errorCorrection = QString::fromStdString(result.ecLevel());
        if (result.isPartOfSequence()) {
            symbol.sequenceIndex = result.sequenceIndex();
            symbol.sequenceCount = result.sequenceSize();
            symbol.sequenceId = QByteArray::fromStdString(result.sequenceId());
        }
        found.push_back(std::move(symbol));
    }
    return found;
}

// ---- Where symbols should be: their start pattern ----------------------------------------------

// A place where a symbol's left edge was seen on a row: the start pattern, or the stop pattern
// of a symbol upside down. x of the edge, the row, the module width.
struct StartHit {
    double x;
    int y;
    double module;
    bool turned; // the symbol stands upside down
};

// A column of start-pattern hits on consecutive sampled rows: the left edge of one symbol.
struct StartColumn {
    std::vector<StartHit> hits;
    bool turned() const { return hits.front().turned; }
    double module() const
    {
        double sum = 0;
        for (const StartHit& h : hits)
            sum += h.module;
        return sum / double(hits.size());
    }
    // Skew of the symbol in degrees, from the slope of its left edge (x drifting as y grows).
    double skewDegrees() const
    {
        const double n = double(hits.size());
        double sy = 0, sx = 0, syy = 0, sxy = 0;
        for (const StartHit& h : hits) {
            sy += h.y;
            sx += h.x;
            syy += double(h.y) * h.y;
            sxy += double(h.y) * h.x;
        }
        const double denominator = n * syy - sy * sy;
        if (denominator <= 0)
            return 0;
        const double slope = (n * sxy - sy * sx) / denominator; // dx per dy
        return std::atan(slope) * 180.0 / std::numbers::pi;
    }
    QRect area() const
    {
        double left = hits.front().x, right = left;
        int top = hits.front().y, bottom = top;
        for (const StartHit& h : hits) {
            left = std::min(left, h.x);
            right = std::max(right, h.x);
            top = std::min(top, h.y);
            bottom = std::max(bottom, h.y);
        }
        return QRect(QPoint(int(left), top), QPoint(int(right), bottom));
    }
};

// How many pixels of a grey image have each level, counting every other pixel of every other row.
using Levels = std::array<qint64, 256>;

Levels levelsOf(const QImage& grey)
{
    Levels counts {};
    const int width = grey.width();
    const int height = grey.height();
    for (int y = 0; y < height; y += 2) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < width; x += 2)
            ++counts[row[x]];
    }
    return counts;
}

// A page drawn rather than scanned (a PDF file's page rendered unsmoothed): ink and paper and
// next to nothing between them, so that one fixed threshold sees it as well as any other.
bool crisp(const Levels& counts)
{
    qint64 all = 0;
    qint64 between = 0;
    for (int level = 0; level < 256; ++level) {
        all += counts[size_t(level)];
        if (level >= 48 && level < 208)
            between += counts[size_t(level)];
    }
    return all > 0 && between * 100 < all;
}

// The grey level between ink and paper: Otsu's threshold of the histogram.
int inkThreshold(const Levels& counts)
{
    std::array<double, 256> histogram {};
    std::copy(counts.begin(), counts.end(), histogram.begin());
    double total = 0, sum = 0;
    for (int i = 0; i < 256; ++i) {
        total += histogram[i];
        sum += i * histogram[i];
    }
    double weightBelow = 0, sumBelow = 0, best = -1;
    int threshold = 128;
    for (int t = 0; t < 256; ++t) {
        weightBelow += histogram[t];
        if (weightBelow == 0)
            continue;
        const double weightAbove = total - weightBelow;
        if (weightAbove == 0)
            break;
        sumBelow += t * histogram[t];
        const double meanBelow = sumBelow / weightBelow;
        const double meanAbove = (sum - sumBelow) / weightAbove;
        const double between = weightBelow * weightAbove * (meanBelow - meanAbove) * (meanBelow - meanAbove);
        if (between > best) {
            best = between;
            threshold = t;
        }
    }
    return threshold;
}

// The start pattern (bar 8, then 1 1 1 1 1 1 3, bar first) of an upright symbol, and what the
// stop pattern (7 1 1 3 1 1 1 2 1) looks like from the left when the page lies upside down.
constexpr std::array<int, 8> kStartPattern { 8, 1, 1, 1, 1, 1, 1, 3 };
constexpr std::array<int, 9> kTurnedStopPattern { 1, 2, 1, 1, 1, 3, 1, 1, 7 };

template <size_t N> bool matches(const int* runs, const std::array<int, N>& pattern, double& module)
{
    int total = 0, modules = 0;
    for (size_t i = 0; i < N; ++i) {
        total += runs[i];
        modules += pattern[i];
    }
    module = double(total) / modules;
    if (module < 1.0)
        return false;
    for (size_t i = 0; i < N; ++i) {
        const double expected = pattern[i] * module;
        if (std::abs(runs[i] - expected) > std::max(1.0, 0.5 * module) + 0.15 * expected)
            return false;
    }
    return true;
}

std::vector<StartColumn> columnsOf(const std::vector<StartHit>& hits, int rowStep);

std::vector<StartColumn> findStartColumns(const QImage& grey, const Levels& levels)
{
    const int threshold = inkThreshold(levels);
    // A row of a symbol is at least five pixels high even at 200 dpi: every few rows suffice.
    const int width = grey.width();
    const int height = grey.height();
    const int rowStep = std::max(2, height / 700);
    std::vector<StartHit> hits;
    std::vector<int> runs;
    std::vector<int> runStart;
    for (int y = 0; y < height; y += rowStep) {
        const uchar* row = grey.constScanLine(y);
        runs.clear();
        runStart.clear();
        bool dark = false;
        int length = 0;
        for (int x = 0; x < width;) {
            // Most of a row is paper, and a bar is many pixels wide: sixteen pixels that go on the
            // run are passed at once, the others looked at one by one.
            int end = std::min(width, x + 16);
#if defined(__SSE2__)
            if (end - x == 16) {
                const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
                const __m128i ink
                    = _mm_cmpeq_epi8(_mm_min_epu8(pixels, _mm_set1_epi8(char(threshold))), pixels);
                if (_mm_movemask_epi8(ink) == (dark ? 0xffff : 0)) {
                    length += 16;
                    x = end;
                    continue;
                }
            }
#endif
            for (; x < end; ++x) {
                const bool d = row[x] <= threshold;
                if (d == dark) {
                    ++length;
                    continue;
                }
                runs.push_back(length);
                runStart.push_back(x - length);
                dark = d;
                length = 1;
            }
        }
        runs.push_back(length);
        runStart.push_back(width - length);
        // runs alternate light, dark, light, ... from the first one (light).
        for (size_t i = 1; i + kStartPattern.size() <= runs.size(); i += 2) {
            double module = 0;
            bool turned = false;
            if (matches(&runs[i], kStartPattern, module))
                turned = false;
            else if (i + kTurnedStopPattern.size() <= runs.size()
                && matches(&runs[i], kTurnedStopPattern, module))
                turned = true;
            else
                continue;
            // Light before the pattern: at least two modules of quiet zone.
            if (runs[i - 1] >= 2 * module)
                hits.push_back({ double(runStart[i]), y, module, turned });
        }
    }

    return columnsOf(hits, rowStep);
}

// Hits on sampled rows `rowStep` apart, top to bottom, gathered into the columns they make.
std::vector<StartColumn> columnsOf(const std::vector<StartHit>& hits, int rowStep)
{
    // Hits on consecutive sampled rows at nearly the same x make one column.
    std::vector<StartColumn> columns;
    for (const StartHit& hit : hits) {
        StartColumn* joined = nullptr;
        for (StartColumn& column : columns) {
            const StartHit& last = column.hits.back();
            // Rows where the pattern does not read (a speck, a pixel step of the skew) leave gaps.
            const int gap = std::max(4 * rowStep, int(16 * hit.module));
            if (hit.turned == last.turned && hit.y - last.y <= gap && hit.y > last.y
                && std::abs(hit.x - last.x) <= 3 * hit.module + 2) {
                joined = &column;
                break;
            }
        }
        if (joined)
            joined->hits.push_back(hit);
        else
            columns.push_back({ { hit } });
    }
    // A stretch of rows where the pattern does not read (blur, a patch of specks, JPEG blocks)
    // splits one symbol's edge: pieces in line, one below the other, are one edge.
    std::sort(columns.begin(), columns.end(),
        [](const StartColumn& a, const StartColumn& b) { return a.hits.front().y < b.hits.front().y; });
    for (size_t i = 0; i < columns.size(); ++i) {
        for (size_t j = i + 1; j < columns.size();) {
            const StartHit& last = columns[i].hits.back();
            const StartHit& first = columns[j].hits.front();
            const double drop = first.y - last.y;
            if (first.turned == last.turned && drop > 0 && drop <= 60 * last.module
                && std::abs(first.x - last.x) <= 3 * last.module + 2 + 0.05 * drop) {
                columns[i].hits.insert(columns[i].hits.end(), columns[j].hits.begin(), columns[j].hits.end());
                columns.erase(columns.begin() + std::ptrdiff_t(j));
            } else {
                ++j;
            }
        }
    }
    // A symbol has at least three rows, each several pixels high: a few stray hits on text are
    // no symbol.
    std::erase_if(columns, [&](const StartColumn& column) {
        return int(column.hits.size()) < 4 || column.area().height() < 12 * column.module();
    });
    return columns;
}

std::vector<StartColumn> findStartColumns(const QImage& grey)
{
    return findStartColumns(grey, levelsOf(grey));
}

// Where symbols start on a page so blurred that the narrow bars of the start pattern run together
// under any threshold: its wide bar still stands out, and where one does, the whole pattern is
// looked for in the grey levels.
std::vector<StartColumn> findBlurredStartColumns(const QImage& grey)
{
    const int threshold = inkThreshold(levelsOf(grey));
    const int width = grey.width();
    const int height = grey.height();
    const int rowStep = std::max(2, height / 700);
    const pdf417::GreyView view { grey.constBits(), width, height, grey.bytesPerLine() };
    std::vector<StartHit> hits;
    for (int y = 0; y < height; y += rowStep) {
        const uchar* row = grey.constScanLine(y);
        int light = 0;
        for (int x = 0; x < width;) {
            if (row[x] > threshold) {
                ++light;
                ++x;
                continue;
            }
            int end = x;
            while (end < width && row[end] <= threshold)
                ++end;
            const int dark = end - x;
            // The wide bar is eight modules, of 1.2 pixels and up, with two modules of paper before
            // it; blur may join the narrow bars after it to it.
            if (dark >= 10 && dark <= 200 && light >= dark / 6) {
                double bestScore = 0, bestEdge = x, bestModule = 0;
                for (const int modules : { 8, 10, 12, 14 }) {
                    double edge = x;
                    const double module = double(dark) / modules;
                    const double score = pdf417::startPatternScore(view, edge, y, module);
                    if (score > bestScore) {
                        bestScore = score;
                        bestEdge = edge;
                        bestModule = module;
                    }
                }
                if (bestScore >= 0.85)
                    hits.push_back({ bestEdge, y, bestModule, false });
            }
            light = 0;
            x = end;
        }
    }
    return columnsOf(hits, rowStep);
}

// The part of the page where the symbol that starts in `column` stands, with a margin.
QRect symbolArea(const StartColumn& column, const QSize& page)
{
    const double m = column.module();
    const QRect edge = column.area();
    const int margin
        = int(std::ceil(std::abs(std::sin(column.skewDegrees() * std::numbers::pi / 180.0)) * 340 * m))
        + int(12 * m);
    return QRect(QPoint(int(edge.left() - 12 * m), edge.top() - margin),
        QPoint(int(edge.right() + 340 * m), edge.bottom() + margin))
        .intersected(QRect(QPoint(0, 0), page));
}

bool covered(const StartColumn& column, const std::vector<FoundSymbol>& found)
{
    const QPoint centre = column.area().center();
    for (const FoundSymbol& symbol : found) {
        const QRect bounds = symbol.bounds.adjusted(-int(20 * column.module()), -8, 8, 8);
        if (bounds.contains(centre))
            return true;
    }
    return false;
}

// `area` of the page turned by `degrees` about its centre and scaled by `scale`, on white; and
// the map from the new image's pixels back to the page's.
QImage straightened(const QImage& grey, const QRect& area, double degrees, double scale, QTransform& toPage)
{
    QTransform forward;
    forward.translate(-area.center().x(), -area.center().y());
    QTransform turn;
    turn.rotate(degrees);
    turn.scale(scale, scale);
    forward = forward * turn;
    const QRectF target = forward.mapRect(QRectF(area));
    forward = forward * QTransform::fromTranslate(-target.left(), -target.top());
    QImage canvas(target.size().toSize(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(forward);
        painter.drawImage(area.topLeft(), grey.copy(area));
    }
    toPage = forward.inverted();
    return toGrey(canvas);
}

// Adds the symbols a retry on `column`'s place read that are not known yet. One already known
// whose place does not cover the column takes the place the retry found: zxing-cpp now and then
// reads a symbol on the whole page yet reports corners far off it (two of them on the page's
// corner), and the place would otherwise stay unread however often it is read again.
void addNew(
    std::vector<FoundSymbol>& all, std::vector<FoundSymbol>&& more, const StartColumn& column, int& added)
{
    for (FoundSymbol& symbol : more) {
        const auto known = std::find_if(
            all.begin(), all.end(), [&](const FoundSymbol& s) { return s.bytes == symbol.bytes; });
        if (known == all.end()) {
            all.push_back(std::move(symbol));
            ++added;
        } else if (!covered(column, { *known }) && covered(column, { symbol })) {
            known->bounds = symbol.bounds;
        }
    }
}

// The work the retries of one page may still do.
struct Budget {
    double pixels; // filtered and decoded
    int readings;
    bool spend(double cost)
    {
        if (pixels <= 0 || readings <= 0)
            return false;
        pixels -= cost;
        --readings;
        return true;
    }
};

// How one retry prepares its view of a place: a restoration of the scan, then straightened by the
// measured skew (and a little more), enlarged, and binarised by one of zxing-cpp's binarisers.
enum class Restore { None, Light, Threshold, Deblur };
struct Attempt {
    Restore restore;
    bool deskew;
    double extraDegrees;
    double scale;
    ZXing::Binarizer binarizer;
};

// Cheapest and likeliest first: most places that the first reading misses only need their skew
// taken out or their narrow modules enlarged. A restoration is tried only where the place shows
// what it mends (blurred edges, faint ink); specks are taken out of every view of a speckled page.
constexpr std::array<Attempt, 11> kAttempts { {
    { Restore::None, true, 0, 1, ZXing::Binarizer::LocalAverage },
    { Restore::None, true, 0, 2, ZXing::Binarizer::LocalAverage },
    { Restore::Deblur, true, 0, 2, ZXing::Binarizer::LocalAverage },
    { Restore::Light, true, 0, 2, ZXing::Binarizer::LocalAverage },
    { Restore::None, false, 0, 1, ZXing::Binarizer::GlobalHistogram },
    { Restore::Threshold, true, 0, 2, ZXing::Binarizer::FixedThreshold },
    { Restore::None, true, 0, 2, ZXing::Binarizer::GlobalHistogram },
    { Restore::None, true, 0.7, 2, ZXing::Binarizer::LocalAverage },
    { Restore::None, true, -0.7, 2, ZXing::Binarizer::LocalAverage },
    { Restore::None, true, 0, 3, ZXing::Binarizer::LocalAverage },
    { Restore::None, true, 0, 1.5, ZXing::Binarizer::FixedThreshold },
} };

// How far the ink stands from the paper at a symbol's left edge, in grey levels.
int measuredContrast(const QImage& grey, const StartColumn& column)
{
    std::vector<int> contrasts;
    for (const StartHit& hit : column.hits) {
        const uchar* row = grey.constScanLine(hit.y);
        const int from = std::max(0, int(hit.x - 2 * hit.module));
        const int to = std::min(grey.width() - 1, int(hit.x + 8 * hit.module));
        if (to <= from)
            continue;
        const auto [low, high] = std::minmax_element(row + from, row + to + 1);
        contrasts.push_back(*high - *low);
    }
    if (contrasts.empty())
        return 255;
    std::nth_element(
        contrasts.begin(), contrasts.begin() + std::ptrdiff_t(contrasts.size() / 2), contrasts.end());
    return contrasts[contrasts.size() / 2];
}

// The blur of the scan at a symbol's left edge, in pixels, from the edges of its start pattern.
double measuredBlur(const QImage& grey, const StartColumn& column)
{
    std::vector<double> spreads;
    for (const StartHit& hit : column.hits)
        if (const double spread = edgeSpread(grey, int(hit.x), hit.y, hit.module); spread > 0)
            spreads.push_back(spread);
    if (spreads.empty())
        return 0;
    std::nth_element(spreads.begin(), spreads.begin() + std::ptrdiff_t(spreads.size() / 2), spreads.end());
    return spreads[spreads.size() / 2];
}

// The view of `area` that `attempt` reads, and the map from its pixels to the page's.
QImage attemptView(const QImage& grey, const QRect& area, const StartColumn& column, const Attempt& attempt,
    bool speckled, QTransform& toPage)
{
    QImage piece = grey.copy(area);
    if (speckled)
        piece = removeSpecks(piece);
    const double module = column.module();
    double restoredScale = 1;
    switch (attempt.restore) {
    case Restore::None:
        break;
    case Restore::Light:
        piece = flattenLight(piece, int(20 * module));
        break;
    case Restore::Threshold:
        piece = localThreshold(piece, int(6 * module));
        break;
    case Restore::Deblur:
        // The edges of a printed bar are sharp: what spread they show is the scan's blur.
        restoredScale = attempt.scale;
        piece = deblur(piece, std::max(0.6, measuredBlur(grey, column)), restoredScale);
        break;
    }
    const double degrees
        = (attempt.deskew ? column.skewDegrees() : 0) + attempt.extraDegrees + (column.turned() ? 180 : 0);
    QTransform toPiece;
    const QImage view = straightened(piece, piece.rect(), degrees, attempt.scale / restoredScale, toPiece);
    toPage = toPiece * QTransform::fromScale(1 / restoredScale, 1 / restoredScale)
        * QTransform::fromTranslate(area.left(), area.top());
    return view;
}

// Reads the symbol that starts in `column` from the grey levels themselves, where zxing-cpp read
// nothing: modules too narrow or too blurred to survive binarising.
bool readGrey(const QImage& grey, const StartColumn& column, const FindOptions& options,
    std::vector<FoundSymbol>& found)
{
    pdf417::SymbolHint hint;
    hint.module = column.module();
    hint.upsideDown = column.turned();
    for (const StartHit& h : column.hits)
        hint.edge.push_back({ h.x, double(h.y) });
    pdf417::GreyDecodeOptions greyOptions;
    if (options.accept)
        greyOptions.accept = [&](const std::vector<std::uint8_t>& bytes) {
            return options.accept(QByteArray::fromRawData(
                reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        };
    // The work of reading the place's pixels some twenty times over: a few tens of milliseconds.
    greyOptions.sampleBudget
        = std::max(1.5e7, 20.0 * symbolArea(column, grey.size()).width() * 60 * column.module());
    const pdf417::GreyDecoded read = pdf417::decodeGrey(
        { grey.constBits(), grey.width(), grey.height(), grey.bytesPerLine() }, hint, greyOptions);
    if (!read.ok)
        return false;
    FoundSymbol symbol;
    symbol.bytes = QByteArray(reinterpret_cast<const char*>(read.bytes.data()), qsizetype(read.bytes.size()));
    QPolygonF corners;
    for (const pdf417::EdgePoint& p : read.corners)
        corners << QPointF(p.x, p.y);
    symbol.bounds = corners.boundingRect().toAlignedRect().intersected(grey.rect());
    // A symbol read already whose place does not cover the column (zxing-cpp now and then reports
    // corners far off a symbol it read): the place is read, and the symbol takes the place the
    // grey levels show, as a retry's reading would give it (see addNew).
    if (const auto known = std::find_if(
            found.begin(), found.end(), [&](const FoundSymbol& s) { return s.bytes == symbol.bytes; });
        known != found.end()) {
        known->bounds = covered(column, { symbol }) ? symbol.bounds : known->bounds.united(column.area());
        return false;
    }
    symbol.errorCorrection = QString::number(read.errorCorrectionLevel);
    if (read.segmentIndex >= 0) {
        symbol.sequenceIndex = read.segmentIndex;
        symbol.sequenceCount = read.segmentCount;
        symbol.sequenceId = QByteArray::fromStdString(read.fileId);
    }
    found.push_back(std::move(symbol));
    return true;
}

// Reads a page as it lies: the whole page once, then each place where a symbol starts (`starts`,
// found on the page with specks removed when `speckled`) and was not read, again and again
// within the budget. A `crisp` page is binarised by a fixed threshold at first.
PageSymbols readPage(const QImage& grey, std::vector<StartColumn> missed, bool speckled, bool crisp,
    const FindOptions& options, Budget& budget, bool wholePage = true, bool* plainRead = nullptr)
{
    PageSymbols result;
    if (wholePage) {
        // The symbols this program prints read at the page's own size: that reading comes first,
        // the cheapest binarisation that suits the page. Only when it leaves a place where a
        // symbol starts unread, or no such place was seen, is the page read as it always was
        // (binarised by local averages, at every scale) too, and what either reading found is
        // kept. A drawn page shows the start of every symbol to the search above as plainly as
        // to zxing-cpp: there only the places where symbols start are read, each on its own.
        // Another page is read whole at its own size, which is just what reading it at every
        // scale does first; the smaller scales add only symbols with modules wide enough to be
        // read at a third of their size, so they are tried only where such a symbol stays unread
        // (the symbols of a page are all printed alike: one seen stands for those not seen).
        bool again = missed.empty();
        if (!missed.empty() && crisp) {
            for (const StartColumn& column : missed) {
                if (covered(column, result.symbols))
                    continue;
                for (FoundSymbol& symbol : decode(grey, ZXing::Binarizer::FixedThreshold, QTransform(),
                         Scales::Full, symbolArea(column, grey.size())))
                    if (std::none_of(result.symbols.begin(), result.symbols.end(),
                            [&](const FoundSymbol& s) { return s.bytes == symbol.bytes; }))
                        result.symbols.push_back(std::move(symbol));
            }
            again = std::any_of(missed.begin(), missed.end(),
                [&](const StartColumn& c) { return !covered(c, result.symbols); });
        } else if (!missed.empty()) {
            result.symbols = decode(grey, ZXing::Binarizer::LocalAverage, QTransform(), Scales::Full);
            again = std::any_of(missed.begin(), missed.end(),
                [&](const StartColumn& c) { return c.module() >= 3 && !covered(c, result.symbols); });
        }
        if (again) {
            if (plainRead)
                *plainRead = true;
            std::vector<FoundSymbol> all = decode(grey, ZXing::Binarizer::LocalAverage, QTransform());
            for (FoundSymbol& symbol : result.symbols)
                if (std::none_of(all.begin(), all.end(),
                        [&](const FoundSymbol& s) { return s.bytes == symbol.bytes; }))
                    all.push_back(std::move(symbol));
            result.symbols = std::move(all);
        }
    }
    std::erase_if(missed, [&](const StartColumn& c) { return covered(c, result.symbols); });

    // Where a symbol starts and zxing-cpp read nothing, the grey levels are read before any of
    // zxing-cpp's retries: they read what binarising loses, at a fraction of the retries' cost.
    if (options.retry)
        for (const StartColumn& column : missed)
            if (!covered(column, result.symbols) && readGrey(grey, column, options, result.symbols))
                ++result.recovered;

    if (options.retry) {
        for (const StartColumn& column : missed) {
            if (covered(column, result.symbols))
                continue;
            const QRect area = symbolArea(column, grey.size());
            // Modules under three pixels wide are enlarged; wide ones are not worth it.
            const double module = column.module();
            const bool blurred = measuredBlur(grey, column) >= 0.55;
            const bool faint = measuredContrast(grey, column) < 100;
            for (const Attempt& attempt : kAttempts) {
                if (covered(column, result.symbols))
                    break;
                if (attempt.scale > 1 && module >= 4)
                    continue;
                if (attempt.scale > 2 && module >= 3)
                    continue;
                if ((attempt.restore == Restore::Deblur && !blurred)
                    || (attempt.restore == Restore::Light && !faint))
                    continue;
                const double cost = double(area.width()) * area.height() * attempt.scale * attempt.scale
                    * (attempt.restore == Restore::None ? 1 : 2);
                if (!budget.spend(cost))
                    break;
                QTransform toPage;
                const QImage view = attemptView(grey, area, column, attempt, speckled, toPage);
                ++result.retries;
                addNew(result.symbols, decode(view, attempt.binarizer, toPage), column, result.recovered);
            }
        }
    }
    for (const StartColumn& column : missed)
        if (!covered(column, result.symbols))
            result.unreadPlaces.push_back(symbolArea(column, grey.size()));
    result.unread = int(result.unreadPlaces.size());
    return result;
}

// Where symbols start on a page (whose `levels` are given); specks break the start pattern on
// most rows, so on a speckled page it is looked for with the specks removed.
std::vector<StartColumn> startsOn(const QImage& grey, bool speckled, const Levels& levels)
{
    return speckled ? findStartColumns(removeSpecks(grey)) : findStartColumns(grey, levels);
}

} // namespace

std::vector<FoundSymbol> decodeWholePage(const QImage& greyPage)
{
    return decode(toGrey(greyPage), ZXing::Binarizer::LocalAverage, QTransform());
}

PageSymbols findSymbols(const QImage& page, const FindOptions& options)
{
    const QImage grey = toGrey(page);
    if (grey.isNull())
        return {};
    // A small image (a symbol cut out of a page) gets the budget of a page at 200 dpi.
    Budget budget { options.workBudget * std::max(4e6, double(grey.width()) * grey.height()),
        options.maxRetries };
    const bool speckled = options.retry && speckleShare(grey) > 0.004;
    const Levels levels = levelsOf(grey);
    const bool drawn = crisp(levels);
    std::vector<StartColumn> starts = startsOn(grey, speckled, levels);

    PageSymbols result;
    bool read = false;
    // No symbol starts along the rows, but some along the columns: the page lies on its side.
    // It is read turned a quarter (a symbol then upside down is turned again by the retries);
    // only if nothing comes of it is it read as it lies.
    if (options.retry && starts.empty()) {
        const QTransform quarter = QTransform().rotate(90);
        const QImage side = grey.transformed(quarter);
        std::vector<StartColumn> sideStarts = startsOn(side, speckled, levels);
        if (!sideStarts.empty()) {
            result = readPage(side, std::move(sideStarts), speckled, drawn, options, budget);
            if (!result.symbols.empty()) {
                const QTransform back = QImage::trueMatrix(quarter, grey.width(), grey.height()).inverted();
                for (FoundSymbol& symbol : result.symbols)
                    symbol.bounds = back.mapRect(symbol.bounds);
                for (QRect& place : result.unreadPlaces)
                    place = back.mapRect(place);
                result.sideways = true;
                read = true;
            }
        }
    }
    bool plainRead = false;
    if (!read) {
        const int sideRetries = result.retries;
        result = readPage(grey, std::move(starts), speckled, drawn, options, budget, true, &plainRead);
        result.retries += sideRetries;
    }
    // Nothing read and no symbol's edge seen: on a blurred scan the narrow bars of the start
    // pattern run together under any one threshold. The edges are looked for again on the page
    // sharpened, and the places found there read by the retries.
    if (options.retry && result.symbols.empty() && result.unreadPlaces.empty()) {
        std::vector<StartColumn> sharpStarts = findStartColumns(sharpen(grey, 1.0, 2.0));
        if (sharpStarts.empty())
            sharpStarts = findBlurredStartColumns(speckled ? removeSpecks(grey) : grey);
        if (!sharpStarts.empty()) {
            const int earlier = result.retries;
            result = readPage(grey, std::move(sharpStarts), speckled, drawn, options, budget, false);
            result.retries += earlier;
        }
    }
    // Before a place is given up: zxing-cpp alone on the whole page as it lies, if that reading
    // was not made yet. It sometimes reads a symbol that none of the views of its place read (a
    // fold that shifts the symbol's lower rows), and the reader never reads less than it.
    if (!result.unreadPlaces.empty() && !plainRead) {
        for (FoundSymbol& symbol : decode(grey, ZXing::Binarizer::LocalAverage, QTransform()))
            if (std::none_of(result.symbols.begin(), result.symbols.end(),
                    [&](const FoundSymbol& s) { return s.bytes == symbol.bytes; })) {
                result.symbols.push_back(std::move(symbol));
                ++result.recovered;
            }
        std::erase_if(result.unreadPlaces, [&](const QRect& place) {
            return std::any_of(result.symbols.begin(), result.symbols.end(), [&](const FoundSymbol& s) {
                return s.bounds.adjusted(-8, -8, 8, 8).contains(place.center());
            });
        });
        result.unread = int(result.unreadPlaces.size());
    }
    std::sort(result.symbols.begin(), result.symbols.end(), [](const FoundSymbol& a, const FoundSymbol& b) {
        return a.bounds.top() != b.bounds.top() ? a.bounds.top() < b.bounds.top()
                                                : a.bounds.left() < b.bounds.left();
    });
    std::sort(result.unreadPlaces.begin(), result.unreadPlaces.end(),
        [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    return result;
}

} // namespace quillet::scan
