// printPDF4172: what the barcode library draws on a surface, where, and that the drawing reads
// back with an independent reader (zxing-cpp).

#include "SymbolSupport.h"

#include "pdf417/Pdf417.h"
#include "pdf417/PrintPdf417.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>

namespace quillet::pdf417 {
// Shown by QCOMPARE when two rectangles differ.
char* toString(const Rect& r)
{
    return QTest::toString(QStringLiteral("Rect(left %1, top %2, width %3, height %4)")
                               .arg(r.left)
                               .arg(r.top)
                               .arg(r.width)
                               .arg(r.height));
}
} // namespace quillet::pdf417

using namespace quillet::pdf417;
using namespace quillet::pdf417::test;

namespace {

struct Recorder {
    std::vector<Rect> rects;

    static void fill(void* context, int left, int top, int width, int height)
    {
        static_cast<Recorder*>(context)->rects.push_back(Rect { left, top, width, height });
    }
    Pdf417Surface surface() { return Pdf417Surface { this, &Recorder::fill }; }
};

int print(const QByteArray& data, Recorder& recorder, int x, int y)
{
    const Pdf417Surface surface = recorder.surface();
    return printPDF4172(
        reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()), &surface, x, y);
}

int darkRuns(const Symbol& symbol)
{
    int runs = 0;
    for (const ModuleRow& row : symbol.modules)
        for (int m = 0; m < kModulesPerRow; ++m)
            runs += row[m] && (m == 0 || !row[m - 1]);
    return runs;
}

// Rasterises the rectangles at 1 pixel per 2 twips: a pixel is dark when its centre lies in a
// rectangle. The image shows the page from (left, top), widthTwips across and heightTwips down.
struct PageImage {
    Image image;
    int left = 0;
    int top = 0;
    bool darkAt(double x, double y) const
    {
        const int px = int(std::floor((x - left) / 2));
        const int py = int(std::floor((top - y) / 2));
        return image.pixels[std::size_t(py) * image.width + px] == 0;
    }
};

PageImage rasterise(const std::vector<Rect>& rects, int left, int top, int widthTwips, int heightTwips)
{
    PageImage page;
    page.left = left;
    page.top = top;
    page.image.width = widthTwips / 2;
    page.image.height = heightTwips / 2;
    page.image.pixels.assign(std::size_t(page.image.width) * page.image.height, 255);
    for (const Rect& r : rects) {
        for (int py = 0; py < page.image.height; ++py) {
            const int cy = top - 2 * py - 1;
            if (cy > r.top || cy <= r.top - r.height)
                continue;
            for (int px = 0; px < page.image.width; ++px) {
                const int cx = left + 2 * px + 1;
                if (cx >= r.left && cx < r.left + r.width)
                    page.image.at(px, py) = 0;
            }
        }
    }
    return page;
}

} // namespace

