// The drawing primitives on a recording surface: where text, lines and rows go, and when a
// table breaks its page.

#include "SampleDeclarations.h"
#include "StatementReader.h"

#include "quillet/print/Barcode.h"
#include "quillet/print/Drawing.h"
#include "quillet/print/TextLayout.h"

#include "pack/Pack.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>

#include <climits>
#include <cmath>

using namespace quillet;
using namespace quillet::print;
using namespace quillet::testing;
using namespace Qt::StringLiterals;

namespace {

std::vector<DrawnItem> textsOf(const std::vector<DrawnItem>& items)
{
    std::vector<DrawnItem> texts;
    for (const DrawnItem& item : items)
        if (item.kind == DrawnItem::Kind::Text)
            texts.push_back(item);
    return texts;
}

int pageEnds(const std::vector<DrawnItem>& items)
{
    return int(std::count_if(
        items.begin(), items.end(), [](const DrawnItem& i) { return i.kind == DrawnItem::Kind::PageEnd; }));
}

} // namespace

class TestPageDrawing : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fontIsMetricCompatible();
    void linesAreAsWideAsTheirWords_data();
    void linesAreAsWideAsTheirWords();
    void rightAlignedLineAndShrinking();
    void multiLineText();
    void headerRowMovesShortCaptions();
    void captionWordsStayWhole_data();
    void captionWordsStayWhole();
    void valuesAreNeverSplit_data();
    void valuesAreNeverSplit();
    void tableBreaksBeforeARowThatWouldNotFit();
    void tableMovesARowThatWouldReachTheFooter();
    void tableContinuesARowTallerThanAPage_data();
    void tableContinuesARowTallerThanAPage();
    void footer_data();
    void footer();
    void splitToWidth();
    void splitAt70_data();
    void splitAt70();
    void lineCount_data();
    void lineCount();
    void monthName_data();
    void monthName();
    void smallHelpers();
    void barcodeGeometry();
};

void TestPageDrawing::fontIsMetricCompatible()
{
    // Every width of the layout is that of Times New Roman; the face it resolves to must be the
    // metric-compatible Liberation Serif (package fonts-liberation2).
    const QString family = resolvedFamily(kTimes);
    QVERIFY2(family == u"Liberation Serif"_s || family == u"Times New Roman"_s,
        qPrintable(u"\"Times New Roman\" resolves to "_s + family
            + u", which is not metric-compatible: install fonts-liberation2"_s));
    PageSurface surface;
    // A 12-point font has a 240-twip cell; ten "a" of Times New Roman take 10 x 0.4438 em.
    const Extent a = surface.measure(pointFont(12), u"aaaaaaaaaa"_s);
    QCOMPARE(a.height, 240);
    const double em = 240.0 / (1825.0 + 443.0) * 2048.0; // the cell is winAscent + winDescent
    QVERIFY2(qAbs(a.width - 10 * 909.0 / 2048.0 * em) <= 2, qPrintable(QString::number(a.width)));
    QCOMPARE(metricsFont(pointFont(12)).family(), kTimes);
}

void TestPageDrawing::linesAreAsWideAsTheirWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("cyrillic")
        << u"Квартира, общая совместная собственность с супругой; г. Москва, ул. Тверская"_s;
    QTest::newRow("latin ligatures") << u"office affine fluffy Rifle fjord AVATAR Ta. Yo, WAVE 7.4"_s;
    QTest::newRow("values") << u"118 367 564 500,00 408-17-810-4-38000012345 12.04.2010 (-45,5)"_s;
    QTest::newRow("quotes and marks") << u"ООО «Рога и копыта» Ltd. \"Ёлка\" — №12 § 3 ½ й ё"_s;
    QTest::newRow("blanks") << u"  два  пробела   и три "_s;
    QTest::newRow("long word")
        << u"Очень длинноеслововкотороммногобукввсеподрядбезединогопробеламеждуними конец"_s;
    QTest::newRow("tab") << u"с\tтабуляцией и\tещё"_s;
}

