// The PDF417 encoder: codewords, error correction, row layout, and symbols that an independent
// reader (zxing-cpp) reads back byte for byte.

#include "SymbolSupport.h"

#include "Encoder.h"
#include "PatternTable.h"
#include "pdf417/Pdf417.h"

#include <QTest>

#include <zint.h>

#include <QList>

#include <algorithm>
#include <set>

using namespace quillet::pdf417;
using namespace quillet::pdf417::test;

namespace {

// Two reference symbols worked out by hand from the standard and cross-checked bit for bit
// against another encoder: a 200-character sealed-looking text (latch 901) and a 204-character
// one (a multiple of 6, latch 924), 16 rows each.
const char t200[]
    = "7pjNz7kUCr5jSannC1kBp3YAxGMUB1FiAUMUWkECVWvnG3h+BpuUaLP6HNGD0m5At10lIGq6hmzrmkenWyLVU0go/"
      "VcxF9SZB+fQhLwfgmZDawd/X7euqDWWVUXirvz2sP7kur47UAgZBa2cTDv6Y2gdDDSvHnWi4CsSoUQUVnZmsjqIK7su6p"
      "sLE85qIxKcNv1GtnO1";
const char t200Codewords[]
    = "176 901 92 815 770 769 723 179 784 632 33 742 139 658 429 181 141 179 673 712 785 445 201 509 "
      "585 660 273 117 897 331 566 397 146 449 387 764 503 198 422 709 823 767 111 306 738 577 808 134 "
      "379 469 728 468 81 139 212 367 245 81 133 724 644 422 175 2 564 226 35 169 882 877 5 626 142 686 "
      "108 723 330 166 625 0 430 354 110 799 860 42 292 200 84 579 665 816 163 303 275 85 371 170 24 728 "
      "225 723 144 612 9 249 386 204 703 264 833 679 196 737 604 581 173 173 181 135 37 415 141 196 41 "
      "636 178 173 240 98 376 630 121 343 744 527 583 193 239 810 269 65 144 759 311 670 706 189 763 594 "
      "373 833 91 207 735 294 752 89 504 449 563 263 131 439 504 704 302 79 49 900 900 900 900 900 900 "
      "900 201 428 366 243 619 846 204 570 563 560 532 702 838 579 218 317 652 186 62 713 200 567 314 760 "
      "921 684 109 291 856 146 757 600 500 843 802 241 896 623 347 904 141 125 613 225 151 566 137 834 "
      "433 385 584 371 46 779 675 812 790 448 888 296 217 404 95 531";
const char t200Row0[]
    = "1111111101010100011111010100111110111011010110000001000001000010001010100011000011000100000101"
      "1101110011000110000101000111011110011000101100111001101000011101101001100000100111000111010001"
      "1100001001001110101011111011111001100011000110011011101000000101110111001110100100001000100111"
      "001110011110101101111100111111101000101001";
const char t204[]
    = "YH/uSF92hUbExYEafyPbFY/vC7hrl1MLC1+WTqRDNTBxEw5dPvmJtaZDxioYHjanYGYYE0jxKhYdv97OAcldZMPv8M7oWj"
      "iV6eu17jXyZCJGs5UJDyjuo0Z9l74fCrVftmQBXIBfcOWccOAonM4p7rFTDwfRn1CwtCiaUBQDwqiDuwXx40Ic6wxF13L"
      "t3uc1G0brhXjP2h/f";
const char t204Codewords[]
    = "176 924 149 559 194 661 658 95 767 22 838 13 201 615 464 659 493 134 638 636 118 862 112 578 855 "
      "46 137 129 484 252 32 279 141 460 306 428 644 111 352 766 543 392 134 757 391 276 609 151 245 517 "
      "757 373 121 320 442 372 215 149 659 786 113 596 126 333 236 308 873 92 620 443 165 416 151 297 612 "
      "207 273 92 809 477 132 310 91 143 47 762 722 148 240 578 518 271 193 62 498 12 681 178 365 894 19 "
      "589 181 315 769 253 558 144 712 730 749 110 147 857 267 659 147 146 402 890 685 795 184 761 867 40 "
      "610 117 773 645 469 750 184 597 310 283 183 176 539 286 548 532 200 149 444 515 491 148 233 787 "
      "477 255 91 249 155 360 163 128 111 301 487 133 119 270 500 741 388 178 146 545 185 114 900 900 900 "
      "900 340 335 911 819 182 886 352 490 174 736 65 911 333 918 512 459 598 639 376 585 837 903 458 160 "
      "64 406 508 517 810 337 661 235 322 199 161 126 342 443 871 462 792 419 564 343 116 748 304 719 928 "
      "845 859 918 649 70 407 10 776 763 663 782 752 636 410 641";

QList<int> numbers(const char* text)
{
    QList<int> out;
    for (const QByteArray& field : QByteArray(text).split(' '))
        out.push_back(field.toInt());
    return out;
}

QList<int> asList(const std::vector<int>& codewords)
{
    return QList<int>(codewords.begin(), codewords.end());
}

QByteArray moduleString(const ModuleRow& row)
{
    QByteArray out;
    for (bool dark : row)
        out.append(dark ? '1' : '0');
    return out;
}

// The value of the codeword sequence, read as a polynomial with the first codeword as the
// highest power, at x (mod 929).
int evaluate(const std::vector<int>& codewords, int x)
{
    long long value = 0;
    for (int c : codewords)
        value = (value * x + c) % detail::kPrime;
    return static_cast<int>(value);
}

// Reads byte-compacted data codewords back into bytes as a reader does: under 901 the last
// (count mod 5) codewords, or 5 when that is 0, are single bytes; under 924 there are none.
QByteArray uncompact(int latch, const std::vector<int>& data)
{
    const std::size_t singles
        = latch == detail::kLatchByteSix ? 0 : (data.size() % 5 == 0 ? 5 : data.size() % 5);
    const std::size_t grouped = data.size() - std::min(singles, data.size());
    QByteArray out;
    for (std::size_t g = 0; g + 5 <= grouped; g += 5) {
        unsigned long long value = 0;
        for (std::size_t i = 0; i < 5; ++i)
            value = value * 900 + static_cast<unsigned>(data[g + i]);
        for (int shift = 40; shift >= 0; shift -= 8)
            out.append(static_cast<char>(value >> shift & 0xff));
    }
    for (std::size_t i = grouped; i < data.size(); ++i)
        out.append(static_cast<char>(data[i]));
    return out;
}

} // namespace

