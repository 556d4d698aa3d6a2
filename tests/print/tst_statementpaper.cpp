// What must hold on every page of every form variant, and of a declaration far larger than one
// page per section: no text over text, nothing outside the printable area, a footer on every page,
// every typed value somewhere on paper, and a barcode for every section.

#include "SampleDeclarations.h"
#include "StatementReader.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <map>

using namespace quillet;
using namespace quillet::print;
using namespace quillet::testing;
using namespace Qt::StringLiterals;

namespace {

// The printable area of A4 a quarter of an inch inside the paper's edges, in twips from its
// top-left corner.
constexpr int kPrintableWidth = 11185;
constexpr int kPrintableHeight = 16117;

QString itemText(const DrawnItem& item)
{
    static const char* const kinds[] = { "text", "line", "rectangle", "fill", "page end" };
    return u"%1 \"%2\" on page %3 at (%4, %5)-(%6, %7)"_s
        .arg(QLatin1StringView(kinds[int(item.kind)]), item.text)
        .arg(item.page + 1)
        .arg(item.x1)
        .arg(item.y1)
        .arg(item.x2)
        .arg(item.y2);
}

bool overlap(const DrawnItem& a, const DrawnItem& b)
{
    // Boxes that only touch do not overlap; an empty text takes no room.
    if (a.text.trimmed().isEmpty() || b.text.trimmed().isEmpty())
        return false;
    return a.x1 < b.x2 && b.x1 < a.x2 && a.y2 < b.y1 && b.y2 < a.y1;
}

// Without any blanks: a wrapped line, or a word broken between characters, joins up again.
QString collapsed(const QString& text)
{
    QString out = text;
    out.remove(QRegularExpression(u"\\s"_s));
    return out;
}

} // namespace

class TestStatementPaper : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyPageHolds_data();
    void everyPageHolds();
};

void TestStatementPaper::everyPageHolds_data()
{
    QTest::addColumn<Declaration>("declaration");
    QTest::addColumn<bool>("oneSymbolEach"); // every section fits one symbol, printed as always
    for (int code = 1; code <= 12; ++code) {
        Declaration d = fullDeclaration();
        setFormCode(d.title, code);
        QTest::addRow("form code %d", code) << d << true;
    }
    for (int code : { 5, 10 })
        QTest::addRow("large declaration, form code %d", code) << largeDeclaration(code) << false;
    // Every free text as long as the window lets it be typed.
    for (int code : { 2, 7 }) {
        Declaration d = fullDeclaration();
        setFormCode(d.title, code);
        TitlePage& t = d.title;
        t.surname = u"Римская-Корсакова-Салтыкова-Щедрина"_s;
        t.relativeSurname = t.surname;
        t.workPlace = u"Федеральное государственное бюджетное учреждение науки Институт проблем управления "
                      u"имени В. А. Трапезникова Российской академии наук, главный научный сотрудник "
                      u"лаборатории адаптивных и робастных систем"_s;
        t.relativeWorkPlace = t.workPlace;
        t.recipient = u"Управление государственной службы и кадров Федеральной службы по надзору в сфере "
                      u"защиты прав потребителей и благополучия человека"_s;
        t.address = u"Краснопресненская набережная, дом 12, корпус 3, строение 1, квартира 456, "
                    u"подъезд 7, этаж 12"_s;
        d.income.otherIncomes.append(
            { QString(u"Доход от продажи имущества, находившегося в собственности более трех лет, "
                      u"включая земельный участок и жилой дом "_s)
                    .repeated(3),
                u"1500000"_s });
        d.table(TableKind::Obligations).rows.first().cells[1]
            = QString(u"Открытое акционерное общество Сбербанк России, г. Москва, ул. Вавилова, д. 19 "_s)
                  .repeated(4);
        QTest::addRow("long texts, form code %d", code) << d << true;
    }
    // A cell whose one text, wrapped in its narrow column, is taller than a whole page.
    {
        Declaration d = fullDeclaration();
        setFormCode(d.title, 5);
        QString terms;
        for (int i = 1; i <= 120; ++i)
            terms += u"условие %1 договора займа "_s.arg(i);
        d.table(TableKind::Obligations).rows.first().cells[4] = terms.trimmed();
        QTest::addRow("a cell taller than a page") << d << true;
    }
}