void TestPageDrawing::linesAreAsWideAsTheirWords()
{
    // Widths are taken a word at a time and added up; they must be those of the whole line, and
    // lines must break where measuring each candidate line whole breaks them.
    QFETCH(QString, text);
    QImage device(1, 1, QImage::Format_Mono);
    device.setDotsPerMeterX(qRound(1440 / 0.0254));
    device.setDotsPerMeterY(qRound(1440 / 0.0254));
    PageSurface surface;
    for (const FontSpec& font : { pointFont(9), pointFont(12, 700), pointFont(8, 0, u"Arial"_s) }) {
        const QFontMetricsF metrics(metricsFont(font), &device);
        const auto width = [&](const QString& s) { return int(std::lround(metrics.horizontalAdvance(s))); };
        QCOMPARE(surface.measure(font, text).width, width(text));
        for (int box = 150; box < 8000; box += 97) {
            QStringList expected;
            QString line;
            bool started = false;
            for (const QString& word : text.split(u' ')) {
                const QString candidate = started ? line + u' ' + word : word;
                if (width(candidate) <= box) {
                    line = candidate;
                    started = true;
                    continue;
                }
                if (started)
                    expected.append(line);
                QString rest = word;
                while (rest.size() > 1 && width(rest) > box) {
                    qsizetype n = rest.size() - 1;
                    while (n > 1 && width(rest.left(n)) > box)
                        --n;
                    expected.append(rest.left(n));
                    rest = rest.mid(n);
                }
                line = rest;
                started = true;
            }
            expected.append(line);
            QCOMPARE(surface.wrapLines(font, text, box), expected);
            // The widths kept with the lines place and record them: they must be the lines' own.
            const WrappedLines wrapped = surface.wrap(font, text, box);
            QCOMPARE(wrapped.size(), expected.size());
            for (const WrappedLine& piece : wrapped)
                QCOMPARE(piece.width, width(piece.text));
        }
    }
}

void TestPageDrawing::rightAlignedLineAndShrinking()
{
    std::vector<DrawnItem> items;
    PageSurface surface(nullptr, &items);
    const int h = drawTextBox(surface, kTimes, 12, u"Утверждена Указом"_s, 567, -567, 10764,
        { .alignment = Alignment::Right, .fitLines = 1 });
    QCOMPARE(h, -240);
    QCOMPARE(items.back().x2, 10764 - 20);
    QCOMPARE(items.back().y1, -567);

    // Made smaller point by point until it fits on one line in the box.
    const QString heading
        = u"Раздел 3. Сведения о денежных средствах, находящихся на счетах в банках и иных кредитных организациях Российской Федерации"_s;
    const int wrapped = drawTextBox(surface, kTimes, 12, heading, 800, -1000, 0,
        { .alignment = Alignment::Centre, .weight = 700, .fitLines = 1 });
    const DrawnItem& drawn = items.back();
    QVERIFY(drawn.font.cellHeight < 240);
    QCOMPARE(wrapped, drawn.font.cellHeight);
    QVERIFY(drawn.x2 <= 11150);
    QVERIFY(drawn.x1 >= 800);
}

void TestPageDrawing::multiLineText()
{
    std::vector<DrawnItem> items;
    PageSurface surface(nullptr, &items);
    // An empty line between two lines leaves the height of the whole text (in the base font).
    const int below = drawMultiLineText(
        surface, kTimes, 12, u"первая;;третья"_s, 1600, -1000, 10804, Alignment::Left, 0, false);
    auto texts = textsOf(items);
    QCOMPARE(texts.size(), size_t(2));
    QCOMPARE(texts[0].y1, -1000);
    QCOMPARE(texts[1].y1, -1000 - 240 - 200);
    QCOMPARE(below, -1000 - 240 - 200 - 240);

    // Two of three lines wider than 8460 twips: all three 4 points smaller.
    items.clear();
    const QString wide = QString(u"широкая строка "_s).repeated(12);
    drawMultiLineText(
        surface, kTimes, 12, wide + u";короткая;"_s + wide, 1600, -1000, 0, Alignment::Left, 0, false);
    texts = textsOf(items);
    QVERIFY(!texts.empty());
    for (const DrawnItem& t : texts)
        QVERIFY(t.font.cellHeight <= 160);
    QCOMPARE(findText(items, u"короткая"_s)->font.cellHeight, 160);

    // Double spacing: two lines down, the following lines at x 800.
    items.clear();
    drawMultiLineText(surface, kTimes, 12, u"Москва;область"_s, 4000, -2000, 10804, Alignment::Left, 0, true);
    QCOMPARE(findText(items, u"область"_s)->x1, 800);
    QCOMPARE(findText(items, u"область"_s)->y1, -2000 - 480);
}

