// The grey-level reader: Reed–Solomon with erasures up to the limit and not one past it, and
// symbols drawn at 1.3 to 3 pixels a module, turned, blurred, upside down, with rows three modules
// high, with codewords wiped out, read back byte for byte or not at all.

#include "SymbolSupport.h"

#include "Encoder.h"
#include "pdf417/GreyDecoder.h"
#include "pdf417/Pdf417.h"

#include <QTest>

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

using namespace quillet::pdf417;
using namespace quillet::pdf417::test;

namespace {

using Modules = std::vector<std::vector<bool>>;

Modules modulesOf(const Symbol& symbol)
{
    Modules m;
    for (const ModuleRow& row : symbol.modules)
        m.emplace_back(row.begin(), row.end());
    return m;
}

struct Drawing {
    double module = 2; // pixels a module
    int rowModules = 6; // modules a row is high
    double degrees = 0; // turned clockwise
    double blur = 0; // Gaussian sigma in pixels
    int noise = 0; // grey levels of noise
    // Characters wiped white: the first `wiped` data characters, row by row.
    int wiped = 0;
};

} // namespace

Q_DECLARE_METATYPE(Drawing)

namespace {

struct Drawn {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    SymbolHint hint;
    GreyView view() const { return { pixels.data(), width, height, width }; }
};

// The symbol as a scanner sees it: every pixel the mean of 4 × 4 points of the turned symbol,
// blurred, with noise; and the hint a finder gives: the left edge at every row's middle.
Drawn draw(Modules modules, const Drawing& d, int columns = kDataColumns)
{
    for (int i = 0; i < d.wiped; ++i) {
        const size_t row = size_t(i / columns), column = size_t(i % columns);
        for (size_t k = 0; k < 17; ++k)
            modules[row][34 + 17 * column + k] = false;
    }
    const double w = double(modules.front().size()) * d.module;
    const double h = double(modules.size()) * d.rowModules * d.module;
    const double a = d.degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const double margin = 12 * d.module;
    const double boxW = std::abs(w * c) + std::abs(h * s) + 2 * margin;
    const double boxH = std::abs(w * s) + std::abs(h * c) + 2 * margin;
    Drawn out;
    out.width = int(boxW);
    out.height = int(boxH);
    // Symbol point (u, v) from the centre, turned, to the image's centre.
    const auto toImage = [&](double u, double v) {
        u -= w / 2;
        v -= h / 2;
        return std::pair { boxW / 2 + u * c - v * s, boxH / 2 + u * s + v * c };
    };
    std::vector<double> light(size_t(out.width) * size_t(out.height));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            int dark = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double px = x + (sx + 0.5) / 4 - boxW / 2, py = y + (sy + 0.5) / 4 - boxH / 2;
                    const double u = px * c + py * s + w / 2, v = -px * s + py * c + h / 2;
                    if (u < 0 || v < 0 || u >= w || v >= h)
                        continue;
                    const size_t row = size_t(v / (d.rowModules * d.module)), m = size_t(u / d.module);
                    dark += modules[row][m] ? 1 : 0;
                }
            light[size_t(y) * size_t(out.width) + size_t(x)] = 255 - 255.0 * dark / 16;
        }
    if (d.blur > 0) {
        const int r = int(std::ceil(3 * d.blur));
        std::vector<double> k(size_t(2 * r + 1));
        double sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += k[size_t(i + r)] = std::exp(-i * i / (2 * d.blur * d.blur));
        for (double& v : k)
            v /= sum;
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<double> next(light.size());
            for (int y = 0; y < out.height; ++y)
                for (int x = 0; x < out.width; ++x) {
                    double v = 0;
                    for (int i = -r; i <= r; ++i) {
                        const int xx = std::clamp(pass == 0 ? x + i : x, 0, out.width - 1);
                        const int yy = std::clamp(pass == 0 ? y : y + i, 0, out.height - 1);
                        v += k[size_t(i + r)] * light[size_t(yy) * size_t(out.width) + size_t(xx)];
                    }
                    next[size_t(y) * size_t(out.width) + size_t(x)] = v;
                }
            light = std::move(next);
        }
    }
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, d.noise);
    out.pixels.resize(light.size());
    for (size_t i = 0; i < light.size(); ++i)
        out.pixels[i]
            = std::uint8_t(std::clamp(std::lround(light[i] + (d.noise ? noise(random) : 0)), 0L, 255L));
    // The hint: the edge the symbol shows on the left, the start pattern, or its stop pattern
    // when it stands upside down.
    const bool upsideDown = std::abs(std::remainder(d.degrees, 360.0)) > 90;
    out.hint.module = d.module;
    out.hint.upsideDown = upsideDown;
    for (size_t r = 0; r < modules.size(); ++r) {
        const auto [x, y] = toImage(upsideDown ? w : 0, (double(r) + 0.5) * d.rowModules * d.module);
        out.hint.edge.push_back({ x, y });
    }
    std::sort(out.hint.edge.begin(), out.hint.edge.end(), [](auto p, auto q) { return p.y < q.y; });
    return out;
}