class TestPdf417Encoder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void referenceSymbols_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("codewords");
        QTest::addColumn<QByteArray>("row0");
        QTest::newRow("200 characters, latch 901")
            << QByteArray(t200) << QByteArray(t200Codewords) << QByteArray(t200Row0);
        QTest::newRow("204 characters, latch 924")
            << QByteArray(t204) << QByteArray(t204Codewords) << QByteArray();
    }
    void referenceSymbols()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, codewords);
        QFETCH(QByteArray, row0);
        const Symbol symbol = encode(bytesOf(input));
        QCOMPARE(symbol.status, Status::Ok);
        QCOMPARE(asList(symbol.codewords), numbers(codewords.constData()));
        QCOMPARE(symbol.rows, 16);
        QCOMPARE(int(symbol.modules.size()), 16);
        if (!row0.isEmpty())
            QCOMPARE(moduleString(symbol.modules[0]), row0);
    }

    // A segment of a Macro PDF417 sequence: the data, the pads, then the control block, and an
    // independent reader takes the segment's place and file id from it.
    void macroSegments_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("block");
        QTest::newRow("first of three, six blocks")
            << 1024 << 0 << 3 << QList<int> { 928, 111, 100, 417, 923, 1, 13 };
        QTest::newRow("last of three, five blocks")
            << 856 << 2 << 3 << QList<int> { 928, 111, 102, 417, 923, 1, 13, 922 };
        QTest::newRow("middle of twelve")
            << 172 << 10 << 12 << QList<int> { 928, 111, 110, 417, 923, 1, 112 };
        // Six blocks leave no room for the terminator of a last segment.
        QTest::newRow("last of two, six blocks") << 1024 << 1 << 2 << QList<int> {};
    }
    void macroSegments()
    {
        QFETCH(int, length);
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(QList<int>, block);
        const QByteArray input = base64Text(length, unsigned(index + 7));
        const Symbol symbol = encode(bytesOf(input), MacroSegment { index, count, 417 });
        if (block.isEmpty()) {
            QCOMPARE(symbol.status, Status::NoRoomForErrorCorrection);
            return;
        }
        QCOMPARE(symbol.status, Status::Ok);
        const QList<int> codewords = asList(symbol.codewords);
        const qsizetype dataEnd = codewords.size() - kErrorCorrectionCodewords;
        QCOMPARE(codewords.mid(dataEnd - block.size(), block.size()), block);
        QCOMPARE(codewords.first(), int(dataEnd));
        const Decoded decoded = decode(renderModules(symbol));
        QVERIFY(decoded.valid);
        QCOMPARE(decoded.bytes, input);
        QCOMPARE(decoded.segment, index);
        QCOMPARE(decoded.segments, count);
        QCOMPARE(decoded.fileId, QStringLiteral("417"));
    }

    // The public "Hello world" example: byte compaction of "Hello " and the five single bytes
    // of "world", and the two error-correction codewords of its level-0 symbol.
    void helloWorld()
    {
        const Symbol symbol = encode(bytesOf("Hello world"));
        QCOMPARE(asList(symbol.codewords).mid(1, 11), numbers("901 121 291 257 858 232 119 111 114 108 100"));

        const std::vector<int> levelZero { 13, 901, 121, 291, 257, 858, 232, 119, 111, 114, 108, 100, 900 };
        QCOMPARE(asList(detail::errorCorrectionCodewords(levelZero, 0)), numbers("821 305"));
    }

    // The latch follows the length (924 exactly for multiples of 6), the data read back into
    // the input, pads fill the gap and the length descriptor counts all but the error correction.
    void codewordLayout_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("latch");
        QTest::newRow("empty") << 0 << 924;
        QTest::newRow("1") << 1 << 901;
        QTest::newRow("5") << 5 << 901;
        QTest::newRow("6") << 6 << 924;
        QTest::newRow("7") << 7 << 901;
        QTest::newRow("11") << 11 << 901;
        QTest::newRow("12") << 12 << 924;
        QTest::newRow("599") << 599 << 901;
        QTest::newRow("600") << 600 << 924;
        QTest::newRow("1031") << 1031 << 901;
        QTest::newRow("1032") << 1032 << 924;
    }
    void codewordLayout()
    {
        QFETCH(int, length);
        QFETCH(int, latch);
        const QByteArray input = randomBytes(length);
        const Symbol symbol = encode(bytesOf(input));
        QCOMPARE(symbol.status, Status::Ok);
        const std::vector<int>& cw = symbol.codewords;
        const int total = int(cw.size());
        QCOMPARE(total % kDataColumns, 0);
        QCOMPARE(symbol.rows, total / kDataColumns);
        QCOMPARE(cw[0], total - kErrorCorrectionCodewords);
        QCOMPARE(cw[1], latch);

        const int dataCount = 5 * (length / 6) + length % 6;
        const std::vector<int> data(cw.begin() + 2, cw.begin() + 2 + dataCount);
        QCOMPARE(uncompact(latch, data), input);
        for (int i = 2 + dataCount; i < cw[0]; ++i)
            QCOMPARE(cw[i], 900);
        // No more padding than needed to reach a whole row.
        QVERIFY(cw[0] - (2 + dataCount) < kDataColumns);
    }

    // The error-correction codewords make the whole sequence a multiple of the generator
    // polynomial, whose roots are 3^1 .. 3^64.
    void errorCorrectionRoots_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("1 byte") << randomBytes(1);
        QTest::newRow("200 characters") << QByteArray(t200);
        QTest::newRow("1032 bytes, 62 rows") << randomBytes(1032);
    }
    void errorCorrectionRoots()
    {
        QFETCH(QByteArray, input);
        const Symbol symbol = encode(bytesOf(input));
        QCOMPARE(symbol.status, Status::Ok);
        int root = 1;
        for (int i = 1; i <= kErrorCorrectionCodewords; ++i) {
            root = root * 3 % detail::kPrime;
            QCOMPARE(evaluate(symbol.codewords, root), 0);
        }
        // A sequence that is not a codeword fails: the check above can tell.
        std::vector<int> damaged = symbol.codewords;
        damaged[1] = (damaged[1] + 1) % detail::kPrime;
        QVERIFY(evaluate(damaged, 3) != 0);
    }

    // Every length up to the limit is accepted; the largest make 62 rows (930 codewords).
    void acceptsEveryLengthUpToLimit()
    {
        std::set<int> rowCounts;
        const QByteArray all = randomBytes(int(kMaxInputBytes));
        for (int length = 0; length <= int(kMaxInputBytes); ++length) {
            const Symbol symbol = encode(bytesOf(all.left(length)));
            QCOMPARE(symbol.status, Status::Ok);
            QCOMPARE(int(symbol.codewords.size()), symbol.rows * kDataColumns);
            QCOMPARE(int(symbol.modules.size()), symbol.rows);
            rowCounts.insert(symbol.rows);
        }
        QCOMPARE(*rowCounts.begin(), 5);
        QCOMPARE(*rowCounts.rbegin(), 62);
    }

    void refusesLongInput_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("1033") << 1033;
        QTest::newRow("1038") << 1038;
        QTest::newRow("64 KiB") << 65536;
    }
    void refusesLongInput()
    {
        QFETCH(int, length);
        const Symbol symbol = encode(bytesOf(randomBytes(length)));
        QCOMPARE(symbol.status, Status::InputTooLong);
        QVERIFY(symbol.codewords.empty());
        QCOMPARE(symbol.rows, 0);
        QVERIFY(symbol.modules.empty());
    }

    // Three consecutive rows carry the row count, the column count and the level; each row its
    // row group. Read back from the modules.
    void rowIndicators_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        // 200 bytes: 16 rows, (16 - 1) / 3 = 5, (16 - 1) mod 3 = 0, 14 columns - 1, level 5 * 3.
        QTest::newRow("16 rows, row 0") << 200 << 0 << 5 << 14;
        QTest::newRow("16 rows, row 1") << 200 << 1 << 15 << 5;
        QTest::newRow("16 rows, row 2") << 200 << 2 << 14 << 15;
        QTest::newRow("16 rows, row 3") << 200 << 3 << 35 << 44;
        QTest::newRow("16 rows, row 4") << 200 << 4 << 45 << 35;
        QTest::newRow("16 rows, row 5") << 200 << 5 << 44 << 45;
        QTest::newRow("16 rows, row 15") << 200 << 15 << 155 << 164;
        // 605 bytes: 39 rows, 38 / 3 = 12, 38 mod 3 = 2 (a row count where R / 3 and (R - 1) / 3 differ).
        QTest::newRow("39 rows, row 0") << 605 << 0 << 12 << 14;
        QTest::newRow("39 rows, row 1") << 605 << 1 << 17 << 12;
        QTest::newRow("39 rows, row 2") << 605 << 2 << 14 << 17;
        QTest::newRow("39 rows, row 38") << 605 << 38 << 374 << 377;
        // 1024 bytes: 62 rows, 61 / 3 = 20, 61 mod 3 = 1.
        QTest::newRow("62 rows, row 0") << 1024 << 0 << 20 << 14;
        QTest::newRow("62 rows, row 1") << 1024 << 1 << 16 << 20;
        QTest::newRow("62 rows, row 2") << 1024 << 2 << 14 << 16;
        QTest::newRow("62 rows, row 60") << 1024 << 60 << 620 << 614;
        QTest::newRow("62 rows, row 61") << 1024 << 61 << 616 << 620;
    }
    void rowIndicators()
    {
        QFETCH(int, length);
        QFETCH(int, row);
        QFETCH(int, left);
        QFETCH(int, right);
        const auto rows = readRows(encode(bytesOf(base64Text(length))));
        QVERIFY(rows);
        QVERIFY(row < int(rows->size()));
        QCOMPARE((*rows)[row].leftIndicator, left);
        QCOMPARE((*rows)[row].rightIndicator, right);
    }

    // Each row is start, indicators and 15 codewords in the row's cluster, stop; the codewords
    // go left to right, top to bottom.
    void rowsCarryCodewords_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("200 characters") << QByteArray(t200);
        QTest::newRow("1032 bytes") << randomBytes(1032);
    }
    void rowsCarryCodewords()
    {
        QFETCH(QByteArray, input);
        const Symbol symbol = encode(bytesOf(input));
        const auto rows = readRows(symbol);
        QVERIFY(rows);
        std::vector<int> read;
        for (const ReadRow& row : *rows)
            read.insert(read.end(), row.codewords.begin(), row.codewords.end());
        QCOMPARE(asList(read), asList(symbol.codewords));
    }

    // The symbol character table: 3 x 929 distinct characters of 17 modules, four bars and four
    // spaces of 1..6 modules starting with a bar, each in the cluster its bar widths give.
    void symbolCharacterTable()
    {
        std::set<std::uint32_t> seen;
        for (int index = 0; index < 3; ++index) {
            for (int cw = 0; cw < 929; ++cw) {
                const std::uint32_t bits = detail::kSymbolCharacters[index][cw];
                QVERIFY2(
                    bits >> 16 == 1 && (bits & 1) == 0 && bits < (1u << 17), qPrintable(QString::number(cw)));
                std::vector<int> widths;
                for (int bit = 16; bit >= 0; --bit) {
                    const bool dark = (bits >> bit & 1) != 0;
                    if (widths.empty() || dark != (widths.size() % 2 == 1))
                        widths.push_back(0);
                    ++widths.back();
                }
                QCOMPARE(int(widths.size()), 8);
                for (int w : widths)
                    QVERIFY(w >= 1 && w <= 6);
                QCOMPARE((widths[0] - widths[2] + widths[4] - widths[6] + 9) % 9, index * 3);
                seen.insert(bits);
            }
        }
        QCOMPARE(int(seen.size()), 3 * 929);
    }

    // Another encoder (libzint) makes the same symbol, module for module, where it also uses
    // byte compaction throughout: for bytes 0x80..0xFF of two or more bytes. (For a single byte
    // it shifts from text compaction instead of latching, which is just as valid.)
    void matchesZint_data()
    {
        QTest::addColumn<int>("length");
        for (int length : { 2, 5, 6, 7, 204, 1014, 1018 })
            QTest::addRow("%d bytes", length) << length;
    }
    void matchesZint()
    {
        QFETCH(int, length);
        QByteArray input = randomBytes(length);
        for (char& c : input)
            c = static_cast<char>(c | 0x80);
        const Symbol symbol = encode(bytesOf(input));

        zint_symbol* z = ZBarcode_Create();
        z->symbology = BARCODE_PDF417;
        z->option_1 = kErrorCorrectionLevel;
        z->option_2 = kDataColumns;
        z->input_mode = DATA_MODE;
        const int result
            = ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(input.constData()), length);
        const int rows = z->rows, width = z->width;
        // zint keeps module m of a row in bit m % 8 of byte m / 8.
        std::vector<QByteArray> zintRows;
        for (int r = 0; r < rows; ++r) {
            QByteArray row;
            for (int m = 0; m < width; ++m)
                row.append((z->encoded_data[r][m / 8] >> (m % 8) & 1) ? '1' : '0');
            zintRows.push_back(row);
        }
        ZBarcode_Delete(z);

        QCOMPARE(result, 0);
        QCOMPARE(rows, symbol.rows);
        QCOMPARE(width, kModulesPerRow);
        for (int r = 0; r < rows; ++r)
            QCOMPARE(moduleString(symbol.modules[r]), zintRows[r]);
    }

    // An independent reader gets the input back, byte for byte, at error-correction level 5:
    // on both sides of every multiple of 6, at the largest sizes and for every byte value.
    void readBackByZxing_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("rows");
        // Up to 9 data codewords fit in 5 rows (1 + 1 + 9 + 64 = 75), up to 504 in 38.
        for (int length = 1; length <= 13; ++length)
            QTest::addRow("%d bytes", length) << randomBytes(length) << (length <= 10 ? 5 : 6);
        for (int length = 598; length <= 606; ++length)
            QTest::addRow("%d bytes", length) << randomBytes(length) << (length <= 604 ? 38 : 39);
        QTest::newRow("1018 bytes, 61 rows") << randomBytes(1018) << 61;
        QTest::newRow("1019 bytes, 62 rows") << randomBytes(1019) << 62;
        QTest::newRow("1024-character sealed text") << base64Text(1024) << 62;
        QTest::newRow("1032 bytes") << randomBytes(1032) << 62;
        QByteArray every;
        for (int b = 0; b < 256; ++b)
            every.append(static_cast<char>(b));
        QTest::newRow("every byte value") << every << 19;
    }
    void readBackByZxing()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, rows);
        const Symbol symbol = encode(bytesOf(input));
        QCOMPARE(symbol.status, Status::Ok);
        QCOMPARE(symbol.rows, rows);
        const Decoded decoded = decode(renderModules(symbol));
        QVERIFY(decoded.valid);
        QCOMPARE(decoded.bytes, input);
        QCOMPARE(decoded.ecLevel, QStringLiteral("5"));
    }
};

QTEST_APPLESS_MAIN(TestPdf417Encoder)
#include "tst_pdf417encoder.moc"