void TestPageDrawing::headerRowMovesShortCaptions()
{
    std::vector<DrawnItem> items;
    PageSurface surface(nullptr, &items);
    const int h = drawTableRow(surface, 1000, -1000,
        { u"№;п/п"_s, u"Короткая"_s, u"Очень длинный заголовок столбца в три строки"_s, u"Тоже"_s },
        { 400, 2000, 1200, 1500 }, 1, 70, -10, true, kNoCentredColumns);
    QVERIFY(h <= -600); // the three-line caption sets the height
    // Cell 0 is never moved; "Короткая" (one line next to a taller cell 0 of two lines) moves
    // down by half the difference; "Тоже" after the three-line caption moves by half of 600 - 200.
    QCOMPARE(findText(items, u"№"_s)->y1, -1010);
    QCOMPARE(findText(items, u"Короткая"_s)->y1, -1010 - (400 - 200) / 2);
    QCOMPARE(findText(items, u"Тоже"_s)->y1, -1010 + h / 2 + 100);
    // Cells are outlined with the row's height and share their borders.
    int rects = 0;
    for (const DrawnItem& i : items)
        if (i.kind == DrawnItem::Kind::Rect) {
            QCOMPARE(i.y2, -1000 + h);
            ++rects;
        }
    QCOMPARE(rects, 4);
}

void TestPageDrawing::captionWordsStayWhole_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::newRow("a word as wide as the column less its insets")
        << u"Сумма обязательства <5> (руб.)"_s << 1200;
    QTest::newRow("a long hyphenated word")
        << u"Наименование и организационно-правовая форма организации <1>"_s << 2084;
    QTest::newRow("every word fits") << u"Место нахождения организации (адрес)"_s << 2634;
}

void TestPageDrawing::captionWordsStayWhole()
{
    // A column caption wraps between its words, never inside one, and keeps off both borders.
    QFETCH(QString, caption);
    QFETCH(int, width);
    std::vector<DrawnItem> items;
    PageSurface surface(nullptr, &items);
    drawTableRow(surface, 1000, -1000, { u"№;п/п"_s, caption }, { 400, width }, 1, kCellInset, -10, true,
        kNoCentredColumns);
    const QStringList words = caption.split(u' ');
    QStringList drawn;
    for (const DrawnItem& i : items) {
        if (i.kind != DrawnItem::Kind::Text || i.x1 < 1400)
            continue;
        drawn += i.text.split(u' ', Qt::SkipEmptyParts);
        QVERIFY2(i.x1 >= 1400 + kCellInset && i.x2 <= 1400 + width - kCellInset, qPrintable(i.text));
    }
    QCOMPARE(drawn, words);
}

void TestPageDrawing::valuesAreNeverSplit_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines"); // as printed, one text each
    QTest::addColumn<bool>("smaller"); // drawn below the row's font size
    const QString account = u"408-17-810-4-38000012345"_s;
    QTest::newRow("account number, a point smaller") << account << 2100 << QStringList { account } << true;
    QTest::newRow("account number, broken after a hyphen")
        << account << 1200 << QStringList { u"408-17-810-4-"_s, u"38000012345"_s } << false;
    QTest::newRow("account number that fits") << account << 3000 << QStringList { account } << false;
    QTest::newRow("twenty digits") << u"40817810438000012345"_s << 1500
                                   << QStringList { u"40817810438000012345"_s } << true;
    QTest::newRow("amount with group blanks")
        << u"118 367 564 500,00"_s << 1400 << QStringList { u"118 367 564 500,00"_s } << true;
    QTest::newRow("date") << u"12.05.2004"_s << 700 << QStringList { u"12.05.2004"_s } << true;
    QTest::newRow("area") << u"12345,67"_s << 500 << QStringList { u"12345,67"_s } << true;
    QTest::newRow("words still wrap")
        << u"текущий, рубли"_s << 900 << QStringList { u"текущий,"_s, u"рубли"_s } << false;
}

