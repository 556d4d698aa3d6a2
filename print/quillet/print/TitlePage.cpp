#include "quillet/Amounts.h"
#include "quillet/print/Drawing.h"
#include "quillet/print/Pages.h"
#include "quillet/print/TextLayout.h"

namespace quillet::print {

namespace {

const QString kPlaceOfWorkCaption = QStringLiteral(
    "(основное место работы или службы, занимаемая должность; в случае отсутствия основного места "
    "работы или службы — род занятий)");
const QString kRelationCaption
    = QStringLiteral("(супруги (супруга), несовершеннолетней дочери, несовершеннолетнего сына)");
const QString kNameCaption = QStringLiteral("(фамилия, имя, отчество, дата рождения)");
// Where the rules for the declarant's and the relative's entries end. The long caption under the
// place of work is made smaller until it fits between the rule's ends, as the column it explains.
constexpr int kRuleEnd = 10804;

// The title page is a list of elements on lines L twips apart, L being the height of one line of
// 12-point text (negative).
class TitleLayout {
public:
    TitleLayout(PageSurface& surface, int origin, int step)
        : m_s(surface)
        , m_origin(origin)
        , m_step(step)
    { }

    int at(int line) const { return m_origin + line * m_step; }

    // One line ending 20 twips left of `right`, made smaller to fit from `left`.
    void right(int line, int left, int rightEdge, int size, const QString& text)
    {
        DrawTextBox(m_s, kTimes, size, text, left, at(line), rightEdge,
            { .alignment = Alignment::Right, .fitLines = 1 });
    }
    void single(int line, int x, int rightEdge, int size, const QString& text, bool shrink = true)
    {
        DrawTextBox(m_s, kTimes, size, text, x, at(line), rightEdge,
            { .singleLine = true, .fitLines = shrink ? 1 : 0 });
    }
    void left(int line, int x, int rightEdge, int size, const QString& text, int weight = 0)
    {
        DrawTextBox(m_s, kTimes, size, text, x, at(line), rightEdge, { .weight = weight, .fitLines = 1 });
    }
    // A name in 14-point bold on its line: larger than the line, so raised to end where the line
    // does and stay clear of the caption under the rule.
    void name(int line, int x, int rightEdge, const QString& text)
    {
        const FontSpec font = pointFont(14, 700);
        DrawTextBox(m_s, kTimes, 14, text, x, at(line) + font.cellHeight + m_step, rightEdge,
            { .weight = 700, .fitLines = 1 });
    }
    void centred(int line, int x, int rightEdge, int size, const QString& text, int weight = 0)
    {
        DrawTextBox(m_s, kTimes, size, text, x, at(line), rightEdge,
            { .alignment = Alignment::Centre, .weight = weight, .fitLines = 1 });
    }
    void wrapped(int line, int x, int size, const QString& text, bool shrink = false)
    {
        DrawWrappedText(m_s, kTimes, size, text, x, at(line), shrink);
    }
    void textLine(int line, int x, int size, const QString& text)
    {
        DrawTextLine(m_s, kTimes, size, text, x, at(line), false);
    }
    int multi(int line, int x, int rightEdge, int size, const QString& text, Alignment alignment, int weight,
        bool doubleSpacing)
    {
        return DrawMultiLineText(
            m_s, kTimes, size, text, x, at(line), rightEdge, alignment, weight, doubleSpacing);
    }
    void rule(int line, int from, int to) { DrawLine(m_s, from, at(line), to, at(line)); }

private:
    PageSurface& m_s;
    int m_origin;
    int m_step;
};

QString continuation(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral(
            "характера гражданина, претендующего на замещение должности;федеральной государственной службы");
    case 2:
        return QStringLiteral(
            "характера супруги (супруга) и несовершеннолетних детей;гражданина, претендующего на "
            "замещение должности;федеральной государственной службы <1>");
    case 3:
        return QStringLiteral("характера гражданина, претендующего на замещение должности;члена "
                              "Правительства Российской Федерации");
    case 4:
        return QStringLiteral(
            "характера супруги (супруга) и несовершеннолетних детей;гражданина, претендующего на "
            "замещение должности члена;Правительства Российской Федерации <1>");
    case 5:
        return QStringLiteral("характера федерального государственного служащего");
    case 6:
        return QStringLiteral("характера супруги (супруга) и несовершеннолетних детей;федерального "
                              "государственного служащего <1>");
    case 7:
        return QStringLiteral("характера члена Правительства;Российской Федерации");
    case 8:
        return QStringLiteral("характера супруги (супруга) и несовершеннолетних детей члена "
                              "Правительства;Российской Федерации <1>");
    case 9:
        return QStringLiteral("характера гражданина, претендующего на замещение;государственной должности "
                              "Российской Федерации");
    case 10:
        return QStringLiteral(
            "характера супруги (супруга) и несовершеннолетних детей;гражданина, претендующего на "
            "замещение;государственной должности Российской Федерации <1>");
    case 11:
        return QStringLiteral("характера лица, замещающего государственную должность;Российской Федерации");
    default:
        return QStringLiteral("характера супруги (супруга) и несовершеннолетних детей;лица, замещающего "
                              "государственную должность;Российской Федерации <1>");
    }
}

QString relativeCaption(const TitlePage& t)
{
    QString caption = t.relativeSurname + u' ' + t.relativeFirstName + u' ' + t.relativePatronymic;
    const QString& born = t.relativeBirthDate;
    if (!born.isEmpty() && born != kBlankDate && born != kUnderscoreDate)
        caption += QStringLiteral(", ") + born;
    return caption;
}

// The statement sentence and its footnotes; returns the number of lines it takes.
int statementBlock(TitleLayout& p, const TitlePage& t, int code)
{
    const QString yy = reportingYearText(t.fillDate);
    const QString relation = t.relation;
    switch (code) {
    case 1:
    case 9:
        p.left(8, 1600, 11338, 12,
            QStringLiteral("сообщаю сведения <1> о своих доходах, об имуществе, принадлежащем мне на праве "
                           "собственности,"));
        p.left(9, 1600, 11338, 12,
            QStringLiteral(
                "о вкладах в банках, ценных бумагах, об обязательствах имущественного характера:"));
        p.left(10, 1600, 11338, 12, kSeparator);
        p.single(11, 1600, 11338, 9,
            QStringLiteral("<1> Сведения, за исключением сведений о доходах, указываются по состоянию на 1-е "
                           "число месяца, предшествующего месяцу подачи"),
            false);
        p.left(12, 1600, 11338, 9,
            code == 1 ? QStringLiteral(
                "документов для замещения должности федеральной государственной службы (на отчетную дату).")
                      : QStringLiteral("гражданином документов для замещения государственной должности "
                                       "Российской Федерации (на отчетную дату)."));
        return 15;
    case 3:
        p.wrapped(8, 1600, 12,
            QStringLiteral("сообщаю сведения <1> о своих являющихся объектами налогообложения доходах, "
                           "ценных бумагах и"));
        p.wrapped(9, 1600, 12,
            QStringLiteral("ином имуществе, принадлежащем мне на праве собственности, о вкладах в банках, об "
                           "обязательствах"));
        p.wrapped(10, 1600, 12, QStringLiteral("имущественного характера:"));
        p.left(11, 1600, 11338, 12, kSeparator);
        p.left(12, 1600, 11338, 10,
            QStringLiteral("<1> Сведения, за исключением сведений о доходах, указываются по состоянию на 1-е "
                           "число месяца, предшествующего месяцу подачи"));
        p.left(13, 1600, 11338, 10,
            QStringLiteral("гражданином документов для замещения должности члена Правительства Российской "
                           "Федерации (на отчетную дату)."));
        return 15;
    case 5:
    case 11:
        p.wrapped(8, 1600, 12,
            QStringLiteral("сообщаю сведения о своих доходах за отчетный период с 1 января 20") + yy
                + QStringLiteral(" г. по 31 декабря 20") + yy + QStringLiteral(" г., об"));
        p.wrapped(9, 1600, 12,
            QStringLiteral("имуществе, принадлежащем мне на праве собственности, о вкладах в банках, ценных "
                           "бумагах, об обязательствах имущественного характера по состоянию на конец "
                           "отчетного периода (на отчетную"));
        p.wrapped(11, 1600, 12, QStringLiteral("дату):"));
        return 13;
    case 7:
        p.wrapped(8, 1600, 12,
            QStringLiteral("сообщаю сведения о являющихся объектами налогообложения доходах за отчетный "
                           "финансовый год"));
        p.wrapped(9, 1600, 12,
            QStringLiteral("с 1 января 20") + yy + QStringLiteral(" г. по 31 декабря 20") + yy
                + QStringLiteral(" г., ценных бумагах и ином имуществе, принадлежащем мне на"));
        p.wrapped(10, 1600, 12,
            QStringLiteral("праве собственности, о вкладах в банках, об обязательствах имущественного "
                           "характера по состоянию"));
        p.wrapped(11, 1600, 12, QStringLiteral("на конец отчетного периода (на отчетную дату):"));
        return 13;
    case 2:
    case 10: {
        const bool civil = code == 2;
        p.wrapped(8, 1600, 12, QStringLiteral("сообщаю сведения <2> о доходах моей (моего) ") + relation);
        p.rule(9, civil ? 5684 : 6000, 10804);
        p.rule(11, 1600, 10804);
        p.centred(11, 1600, 11905, 10, kRelationCaption);
        p.rule(13, 1600, 10804);
        p.centred(13, civil ? 800 : 1600, 11905, 10, kNameCaption);
        p.rule(15, 1600, 10804);
        if (civil)
            p.left(15, 1600, kRuleEnd, 9, kPlaceOfWorkCaption);
        else
            p.centred(15, 1600, kRuleEnd, 9, kPlaceOfWorkCaption);
        p.wrapped(16, 1600, 12,
            QStringLiteral("об имуществе, принадлежащем ей (ему) на праве собственности, о вкладах в банках, "
                           "ценных бумагах,"));
        p.wrapped(17, 1600, 12, QStringLiteral("об обязательствах имущественного характера:"));
        p.wrapped(18, 1600, 12, kSeparator);
        p.textLine(19, 1600, 9,
            QStringLiteral("<1> Сведения представляются отдельно на супругу (супруга) и на каждого из "
                           "несовершеннолетних детей гражданина, претендующего"));
        p.textLine(20, 1600, 9,
            civil ? QStringLiteral(
                "на замещение должности федеральной государственной службы, который представляет сведения.")
                  : QStringLiteral("на замещение государственной должности Российской Федерации, который "
                                   "представляет сведения."));
        p.left(21, 1600, 13000, 9,
            QStringLiteral("<2> Сведения, за исключением сведений о доходах, указываются по состоянию на 1-е "
                           "число месяца, предшествующего месяцу подачи"));
        p.wrapped(22, 1600, 9,
            civil ? QStringLiteral(
                "документов для замещения должности федеральной государственной службы (на отчетную дату).")
                  : QStringLiteral("гражданином документов для замещения государственной должности "
                                   "Российской Федерации (на отчетную дату)."));
        p.name(12, 1600, 11150, relativeCaption(t));
        p.centred(14, 1600, 11905, 12, t.relativeWorkPlace);
        return 25;
    }
    case 4:
        p.wrapped(8, 1600, 12,
            QStringLiteral(
                "сообщаю сведения <2> о являющихся объектами налогообложения доходах моей (моего)"));
        p.rule(9, 9650, 10804);
        p.wrapped(9, 1600, 12, relation, true);
        p.rule(10, 1600, 10804);
        p.centred(10, 1600, 11150, 10, kRelationCaption);
        p.rule(12, 1600, 10804);
        p.centred(12, 1600, 11905, 10, kNameCaption);
        p.rule(14, 1600, 10804);
        p.left(14, 1600, kRuleEnd, 9, kPlaceOfWorkCaption);
        p.wrapped(15, 1600, 12, kSeparator);
        p.wrapped(16, 1600, 9,
            QStringLiteral("<1> Сведения представляются отдельно на супругу (супруга) и на каждого из "
                           "несовершеннолетних детей гражданина, претендующего на замещение должности члена "
                           "Правительства Российской Федерации, который представляет сведения."));
        p.wrapped(18, 1600, 9,
            QStringLiteral("<2> Сведения, за исключением сведений о доходах, указываются по состоянию на 1-е "
                           "число месяца, предшествующего месяцу подачи гражданином документов для замещения "
                           "должности члена Правительства Российской Федерации (на отчетную дату)."));
        p.wrapped(20, 1600, 12,
            QStringLiteral(
                "ценных бумагах и ином имуществе, принадлежащем ей (ему) на праве собственности, о вкладах"));
        p.wrapped(21, 1600, 12, QStringLiteral("в банках, об обязательствах имущественного характера:"));
        p.name(11, 1600, 11150, relativeCaption(t));
        p.centred(13, 1600, 11905, 12, t.relativeWorkPlace);
        return 24;
    case 6:
    case 12: {
        const bool civil = code == 6;
        p.wrapped(8, 1600, 12,
            QStringLiteral("сообщаю сведения о доходах за отчетный период с 1 января 20") + yy
                + QStringLiteral(" г. по 31 декабря 20") + yy + QStringLiteral("г."));
        p.wrapped(9, 1600, 12, QStringLiteral("моей (моего) ") + relation);
        p.rule(10, civil ? 2800 : 2000, 10804);
        p.centred(10, 1600, 11150, 10, kRelationCaption);
        p.rule(12, 1600, 10804);
        p.centred(12, 1600, 11150, 10, kNameCaption);
        p.rule(14, 1600, 10804);
        p.centred(14, 1600, kRuleEnd, 9, kPlaceOfWorkCaption);
        p.wrapped(15, 1600, 12,
            QStringLiteral("об имуществе, принадлежащем ей (ему) на праве собственности, о вкладах в банках, "
                           "ценных бумагах,"));
        p.wrapped(16, 1600, 12,
            QStringLiteral("об обязательствах имущественного характера по состоянию на конец отчетного "
                           "периода (на отчетную"));
        p.wrapped(17, 1600, 12, QStringLiteral("дату):"));
        p.wrapped(18, 1600, 12, kSeparator);
        p.wrapped(19, 1600, 9,
            civil ? QStringLiteral("<1> Сведения представляются отдельно на супругу (супруга) и на каждого "
                                   "из несовершеннолетних детей федерального государственного служащего, "
                                   "который представляет сведения.")
                  : QStringLiteral("<1> Сведения представляются отдельно на супругу (супруга) и на каждого "
                                   "из несовершеннолетних детей лица, замещающего государственную должность "
                                   "Российской Федерации, которое представляет сведения."));
        p.name(11, 1600, 11150, relativeCaption(t));
        p.left(13, 1600, 11150, 12, t.relativeWorkPlace);
        return 21;
    }
    default: // 8
        p.wrapped(8, 1600, 12,
            QStringLiteral("сообщаю сведения о являющихся объектами налогообложения доходах за отчетный "
                           "финансовый год"));
        p.wrapped(9, 1600, 12,
            QStringLiteral("с 1 января 20") + yy + QStringLiteral("г. по 31 декабря 20") + yy
                + QStringLiteral("г. моей (моего) ") + relation);
        p.rule(10, 6000, 10804);
        p.centred(10, 6000, kRuleEnd, 9, kRelationCaption);
        p.rule(12, 1600, 10804);
        p.centred(12, 1600, 11150, 10, kNameCaption);
        p.rule(14, 1600, 10804);
        p.centred(14, 1600, kRuleEnd, 9, kPlaceOfWorkCaption);
        p.wrapped(15, 1600, 12,
            QStringLiteral("ценных бумагах и ином имуществе, принадлежащем ей (ему) на праве собственности, "
                           "о вкладах в"));
        p.wrapped(16, 1600, 12,
            QStringLiteral("банках, об обязательствах имущественного характера по состоянию на конец "
                           "отчетного периода"));
        p.wrapped(17, 1600, 12, QStringLiteral("(на отчетную дату):"));
        p.wrapped(18, 1600, 12, kSeparator);
        p.wrapped(19, 1600, 9,
            QStringLiteral("<1> Сведения представляются отдельно на супругу (супруга) и на каждого из "
                           "несовершеннолетних детей члена Правительства"));
        p.wrapped(20, 1600, 9, QStringLiteral("Российской Федерации, который представляет сведения."));
        p.name(11, 1600, 11150, relativeCaption(t));
        p.left(13, 1600, 11150, 12, t.relativeWorkPlace);
        return 21;
    }
}

} // namespace

