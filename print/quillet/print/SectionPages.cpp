#include "quillet/Amounts.h"
#include "quillet/RecordText.h"
#include "quillet/Securities.h"
#include "quillet/print/Barcode.h"
#include "quillet/print/Drawing.h"
#include "quillet/print/Pages.h"
#include "quillet/print/TextLayout.h"

#include <cmath>

namespace quillet::print {

namespace {

// Section headings: 12 points, bold, centred from x 800, made smaller until they fit one line.
int heading(PageSurface& s, const QString& text, int y)
{
    return DrawTextBox(s, kTimes, 12, text, 800, y, 0, {.alignment = Alignment::Centre, .weight = 700, .fitLines = 1});
}

void separator(PageSurface& s, int y)
{
    DrawWrappedText(s, kTimes, 12, kSeparator, 1600, y, false);
}

// A footnote that the layout gives `steps` lines of h twips from y: it wraps within them, and is
// made smaller point by point when it would need more, so it never runs into the next one.
void footnote(PageSurface& s, const QString& text, int y, int h, int steps = 1)
{
    const int lines = qMax(1, steps * h / pointFont(9).cellHeight);
    DrawTextBox(s, kTimes, 9, text, 1600, y, 0, {.fitLines = lines});
}

// A footnote line too wide for the usual box: drawn up to the edge of the printable area and made
// smaller to fit.
void wideFootnote(PageSurface& s, const QString& text, int y)
{
    DrawTextBox(s, kTimes, 9, text, 1600, y, kPrintableRight, {.fitLines = 1});
}

QString money(const PrintContext& context, const QString& amount)
{
    return FormatMoney(amount, !context.declaration.title.aboutRelative);
}

QString none(const PrintContext& context)
{
    return NoneText(context.declaration.title);
}

QString barcodeLine(const PrintContext& context, Section section)
{
    return writeSectionLine(section, context.declaration, context.environment.system);
}

// Sets the items of one table row level across the given columns: each cell holds a title line and
// then one piece per item, separated by ";". Every piece is followed by as many empty lines as it
// takes fewer lines than the tallest piece of its item, counted as the row will draw them (wrapped
// in its column, in `font`), so that an object's name, ownership, address and area start on the
// same line whatever wraps.
void levelItems(const PageSurface& s, const FontSpec& font, QStringList& row, const QList<int>& widths,
                const QList<int>& columns)
{
    QList<QStringList> pieces;
    qsizetype items = 0;
    for (int c : columns) {
        pieces.append(row[c].split(u';'));
        items = qMax(items, pieces.last().size());
    }
    QList<QList<int>> lines(columns.size(), QList<int>(items, 1));
    QList<int> tallest(items, 1);
    for (qsizetype c = 0; c < columns.size(); ++c)
        for (qsizetype k = 0; k < items; ++k) {
            lines[c][k] = cellTextLines(s, font, pieces[c].value(k), widths[columns[c]]);
            tallest[k] = qMax(tallest[k], lines[c][k]);
        }
    for (qsizetype c = 0; c < columns.size(); ++c) {
        QString rebuilt;
        for (qsizetype k = 0; k < items; ++k) {
            if (k > 0)
                rebuilt += Semicolons(1 + tallest[k - 1] - lines[c][k - 1]);
            rebuilt += pieces[c].value(k);
        }
        row[columns[c]] = rebuilt;
    }
}

// ---------------------------------------------------------------------------------------------
// Section 1

QString incomeFootnote(int code, int line)
{
    switch (code) {
    case 1: case 2:
        return line == 1 ? QStringLiteral("<1> Указываются доходы (включая пенсии, пособия, иные выплаты) за год, предшествующий году подачи документов для замещения должности федеральной государственной службы.") : QString();
    case 3: case 4:
        return line == 1 ? QStringLiteral("<1> Указываются доходы за финансовый год (с 1 января по 31 декабря), предшествующий году подачи гражданином документов для замещения должности члена Правительства Российской Федерации.") : QString();
    case 7: case 8:
        return line == 1 ? QStringLiteral("<1> Указываются доходы за отчетный финансовый год (с 1 января по 31 декабря).") : QString();
    case 9: case 10:
        return line == 1 ? QStringLiteral("<1> Указываются доходы (включая пенсии, пособия, иные выплаты) за год, предшествующий году подачи гражданином документов")
                         : QStringLiteral("для замещения государственной должности Российской Федерации.");
    default: // 5, 6, 11, 12
        return line == 1 ? QStringLiteral("<1> Указываются доходы (включая пенсии, пособия, иные выплаты) за отчетный период.") : QString();
    }
}

int incomeFootnoteSteps(int code)
{
    switch (code) {
    case 5: case 6: case 7: case 8: case 11: case 12:
        return 2;
    default:
        return 3;
    }
}

QList<QStringList> incomeRows(const PrintContext& context, const PageSurface& s, const QList<int>& widths)
{
    static const QStringList kinds{
        QStringLiteral("Доход по основному месту работы"),
        QStringLiteral("Доход от педагогической деятельности"),
        QStringLiteral("Доход от научной деятельности"),
        QStringLiteral("Доход от иной творческой деятельности"),
        QStringLiteral("Доход от вкладов в банках и иных кредитных организациях"),
        QStringLiteral("Доход от ценных бумаг и долей участия в коммерческих организациях"),
    };
    const IncomeSection& income = context.declaration.income;
    QList<QStringList> rows;
    for (int i = 0; i < IncomeSection::kFixedCount; ++i)
        rows.append({QString::number(i + 1), kinds[i], money(context, income.amounts[i])});

    QString others = QStringLiteral("Иные доходы (указать вид дохода):");
    const QList<OtherIncomeRow>& list = income.otherIncomes;
    QString amounts;
    if (list.isEmpty() || (list.size() == 1 && (list[0].kind.isEmpty() || list[0].amount.isEmpty())))
        amounts = none(context);
    for (const OtherIncomeRow& row : list) {
        if (row.kind.isEmpty())
            continue;
        others += u';' + row.kind;
        amounts += u';' + money(context, row.amount);
    }
    QStringList row{QStringLiteral("7"), others, amounts};
    // A long kind takes several lines; the next amount must stand level with the next kind.
    levelItems(s, s.currentFont(), row, widths, {1, 2});
    rows.append(row);
    rows.append({QStringLiteral("8"), QStringLiteral("Итого доход за отчетный период"),
                 money(context, formatDecimalComma(TotalIncome(income)))});
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Sections 2.1 and 2.2

QString propertyFootnoteSecond(int code, bool realEstate, bool* wide)
{
    *wide = false;
    const QString base = QStringLiteral("наименование), в собственности которых находится имущество; для долевой собственности указывается доля ");
    switch (code) {
    case 1:
        return base + (realEstate ? QStringLiteral("гражданина, претендующего") : QStringLiteral("гражданина,"));
    case 2:
        *wide = true;
        return base + QStringLiteral("члена семьи гражданина,");
    case 3:
        *wide = true;
        return base + QStringLiteral("гражданина, претендующего");
    case 4:
        *wide = true;
        return base + QStringLiteral("члена семьи гражданина,");
    case 5:
        return base + QStringLiteral("федерального");
    case 6:
        *wide = true;
        return base + QStringLiteral("члена семьи федерального");
    case 7:
        *wide = true;
        return base + QStringLiteral("члена правительства");
    case 8:
        *wide = true;
        return base + QStringLiteral("члена семьи члена");
    case 9:
        return base + QStringLiteral("гражданина, претендующего");
    case 10:
        return base + QStringLiteral("члена семьи гражданина,");
    case 11:
        return base + QStringLiteral("лица, замещающего");
    default:
        *wide = true;
        return base + QStringLiteral("члена семьи лица,");
    }
}

QString propertyFootnoteThird(int code, bool realEstate)
{
    switch (code) {
    case 1:
        return realEstate ? QStringLiteral(" на замещение должности федеральной государственной службы, который представляет сведения.")
                          : QStringLiteral("претендующего на замещение должности федеральной государственной службы, который представляет сведения.");
    case 2:
        return QStringLiteral("претендующего на замещение должности федеральной государственной службы, который представляет сведения.");
    case 3:
        return QStringLiteral("на замещение должности члена Правительства Российской Федерации, который представляет сведения.");
    case 4:
        return QStringLiteral("претендующего на замещение должности члена Правительства Российской Федерации, который представляет сведения.");
    case 5: case 6:
        return QStringLiteral("государственного служащего, который представляет сведения.");
    case 7:
        return QStringLiteral("Российской Федерации, который представляет сведения.");
    case 8:
        return QStringLiteral("правительства Российской Федерации, который представляет сведения.");
    case 9:
        return QStringLiteral("на замещение государственной должности Российской Федерации, который представляет сведения.");
    case 10:
        return QStringLiteral("претендующего на замещение государственной должности Российской Федерации, который представляет сведения.");
    case 11:
        return QStringLiteral("государственную должность Российской Федерации, которое представляет сведения.");
    default:
        return QStringLiteral("замещающего государственную должность Российской Федерации, которое представляет сведения.");
    }
}

void propertyFootnotes(PageSurface& s, int code, bool realEstate, int y, int h)
{
    footnote(s, QStringLiteral("<1> Указывается вид собственности (индивидуальная, общая); для совместной собственности указываются иные лица (Ф.И.О. или"), y - h, h);
    bool wide = false;
    const QString second = propertyFootnoteSecond(code, realEstate, &wide);
    if (wide)
        wideFootnote(s, second, y - 2 * h);
    else
        footnote(s, second, y - 2 * h, h);
    footnote(s, propertyFootnoteThird(code, realEstate), y - 3 * h, h);
}

// The group rows of a property section, one per kind, and the size of its largest group.
template <typename Row, int N, typename Fields>
std::pair<QList<QStringList>, int> propertyRows(const PrintContext& context, const PropertySection<Row, N>& section,
                                                const QStringList& titles, int columns, Fields fields)
{
    QList<QStringList> rows;
    int largestGroup = 0;
    for (int g = 0; g < N; ++g) {
        const QList<Row>& items = section.kinds[g];
        QStringList row{QString::number(g + 1), titles[g]};
        for (int c = 2; c < columns; ++c)
            row.append(QString());
        if (items.isEmpty() || (items.size() == 1 && PropertySection<Row, N>::firstField(items[0]).isEmpty()))
            row[2] = none(context);
        int written = 0;
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (PropertySection<Row, N>::firstField(items[i]).isEmpty())
                continue; // not printed, but the later items keep their numbers
            const QStringList values = fields(items[i]);
            row[1] += u';' + QString::number(i + 1) + QStringLiteral(") ") + values[0];
            for (qsizetype c = 1; c < values.size(); ++c)
                row[c + 1] += u';' + values[c];
            ++written;
        }
        largestGroup = qMax(largestGroup, written);
        rows.append(row);
    }
    return {rows, largestGroup};
}

// ---------------------------------------------------------------------------------------------
// Sections 3 to 5.2

QList<QStringList> tableRows(PrintContext& context, TableKind kind)
{
    const TableSection& table = context.declaration.table(kind);
    QList<QStringList> rows;
    if (table.rows.size() <= 1 && (table.rows.isEmpty() || table.rows[0].cells[0].isEmpty()))
        rows.append({QString(), none(context), QString(), QString(), QString(), QString()});
    for (qsizetype i = 0; i < table.rows.size(); ++i) {
        const auto& c = table.rows[i].cells;
        if (c[0].isEmpty())
            continue;
        const QString number = QString::number(i + 1);
        switch (kind) {
        case TableKind::Accounts:
            rows.append({number, c[0], c[3], c[2], c[1], money(context, c[4])});
            break;
        case TableKind::Participation: {
            // A share that cannot be computed stops the statement before anything is drawn.
            rows.append({number, c[0], c[1], money(context, c[2]), ShareText(c[2], c[3]).text, c[4]});
            break;
        }
        case TableKind::Securities:
            rows.append({number, c[0], c[1], money(context, c[2]), c[3], money(context, c[4])});
            break;
        case TableKind::RealEstateInUse:
            rows.append({number, c[0], c[1], c[2], c[3], money(context, c[4])});
            break;
        case TableKind::Obligations:
            rows.append({number, c[0], c[1], c[2], money(context, c[3]), c[4]});
            break;
        }
    }
    return rows;
}

int drawMoneyTable(PrintContext& context, PageSurface& s, TableKind kind, int top,
                   const QStringList& captions, const QList<int>& widths, const CentredColumns& centred)
{
    return DrawTable(context, s, top, 1000, captions, widths, tableRows(context, kind), centred);
}

QString signatureCaption(int code, int* x, int* placement)
{
    // placement: 0 centred, 1 left-aligned made smaller to fit, 2 wrapped
    *placement = 0;
    switch (code) {
    case 1:
        *x = 4800;
        return QStringLiteral("(подпись гражданина, претендующего на замещение должности федеральной государственной службы)");
    case 2:
        *x = 4000;
        return QStringLiteral("(подпись гражданина, претендующего на замещение должности федеральной государственной службы, который представляет сведения)");
    case 3:
        *x = 4800;
        *placement = 1;
        return QStringLiteral("(подпись гражданина, претендующего на замещение должности члена Правительства Российской Федерации)");
    case 4:
        *x = 4800;
        *placement = 1;
        return QStringLiteral("(подпись гражданина, претендующего на замещение должности члена Правительства Российской Федерации, который представляет сведения)");
    case 5: case 6:
        *x = 4800;
        return QStringLiteral("(подпись федерального государственного служащего)");
    case 7: case 8:
        *x = 4100;
        *placement = 2;
        return QStringLiteral("(подпись члена Правительства Российской Федерации, который представляет сведения)");
    case 9: case 10:
        *x = 4100;
        return QStringLiteral("(подпись гражданина, претендующего на замещение государственной должности Российской Федерации)");
    case 11:
        *x = 4100;
        return QStringLiteral("(подпись лица, замещающего государственную должность Российской Федерации)");
    default:
        *x = 4100;
        return QStringLiteral("(подпись лица, замещающего государственную должность Российской Федерации, которое представляет сведения)");
    }
}

// The confirmation, the date, the signature line and the line for the official who receives
// the statement; returns the y below it.
int closingBlock(PrintContext& context, PageSurface& s, int y, int h)
{
    const TitlePage& t = context.declaration.title;
    const int y0 = y - h;
    DrawWrappedText(s, kTimes, 12, QStringLiteral("Достоверность и полноту настоящих сведений подтверждаю."), 1600, y0, false);
    const int y1 = y0 - h;
    const QString day = t.fillDate.mid(0, 2);
    const QString month = t.fillDate.mid(3, 2);
    const QString year = t.fillDate.mid(8, 2);
    DrawWrappedText(s, kTimes, 12, QStringLiteral("\" ") + day + QStringLiteral(" \"  ") + MonthName(month), 1600, y1 - h, false);
    DrawWrappedText(s, kTimes, 12, QStringLiteral("20 ") + year + QStringLiteral("  г."), 3100, y1 - h, false);
    const int lineY = y1 - 2 * h;
    DrawLine(s, 1700, lineY, 2000, lineY);
    DrawLine(s, 2100, lineY, 3050, lineY);
    DrawLine(s, 3250, lineY, 3600, lineY);
    DrawLine(s, 3800, lineY, 11000, lineY);
    int x = 0;
    int placement = 0;
    const QString caption = signatureCaption(FormCode(t), &x, &placement);
    if (placement == 2)
        DrawWrappedText(s, kTimes, 8, caption, x, lineY, false);
    else
        DrawTextBox(s, kTimes, 8, caption, x, lineY, 0,
                    {.alignment = placement == 0 ? Alignment::Centre : Alignment::Left, .fitLines = 1});
    const int y2 = y1 - 3 * h;
    DrawLine(s, 1600, y2 - 4 * h, 11000, y2 - 4 * h);
    DrawTextBox(s, kTimes, 8, QStringLiteral("(Ф.И.О. и подпись лица, принявшего справку)"), 1600, y2 - 4 * h, 0,
                {.alignment = Alignment::Centre, .fitLines = 1});
    return y2 - 6 * h;
}

} // namespace

// ---------------------------------------------------------------------------------------------

int printIncomePage(PrintContext& context, PageSurface& s, int y, bool closing, bool overflow)
{
    const int code = FormCode(context.declaration.title);
    int h = 0;
    if (!closing) {
        h = heading(s, QStringLiteral("Раздел 1. Сведения о доходах <1>"), y);
        y = DrawTable(context, s, y - h, 1600,
                      {QStringLiteral("№;п/п"), QStringLiteral("Вид дохода"), QStringLiteral("Величина <2>")},
                      {400, 6804, 2000}, incomeRows(context, s, {400, 6804, 2000}), {2, -1, -1});
        if (overflow || y - (incomeFootnoteSteps(code) + 5) * h < kContentBottom)
            y = pageBreak(context, s);
        separator(s, y);
        footnote(s, incomeFootnote(code, 1), y - h, h, incomeFootnote(code, 2).isEmpty() ? incomeFootnoteSteps(code) - 1 : 1);
        if (!incomeFootnote(code, 2).isEmpty())
            footnote(s, incomeFootnote(code, 2), y - 2 * h, h);
        y -= incomeFootnoteSteps(code) * h;
        footnote(s, QStringLiteral("<2> Доход, полученный в иностранной валюте, указывается в рублях по курсу Банка России на дату получения дохода."), y, h, 4);
    }
    // Closing the title page, a section that takes several symbols prints them only once, with
    // the section itself.
    const BarcodeRun b = DrawSectionBarcode(context, s, y - 5 * h, Section::Income, barcodeLine(context, Section::Income),
                                            closing);
    const int result = b.below(y - h + 6 * b.b, h);
    DrawPageFooter(context, s);
    return result;
}

int printRealEstatePage(PrintContext& context, PageSurface& s, int y, bool overflow)
{
    const int code = FormCode(context.declaration.title);
    const int first = heading(s, QStringLiteral("Раздел 2. Сведения об имуществе"), y);
    const int h = heading(s, QStringLiteral("Раздел 2.1. Недвижимое имущество"), y - first);

    auto [rows, largestGroup] = propertyRows(
        context, context.declaration.realEstate,
        {QStringLiteral("Земельные участки <2>:"), QStringLiteral("Жилые дома:"), QStringLiteral("Квартиры:"),
         QStringLiteral("Дачи:"), QStringLiteral("Гаражи:"), QStringLiteral("Иное недвижимое имущество:")},
        5, [](const RealEstateRow& r) { return QStringList{r.name, r.ownership, r.address, r.area}; });

    // A group of more than 20 objects prints the whole table in 9 points.
    const bool small = largestGroup > 20;
    const FontSpec previous = small ? s.selectFont(FontSpec{kTimes, 180, 0}) : s.currentFont();
    const QList<int> widths{400, 3404, 1550, 2900, 1000};
    for (QStringList& row : rows)
        levelItems(s, s.currentFont(), row, widths, {1, 2, 3, 4});
    y = DrawTable(context, s, y - 2 * h, 1600,
                  {QStringLiteral("№;п/п"), QStringLiteral("Вид и наименование;имущества"), QStringLiteral("Вид собственности;<1>"),
                   QStringLiteral("Место нахождения (адрес)"), QStringLiteral("Площадь;(кв. м)")},
                  widths, rows, {2, 4, -1});
    s.selectFont(previous);

    if ((overflow && y < -11000) || y - 6 * h < kContentBottom)
        y = pageBreak(context, s);
    separator(s, y);
    propertyFootnotes(s, code, true, y, h);
    footnote(s, QStringLiteral("<2> Указывается вид земельного участка (пая, доли): под индивидуальное жилищное строительство, дачный, садовый, приусадебный, огородный и другие."), y - 4 * h, h, 2);
    y -= h;
    const BarcodeRun b = DrawSectionBarcode(context, s, y - 5 * h, Section::RealEstate, barcodeLine(context, Section::RealEstate));
    const int result = b.below(y - h + 9 * b.b, h);
    DrawPageFooter(context, s);
    return result;
}

int printVehiclesPage(PrintContext& context, PageSurface& s, int y, bool overflow)
{
    const int code = FormCode(context.declaration.title);
    const int h = heading(s, QStringLiteral("Раздел 2.2. Транспортные средства"), y);
    QList<QStringList> rows = propertyRows(
        context, context.declaration.vehicles,
        {QStringLiteral("Автомобили легковые:"), QStringLiteral("Автомобили грузовые:"), QStringLiteral("Автоприцепы:"),
         QStringLiteral("Мототранспортные средства:"), QStringLiteral("Сельскохозяйственная техника:"),
         QStringLiteral("Водный транспорт:"), QStringLiteral("Воздушный транспорт:"),
         QStringLiteral("Иные транспортные средства:")},
        4, [](const VehicleRow& r) { return QStringList{r.make, r.ownership, r.registration}; }).first;
    const QList<int> widths{400, 3971, 1550, 3467};
    for (QStringList& row : rows)
        levelItems(s, s.currentFont(), row, widths, {1, 2, 3});
    y = DrawTable(context, s, y - h, 1600,
                  {QStringLiteral("№;п/п"), QStringLiteral("Вид и марка транспортного;средства"),
                   QStringLiteral("Вид собственности <1>"), QStringLiteral("Место регистрации")},
                  widths, rows, {2, -1, -1});
    if ((overflow && y < -11000) || y - 5 * h < kContentBottom)
        y = pageBreak(context, s);
    separator(s, y);
    propertyFootnotes(s, code, false, y, h);
    y -= h;
    const BarcodeRun b = DrawSectionBarcode(context, s, y - 4 * h, Section::Vehicles, barcodeLine(context, Section::Vehicles));
    const int result = b.below(y - h + 6 * b.b, h);
    DrawPageFooter(context, s);
    return result;
}

int printAccountsPage(PrintContext& context, PageSurface& s, int y, bool overflow)
{
    const int code = FormCode(context.declaration.title);
    const int h = heading(s, QStringLiteral("Раздел 3. Сведения о денежных средствах, находящихся на счетах в банках"), y);
    heading(s, QStringLiteral("и иных кредитных организациях"), y - h);
    y = drawMoneyTable(context, s, TableKind::Accounts, y - 2 * h,
                       {QStringLiteral("№ п/п"), QStringLiteral("Наименование и адрес;банка или иной;кредитной организации"),
                        QStringLiteral("Вид и валюта счета <1>"), QStringLiteral("Дата открытия счета"),
                        QStringLiteral("Номер счета"), QStringLiteral("Остаток на счете<2> (руб.)")},
                       {400, 3534, 1134, 1200, 2100, 1747}, {2, 3, 5});
    if (overflow || y - 5 * h < kContentBottom)
        y = pageBreak(context, s);
    separator(s, y);
    footnote(s, QStringLiteral("<1> Указываются вид счета (депозитный, текущий, расчетный, ссудный и другие) и валюта счета."), y - h, h);
    const bool stateOfTheDate = code == 5 || code == 9 || code == 10 || code == 11;
    footnote(s, stateOfTheDate
                    ? QStringLiteral("<2> Остаток на счете указывается по состоянию на отчетную дату. Для счетов в иностранной валюте остаток указывается в рублях по курсу Банка России на отчетную дату.")
                    : QStringLiteral("<2> Остаток на счете указывается на отчетную дату. Для счетов в иностранной валюте остаток указывается в рублях по курсу Банка России на отчетную дату."),
             y - 2 * h, h, 3);
    y -= h;
    const BarcodeRun b = DrawSectionBarcode(context, s, y - 4 * h, Section::Accounts, barcodeLine(context, Section::Accounts));
    const int result = b.below(y - h + 6 * b.b, h);
    DrawPageFooter(context, s);
    return result;
}

int printParticipationPage(PrintContext& context, PageSurface& s, int y, bool overflow)
{
    const int h = heading(s, QStringLiteral("Раздел 4. Сведения о ценных бумагах"), y);
    heading(s, QStringLiteral("4.1. Акции и иное участие в коммерческих организациях"), y - h);
    y = drawMoneyTable(context, s, TableKind::Participation, y - 2 * h,
                       {QStringLiteral("№ п/п"), QStringLiteral("Наименование и организационно-правовая форма организации <1>"),
                        QStringLiteral("Место нахождения организации (адрес)"), QStringLiteral("Уставный капитал <2> (руб.)"),
                        QStringLiteral("Доля участия <3>"), QStringLiteral("Основание участия <4>")},
                       {400, 2084, 2634, 1400, 1547, 1947}, {3, 4, 5});
    if (overflow || y - 10 * h < kContentBottom)
        y = pageBreak(context, s);
    separator(s, y);
    footnote(s, QStringLiteral("<1>  Указываются полное или сокращенное официальное наименование организации и ее организационно-правовая форма (акционерное общество, общество с ограниченной ответственностью, товарищество, производственный кооператив и другие)."), y - h, h, 2);
    footnote(s, QStringLiteral("<2> Уставный капитал указывается согласно учредительным документам организации по состоянию на отчетную дату. Для уставных капиталов, выраженных в иностранной валюте, уставный капитал указывается в рублях по курсу Банка России на отчетную дату."), y - 3 * h, h, 2);
    footnote(s, QStringLiteral("<3> Доля участия выражается в процентах от уставного капитала. Для акционерных обществ указываются также номинальная стоимость"), y - 5 * h, h);
    footnote(s, QStringLiteral("и количество акций."), y - 6 * h, h);
    footnote(s, QStringLiteral("<4> Указываются основание приобретения доли участия (учредительный договор, приватизация, покупка, мена, дарение, наследование и другие), а также реквизиты (дата, номер) соответствующего договора или акта."), y - 7 * h, h, 3);
    const BarcodeRun b = DrawSectionBarcode(context, s, y - 10 * h, Section::Participation, barcodeLine(context, Section::Participation));
    const int result = b.below(y - 5 * h + 7 * b.b, h);
    DrawPageFooter(context, s);
    return result;
}

int printSecuritiesPage(PrintContext& context, PageSurface& s, int y, bool overflow)
{
    const int h = heading(s, QStringLiteral("4.2. Иные ценные бумаги"), y);
    y = drawMoneyTable(context, s, TableKind::Securities, y - h,
                       {QStringLiteral("№ п/п;;"), QStringLiteral("Вид ценной бумаги <1>"),
                        QStringLiteral("Лицо, выпустившее ценную бумагу"), QStringLiteral("Номинальная величина обязательства (руб.)"),
                        QStringLiteral("Общее количество"), QStringLiteral("Общая стоимость <2> (руб.)")},
                       {400, 2084, 2734, 1700, 1047, 2047}, {3, 4, 5});
    if (overflow || y - 10 * h < kContentBottom)
        y = pageBreak(context, s);
    // Two fixed lines: each made smaller rather than wrapped into the other.
    DrawTextBox(s, kTimes, 12, QStringLiteral("Итого по разделу 4 \"Сведения о ценных бумагах\" суммарная декларированная стоимость ценных бумаг,"),
                1600, y - h, 0, {.fitLines = 1});
    DrawTextBox(s, kTimes, 12, QStringLiteral("включая доли участия в коммерческих организациях: ")
                    + money(context, Section4Total(context.declaration)) + QStringLiteral(" руб."),
                1600, y - 2 * h, 0, {.fitLines = 1});
    y -= 3 * h;
    separator(s, y);
    footnote(s, QStringLiteral("<1> Указываются все ценные бумаги по видам (облигации, векселя и другие), за исключением акций, указанных в подразделе \"Акции и"), y - h, h);
    footnote(s, QStringLiteral("иное участие в коммерческих организациях\""), y - 2 * h, h);
    footnote(s, QStringLiteral("<2> Указывается общая стоимость ценных бумаг данного вида исходя из стоимости их приобретения (а если ее нельзя определить -"), y - 3 * h, h);
    footnote(s, QStringLiteral("исходя из рыночной стоимости или номинальной стоимости). Для обязательств, выраженных в иностранной валюте, стоимость"), y - 4 * h, h);
    footnote(s, QStringLiteral("указывается в рублях по курсу Банка России на отчетную дату."), y - 5 * h, h, 2);
    const BarcodeRun b = DrawSectionBarcode(context, s, y - 7 * h, Section::Securities, barcodeLine(context, Section::Securities));
    const int result = b.below(y - 4 * h + 7 * b.b, h);
    DrawPageFooter(context, s);
    return result;
}

int printRealEstateInUsePage(PrintContext& context, PageSurface& s, int y, bool overflow)
{
    const int h = heading(s, QStringLiteral("Раздел 5. Сведения об обязательствах имущественного характера"), y);
    heading(s, QStringLiteral("5.1. Объекты недвижимого имущества, находящиеся в пользовании <1>"), y - h);
    y = drawMoneyTable(context, s, TableKind::RealEstateInUse, y - 2 * h,
                       {QStringLiteral("№ п/п;;"), QStringLiteral("Вид имущества <2>"), QStringLiteral("Вид и сроки пользования <3>"),
                        QStringLiteral("Основание пользования <4>"), QStringLiteral("Место нахождения (адрес)"),
                        QStringLiteral("Площадь (кв. м)")},
                       {400, 1400, 1500, 2600, 3047, 1023}, kNoCentredColumns);
    if (overflow || y - 6 * h < kContentBottom)
        y = pageBreak(context, s);
    separator(s, y);
    footnote(s, QStringLiteral("<1> Указываются по состоянию на отчетную дату."), y - h, h);
    footnote(s, QStringLiteral("<2> Указывается вид недвижимого имущества (земельный участок, жилой дом, дача и другие)."), y - 2 * h, h);
    footnote(s, QStringLiteral("<3> Указываются вид пользования (аренда, безвозмездное пользование и другие) и сроки пользования."), y - 3 * h, h);
    footnote(s, QStringLiteral("<4> Указываются основание пользования (договор, фактическое предоставление и другие), а также реквизиты (дата, номер) соответствующего договора или акта."), y - 4 * h, h, 2);
    const BarcodeRun b = DrawSectionBarcode(context, s, y - 6 * h, Section::RealEstateInUse, barcodeLine(context, Section::RealEstateInUse));
    const int result = b.below(y - 4 * h + 7 * b.b, h);
    DrawPageFooter(context, s);
    return result;
}

int printObligationsPage(PrintContext& context, PageSurface& s, int y, bool overflow)
{
    const int h = heading(s, QStringLiteral("5.2. Прочие обязательства <1>"), y);
    y = drawMoneyTable(context, s, TableKind::Obligations, y - h,
                       {QStringLiteral("№ п/п;;"), QStringLiteral("Содержание обязательства <2>"), QStringLiteral("Кредитор (должник) <3>"),
                        QStringLiteral("Основание возникновения <4>"), QStringLiteral("Сумма обязательства <5> (руб.)"),
                        QStringLiteral("Условия обязательства <6>")},
                       {400, 1500, 2450, 2500, 1200, 2000}, kNoCentredColumns);
    // The closing block stays whole, above the footer.
    if (y - 11 * h < kContentBottom)
        y = pageBreak(context, s);
    y = closingBlock(context, s, y, h);
    if (overflow || y - 12 * h < kContentBottom)
        y = pageBreak(context, s);
    separator(s, y);
    footnote(s, QStringLiteral("<1> Указываются имеющиеся на отчетную дату срочные обязательства финансового характера на сумму, превышающую 100-кратный размер минимальной оплаты труда, установленный на отчетную дату."), y - h, h, 2);
    footnote(s, QStringLiteral("<2> Указывается существо обязательства (заем, кредит и другие)."), y - 3 * h, h);
    footnote(s, QStringLiteral("<3> Указывается вторая сторона обязательства: кредитор или должник, его фамилия, имя и отчество (наименование юридического лица), адрес."), y - 4 * h, h, 2);
    footnote(s, QStringLiteral("<4> Указываются основание возникновения обязательства (договор, передача денег или имущества и другие), а также реквизиты (дата, номер) соответствующего договора или акта."), y - 6 * h, h, 2);
    footnote(s, QStringLiteral("<5> Указывается сумма основного обязательства (без суммы процентов). Для обязательств, выраженных в иностранной валюте, сумма указывается в рублях по курсу Банка России на отчетную дату."), y - 8 * h, h, 2);
    footnote(s, QStringLiteral("<6> Указываются годовая процентная ставка обязательства, заложенное в обеспечение обязательства имущество, выданные в обеспечение обязательства гарантии и поручительства."), y - 10 * h, h, 2);
    const BarcodeRun b = DrawSectionBarcode(context, s, y - 12 * h, Section::Obligations, barcodeLine(context, Section::Obligations));
    const int result = b.below(y + 6 * b.b, h);
    DrawPageFooter(context, s);
    return result;
}

int breakThreshold(Section section)
{
    switch (section) {
    case Section::Income:
        return -16000;
    case Section::Obligations:
        return -12000;
    default:
        return -15500;
    }
}

QList<SectionPlacement> printStatement(PrintContext& context, PageSurface& measuring, PageSurface& printer)
{
    QList<SectionPlacement> placements;
    int y = printTitlePage(context, printer);

    // A section whose measuring pass itself broke pages does not fit even on a fresh page.
    const auto measure = [&measuring](auto&& print) {
        measuring.endPage();
        const int before = measuring.pageCount();
        const int extent = print();
        return std::pair{extent, measuring.pageCount() - before};
    };
    SectionPlacement income{Section::Income};
    const auto [incomeExtent, incomePages] = measure([&] { return printIncomePage(context, measuring, 0, false, false); });
    income.extent = incomeExtent;
    if (income.extent + y < breakThreshold(Section::Income)) {
        // Section 1 does not fit below the title page: its barcode and the footer finish the
        // first page, and the section starts again on the second.
        printIncomePage(context, printer, y, true, true);
        printer.endPage();
        y = kPageTop;
        income.newPage = true;
    }
    income.startY = y;
    income.overflow = income.extent + y < kOverflowLimit || incomePages > 1;
    y = income.endY = printIncomePage(context, printer, y, false, income.overflow);
    placements.append(income);

    using SectionPrinter = int (*)(PrintContext&, PageSurface&, int, bool);
    static constexpr std::array<std::pair<Section, SectionPrinter>, 7> sections{{
        {Section::RealEstate, &printRealEstatePage},
        {Section::Vehicles, &printVehiclesPage},
        {Section::Accounts, &printAccountsPage},
        {Section::Participation, &printParticipationPage},
        {Section::Securities, &printSecuritiesPage},
        {Section::RealEstateInUse, &printRealEstateInUsePage},
        {Section::Obligations, &printObligationsPage},
    }};
    for (const auto& [section, print] : sections) {
        SectionPlacement placement{section};
        const auto [extent, pages] = measure([&] { return print(context, measuring, 0, false); });
        placement.extent = extent;
        if (placement.extent + y < breakThreshold(section)) {
            printer.endPage();
            y = kPageTop;
            placement.newPage = true;
        }
        placement.startY = y;
        placement.overflow = placement.extent + y < kOverflowLimit || pages > 1;
        y = placement.endY = print(context, printer, y, placement.overflow);
        placements.append(placement);
    }
    printer.finish();
    return placements;
}

} // namespace quillet::print