void TestPageDrawing::valuesAreNeverSplit()
{
    // A clerk copies these digit by digit: a value is never broken inside (an account number only
    // after a hyphen), and never reaches past its cell.
    QFETCH(QString, value);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    QFETCH(bool, smaller);
    std::vector<DrawnItem> items;
    PageSurface surface(nullptr, &items);
    const int h = drawTableRow(
        surface, 1000, -1000, { u"1"_s, value }, { 400, width }, 0, 70, -10, false, { 1, -1, -1 });
    const std::vector<DrawnItem> texts = textsOf(items);
    QCOMPARE(int(texts.size()), 1 + lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const DrawnItem& t = texts[size_t(i + 1)];
        QCOMPARE(t.text, lines[i]);
        QVERIFY2(t.x1 >= 1400 + 70 && t.x2 <= 1400 + width, qPrintable(u"%1..%2"_s.arg(t.x1).arg(t.x2)));
        QCOMPARE(t.font.cellHeight < 200, smaller);
    }
    QCOMPARE(h, -200 * int(lines.size())); // each line keeps a whole line of the row
}

void TestPageDrawing::tableBreaksBeforeARowThatWouldNotFit()
{
    Declaration declaration = fullDeclaration();
    RecordingMessages messages;
    PrintContext context(declaration, testEnvironment(), messages);
    std::vector<DrawnItem> items;
    PageSurface surface(nullptr, &items);

    // Rows of one line each until the table has used more than 15500 - 3 x 202 twips; then a row
    // whose second cell holds three lines goes to a new page, after the footer.
    QList<QStringList> rows;
    for (int i = 0; i < 80; ++i)
        rows.append({ QString::number(i + 1), u"строка"_s, u"x"_s });
    rows.append({ u"81"_s, u"один;два;три"_s, u"y"_s });
    drawTable(context, surface, -567, 1600, { u"№;п/п"_s, u"Вид"_s, u"Сумма"_s }, { 400, 6804, 2000 }, rows,
        { 2, -1, -1 });

    const DrawnItem* three = findText(items, u"один"_s);
    QVERIFY(three);
    QVERIFY(three->page >= 1);
    const DrawnItem* previous = findText(items, u"80"_s);
    QVERIFY(previous);
    // The captions and the column numbers head the new page too, above its first row.
    QList<int> captionPages, numberPages;
    for (const DrawnItem& i : items) {
        if (i.kind == DrawnItem::Kind::Text && i.text == u"Вид"_s)
            captionPages.append(i.page);
        if (i.kind == DrawnItem::Kind::Text && i.text == u"3"_s && i.x1 > 8400)
            numberPages.append(i.page);
    }
    QCOMPARE(captionPages, (QList<int> { 0, 1 }));
    QCOMPARE(numberPages, (QList<int> { 0, 1 }));
    QVERIFY(findText(items, u"Вид"_s) != nullptr);
    for (const DrawnItem& i : items)
        if (i.kind == DrawnItem::Kind::Text && i.text == u"Вид"_s && i.page == 1)
            QVERIFY(i.y1 > three->y1);
    // A footer closes every page the table breaks.
    int footers = 0;
    for (const DrawnItem& i : items)
        footers += (i.kind == DrawnItem::Kind::Text && i.text == u"1.06 E"_s) ? 1 : 0;
    QCOMPARE(footers, pageEnds(items));
    // Each break happened once the estimate said the next row would pass the limit.
    for (const DrawnItem& i : items) {
        if (i.kind == DrawnItem::Kind::Rect && i.page == 0)
            QVERIFY(i.y2 >= -567 - 15500 - 3 * 202);
    }
}

