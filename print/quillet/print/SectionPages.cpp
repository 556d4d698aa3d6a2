// The section pages: one table of layouts, one for each section of the statement, and one printer
// that draws any section from its layout. A section page is the section's headings, its table,
// the footnotes of the statement's form variant under a separator, the PDF417 symbols that carry
// the section, and the page footer. What differs between sections (texts, columns, footnotes, the
// space kept for the symbol) is data in the table; how a section is drawn is the one code path.

#include "quillet/Amounts.h"
#include "quillet/RecordText.h"
#include "quillet/Securities.h"
#include "quillet/print/Barcode.h"
#include "quillet/print/Drawing.h"
#include "quillet/print/Pages.h"
#include "quillet/print/TextLayout.h"

#include <array>

namespace quillet::print {

namespace {

// Page geometry of the section pages, in twips.
constexpr int kHeadingLeft = 800; // headings are centred from here to the default right edge
constexpr int kHeadingPoints = 12;
constexpr int kNoteLeft = 1600; // separator, footnotes, the closing block
constexpr int kNotePoints = 9;
// Every section's table starts here: the widest, of section 3, needs the room.
constexpr int kTableLeft = 1000;
// A section known not to fit a page breaks before its footnotes; 2.1 and 2.2 only when their
// table ends below this y, every other section wherever it ends.
constexpr int kPropertyOverflowBelow = -11000;
constexpr int kAnywhere = 0;
// A table of real estate with a group of more than this many objects is printed in 9 points.
constexpr int kLargeGroup = 20;
const FontSpec kLargeGroupFont { QStringLiteral("Times New Roman"), 180, 0 };

// The closing block under section 5.2.
constexpr int kDateDayFrom = 1700, kDateDayTo = 2000;
constexpr int kDateMonthFrom = 2100, kDateMonthTo = 3050;
constexpr int kDateYearLeft = 3100, kDateYearFrom = 3250, kDateYearTo = 3600;
constexpr int kSignatureFrom = 3800;
constexpr int kCaptionPoints = 8;
// Its height in line steps, kept whole on one page.
constexpr int kClosingBlockSteps = 11;

// Section headings: 12 points, bold, centred from x 800, made smaller until they fit one line.
int heading(PageSurface& s, const QString& text, int y)
{
    return drawTextBox(s, kTimes, kHeadingPoints, text, kHeadingLeft, y, 0,
        { .alignment = Alignment::Centre, .weight = 700, .fitLines = 1 });
}

void separator(PageSurface& s, int y)
{
    drawWrappedText(s, kTimes, kHeadingPoints, kSeparator, kNoteLeft, y, false);
}

QString money(const PrintContext& context, const QString& amount)
{
    return formatMoney(amount, !context.declaration.title.aboutRelative);
}

QString none(const PrintContext& context)
{
    return noneText(context.declaration.title);
}

// ---------------------------------------------------------------------------------------------
// Footnotes

// One footnote under a section's separator: `step` line steps below it. It may take `steps`
// steps: it wraps within them and is made smaller point by point when it would need more, so it
// never runs into the next one. A wide line is drawn up to the edge of the printable area and
// made smaller to fit one line.
struct Footnote {
    int step = 1;
    QString text;
    int steps = 1;
    bool wide = false;
};
using Footnotes = QList<Footnote>;

void drawFootnote(PageSurface& s, const Footnote& note, int y, int h)
{
    const int top = y - note.step * h;
    if (note.wide) {
        drawTextBox(s, kTimes, kNotePoints, note.text, kNoteLeft, top, kPrintableRight, { .fitLines = 1 });
        return;
    }
    const int lines = qMax(1, note.steps * h / pointFont(kNotePoints).cellHeight);
    drawTextBox(s, kTimes, kNotePoints, note.text, kNoteLeft, top, 0, { .fitLines = lines });
}

// Footnote <1> of section 1 by the post: one line (or two), and the step of footnote <2>. The
// same about oneself and about a relative.
struct IncomeNote {
    QString first;
    QString second;
    int nextStep;
};

IncomeNote incomeNote(const FormVariant& variant)
{
    const IncomeNote reportingPeriod {
        QStringLiteral("<1> Указываются доходы (включая пенсии, пособия, иные выплаты) за "
                       "отчетный период."),
        {}, 2
    };
    static const VariantTable<IncomeNote> table { {
        { PositionKind::ApplyingCivilService,
            { QStringLiteral("<1> Указываются доходы (включая пенсии, пособия, иные выплаты) за год, "
                             "предшествующий году подачи документов для замещения должности федеральной "
                             "государственной службы."),
                {}, 3 } },
        { PositionKind::ApplyingGovernment,
            { QStringLiteral("<1> Указываются доходы за финансовый год (с 1 января по 31 декабря), "
                             "предшествующий году подачи гражданином документов для замещения должности "
                             "члена Правительства Российской Федерации."),
                {}, 3 } },
        { PositionKind::HoldingCivilService, reportingPeriod },
        { PositionKind::HoldingGovernment,
            { QStringLiteral("<1> Указываются доходы за отчетный финансовый год (с 1 января по 31 декабря)."),
                {}, 2 } },
        { PositionKind::ApplyingStatePosition,
            { QStringLiteral("<1> Указываются доходы (включая пенсии, пособия, иные выплаты) за год, "
                             "предшествующий году подачи гражданином документов"),
                QStringLiteral("для замещения государственной должности Российской Федерации."), 3 } },
        { PositionKind::HoldingStatePosition, reportingPeriod },
    } };
    return forVariant(table, variant);
}

Footnotes incomeFootnotes(const FormVariant& variant)
{
    const IncomeNote note = incomeNote(variant);
    Footnotes notes { { 1, note.first, note.second.isEmpty() ? note.nextStep - 1 : 1 } };
    if (!note.second.isEmpty())
        notes.append({ 2, note.second });
    notes.append({ note.nextStep,
        QStringLiteral("<2> Доход, полученный в иностранной валюте, указывается в рублях по курсу Банка "
                       "России на дату получения дохода."),
        4 });
    return notes;
}

// Footnote <1> of sections 2.1 and 2.2 ends naming whose share is meant: the declarant, or a
// member of the declarant's family. About oneself its second line ends where the "|" stands in
// the declarant's name; about a relative, after the name's first word. A `wide` second line runs
// to the edge of the printable area.
struct OwnershipNote {
    QString declarant;
    bool wideAboutSelf;
    bool wideAboutRelative;
};

// The second line's end and the third line.
struct NoteLines {
    QString second;
    QString third;
};

NoteLines breakAfterFirstWord(const QString& text)
{
    const qsizetype space = text.indexOf(u' ');
    return { text.left(space), text.mid(space + 1) };
}

Footnotes ownershipFootnotes(const FormVariant& variant, bool realEstate)
{
    static const VariantTable<OwnershipNote> table { {
        { PositionKind::ApplyingCivilService,
            { QStringLiteral("гражданина, претендующего|на замещение должности федеральной государственной "
                             "службы, который представляет сведения."),
                false, true } },
        { PositionKind::ApplyingGovernment,
            { QStringLiteral(
                  "гражданина, претендующего|на замещение должности члена Правительства Российской "
                  "Федерации, который представляет сведения."),
                true, true } },
        { PositionKind::HoldingCivilService,
            { QStringLiteral("федерального|государственного служащего, который представляет сведения."),
                false, true } },
        { PositionKind::HoldingGovernment,
            { QStringLiteral("члена правительства|Российской Федерации, который представляет сведения."),
                true, true } },
        { PositionKind::ApplyingStatePosition,
            { QStringLiteral("гражданина, претендующего|на замещение государственной должности Российской "
                             "Федерации, который представляет сведения."),
                false, false } },
        { PositionKind::HoldingStatePosition,
            { QStringLiteral("лица, замещающего|государственную должность Российской Федерации, которое "
                             "представляет сведения."),
                false, true } },
    } };
    const OwnershipNote& note = forVariant(table, variant);
    const qsizetype mark = note.declarant.indexOf(u'|');
    const QString declarant = QString(note.declarant).replace(mark, 1, u' ');
    NoteLines lines { note.declarant.left(mark), note.declarant.mid(mark + 1) };
    if (variant.aboutRelative()) {
        lines = breakAfterFirstWord(declarant);
        lines.second.prepend(QStringLiteral("члена семьи "));
    } else if (variant.positionKind() == PositionKind::ApplyingCivilService) {
        // About oneself for a civil service post applied for, section 2.1 starts the third line
        // with a blank, and 2.2 breaks the line a word earlier.
        if (realEstate)
            lines.third.prepend(u' ');
        else
            lines = breakAfterFirstWord(declarant);
    }
    return { { 1,
                 QStringLiteral("<1> Указывается вид собственности (индивидуальная, общая); для совместной "
                                "собственности указываются иные лица (Ф.И.О. или") },
        { 2,
            QStringLiteral("наименование), в собственности которых находится имущество; для долевой "
                           "собственности указывается доля ")
                + lines.second,
            1, variant.aboutRelative() ? note.wideAboutRelative : note.wideAboutSelf },
        { 3, lines.third } };
}

Footnotes realEstateFootnotes(const FormVariant& variant)
{
    Footnotes notes = ownershipFootnotes(variant, true);
    notes.append({ 4,
        QStringLiteral("<2> Указывается вид земельного участка (пая, доли): под индивидуальное жилищное "
                       "строительство, дачный, садовый, приусадебный, огородный и другие."),
        2 });
    return notes;
}

Footnotes vehicleFootnotes(const FormVariant& variant)
{
    return ownershipFootnotes(variant, false);
}

Footnotes accountFootnotes(const FormVariant& variant)
{
    // Whether footnote <2> says "по состоянию на отчетную дату".
    static const VariantTable<bool> stateOfTheDateTable { {
        { PositionKind::ApplyingCivilService, false },
        { PositionKind::ApplyingGovernment, false },
        { PositionKind::HoldingCivilService, true, false },
        { PositionKind::HoldingGovernment, false },
        { PositionKind::ApplyingStatePosition, true },
        { PositionKind::HoldingStatePosition, true, false },
    } };
    const bool stateOfTheDate = forVariant(stateOfTheDateTable, variant);
    return { { 1,
                 QStringLiteral("<1> Указываются вид счета (депозитный, текущий, расчетный, ссудный и "
                                "другие) и валюта счета.") },
        { 2,
            stateOfTheDate ? QStringLiteral(
                "<2> Остаток на счете указывается по состоянию на отчетную дату. Для счетов в иностранной "
                "валюте остаток указывается в рублях по курсу Банка России на отчетную дату.")
                           : QStringLiteral(
                               "<2> Остаток на счете указывается на отчетную дату. Для счетов в иностранной "
                               "валюте остаток указывается в рублях по курсу Банка России на отчетную дату."),
            3 } };
}

Footnotes participationFootnotes(const FormVariant&)
{
    return { { 1,
                 QStringLiteral(
                     "<1>  Указываются полное или сокращенное официальное наименование организации и ее "
                     "организационно-правовая форма (акционерное общество, общество с ограниченной "
                     "ответственностью, товарищество, производственный кооператив и другие)."),
                 2 },
        { 3,
            QStringLiteral(
                "<2> Уставный капитал указывается согласно учредительным документам организации по состоянию "
                "на отчетную дату. Для уставных капиталов, выраженных в иностранной валюте, уставный капитал "
                "указывается в рублях по курсу Банка России на отчетную дату."),
            2 },
        { 5,
            QStringLiteral("<3> Доля участия выражается в процентах от уставного капитала. Для акционерных "
                           "обществ указываются также номинальная стоимость") },
        { 6, QStringLiteral("и количество акций.") },
        { 7,
            QStringLiteral("<4> Указываются основание приобретения доли участия (учредительный договор, "
                           "приватизация, покупка, мена, дарение, наследование и другие), а также реквизиты "
                           "(дата, номер) соответствующего договора или акта."),
            3 } };
}

Footnotes securitiesFootnotes(const FormVariant&)
{
    return { { 1,
                 QStringLiteral("<1> Указываются все ценные бумаги по видам (облигации, векселя и другие), "
                                "за исключением акций, указанных в подразделе \"Акции и") },
        { 2, QStringLiteral("иное участие в коммерческих организациях\"") },
        { 3,
            QStringLiteral("<2> Указывается общая стоимость ценных бумаг данного вида исходя из стоимости их "
                           "приобретения (а если ее нельзя определить -") },
        { 4,
            QStringLiteral("исходя из рыночной стоимости или номинальной стоимости). Для обязательств, "
                           "выраженных в иностранной валюте, стоимость") },
        { 5, QStringLiteral("указывается в рублях по курсу Банка России на отчетную дату."), 2 } };
}

Footnotes realEstateInUseFootnotes(const FormVariant&)
{
    return { { 1, QStringLiteral("<1> Указываются по состоянию на отчетную дату.") },
        { 2,
            QStringLiteral(
                "<2> Указывается вид недвижимого имущества (земельный участок, жилой дом, дача и другие).") },
        { 3,
            QStringLiteral("<3> Указываются вид пользования (аренда, безвозмездное пользование и другие) и "
                           "сроки пользования.") },
        { 4,
            QStringLiteral("<4> Указываются основание пользования (договор, фактическое предоставление и "
                           "другие), а также реквизиты (дата, номер) соответствующего договора или акта."),
            2 } };
}

Footnotes obligationFootnotes(const FormVariant&)
{
    return { { 1,
                 QStringLiteral("<1> Указываются имеющиеся на отчетную дату срочные обязательства "
                                "финансового характера на сумму, превышающую 100-кратный размер минимальной "
                                "оплаты труда, установленный на отчетную дату."),
                 2 },
        { 3, QStringLiteral("<2> Указывается существо обязательства (заем, кредит и другие).") },
        { 4,
            QStringLiteral("<3> Указывается вторая сторона обязательства: кредитор или должник, его фамилия, "
                           "имя и отчество (наименование юридического лица), адрес."),
            2 },
        { 6,
            QStringLiteral(
                "<4> Указываются основание возникновения обязательства (договор, передача денег или "
                "имущества и другие), а также реквизиты (дата, номер) соответствующего договора или акта."),
            2 },
        { 8,
            QStringLiteral("<5> Указывается сумма основного обязательства (без суммы процентов). Для "
                           "обязательств, выраженных в иностранной валюте, сумма указывается в рублях по "
                           "курсу Банка России на отчетную дату."),
            2 },
        { 10,
            QStringLiteral(
                "<6> Указываются годовая процентная ставка обязательства, заложенное в обеспечение "
                "обязательства имущество, выданные в обеспечение обязательства гарантии и поручительства."),
            2 } };
}

// ---------------------------------------------------------------------------------------------
// Table rows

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

QList<QStringList> incomeRows(const PrintContext& context, const PageSurface& s, const QList<int>& widths)
{
    const auto& kinds = incomeKinds();
    const IncomeSection& income = context.declaration.income;
    QList<QStringList> rows;
    for (int i = 0; i < IncomeSection::kFixedCount; ++i)
        rows.append({ QString::number(i + 1), kinds[size_t(i)], money(context, income.amounts[i]) });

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
    QStringList row { QStringLiteral("7"), others, amounts };
    // A long kind takes several lines; the next amount must stand level with the next kind.
    levelItems(s, s.currentFont(), row, widths, { 1, 2 });
    rows.append(row);
    rows.append({ QStringLiteral("8"), QStringLiteral("Итого доход за отчетный период"),
        money(context, formatDecimalComma(totalIncome(income))) });
    return rows;
}

// The group rows of a property section, one per kind, and the size of its largest group.
struct GroupRows {
    QList<QStringList> rows;
    int largestGroup = 0;
};

template <typename Row, int N, typename Fields>
GroupRows propertyRows(const PrintContext& context, const PropertySection<Row, N>& section,
    const QStringList& titles, int columns, Fields fields)
{
    QList<QStringList> rows;
    int largestGroup = 0;
    for (int g = 0; g < N; ++g) {
        const QList<Row>& items = section.kinds[g];
        QStringList row { QString::number(g + 1), titles[g] };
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
    return { rows, largestGroup };
}

QList<QStringList> tableRows(const PrintContext& context, TableKind kind)
{
    const TableSection& table = context.declaration.table(kind);
    QList<QStringList> rows;
    if (table.rows.size() <= 1 && (table.rows.isEmpty() || table.rows[0].cells[0].isEmpty()))
        rows.append({ QString(), none(context), QString(), QString(), QString(), QString() });
    for (qsizetype i = 0; i < table.rows.size(); ++i) {
        const auto& c = table.rows[i].cells;
        if (c[0].isEmpty())
            continue;
        const QString number = QString::number(i + 1);
        switch (kind) {
        case TableKind::Accounts:
            rows.append({ number, c[0], c[3], c[2], c[1], money(context, c[4]) });
            break;
        case TableKind::Participation: {
            // A share that cannot be computed stops the statement before anything is drawn.
            rows.append({ number, c[0], c[1], money(context, c[2]), shareText(c[2], c[3]).text, c[4] });
            break;
        }
        case TableKind::Securities:
            rows.append({ number, c[0], c[1], money(context, c[2]), c[3], money(context, c[4]) });
            break;
        case TableKind::RealEstateInUse:
            rows.append({ number, c[0], c[1], c[2], c[3], money(context, c[4]) });
            break;
        case TableKind::Obligations:
            rows.append({ number, c[0], c[1], c[2], money(context, c[3]), c[4] });
            break;
        }
    }
    return rows;
}

// What a section's table holds and the font its cells are drawn in.
struct TableContent {
    QList<QStringList> rows;
    FontSpec font;
};

TableContent incomeTable(const PrintContext& context, const PageSurface& s, const QList<int>& widths)
{
    return { incomeRows(context, s, widths), s.currentFont() };
}

TableContent realEstateTable(const PrintContext& context, const PageSurface& s, const QList<int>& widths)
{
    GroupRows groups = propertyRows(context, context.declaration.realEstate,
        { QStringLiteral("Земельные участки <2>:"), QStringLiteral("Жилые дома:"),
            QStringLiteral("Квартиры:"), QStringLiteral("Дачи:"), QStringLiteral("Гаражи:"),
            QStringLiteral("Иное недвижимое имущество:") },
        5, [](const RealEstateRow& r) {
            return QStringList { r.name, r.ownership, r.address, r.area };
        });
    // A group of more than 20 objects prints the whole table in 9 points.
    const FontSpec font = groups.largestGroup > kLargeGroup ? kLargeGroupFont : s.currentFont();
    for (QStringList& row : groups.rows)
        levelItems(s, font, row, widths, { 1, 2, 3, 4 });
    return { groups.rows, font };
}

TableContent vehicleTable(const PrintContext& context, const PageSurface& s, const QList<int>& widths)
{
    GroupRows groups = propertyRows(context, context.declaration.vehicles,
        { QStringLiteral("Автомобили легковые:"), QStringLiteral("Автомобили грузовые:"),
            QStringLiteral("Автоприцепы:"), QStringLiteral("Мототранспортные средства:"),
            QStringLiteral("Сельскохозяйственная техника:"), QStringLiteral("Водный транспорт:"),
            QStringLiteral("Воздушный транспорт:"), QStringLiteral("Иные транспортные средства:") },
        4, [](const VehicleRow& r) {
            return QStringList { r.make, r.ownership, r.registration };
        });
    for (QStringList& row : groups.rows)
        levelItems(s, s.currentFont(), row, widths, { 1, 2, 3 });
    return { groups.rows, s.currentFont() };
}

template <TableKind kind>
TableContent moneyTable(const PrintContext& context, const PageSurface& s, const QList<int>&)
{
    return { tableRows(context, kind), s.currentFont() };
}

// ---------------------------------------------------------------------------------------------
// Blocks of their own: the totals of section 4 and the closing block of the statement

// The two lines of the total of section 4 above the separator of 4.2; returns the y of the
// separator.
int securitiesTotal(PrintContext& context, PageSurface& s, int y, int h)
{
    // Two fixed lines: each made smaller rather than wrapped into the other.
    drawTextBox(s, kTimes, kHeadingPoints,
        QStringLiteral("Итого по разделу 4 \"Сведения о ценных бумагах\" суммарная декларированная стоимость "
                       "ценных бумаг,"),
        kNoteLeft, y - h, 0, { .fitLines = 1 });
    drawTextBox(s, kTimes, kHeadingPoints,
        QStringLiteral("включая доли участия в коммерческих организациях: ")
            + money(context, section4Total(context.declaration)) + QStringLiteral(" руб."),
        kNoteLeft, y - 2 * h, 0, { .fitLines = 1 });
    return y - 3 * h;
}
constexpr int kSecuritiesTotalSteps = 3;

enum class CaptionPlacement { Centred, LeftMadeSmaller, Wrapped };

struct SignatureCaption {
    QString text;
    int left;
    CaptionPlacement placement;
};

// The caption under the signature line, by the post: whose signature it is, where it stands on
// the line (from kSignatureFrom; a centred caption is centred from `left`), and how. About a
// relative, a caption with `presenting` adds who presents the statement, and may stand elsewhere.
struct SignatureWording {
    QString signer;
    int left;
    CaptionPlacement placement;
    QString presenting = QString(); // "который" or "которое"
    int leftAboutRelative = 0; // 0: at `left`
};

SignatureCaption signatureCaption(const FormVariant& variant)
{
    static const VariantTable<SignatureWording> table { {
        { PositionKind::ApplyingCivilService,
            { QStringLiteral(
                  "гражданина, претендующего на замещение должности федеральной государственной службы"),
                4800, CaptionPlacement::Centred, QStringLiteral("который"), 4000 } },
        { PositionKind::ApplyingGovernment,
            { QStringLiteral("гражданина, претендующего на замещение должности члена Правительства "
                             "Российской Федерации"),
                4800, CaptionPlacement::LeftMadeSmaller, QStringLiteral("который") } },
        { PositionKind::HoldingCivilService,
            { QStringLiteral("федерального государственного служащего"), 4800, CaptionPlacement::Centred } },
        { PositionKind::HoldingGovernment,
            { QStringLiteral("члена Правительства Российской Федерации, который представляет сведения"), 4100,
                CaptionPlacement::Wrapped } },
        { PositionKind::ApplyingStatePosition,
            { QStringLiteral(
                  "гражданина, претендующего на замещение государственной должности Российской Федерации"),
                4100, CaptionPlacement::Centred } },
        { PositionKind::HoldingStatePosition,
            { QStringLiteral("лица, замещающего государственную должность Российской Федерации"), 4100,
                CaptionPlacement::Centred, QStringLiteral("которое") } },
    } };
    const SignatureWording& wording = forVariant(table, variant);
    SignatureCaption caption { QStringLiteral("(подпись ") + wording.signer, wording.left,
        wording.placement };
    if (variant.aboutRelative() && !wording.presenting.isEmpty()) {
        caption.text += QStringLiteral(", ") + wording.presenting + QStringLiteral(" представляет сведения");
        if (wording.leftAboutRelative != 0)
            caption.left = wording.leftAboutRelative;
    }
    caption.text += u')';
    return caption;
}

// The confirmation, the date, the signature line and the line for the official who receives
// the statement, kept whole on one page; returns the y below it.
int closingBlock(PrintContext& context, PageSurface& s, int y, int h)
{
    if (y - kClosingBlockSteps * h < kContentBottom)
        y = pageBreak(context, s);
    const TitlePage& t = context.declaration.title;
    const int y0 = y - h;
    drawWrappedText(s, kTimes, kHeadingPoints,
        QStringLiteral("Достоверность и полноту настоящих сведений подтверждаю."), kNoteLeft, y0, false);
    const int y1 = y0 - h;
    const QString day = t.fillDate.mid(0, 2);
    const QString month = t.fillDate.mid(3, 2);
    const QString year = t.fillDate.mid(8, 2);
    drawWrappedText(s, kTimes, kHeadingPoints,
        QStringLiteral("\" ") + day + QStringLiteral(" \"  ") + monthName(month), kNoteLeft, y1 - h, false);
    drawWrappedText(s, kTimes, kHeadingPoints, QStringLiteral("20 ") + year + QStringLiteral("  г."),
        kDateYearLeft, y1 - h, false);
    const int lineY = y1 - 2 * h;
    drawLine(s, kDateDayFrom, lineY, kDateDayTo, lineY);
    drawLine(s, kDateMonthFrom, lineY, kDateMonthTo, lineY);
    drawLine(s, kDateYearFrom, lineY, kDateYearTo, lineY);
    drawLine(s, kSignatureFrom, lineY, kFooterRight, lineY);
    const SignatureCaption caption = signatureCaption(FormVariant(t));
    if (caption.placement == CaptionPlacement::Wrapped)
        drawWrappedText(s, kTimes, kCaptionPoints, caption.text, caption.left, lineY, false);
    else
        drawTextBox(s, kTimes, kCaptionPoints, caption.text, caption.left, lineY, 0,
            { .alignment
                = caption.placement == CaptionPlacement::Centred ? Alignment::Centre : Alignment::Left,
                .fitLines = 1 });
    const int y2 = y1 - 3 * h;
    drawLine(s, kNoteLeft, y2 - 4 * h, kFooterRight, y2 - 4 * h);
    drawTextBox(s, kTimes, kCaptionPoints, QStringLiteral("(Ф.И.О. и подпись лица, принявшего справку)"),
        kNoteLeft, y2 - 4 * h, 0, { .alignment = Alignment::Centre, .fitLines = 1 });
    return y2 - 6 * h;
}

// ---------------------------------------------------------------------------------------------
// The layout table

// Everything that sets one section page apart from the others. Vertical distances outside the
// table are in line steps of h, the height of the heading line `stepFrom`.
struct SectionLayout {
    Section section;
    QStringList headings;
    int stepFrom;
    int tableLeft;
    QStringList captions;
    QList<int> widths;
    CentredColumns centred;
    TableContent (*table)(const PrintContext&, const PageSurface&, const QList<int>&);
    Footnotes (*footnotes)(const FormVariant& variant);
    // A block drawn right after the table, before the page-break decision (may break itself).
    int (*afterTable)(PrintContext&, PageSurface&, int y, int h) = nullptr;
    // A block drawn after the page-break decision, above the separator, and its steps.
    int (*aboveSeparator)(PrintContext&, PageSurface&, int y, int h) = nullptr;
    int aboveSeparatorSteps = 0;
    // With the overflow flag the page breaks before the footnotes when the table ended below this.
    int overflowBreakBelow = kAnywhere;
    // The symbol stands this many steps below the last footnote's step.
    int barcodeGap;
    // The section reserves from `reserveRise` steps above the symbol's top, `symbolReserve` times
    // the symbol's reported height downwards (see BarcodeRun::b).
    int reserveRise;
    int symbolReserve;
    // Where the statement moves the section to a new page: when it would end below this y.
    int breakThreshold;
};

const std::array<SectionLayout, 8>& layouts()
{
    static const std::array<SectionLayout, 8> table { {
        { .section = Section::Income,
            .headings = { QStringLiteral("Раздел 1. Сведения о доходах <1>") },
            .stepFrom = 0,
            .tableLeft = kTableLeft,
            .captions
            = { QStringLiteral("№;п/п"), QStringLiteral("Вид дохода"), QStringLiteral("Величина <2>") },
            .widths = { 400, 6804, 2000 },
            .centred = { 2, -1, -1 },
            .table = &incomeTable,
            .footnotes = &incomeFootnotes,
            .barcodeGap = 5,
            .reserveRise = 4,
            .symbolReserve = 6,
            .breakThreshold = -16000 },
        { .section = Section::RealEstate,
            .headings = { QStringLiteral("Раздел 2. Сведения об имуществе"),
                QStringLiteral("Раздел 2.1. Недвижимое имущество") },
            .stepFrom = 1,
            .tableLeft = kTableLeft,
            .captions = { QStringLiteral("№;п/п"), QStringLiteral("Вид и наименование;имущества"),
                QStringLiteral("Вид собственности;<1>"), QStringLiteral("Место нахождения (адрес)"),
                QStringLiteral("Площадь;(кв. м)") },
            .widths = { 400, 3404, 1550, 2900, 1000 },
            .centred = { 2, 4, -1 },
            .table = &realEstateTable,
            .footnotes = &realEstateFootnotes,
            .overflowBreakBelow = kPropertyOverflowBelow,
            .barcodeGap = 2,
            .reserveRise = 4,
            .symbolReserve = 9,
            .breakThreshold = -15500 },
        { .section = Section::Vehicles,
            .headings = { QStringLiteral("Раздел 2.2. Транспортные средства") },
            .stepFrom = 0,
            .tableLeft = kTableLeft,
            .captions = { QStringLiteral("№;п/п"), QStringLiteral("Вид и марка транспортного;средства"),
                QStringLiteral("Вид собственности <1>"), QStringLiteral("Место регистрации") },
            .widths = { 400, 3971, 1550, 3467 },
            .centred = { 2, -1, -1 },
            .table = &vehicleTable,
            .footnotes = &vehicleFootnotes,
            .overflowBreakBelow = kPropertyOverflowBelow,
            .barcodeGap = 2,
            .reserveRise = 3,
            .symbolReserve = 6,
            .breakThreshold = -15500 },
        { .section = Section::Accounts,
            .headings
            = { QStringLiteral("Раздел 3. Сведения о денежных средствах, находящихся на счетах в банках"),
                QStringLiteral("и иных кредитных организациях") },
            .stepFrom = 0,
            .tableLeft = kTableLeft,
            .captions = { QStringLiteral("№ п/п"),
                QStringLiteral("Наименование и адрес;банка или иной;кредитной организации"),
                QStringLiteral("Вид и валюта счета <1>"), QStringLiteral("Дата открытия счета"),
                QStringLiteral("Номер счета"), QStringLiteral("Остаток на счете<2> (руб.)") },
            .widths = { 400, 3534, 1134, 1200, 2100, 1747 },
            .centred = { 2, 3, 5 },
            .table = &moneyTable<TableKind::Accounts>,
            .footnotes = &accountFootnotes,
            .barcodeGap = 3,
            .reserveRise = 3,
            .symbolReserve = 6,
            .breakThreshold = -15500 },
        { .section = Section::Participation,
            .headings = { QStringLiteral("Раздел 4. Сведения о ценных бумагах"),
                QStringLiteral("4.1. Акции и иное участие в коммерческих организациях") },
            .stepFrom = 0,
            .tableLeft = kTableLeft,
            .captions = { QStringLiteral("№ п/п"),
                QStringLiteral("Наименование и организационно-правовая форма организации <1>"),
                QStringLiteral("Место нахождения организации (адрес)"),
                QStringLiteral("Уставный капитал <2> (руб.)"), QStringLiteral("Доля участия <3>"),
                QStringLiteral("Основание участия <4>") },
            .widths = { 400, 2084, 2634, 1400, 1547, 1947 },
            .centred = { 3, 4, 5 },
            .table = &moneyTable<TableKind::Participation>,
            .footnotes = &participationFootnotes,
            .barcodeGap = 3,
            .reserveRise = 5,
            .symbolReserve = 7,
            .breakThreshold = -15500 },
        { .section = Section::Securities,
            .headings = { QStringLiteral("4.2. Иные ценные бумаги") },
            .stepFrom = 0,
            .tableLeft = kTableLeft,
            .captions = { QStringLiteral("№ п/п;;"), QStringLiteral("Вид ценной бумаги <1>"),
                QStringLiteral("Лицо, выпустившее ценную бумагу"),
                QStringLiteral("Номинальная величина обязательства (руб.)"),
                QStringLiteral("Общее количество"), QStringLiteral("Общая стоимость <2> (руб.)") },
            .widths = { 400, 2084, 2734, 1700, 1047, 2047 },
            .centred = { 3, 4, 5 },
            .table = &moneyTable<TableKind::Securities>,
            .footnotes = &securitiesFootnotes,
            .aboveSeparator = &securitiesTotal,
            .aboveSeparatorSteps = kSecuritiesTotalSteps,
            .barcodeGap = 2,
            .reserveRise = 3,
            .symbolReserve = 7,
            .breakThreshold = -15500 },
        { .section = Section::RealEstateInUse,
            .headings = { QStringLiteral("Раздел 5. Сведения об обязательствах имущественного характера"),
                QStringLiteral("5.1. Объекты недвижимого имущества, находящиеся в пользовании <1>") },
            .stepFrom = 0,
            .tableLeft = kTableLeft,
            .captions = { QStringLiteral("№ п/п;;"), QStringLiteral("Вид имущества <2>"),
                QStringLiteral("Вид и сроки пользования <3>"), QStringLiteral("Основание пользования <4>"),
                QStringLiteral("Место нахождения (адрес)"), QStringLiteral("Площадь (кв. м)") },
            .widths = { 400, 1400, 1500, 2600, 3047, 1023 },
            .centred = kNoCentredColumns,
            .table = &moneyTable<TableKind::RealEstateInUse>,
            .footnotes = &realEstateInUseFootnotes,
            .barcodeGap = 2,
            .reserveRise = 2,
            .symbolReserve = 7,
            .breakThreshold = -15500 },
        { .section = Section::Obligations,
            .headings = { QStringLiteral("5.2. Прочие обязательства <1>") },
            .stepFrom = 0,
            .tableLeft = kTableLeft,
            .captions = { QStringLiteral("№ п/п;;"), QStringLiteral("Содержание обязательства <2>"),
                QStringLiteral("Кредитор (должник) <3>"), QStringLiteral("Основание возникновения <4>"),
                QStringLiteral("Сумма обязательства <5> (руб.)"),
                QStringLiteral("Условия обязательства <6>") },
            .widths = { 400, 1500, 2450, 2500, 1200, 2000 },
            .centred = kNoCentredColumns,
            .table = &moneyTable<TableKind::Obligations>,
            .footnotes = &obligationFootnotes,
            .afterTable = &closingBlock,
            .barcodeGap = 2,
            .reserveRise = 12,
            .symbolReserve = 6,
            .breakThreshold = -12000 },
    } };
    return table;
}

const SectionLayout& layoutOf(Section section)
{
    for (const SectionLayout& layout : layouts())
        if (layout.section == section)
            return layout;
    Q_UNREACHABLE();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The printer

int printSection(PrintContext& context, PageSurface& s, Section section, int y, SectionMode mode)
{
    const SectionLayout& layout = layoutOf(section);
    int h = 0; // closing the title page draws nothing but the symbol, at y
    int barcodeY = y;
    if (!mode.closing) {
        QList<int> heights;
        int headingsHeight = 0;
        for (const QString& text : layout.headings) {
            heights.append(heading(s, text, y - headingsHeight));
            headingsHeight += heights.last();
        }
        h = heights[layout.stepFrom];

        const TableContent content = layout.table(context, s, layout.widths);
        const FontSpec previous = s.selectFont(content.font);
        y = drawTable(context, s, y - int(layout.headings.size()) * h, layout.tableLeft, layout.captions,
            layout.widths, content.rows, layout.centred);
        s.selectFont(previous);
        if (layout.afterTable)
            y = layout.afterTable(context, s, y, h);

        const Footnotes notes = layout.footnotes(FormVariant(context.declaration.title));
        const int barcodeSteps = notes.last().step + layout.barcodeGap;
        // What follows the table stays together above the footer.
        if ((mode.overflow && y < layout.overflowBreakBelow)
            || y - (layout.aboveSeparatorSteps + barcodeSteps) * h < kContentBottom)
            y = pageBreak(context, s);
        if (layout.aboveSeparator)
            y = layout.aboveSeparator(context, s, y, h);
        separator(s, y);
        for (const Footnote& note : notes)
            drawFootnote(s, note, y, h);
        barcodeY = y - barcodeSteps * h;
    }
    // Closing the title page, a section that takes several symbols prints them only once, with
    // the section itself.
    const BarcodeRun b = drawSectionBarcode(context, s, barcodeY, section,
        writeSectionLine(section, context.declaration, context.environment.system), mode.closing);
    const int result = b.below(barcodeY + layout.reserveRise * h + layout.symbolReserve * b.b, h);
    drawPageFooter(context, s);
    return result;
}

int breakThreshold(Section section)
{
    return layoutOf(section).breakThreshold;
}

QList<SectionPlacement> printStatement(PrintContext& context, PageSurface& measuring, PageSurface& printer)
{
    QList<SectionPlacement> placements;
    int y = printTitlePage(context, printer);
    for (const SectionLayout& layout : layouts()) {
        SectionPlacement placement { layout.section };
        // A section whose measuring pass itself broke pages does not fit even on a fresh page.
        measuring.endPage();
        const int before = measuring.pageCount();
        placement.extent = printSection(context, measuring, layout.section, 0, {});
        const bool severalPages = measuring.pageCount() - before > 1;
        if (placement.extent + y < layout.breakThreshold) {
            // Section 1 that does not fit below the title page first finishes that page with its
            // symbol and the footer, and starts again on the next.
            if (layout.section == Section::Income)
                printSection(context, printer, layout.section, y, { .overflow = true, .closing = true });
            printer.endPage();
            y = kPageTop;
            placement.newPage = true;
        }
        placement.startY = y;
        placement.overflow = placement.extent + y < kOverflowLimit || severalPages;
        y = placement.endY
            = printSection(context, printer, layout.section, y, { .overflow = placement.overflow });
        placements.append(placement);
    }
    printer.finish();
    return placements;
}

} // namespace quillet::print