std::vector<std::uint8_t> asBytes(const QByteArray& data)
{
    return { data.begin(), data.end() };
}

} // namespace

class TestGreyDecoder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Errors and erasures on the codewords of a real symbol: corrected within 2 × errors +
    // erasures ≤ 64 − reserve, refused beyond, and never changed into another codeword.
    void correctsUpToTheLimit_data()
    {
        QTest::addColumn<int>("errors");
        QTest::addColumn<int>("erasures");
        QTest::addColumn<int>("reserve");
        QTest::addColumn<bool>("corrects");
        QTest::newRow("none") << 0 << 0 << 0 << true;
        QTest::newRow("32 errors") << 32 << 0 << 0 << true;
        QTest::newRow("64 erasures") << 0 << 64 << 0 << true;
        QTest::newRow("20 errors, 24 erasures") << 20 << 24 << 0 << true;
        QTest::newRow("65 erasures") << 0 << 65 << 0 << false;
        QTest::newRow("1 error, 63 erasures") << 1 << 63 << 0 << false;
        QTest::newRow("33 errors") << 33 << 0 << 0 << false;
        QTest::newRow("60 erasures, 4 kept back") << 0 << 60 << 4 << true;
        QTest::newRow("61 erasures, 4 kept back") << 0 << 61 << 4 << false;
        QTest::newRow("30 errors, 4 kept back") << 30 << 0 << 4 << true;
        QTest::newRow("31 errors, 4 kept back") << 31 << 0 << 4 << false;
    }
    void correctsUpToTheLimit()
    {
        QFETCH(int, errors);
        QFETCH(int, erasures);
        QFETCH(int, reserve);
        QFETCH(bool, corrects);
        const Symbol symbol = encode(bytesOf(randomBytes(600)));
        for (unsigned seed = 1; seed <= 5; ++seed) {
            std::mt19937 random(seed);
            std::vector<int> positions(symbol.codewords.size());
            std::iota(positions.begin(), positions.end(), 0);
            std::shuffle(positions.begin(), positions.end(), random);
            std::vector<int> read = symbol.codewords;
            for (int i = 0; i < errors + erasures; ++i) {
                int& c = read[size_t(positions[size_t(i)])];
                c = (c + 1 + int(random() % 928)) % 929;
            }
            const std::vector<int> given = read;
            const std::vector<int> erased(positions.begin() + errors, positions.begin() + errors + erasures);
            const int changed = correctCodewords(read, kErrorCorrectionCodewords, erased, reserve);
            if (corrects) {
                QCOMPARE(changed, errors + erasures);
                QVERIFY(read == symbol.codewords);
            } else {
                QCOMPARE(changed, -1);
                QVERIFY(read == given);
            }
        }
    }

    // Symbols of this program drawn as scans of 150 to 300 dpi show them.
    void readsDrawnSymbols_data()
    {
        QTest::addColumn<Drawing>("drawing");
        QTest::newRow("3 px a module") << Drawing { .module = 3 };
        QTest::newRow("2 px, turned 2°") << Drawing { .module = 2, .degrees = 2 };
        QTest::newRow("1.55 px (200 dpi)") << Drawing { .module = 1.55 };
        QTest::newRow("1.55 px, turned 1.5°, noise")
            << Drawing { .module = 1.55, .degrees = 1.5, .noise = 20 };
        QTest::newRow("1.556 px, turned 0.7°, blur 0.7, noise (an office scan)")
            << Drawing { .module = 1.556, .degrees = 0.7, .blur = 0.7, .noise = 12 };
        QTest::newRow("1.55 px, turned -3°") << Drawing { .module = 1.55, .degrees = -3 };
        QTest::newRow("1.3 px (150 dpi), blur 0.5") << Drawing { .module = 1.3, .blur = 0.5 };
        QTest::newRow("2.33 px (300 dpi), blur 1.5") << Drawing { .module = 2.33, .blur = 1.5 };
        QTest::newRow("2.33 px, blur 2") << Drawing { .module = 2.33, .blur = 2.0 };
        QTest::newRow("rows 3 modules high, turned 1.4°")
            << Drawing { .module = 2.5, .rowModules = 3, .degrees = 1.4 };
        QTest::newRow("upside down, turned 1°") << Drawing { .module = 2, .degrees = 181 };
    }
    void readsDrawnSymbols()
    {
        QFETCH(Drawing, drawing);
        const QByteArray text = base64Text(440);
        const Drawn drawn = draw(modulesOf(encode(bytesOf(text))), drawing);
        const GreyDecoded read = decodeGrey(drawn.view(), drawn.hint);
        QVERIFY(read.ok);
        QVERIFY(read.bytes == asBytes(text));
        QCOMPARE(read.errorCorrectionLevel, kErrorCorrectionLevel);
        QCOMPARE(read.columns, kDataColumns);
    }

    // Characters wiped out are erased: read up to the limit, refused one past it. Without a check
    // of the bytes four error-correction codewords are kept back to check the correction.
    void wipedCharactersUpToTheLimit_data()
    {
        QTest::addColumn<int>("wiped");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("reads");
        QTest::newRow("60 unchecked") << 60 << false << true;
        QTest::newRow("61 unchecked") << 61 << false << false;
        QTest::newRow("64 checked") << 64 << true << true;
        QTest::newRow("65 checked") << 65 << true << false;
    }
    void wipedCharactersUpToTheLimit()
    {
        QFETCH(int, wiped);
        QFETCH(bool, checked);
        QFETCH(bool, reads);
        const QByteArray text = base64Text(440, 5);
        const Drawn drawn = draw(modulesOf(encode(bytesOf(text))), { .module = 2, .wiped = wiped });
        GreyDecodeOptions options;
        int offered = 0;
        // The check the reader makes (unsealing) stands for itself here: only the text printed
        // passes it.
        if (checked)
            options.accept = [&](const std::vector<std::uint8_t>& bytes) {
                ++offered;
                return bytes == asBytes(text);
            };
        const GreyDecoded read = decodeGrey(drawn.view(), drawn.hint, options);
        QCOMPARE(read.ok, reads);
        if (reads) {
            QVERIFY(read.bytes == asBytes(text));
            QVERIFY(read.erasures >= wiped);
        }
    }

    // A sequence's segment: its place, count and file id come with the bytes, the file id as
    // zxing-cpp gives it, so that a sequence read partly by each reader joins.
    void readsMacroSegment()
    {
        const QByteArray text = base64Text(300, 9);
        const Symbol symbol = encode(bytesOf(text), MacroSegment { .index = 1, .count = 3, .fileId = 17 });
        const Decoded byZxing = decode(renderModules(symbol));
        QVERIFY(byZxing.valid);
        QCOMPARE(byZxing.fileId, QStringLiteral("017"));
        const Drawn drawn = draw(modulesOf(symbol), { .module = 1.6, .degrees = 1 });
        const GreyDecoded read = decodeGrey(drawn.view(), drawn.hint);
        QVERIFY(read.ok);
        QVERIFY(read.bytes == asBytes(text));
        QCOMPARE(read.segmentIndex, 1);
        QCOMPARE(read.segmentCount, 3);
        QCOMPARE(read.fileId, std::string("017"));
    }

    // Another encoder's symbols: text and numeric compaction, other column counts and levels,
    // rows three modules high.
    void readsZintSymbols_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("level");
        QTest::newRow("Base64, 10 columns, level 4") << base64Text(300, 3) << 10 << 4;
        QTest::newRow("words and digits, 6 columns, level 2")
            << QByteArray("Statement of income 2025: 1234567890123456 roubles; see p. 7 (form #3)!") << 6
            << 2;
    }
    void readsZintSymbols()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, columns);
        QFETCH(int, level);
        zint_symbol* z = ZBarcode_Create();
        z->symbology = BARCODE_PDF417;
        z->option_1 = level;
        z->option_2 = columns;
        QCOMPARE(
            ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(text.constData()), int(text.size())),
            0);
        Modules modules;
        for (int r = 0; r < z->rows; ++r) {
            modules.emplace_back();
            for (int m = 0; m < z->width; ++m)
                modules.back().push_back((z->encoded_data[r][m / 8] >> (m % 8) & 1) != 0);
        }
        ZBarcode_Delete(z);
        const Drawn drawn
            = draw(modules, { .module = 2.5, .rowModules = 3, .degrees = -1.4, .noise = 10 }, columns);
        const GreyDecoded read = decodeGrey(drawn.view(), drawn.hint);
        QVERIFY(read.ok);
        QCOMPARE(
            QByteArray(reinterpret_cast<const char*>(read.bytes.data()), qsizetype(read.bytes.size())), text);
        QCOMPARE(read.columns, columns);
        QCOMPARE(read.errorCorrectionLevel, level);
    }

    // Data codewords no encoder writes (reserved, ECI, a macro field out of place) are refused,
    // at once: a reserved one once stopped the reader from moving on.
    void strayCodewordsAreRefused_data()
    {
        QTest::addColumn<QList<int>>("data");
        QTest::newRow("reserved 912") << QList<int> { 2, 912 };
        QTest::newRow("reserved 903 after text") << QList<int> { 3, 1, 903 };
        QTest::newRow("ECI 927") << QList<int> { 3, 927, 5 };
        QTest::newRow("optional field without macro block") << QList<int> { 3, 923, 1 };
        QTest::newRow("length descriptor off") << QList<int> { 5, 901, 65 };
    }
    void strayCodewordsAreRefused()
    {
        QFETCH(QList<int>, data);
        const std::vector<int> codewords(data.begin(), data.end());
        std::vector<std::uint8_t> bytes;
        MacroInfo macro;
        QVERIFY(!decodeData(codewords, bytes, macro));
    }

    // What is no symbol, or a hint off any symbol, reads as nothing, at once.
    void nothingWhereNoSymbolStands()
    {
        const Drawn drawn = draw(modulesOf(encode(bytesOf(base64Text(200)))), { .module = 2 });
        SymbolHint off = drawn.hint;
        for (EdgePoint& p : off.edge)
            p.x += 80;
        QVERIFY(!decodeGrey(drawn.view(), off).ok);
        std::vector<std::uint8_t> noise(200 * 300);
        std::mt19937 random(3);
        for (std::uint8_t& p : noise)
            p = std::uint8_t(random());
        QVERIFY(!decodeGrey({ noise.data(), 200, 300, 200 }, { { { 10, 10 }, { 10, 290 } }, 2, false }).ok);
    }
};

QTEST_GUILESS_MAIN(TestGreyDecoder)
#include "tst_greydecoder.moc"