void TestPageDrawing::tableMovesARowThatWouldReachTheFooter()
{
    Declaration declaration = fullDeclaration();
    RecordingMessages messages;
    PrintContext context(declaration, testEnvironment(), messages);
    std::vector<DrawnItem> items;
    PageSurface surface(nullptr, &items);
    // A table that starts low: its one tall row fits the estimate but would run into the footer.
    const QString tall = QString(u"очень длинный текст в ячейке "_s).repeated(20);
    const int below = drawTable(context, surface, -14000, 1600, { u"№;п/п"_s, u"Вид"_s, u"Сумма"_s },
        { 400, 6804, 2000 }, { { u"1"_s, u"Вид"_s, tall } }, { 2, -1, -1 });
    QCOMPARE(pageEnds(items), 1);
    // The first page got its footer; the row went whole to the next page.
    const DrawnItem* footer = findText(items, u"1.06 E"_s);
    QVERIFY(footer);
    QCOMPARE(footer->page, 0);
    for (const DrawnItem& i : items) {
        if (i.kind == DrawnItem::Kind::Text && i.text.startsWith(u"очень"_s))
            QCOMPARE(i.page, 1);
        if (i.kind == DrawnItem::Kind::Rect)
            QVERIFY(i.y2 >= kContentBottom);
    }
    QVERIFY(below < kPageTop && below > kContentBottom);
}

void TestPageDrawing::tableContinuesARowTallerThanAPage_data()
{
    QTest::addColumn<QStringList>("row");
    QStringList items;
    for (int i = 1; i <= 120; ++i)
        items.append(u"вид дохода %1"_s.arg(i));
    QTest::newRow("many lines") << QStringList { u"7"_s, items.join(u';'), u"1,00"_s };
    // Several pages of lines: each page is searched for the most lines it holds from a new start.
    QStringList more = items;
    for (int i = 121; i <= 400; ++i)
        more.append(u"вид дохода %1"_s.arg(i));
    QTest::newRow("lines for several pages") << QStringList { u"7"_s, more.join(u';'), u"1,00"_s };
    // One text wrapped in a narrow column: no line break of its own to split at.
    QTest::newRow("one long text") << QStringList { u"1"_s, u"Заем"_s, items.join(u' ') };
}

void TestPageDrawing::tableContinuesARowTallerThanAPage()
{
    QFETCH(QStringList, row);
    Declaration declaration = fullDeclaration();
    RecordingMessages messages;
    PrintContext context(declaration, testEnvironment(), messages);
    std::vector<DrawnItem> items;
    PageSurface surface(nullptr, &items);
    drawTable(context, surface, -567, 1600, { u"№;п/п"_s, u"Вид"_s, u"Сумма"_s }, { 400, 6804, 1200 },
        { row }, { 2, -1, -1 });

    QVERIFY(pageEnds(items) >= 1);
    // What each column shows, page after page.
    QString columns[2];
    for (const DrawnItem& i : items) {
        if (i.kind != DrawnItem::Kind::Text || i.y1 <= kFooterTop)
            continue;
        QVERIFY2(i.y2 >= kFooterTop, qPrintable(u"into the footer: "_s + i.text));
        const bool header = QStringList { u"Вид"_s, u"Сумма"_s, u"2"_s, u"3"_s }.contains(i.text);
        if (i.x1 >= 2000 && !header)
            columns[i.x1 < 8804 ? 0 : 1] += i.text + u' ';
    }
    // The row starts under the column numbers, not on a page of its own.
    const DrawnItem* first = findText(items, row[0]);
    QVERIFY(first);
    QCOMPARE(first->page, 0);
    // Every word is on paper, in order.
    const auto collapsed = [](QString text) { return text.remove(u' ').remove(u';'); };
    QCOMPARE(collapsed(columns[0]), collapsed(row[1]));
    QCOMPARE(collapsed(columns[1]), collapsed(row[2]));
    // A page the row continues from holds as many of its one-line lines as fit above the footer.
    const int pages = pageEnds(items);
    std::vector<int> lowest(size_t(pages), 0);
    for (const DrawnItem& i : items)
        if (i.kind == DrawnItem::Kind::Rect && i.page < pages)
            lowest[size_t(i.page)] = qMin(lowest[size_t(i.page)], i.y2);
    for (int page = 0; page < pages; ++page)
        QVERIFY2(lowest[size_t(page)] - surface.currentFont().cellHeight < kContentBottom,
            qPrintable(u"room left for another line on page %1"_s.arg(page + 1)));
    int footers = 0;
    for (const DrawnItem& i : items)
        footers += (i.kind == DrawnItem::Kind::Text && i.text == u"1.06 E"_s) ? 1 : 0;
    QCOMPARE(footers, pageEnds(items));
}