int printTitlePage(PrintContext& context, PageSurface& surface)
{
    const TitlePage& t = context.declaration.title;
    const int code = FormVariant(t).code();

    // The first line gives the line step of the whole page.
    const int step = DrawTextBox(surface, kTimes, 12, QStringLiteral("Утверждена Указом"), 567, kPageTop,
        10764, { .alignment = Alignment::Right, .fitLines = 1 });
    TitleLayout top(surface, kPageTop, step);
    top.right(1, 567, 10804, 12, QStringLiteral("Президента Российской Федерации"));
    top.right(2, 567, 10804, 12,
        t.positionType == PositionType::CivilServant ? QStringLiteral("от 18 мая 2009 г. № 559")
                                                     : QStringLiteral("от 18 мая 2009 г. № 558"));

    if (t.positionType != PositionType::GovernmentMember) {
        top.single(3, 1600, 10804, 12, QStringLiteral("В"));
        top.single(3, 1780, 10804, 12, t.recipient);
        DrawLine(surface, 1780, -570 + 4 * step, 10804, -570 + 4 * step);
        top.centred(4, 567, 11905, 10,
            QStringLiteral(
                "(указывается наименование кадрового подразделения федерального государственного органа)"));
    } else {
        top.right(4, 800, 10804, 12, QStringLiteral("В Федеральную налоговую службу"));
    }

    top.centred(6, 567, 11905, 12, QStringLiteral("СПРАВКА"), 700);
    top.centred(
        7, 567, 11905, 12, QStringLiteral("о доходах, об имуществе и обязательствах имущественного"), 700);
    const int below = top.multi(8, 567, 11905, 12, continuation(code), Alignment::Centre, 700, false);

    TitleLayout p(surface, below + step, step);
    p.left(0, 1600, 11905, 12, QStringLiteral("Я,"));
    p.rule(1, 1700, 10804);
    p.centred(1, 567, 11905, 10, kNameCaption);
    p.name(0, 2000, 10804, DeclarantCaption(t));
    p.rule(3, 1600, 10804);
    p.rule(4, 1600, 10804);
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 9:
    case 10:
        p.centred(4, 1600, kRuleEnd, 9, kPlaceOfWorkCaption);
        break;
    case 5:
        p.centred(4, 1600, 11905, 10, QStringLiteral("(место службы и занимаемая должность)"));
        break;
    case 6:
        p.centred(4, 1600, 11905, 10, QStringLiteral("(место службы, занимаемая должность)"));
        break;
    default:
        p.centred(4, 1600, 11905, 10, QStringLiteral("(замещаемая должность)"));
        break;
    }
    p.multi(2, 1600, 10804, 12, SplitToWidth(surface, t.workPlace, 8500), Alignment::Left, 0, false);
    p.left(5, 1600, 11905, 12, QStringLiteral("проживающий по адресу:"));
    p.centred(6, 1600, 11905, 10, QStringLiteral("(адрес места жительства)"));
    p.rule(6, 3800, 10804);
    p.rule(8, 1600, 10804);
    if (!t.address.isEmpty()) {
        const QString place = t.region + QStringLiteral(", ") + t.address;
        p.single(5, 4000, 10804, 12, SplitAt70(place, 1));
        p.single(7, 1600, 10804, 12, SplitAt70(place, 2));
    } else {
        p.multi(5, 4000, 10804, 12, SplitToWidth(surface, t.region, 6500), Alignment::Left, 0, true);
    }

    const int lines = statementBlock(p, t, code);
    return p.at(lines);
}

} // namespace quillet::print