void TestStatementPaper::everyPageHolds()
{
    QFETCH(Declaration, declaration);
    QFETCH(bool, oneSymbolEach);
    const PrintedStatement printed = printStatement(declaration);
    QVERIFY(printed.error.isEmpty());

    std::map<int, std::vector<const DrawnItem*>> textsByPage;
    int pages = 0;
    for (const DrawnItem& item : printed.items) {
        if (item.kind == DrawnItem::Kind::PageEnd) {
            ++pages;
            continue;
        }
        const int left = qMin(item.x1, item.x2), right = qMax(item.x1, item.x2);
        const int top = qMax(item.y1, item.y2), bottom = qMin(item.y1, item.y2);
        QVERIFY2(left >= 0 && right <= kPrintableWidth && top <= 0 && bottom >= -kPrintableHeight,
            qPrintable(u"outside the printable area: "_s + itemText(item)));
        if (item.kind == DrawnItem::Kind::Text)
            textsByPage[item.page].push_back(&item);
    }

    for (const auto& [page, texts] : textsByPage) {
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j)
                QVERIFY2(!overlap(*texts[i], *texts[j]),
                    qPrintable(
                        u"text over text: "_s + itemText(*texts[i]) + u" and "_s + itemText(*texts[j])));
    }

    // A cell's text keeps off both its borders; a caption under a rule stays within the rule; and
    // every table starts at one left edge (its first column, the row numbers, 400 twips wide).
    constexpr int kInset = 70;
    constexpr int kRounding = 2; // what measuring a line can round by
    QSet<int> tableLefts;
    for (const DrawnItem& cellBox : printed.items) {
        if (cellBox.kind != DrawnItem::Kind::Rect)
            continue;
        if (cellBox.x2 - cellBox.x1 == 400)
            tableLefts.insert(cellBox.x1);
        for (const DrawnItem* t : textsByPage[cellBox.page]) {
            const int middleX = (t->x1 + t->x2) / 2, middleY = (t->y1 + t->y2) / 2;
            if (t->text.trimmed().isEmpty() || middleX <= cellBox.x1 || middleX >= cellBox.x2
                || middleY >= cellBox.y1 || middleY <= cellBox.y2)
                continue;
            QVERIFY2(t->x1 >= cellBox.x1 + kInset - kRounding && t->x2 <= cellBox.x2 - kInset + kRounding,
                qPrintable(
                    u"against a border of its cell: "_s + itemText(*t) + u" in "_s + itemText(cellBox)));
        }
    }
    QVERIFY2(tableLefts.size() == 1, qPrintable(u"tables start at %1 places"_s.arg(tableLefts.size())));
    for (const DrawnItem& rule : printed.items) {
        if (rule.kind != DrawnItem::Kind::Line || rule.y1 != rule.y2)
            continue;
        for (const DrawnItem* t : textsByPage[rule.page])
            if (t->text.startsWith(u'(') && t->y1 == rule.y1 && t->x1 < rule.x2 && rule.x1 < t->x2)
                QVERIFY2(t->x1 >= rule.x1 - kRounding && t->x2 <= rule.x2 + kRounding,
                    qPrintable(u"wider than its rule: "_s + itemText(*t) + u" under "_s + itemText(rule)));
    }

    // Every page ends with its footer: the version, the name and the stamp.
    for (int page = 0; page < pages; ++page) {
        QStringList footer;
        for (const DrawnItem* t : textsByPage[page])
            if (t->y1 <= -15750)
                footer.append(t->text);
        QVERIFY2(footer.contains(u"1.06 E"_s) && footer.contains(u"30.04.2010 10:20:30"_s),
            qPrintable(u"page %1 has no footer"_s.arg(page + 1)));
    }

    // Every typed value is on paper. The footers are left out: a value continued on the next page
    // reads on from where it stopped above the footer.
    // The head of a table continued on a page (its captions and column numbers, in the two rows of
    // cells from the top of the page) repeats the previous page's and is left out too, so that a
    // value continued across pages joins up.
    std::map<int, int> captionBottom, headBottom; // page -> y below its repeated table head
    for (const DrawnItem& item : printed.items)
        if (item.kind == DrawnItem::Kind::Rect && item.page > 0 && item.y1 == kPageTop)
            captionBottom[item.page] = item.y2;
    for (const DrawnItem& item : printed.items)
        if (item.kind == DrawnItem::Kind::Rect && captionBottom.count(item.page)
            && item.y1 == captionBottom[item.page])
            headBottom[item.page] = item.y2;
    QSet<QString> onPage[2]; // text and x of the page before and of this one
    int lastPage = -1;
    QString paper;
    for (const DrawnItem& item : printed.items) {
        if (item.kind != DrawnItem::Kind::Text || item.y1 <= -15750)
            continue;
        if (item.page != lastPage) {
            onPage[0] = item.page == lastPage + 1 ? onPage[1] : QSet<QString> {};
            onPage[1].clear();
            lastPage = item.page;
        }
        const QString key = item.text + u'@' + QString::number(item.x1);
        onPage[1].insert(key);
        if (headBottom.count(item.page) && item.y1 > headBottom[item.page] && onPage[0].contains(key))
            continue;
        paper += item.text + u' ';
    }
    paper = collapsed(paper);
    for (const QString& value : typedValues(declaration))
        QVERIFY2(paper.contains(collapsed(value)), qPrintable(u"not on paper: "_s + value));

    // A barcode for every section.
    QVERIFY2(printed.missingBarcodes.isEmpty(), qPrintable(printed.missingBarcodes.join(u", "_s)));
    QSet<Section> withSymbol;
    for (const DrawnSymbol& symbol : printed.symbols) {
        withSymbol.insert(symbol.section);
        if (oneSymbolEach)
            QCOMPARE(symbol.segments, 1); // no sequence: the symbol as it always was
    }
    QCOMPARE(withSymbol.size(), qsizetype(kAllSections.size()));
    if (!oneSymbolEach)
        QVERIFY(printed.symbols.size() > qsizetype(kAllSections.size()));
}

QTEST_MAIN(TestStatementPaper)
#include "tst_statementpaper.moc"