void TestPageDrawing::footer_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<bool>("shrinks");
    QTest::newRow("short name") << u"Иванов"_s << false;
    QTest::newRow("very long name") << QString(u"Константинопольский-"_s).repeated(12) << true;
    // Narrower than the footer line, but it would reach over the version at the left.
    QTest::newRow("name reaching the version") << QString(u"Константинопольский-"_s).repeated(5) << true;
}

void TestPageDrawing::footer()
{
    QFETCH(QString, surname);
    QFETCH(bool, shrinks);
    Declaration declaration = fullDeclaration();
    declaration.title.aboutRelative = false;
    declaration.title.surname = surname;
    RecordingMessages messages;
    PrintContext context(
        declaration, { testSystem(), QDateTime(QDate(2026, 12, 5), QTime(19, 24, 37)) }, messages);
    std::vector<DrawnItem> items;
    PageSurface surface(nullptr, &items);
    drawPageFooter(context, surface);

    const DrawnItem* version = findText(items, u"1.06 E"_s);
    QVERIFY(version);
    QCOMPARE(version->x1, 800);
    QCOMPARE(version->y1, -15750);
    const QString name = surname + u" Иван Иванович, 01.02.1970"_s;
    const DrawnItem* drawnName = findText(items, name);
    QVERIFY(drawnName);
    QCOMPARE(drawnName->x2, 11000 - 20);
    QCOMPARE(drawnName->font.cellHeight < 180, shrinks);
    QVERIFY(drawnName->x2 - drawnName->x1 <= 10433);
    QVERIFY(drawnName->x1 > version->x2); // never over the version
    const DrawnItem* stamp = findText(items, u"05.12.2026 19:24:37"_s);
    QVERIFY(stamp);
    QVERIFY(stamp->grey);
    QCOMPARE(stamp->y1, kStampTop);
    QCOMPARE(stamp->x2, 11000 - 20);

    // About a relative: the relative's name, and the birth date only when entered.
    declaration.title.aboutRelative = true;
    declaration.title.relativeBirthDate = kBlankDate;
    items.clear();
    drawPageFooter(context, surface); // drawn once a page
    QVERIFY(items.empty());
    surface.endPage();
    items.clear();
    drawPageFooter(context, surface);
    QVERIFY(findText(items, u"Иванова Мария Петровна"_s));
}

void TestPageDrawing::splitToWidth()
{
    PageSurface surface;
    QCOMPARE(
        quillet::print::splitToWidth(surface, u"Короткое место работы"_s, 8500), u"Короткое место работы"_s);
    const QString longText
        = u"Федеральная налоговая служба Российской Федерации, главный специалист-эксперт отдела кадров и государственной службы"_s;
    QString split = quillet::print::splitToWidth(surface, longText, 8500);
    QCOMPARE(split.count(u';'), 1);
    QVERIFY(surface.measure(split.section(u';', 0, 0)).width <= 8500);
    QCOMPARE(split.replace(u';', u' '), longText);
    const QString noBlank = QString(u"Ж"_s).repeated(80);
    QCOMPARE(quillet::print::splitToWidth(surface, noBlank, 8500), noBlank);
}

void TestPageDrawing::splitAt70_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    const QString address
        = u"Московская область, г. Подольск, ул. Кирова, д. 12, кв. 45, подъезд 3, этаж 5"_s;
    QTest::newRow("short") << u"Москва, ул. Ленина, 1"_s << u"Москва, ул. Ленина, 1"_s << QString();
    QTest::newRow("70 characters") << QString(70, u'а') << QString(70, u'а') << QString();
    const qsizetype cut = qMax(address.left(70).lastIndexOf(u' '), address.left(70).lastIndexOf(u','));
    QTest::newRow("at the last blank or comma") << address << address.left(cut) << address.mid(cut);
    QTest::newRow("no blank or comma") << QString(75, u'б') << QString(69, u'б') << QString(6, u'б');
}