class TestPrintPdf417 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // On the page the symbol is 3639 twips wide and 68 twips high per row, its top-left corner
    // at (x, y); the result is the row height before stretching, -40 per row.
    void geometry_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("height");
        QTest::newRow("empty input, 5 rows") << QByteArray() << 0 << 0 << -200 << -340;
        QTest::newRow("200 characters, 16 rows") << base64Text(200) << 3500 << -1000 << -640 << -1088;
        QTest::newRow("1024 characters, 62 rows") << base64Text(1024) << 3500 << -5000 << -2480 << -4216;
        QTest::newRow("1032 bytes, 62 rows, odd corner") << randomBytes(1032) << 1 << -7 << -2480 << -4216;
    }
    void geometry()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, result);
        QFETCH(int, height);
        Recorder recorder;
        QCOMPARE(print(input, recorder, x, y), result);
        const int rows = result / -40;
        QCOMPARE(pageHeight(rows), height);
        QCOMPARE(mapToPage(Rect { 0, 0, kSourceWidthTwips, -result }, Placement { x, y }),
            (Rect { x, y, kTargetWidthTwips, -height }));

        // One rectangle per dark run, each as high as its row, rows touching.
        QCOMPARE(int(recorder.rects.size()), darkRuns(encode(bytesOf(input))));
        std::map<int, std::vector<Rect>> byRow;
        int left = x, right = x, bottom = y;
        for (const Rect& r : recorder.rects) {
            QVERIFY(r.width > 0);
            QCOMPARE(r.height, 68);
            QCOMPARE((y - r.top) % 68, 0);
            QVERIFY(r.top <= y);
            byRow[r.top].push_back(r);
            left = std::min(left, r.left);
            right = std::max(right, r.left + r.width);
            bottom = std::min(bottom, r.top - r.height);
        }
        QCOMPARE(int(byRow.size()), rows);
        QCOMPARE(left, x);
        QVERIFY(right <= x + kTargetWidthTwips);
        QCOMPARE(bottom, y + height);
        // Within a row the rectangles neither overlap nor touch: each dark run keeps a light run
        // (at least one module, 11 twips) after it. Dark runs are drawn 1 twip narrower: the
        // 8-module bar of the start pattern spans 63 off-screen twips (88 on the page), the final
        // 1-module bar of the stop pattern ends at 2591 (3626 on the page).
        for (auto& [top, rects] : byRow) {
            std::sort(
                rects.begin(), rects.end(), [](const Rect& a, const Rect& b) { return a.left < b.left; });
            QCOMPARE(rects.front(), (Rect { x, top, 88, 68 }));
            QCOMPARE(rects.back().left + rects.back().width, x + 3626);
            for (std::size_t i = 1; i < rects.size(); ++i)
                QVERIFY(rects[i].left - (rects[i - 1].left + rects[i - 1].width) >= 11);
        }
    }

    // Mapping edges, not sizes: adjacent module cells share their edges on the page, and the 324
    // modules of a row fill the same width however they are split.
    void mappingKeepsNeighboursTouching()
    {
        const Placement placement { 3500, -567 };
        int covered = 0;
        for (int m = 0; m < kModulesPerRow; ++m) {
            const Rect cell = mapToPage(Rect { m * kModuleTwips, 0, kModuleTwips, kRowTwips }, placement);
            const Rect next
                = mapToPage(Rect { (m + 1) * kModuleTwips, 0, kModuleTwips, kRowTwips }, placement);
            QCOMPARE(cell.left + cell.width, next.left);
            QVERIFY(cell.width == 11 || cell.width == 12);
            covered += cell.width;
        }
        const Rect whole = mapToPage(Rect { 0, 0, kModulesPerRow * kModuleTwips, kRowTwips }, placement);
        QCOMPARE(covered, whole.width);
        // Rows likewise: 40 twips become exactly 68.
        const Rect row3 = mapToPage(Rect { 0, -3 * kRowTwips, 8, kRowTwips }, placement);
        QCOMPARE(row3.top, -567 - 3 * 68);
        QCOMPARE(row3.height, 68);
    }

    // What is drawn is the symbol: every module on the page has the colour of the module in the
    // symbol, and zxing-cpp reads the drawing back.
    void drawnSymbolReadsBack_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("200 characters") << base64Text(200);
        QTest::newRow("1024 characters") << base64Text(1024);
        QTest::newRow("1032 bytes") << randomBytes(1032);
    }
    void drawnSymbolReadsBack()
    {
        QFETCH(QByteArray, input);
        const int x = 3500, y = -2000;
        Recorder recorder;
        const int rows = print(input, recorder, x, y) / -40;
        const Symbol symbol = encode(bytesOf(input));
        QCOMPARE(rows, symbol.rows);

        // A quiet zone of 100 twips (about 9 modules) all round.
        const PageImage page = rasterise(recorder.rects, x - 100, y + 100, 3639 + 200, 68 * rows + 200);
        for (int r = 0; r < rows; ++r) {
            for (int m = 0; m < kModulesPerRow; ++m) {
                const double cx = x + (8 * m + 4) * 3639.0 / 2600.0;
                const double cy = y - (40 * r + 20) * 1.7;
                QVERIFY2(page.darkAt(cx, cy) == symbol.modules[r][m],
                    qPrintable(QStringLiteral("row %1 module %2").arg(r).arg(m)));
            }
        }
        const Decoded decoded = decode(page.image);
        QVERIFY(decoded.valid);
        QCOMPARE(decoded.bytes, input);
    }

    // Refused input and missing surfaces: the status or 0, and nothing drawn.
    void nothingDrawn_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("nullData");
        QTest::addColumn<int>("surface"); // 0 none, 1 recorder, 2 recorder without fillRect
        QTest::addColumn<int>("result");
        const QByteArray text = base64Text(200);
        QTest::newRow("no surface") << text << 200 << false << 0 << 0;
        QTest::newRow("surface without fillRect") << text << 200 << false << 2 << 0;
        QTest::newRow("1033 bytes") << randomBytes(1033) << 1033 << false << 1 << 1;
        QTest::newRow("1033 bytes, no surface") << randomBytes(1033) << 1033 << false << 0 << 1;
        QTest::newRow("negative length") << text << -1 << false << 1 << 1;
        QTest::newRow("no data but a length") << QByteArray() << 10 << true << 1 << 1;
    }
    void nothingDrawn()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, length);
        QFETCH(bool, nullData);
        QFETCH(int, surface);
        QFETCH(int, result);
        Recorder recorder;
        Pdf417Surface given = recorder.surface();
        if (surface == 2)
            given.fillRect = nullptr;
        const auto* data = nullData ? nullptr : reinterpret_cast<const unsigned char*>(input.constData());
        QCOMPARE(printPDF4172(data, length, surface == 0 ? nullptr : &given, 3500, -1000), result);
        QVERIFY(recorder.rects.empty());
    }

    // No pointer with length 0 is the empty input: drawn like any empty byte string.
    void nullDataOfLengthZero()
    {
        Recorder fromNull, fromEmpty;
        const Pdf417Surface surface = fromNull.surface();
        QCOMPARE(printPDF4172(nullptr, 0, &surface, 3500, -1000), -200);
        QCOMPARE(print(QByteArray(""), fromEmpty, 3500, -1000), -200);
        QVERIFY(!fromNull.rects.empty());
        QVERIFY(fromNull.rects == fromEmpty.rects);
    }
};

QTEST_APPLESS_MAIN(TestPrintPdf417)
#include "tst_printpdf417.moc"