void TestPageDrawing::splitAt70()
{
    QFETCH(QString, text);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QCOMPARE(quillet::print::splitAt70(text, 1), first);
    QCOMPARE(quillet::print::splitAt70(text, 2), second);
}

void TestPageDrawing::lineCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lines");
    QTest::newRow("empty") << QString() << 35 << 0;
    QTest::newRow("short") << u"г. Москва"_s << 35 << 1;
    QTest::newRow("exactly the width") << QString(35, u'a') << 35 << 1;
    QTest::newRow("unbreakable 40 at 35") << QString(40, u'a') << 35 << 2;
    QTest::newRow("broken at a blank") << (QString(30, u'a') + u" "_s + QString(30, u'b')) << 35 << 2;
    QTest::newRow("three lines") << QString(u"слово, "_s).repeated(12) << 35 << 3;
}

void TestPageDrawing::lineCount()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, lines);
    QCOMPARE(wrappedLineCount(text, width), lines);
}

void TestPageDrawing::monthName_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("name");
    QTest::newRow("01") << u"01"_s << u"января"_s;
    QTest::newRow("03") << u"03"_s << u"марта"_s;
    QTest::newRow("12") << u"12"_s << u"декабря"_s;
    QTest::newRow("13") << u"13"_s << u"декабря"_s;
    QTest::newRow("00") << u"00"_s << u"декабря"_s;
    QTest::newRow("not digits") << u" ."_s << u" ."_s;
}

void TestPageDrawing::monthName()
{
    QFETCH(QString, month);
    QFETCH(QString, name);
    QCOMPARE(quillet::print::monthName(month), name);
}

void TestPageDrawing::smallHelpers()
{
    QCOMPARE(countCellLines(QString()), 1);
    QCOMPARE(countCellLines(u"a;b;;"_s), 4);
    QCOMPARE(Semicolons(0), QString());
    QCOMPARE(Semicolons(3), u";;;"_s);
    QCOMPARE(splitCellLines(u"a;;b;"_s), (QStringList { u"a"_s, QString(), u"b"_s }));
    QCOMPARE(roundHalfEven(-1314.4), -1314);
    QCOMPARE(roundHalfEven(0.53 * -2480), -1314);
    QCOMPARE(roundHalfEven(2.5), 2);
    QCOMPARE(roundHalfEven(0.53), 1);
    QCOMPARE(printStamp(QDateTime(QDate(2026, 12, 5), QTime(19, 24, 37))), u"05.12.2026 19:24:37"_s);
    TitlePage t;
    t.surname = u"Иванов"_s;
    t.firstName = u"Иван"_s;
    QCOMPARE(declarantCaption(t), u"Иванов Иван"_s);
    t.patronymic = u"Иванович"_s;
    t.birthDate = u"01.02.1970"_s;
    QCOMPARE(declarantCaption(t), u"Иванов Иван Иванович, 01.02.1970"_s);
}

void TestPageDrawing::barcodeGeometry()
{
    // A line whose sealed text takes six RSA blocks (1024 characters): a 62-row symbol.
    QRandomGenerator random(7);
    QString line = u"{PERSON}{[Иванов]}{5.2}{["_s;
    QString sealedText;
    while (true) {
        line += QString::number(random.generate(), 36);
        const QByteArray bytes = line.toLatin1();
        const pack::SealResult sealed = pack::seal(std::string_view(bytes.constData(), size_t(bytes.size())));
        QVERIFY(sealed.encrypted);
        if (sealed.text.size() == 1024)
            break;
        QVERIFY(sealed.text.size() < 1024);
    }
    Declaration declaration;
    RecordingMessages messages;
    PrintContext context(declaration, testEnvironment(), messages);
    std::vector<DrawnItem> items;
    PageSurface surface(nullptr, &items);
    context.printer = &surface;
    QCOMPARE(drawSectionBarcode(context, surface, -2000, Section::Obligations, line).b, -1314);
    int left = INT_MAX, right = INT_MIN, top = INT_MIN, bottom = INT_MAX;
    for (const DrawnItem& i : items) {
        if (i.kind == DrawnItem::Kind::Text) {
            // The label left of the symbol: its section, no part for a single symbol.
            QCOMPARE(i.text, u"Раздел 5.2"_s);
            QVERIFY(i.x2 < 3500);
            continue;
        }
        QCOMPARE(i.kind, DrawnItem::Kind::Fill);
        left = qMin(left, i.x1);
        right = qMax(right, i.x2);
        top = qMax(top, i.y1);
        bottom = qMin(bottom, i.y2);
    }
    QCOMPARE(left, 3500);
    QCOMPARE(top, -2000);
    QCOMPARE(bottom, -2000 - 4216);
    QVERIFY(right <= 3500 + 3639 && right > 3500 + 3639 - 20); // the stop pattern ends in a bar
    QVERIFY(context.missingBarcodes.isEmpty());

    QCOMPARE(context.symbols.size(), 1);
    QCOMPARE(context.symbols.first().segments, 1);

    // Too long for a symbol: several symbols, one under the other, each a whole number of
    // encrypted blocks in Base64 of its own; joined in order they are the sealed section.
    items.clear();
    context.symbols.clear();
    QString longer = line;
    for (int i = 0; i < 300; ++i)
        longer += QString::number(random.generate(), 36);
    const BarcodeRun split = drawSectionBarcode(context, surface, -2000, Section::Obligations, longer);
    QVERIFY(split.moved);
    QVERIFY(context.missingBarcodes.isEmpty());
    const QList<DrawnSymbol>& symbols = context.symbols;
    QVERIFY(symbols.size() >= 3);
    QByteArray joined;
    for (qsizetype i = 0; i < symbols.size(); ++i) {
        const DrawnSymbol& symbol = symbols[i];
        QCOMPARE(symbol.segment, int(i));
        QCOMPARE(symbol.segments, int(symbols.size()));
        QVERIFY(symbol.text.size() <= 1024);
        const pack::Base64Result bytes
            = pack::base64Decode(std::string_view(symbol.text.constData(), size_t(symbol.text.size())));
        QVERIFY(!bytes.bad);
        QCOMPARE(bytes.bytes.size() % pack::kBlockSize, size_t(0));
        QVERIFY(bytes.bytes.size() <= (i + 1 == symbols.size() ? 5 : 6) * pack::kBlockSize);
        joined.append(bytes.bytes.data(), qsizetype(bytes.bytes.size()));
        if (i > 0) {
            QVERIFY(symbol.top < symbols[i - 1].bottom || symbol.page > symbols[i - 1].page);
        }
    }
    const std::string text = pack::base64Encode(std::string_view(joined.constData(), size_t(joined.size())));
    QCOMPARE(unsealWithDevelopmentKey(QString::fromLatin1(text.data(), qsizetype(text.size()))), longer);
    // The sequence ends where the last symbol does.
    QCOMPARE(split.bottom, symbols.last().bottom);

    // Another section's sequence never takes a file id already printed, whatever its text: with
    // one id left, it gets that one.
    for (int id = 0; id < 900; ++id)
        if (id != 123)
            context.sequenceFileIds.insert(id);
    context.symbols.clear();
    drawSectionBarcode(context, surface, -2000, Section::Participation, longer);
    QVERIFY(context.symbols.size() > 1);
    for (const DrawnSymbol& symbol : context.symbols)
        QCOMPARE(symbol.fileId, 123);

    // A section longer than the office's reader takes gets no symbols that every reader would
    // refuse: it is named among the sections without a barcode, with the reason.
    context.symbols.clear();
    items.clear();
    const QString tooLong = line + QString(qsizetype(pack::kMaxLineSize), u'x');
    drawSectionBarcode(context, surface, -2000, Section::RealEstate, tooLong);
    QVERIFY(context.symbols.isEmpty());
    QVERIFY(items.empty());
    QCOMPARE(context.missingBarcodes.size(), 1);
    QCOMPARE(context.missingBarcodes.first().section, Section::RealEstate);
    QVERIFY2(context.missingBarcodes.first().reason.contains(u"длиннее, чем читает отдел кадров"_s),
        qPrintable(context.missingBarcodes.first().reason));
}

QTEST_MAIN(TestPageDrawing)
#include "tst_pagedrawing.moc"
