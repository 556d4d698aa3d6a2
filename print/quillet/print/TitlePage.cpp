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

// Page geometry of the title page, in twips.
// The left edge of the boxes the decree lines and the heading are set in.
constexpr int kHeadingLeft = 567;
// The paper's right edge: the captions under the rules are centred up to it, so that they stand
// under the middle of the page rather than the middle of their rule.
constexpr int kPageRight = 11905;
// Where the statement's lines, the rules to write on and the footnotes start.
constexpr int kTextLeft = 1600;
// Where the rules for the declarant's and the relative's entries end. The long caption under the
// place of work is made smaller until it fits between the rule's ends, as the column it explains.
constexpr int kRuleEnd = 10804;
// The fixed lines of a statement about oneself for a post applied for keep the form's own line
// breaks: each is made smaller until it fits one line up to here, past the end of the rules.
constexpr int kStatementRight = 11338;
// The declarant's place of work is broken into lines this wide, so that each fits between the
// rules under it.
constexpr int kWorkPlaceWidth = 8500;
// A region without an address follows "проживающий по адресу:" and must end before the rule does.
constexpr int kRegionWidth = 6500;
constexpr int kNotePoints = 9;
constexpr int kCaptionPoints = 10;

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
        drawTextBox(m_s, kTimes, size, text, left, at(line), rightEdge,
            { .alignment = Alignment::Right, .fitLines = 1 });
    }
    void single(int line, int x, int rightEdge, int size, const QString& text, bool shrink = true)
    {
        drawTextBox(m_s, kTimes, size, text, x, at(line), rightEdge,
            { .singleLine = true, .fitLines = shrink ? 1 : 0 });
    }
    void left(int line, int x, int rightEdge, int size, const QString& text, int weight = 0)
    {
        drawTextBox(m_s, kTimes, size, text, x, at(line), rightEdge, { .weight = weight, .fitLines = 1 });
    }
    // A name in 14-point bold on its line: larger than the line, so raised to end where the line
    // does and stay clear of the caption under the rule.
    void name(int line, int x, int rightEdge, const QString& text)
    {
        const FontSpec font = pointFont(14, 700);
        drawTextBox(m_s, kTimes, 14, text, x, at(line) + font.cellHeight + m_step, rightEdge,
            { .weight = 700, .fitLines = 1 });
    }
    void centred(int line, int x, int rightEdge, int size, const QString& text, int weight = 0)
    {
        drawTextBox(m_s, kTimes, size, text, x, at(line), rightEdge,
            { .alignment = Alignment::Centre, .weight = weight, .fitLines = 1 });
    }
    void wrapped(int line, int x, int size, const QString& text, bool shrink = false)
    {
        drawWrappedText(m_s, kTimes, size, text, x, at(line), shrink);
    }
    void textLine(int line, int x, int size, const QString& text)
    {
        drawTextLine(m_s, kTimes, size, text, x, at(line), false);
    }
    int multi(int line, int x, int rightEdge, int size, const QString& text, Alignment alignment, int weight,
        bool doubleSpacing)
    {
        return drawMultiLineText(
            m_s, kTimes, size, text, x, at(line), rightEdge, alignment, weight, doubleSpacing);
    }
    void rule(int line, int from, int to) { drawLine(m_s, from, at(line), to, at(line)); }

private:
    PageSurface& m_s;
    int m_origin;
    int m_step;
};

QString relativeCaption(const TitlePage& t)
{
    QString caption = t.relativeSurname + u' ' + t.relativeFirstName + u' ' + t.relativePatronymic;
    const QString& born = t.relativeBirthDate;
    if (!born.isEmpty() && born != kBlankDate && born != kUnderscoreDate)
        caption += QStringLiteral(", ") + born;
    return caption;
}

// What the title page adds after a drawn text.
enum class Filled { Nothing, Relation, RelativeWorkPlace };

// One thing the statement block draws, on line `line` of the layout that starts at "Я,".
struct Drawn {
    enum class As {
        Fitted, // from `left` to `right`, made smaller until it fits one line
        Line, // one line in a box from `left` to `right`, neither wrapped nor made smaller
        Wrapped, // wrapped from `left` within the default right edge
        WrappedFitted, // from `left` to the default right edge, made smaller to fit one line
        LineToEdge, // one line from `left`, neither wrapped nor made smaller, whatever its length
        Centred, // centred between `left` and `right`, made smaller to fit one line
        Rule, // a rule to write on, from `left` to the end of the rules
        RelativeName, // the relative's name and birth date, in 14-point bold up to `right`
    };
    As as;
    int line;
    int left = kTextLeft;
    int right = 0;
    int points = 12;
    QString text = QString(); // "{yy}" stands for the last two digits of the reporting year
    Filled filled = Filled::Nothing;
};

Drawn wrapped(int line, const QString& text, int points = 12, Filled filled = Filled::Nothing)
{
    return { .as = Drawn::As::Wrapped, .line = line, .points = points, .text = text, .filled = filled };
}
Drawn fitted(int line, int right, int points, const QString& text, Filled filled = Filled::Nothing)
{
    return { .as = Drawn::As::Fitted,
        .line = line,
        .right = right,
        .points = points,
        .text = text,
        .filled = filled };
}
Drawn centred(int line, int left, int right, int points, const QString& text, Filled filled = Filled::Nothing)
{
    return { .as = Drawn::As::Centred,
        .line = line,
        .left = left,
        .right = right,
        .points = points,
        .text = text,
        .filled = filled };
}
Drawn rule(int line, int from = kTextLeft)
{
    return { .as = Drawn::As::Rule, .line = line, .left = from };
}
Drawn relativeName(int line)
{
    return { .as = Drawn::As::RelativeName, .line = line, .right = kDefaultRight };
}

// What the title page says and where, for one variant of the form.
struct TitleVariant {
    // The heading's lines after "о доходах, об имуществе и обязательствах имущественного", ";"
    // between them.
    QString heading;
    // The caption under the declarant's place of work, on line 4.
    Drawn placeOfWork;
    // The statement sentence, the relative's entries and the footnotes, from line 8.
    QList<Drawn> statement;
    // The lines the title page takes down to where section 1 may start.
    int lines;
};

// The footnote that dates the statement of a post applied for, and its endings.
const QString kAsOf = QStringLiteral(
    "Сведения, за исключением сведений о доходах, указываются по состоянию на 1-е число месяца, "
    "предшествующего месяцу подачи");
const QString kAsOfGovernment = QStringLiteral(
    "гражданином документов для замещения должности члена Правительства Российской Федерации (на отчетную "
    "дату).");
const QString kAsOfCivilService = QStringLiteral(
    "документов для замещения должности федеральной государственной службы (на отчетную дату).");
const QString kAsOfStatePosition = QStringLiteral("гражданином документов для замещения государственной "
                                                  "должности Российской Федерации (на отчетную дату).");
const QString kEachRelative = QStringLiteral(
    "<1> Сведения представляются отдельно на супругу (супруга) и на каждого из несовершеннолетних детей ");

// The statement about oneself for a civil service post or a state position applied for: the
// footnote's second line says which.
QList<Drawn> applyingAboutSelf(const QString& asOfEnd)
{
    return { fitted(8, kStatementRight, 12,
                 QStringLiteral(
                     "сообщаю сведения <1> о своих доходах, об имуществе, принадлежащем мне на праве "
                     "собственности,")),
        fitted(9, kStatementRight, 12,
            QStringLiteral(
                "о вкладах в банках, ценных бумагах, об обязательствах имущественного характера:")),
        fitted(10, kStatementRight, 12, kSeparator),
        { .as = Drawn::As::Line,
            .line = 11,
            .right = kStatementRight,
            .points = kNotePoints,
            .text = QStringLiteral("<1> ") + kAsOf },
        fitted(12, kStatementRight, kNotePoints, asOfEnd) };
}

// The statement about a relative for a civil service post or a state position applied for: what
// differs is where the relation's rule starts, where the name caption is centred from, how the
// place-of-work caption stands, and the post the footnotes name.
struct ApplyingRelative {
    int relationRuleFrom;
    int nameCaptionLeft;
    Drawn::As placeOfWorkAs;
    QString eachRelativeEnd;
    QString asOfEnd;
};

QList<Drawn> applyingAboutRelative(const ApplyingRelative& v)
{
    return { wrapped(8, QStringLiteral("сообщаю сведения <2> о доходах моей (моего) "), 12, Filled::Relation),
        rule(9, v.relationRuleFrom), rule(11),
        centred(11, kTextLeft, kPageRight, kCaptionPoints, kRelationCaption), rule(13),
        centred(13, v.nameCaptionLeft, kPageRight, kCaptionPoints, kNameCaption), rule(15),
        { .as = v.placeOfWorkAs,
            .line = 15,
            .right = kRuleEnd,
            .points = kNotePoints,
            .text = kPlaceOfWorkCaption },
        wrapped(16,
            QStringLiteral("об имуществе, принадлежащем ей (ему) на праве собственности, о вкладах в банках, "
                           "ценных бумагах,")),
        wrapped(17, QStringLiteral("об обязательствах имущественного характера:")), wrapped(18, kSeparator),
        { .as = Drawn::As::LineToEdge,
            .line = 19,
            .points = kNotePoints,
            .text = kEachRelative + QStringLiteral("гражданина, претендующего") },
        { .as = Drawn::As::LineToEdge, .line = 20, .points = kNotePoints, .text = v.eachRelativeEnd },
        // Allowed past the paper's edge: made smaller only when it would not fit even there.
        fitted(21, 13000, kNotePoints, QStringLiteral("<2> ") + kAsOf), wrapped(22, v.asOfEnd, kNotePoints),
        relativeName(12), centred(14, kTextLeft, kPageRight, 12, QString(), Filled::RelativeWorkPlace) };
}

// The statement about oneself for a civil service post or a state position held.
QList<Drawn> holdingAboutSelf()
{
    return { wrapped(8,
                 QStringLiteral(
                     "сообщаю сведения о своих доходах за отчетный период с 1 января 20{yy} г. по 31 "
                     "декабря 20{yy} г., об")),
        wrapped(9,
            QStringLiteral("имуществе, принадлежащем мне на праве собственности, о вкладах в банках, ценных "
                           "бумагах, об обязательствах имущественного характера по состоянию на конец "
                           "отчетного периода (на отчетную")),
        wrapped(11, QStringLiteral("дату):")) };
}

// The rules of a statement about a relative for a post held, from line 10 to line 14: the
// relation's (from `relationRuleFrom`, under it `relationCaption`), the name's, the place of work's.
QList<Drawn> heldPostRelativeRules(int relationRuleFrom, const Drawn& relationCaption)
{
    return { rule(10, relationRuleFrom), relationCaption, rule(12),
        centred(12, kTextLeft, kDefaultRight, kCaptionPoints, kNameCaption), rule(14),
        centred(14, kTextLeft, kRuleEnd, kNotePoints, kPlaceOfWorkCaption) };
}

// The statement about a relative for a civil service post or a state position held: the
// relation's rule starts after the relation, and the footnote names the post.
QList<Drawn> holdingAboutRelative(int relationRuleFrom, const QString& eachRelative)
{
    QList<Drawn> statement { wrapped(8,
                                 QStringLiteral(
                                     "сообщаю сведения о доходах за отчетный период с 1 января 20{yy} г. "
                                     "по 31 декабря 20{yy}г.")),
        wrapped(9, QStringLiteral("моей (моего) "), 12, Filled::Relation) };
    statement += heldPostRelativeRules(
        relationRuleFrom, centred(10, kTextLeft, kDefaultRight, kCaptionPoints, kRelationCaption));
    statement
        += { wrapped(15,
                 QStringLiteral("об имуществе, принадлежащем ей (ему) на праве собственности, о вкладах в "
                                "банках, ценных бумагах,")),
               wrapped(16,
                   QStringLiteral(
                       "об обязательствах имущественного характера по состоянию на конец отчетного периода "
                       "(на отчетную")),
               wrapped(17, QStringLiteral("дату):")), wrapped(18, kSeparator),
               wrapped(19, kEachRelative + eachRelative, kNotePoints), relativeName(11),
               fitted(13, kDefaultRight, 12, QString(), Filled::RelativeWorkPlace) };
    return statement;
}

// The statement about a relative for a member of the Government.
QList<Drawn> heldGovernmentAboutRelative()
{
    QList<Drawn> statement { wrapped(8,
                                 QStringLiteral(
                                     "сообщаю сведения о являющихся объектами налогообложения доходах "
                                     "за отчетный финансовый год")),
        wrapped(9, QStringLiteral("с 1 января 20{yy}г. по 31 декабря 20{yy}г. моей (моего) "), 12,
            Filled::Relation) };
    statement += heldPostRelativeRules(6000, centred(10, 6000, kRuleEnd, kNotePoints, kRelationCaption));
    statement += { wrapped(15,
                       QStringLiteral("ценных бумагах и ином имуществе, принадлежащем ей (ему) на праве "
                                      "собственности, о вкладах в")),
        wrapped(16,
            QStringLiteral(
                "банках, об обязательствах имущественного характера по состоянию на конец отчетного "
                "периода")),
        wrapped(17, QStringLiteral("(на отчетную дату):")), wrapped(18, kSeparator),
        wrapped(19, kEachRelative + QStringLiteral("члена Правительства"), kNotePoints),
        wrapped(20, QStringLiteral("Российской Федерации, который представляет сведения."), kNotePoints),
        relativeName(11), fitted(13, kDefaultRight, 12, QString(), Filled::RelativeWorkPlace) };
    return statement;
}

const VariantTable<TitleVariant>& titleVariants()
{
    const Drawn applyingPlaceOfWork = centred(4, kTextLeft, kRuleEnd, kNotePoints, kPlaceOfWorkCaption);
    const Drawn postHeld
        = centred(4, kTextLeft, kPageRight, kCaptionPoints, QStringLiteral("(замещаемая должность)"));
    static const VariantTable<TitleVariant> table { {
        { PositionKind::ApplyingCivilService,
            { QStringLiteral("характера гражданина, претендующего на замещение должности;федеральной "
                             "государственной службы"),
                applyingPlaceOfWork, applyingAboutSelf(kAsOfCivilService), 15 },
            TitleVariant {
                QStringLiteral("характера супруги (супруга) и несовершеннолетних детей;гражданина, "
                               "претендующего на замещение должности;федеральной государственной "
                               "службы <1>"),
                applyingPlaceOfWork,
                applyingAboutRelative({ 5684, 800, Drawn::As::Fitted,
                    QStringLiteral("на замещение должности федеральной государственной службы, который "
                                   "представляет сведения."),
                    kAsOfCivilService }),
                25 } },
        { PositionKind::ApplyingGovernment,
            { QStringLiteral("характера гражданина, претендующего на замещение должности;члена Правительства "
                             "Российской Федерации"),
                applyingPlaceOfWork,
                { wrapped(8,
                      QStringLiteral(
                          "сообщаю сведения <1> о своих являющихся объектами налогообложения доходах, "
                          "ценных бумагах и")),
                    wrapped(9,
                        QStringLiteral(
                            "ином имуществе, принадлежащем мне на праве собственности, о вкладах в "
                            "банках, об обязательствах")),
                    wrapped(10, QStringLiteral("имущественного характера:")),
                    fitted(11, kStatementRight, 12, kSeparator),
                    fitted(12, kStatementRight, 10, QStringLiteral("<1> ") + kAsOf),
                    fitted(13, kStatementRight, 10, kAsOfGovernment) },
                15 },
            TitleVariant {
                QStringLiteral("характера супруги (супруга) и несовершеннолетних детей;гражданина, "
                               "претендующего на замещение должности члена;Правительства Российской "
                               "Федерации <1>"),
                applyingPlaceOfWork,
                { wrapped(8,
                      QStringLiteral("сообщаю сведения <2> о являющихся объектами налогообложения доходах "
                                     "моей (моего)")),
                    rule(9, 9650), { .as = Drawn::As::WrappedFitted, .line = 9, .filled = Filled::Relation },
                    rule(10), centred(10, kTextLeft, kDefaultRight, kCaptionPoints, kRelationCaption),
                    rule(12), centred(12, kTextLeft, kPageRight, kCaptionPoints, kNameCaption), rule(14),
                    fitted(14, kRuleEnd, kNotePoints, kPlaceOfWorkCaption), wrapped(15, kSeparator),
                    wrapped(16,
                        kEachRelative
                            + QStringLiteral("гражданина, претендующего на замещение должности члена "
                                             "Правительства Российской Федерации, который представляет "
                                             "сведения."),
                        kNotePoints),
                    wrapped(18, QStringLiteral("<2> ") + kAsOf + u' ' + kAsOfGovernment, kNotePoints),
                    wrapped(20,
                        QStringLiteral("ценных бумагах и ином имуществе, принадлежащем ей (ему) на праве "
                                       "собственности, о вкладах")),
                    wrapped(21, QStringLiteral("в банках, об обязательствах имущественного характера:")),
                    relativeName(11),
                    centred(13, kTextLeft, kPageRight, 12, QString(), Filled::RelativeWorkPlace) },
                24 } },
        { PositionKind::HoldingCivilService,
            { QStringLiteral("характера федерального государственного служащего"),
                centred(4, kTextLeft, kPageRight, kCaptionPoints,
                    QStringLiteral("(место службы и занимаемая должность)")),
                holdingAboutSelf(), 13 },
            TitleVariant {
                QStringLiteral("характера супруги (супруга) и несовершеннолетних детей;федерального "
                               "государственного служащего <1>"),
                centred(4, kTextLeft, kPageRight, kCaptionPoints,
                    QStringLiteral("(место службы, занимаемая должность)")),
                holdingAboutRelative(2800,
                    QStringLiteral(
                        "федерального государственного служащего, который представляет сведения.")),
                21 } },
        { PositionKind::HoldingGovernment,
            { QStringLiteral("характера члена Правительства;Российской Федерации"), postHeld,
                { wrapped(8,
                      QStringLiteral("сообщаю сведения о являющихся объектами налогообложения доходах за "
                                     "отчетный финансовый год")),
                    wrapped(9,
                        QStringLiteral("с 1 января 20{yy} г. по 31 декабря 20{yy} г., ценных бумагах и ином "
                                       "имуществе, принадлежащем мне на")),
                    wrapped(10,
                        QStringLiteral("праве собственности, о вкладах в банках, об обязательствах "
                                       "имущественного характера по состоянию")),
                    wrapped(11, QStringLiteral("на конец отчетного периода (на отчетную дату):")) },
                13 },
            TitleVariant { QStringLiteral("характера супруги (супруга) и несовершеннолетних детей члена "
                                          "Правительства;Российской Федерации <1>"),
                postHeld, heldGovernmentAboutRelative(), 21 } },
        { PositionKind::ApplyingStatePosition,
            { QStringLiteral("характера гражданина, претендующего на замещение;государственной должности "
                             "Российской Федерации"),
                applyingPlaceOfWork, applyingAboutSelf(kAsOfStatePosition), 15 },
            TitleVariant {
                QStringLiteral("характера супруги (супруга) и несовершеннолетних детей;гражданина, "
                               "претендующего на замещение;государственной должности Российской "
                               "Федерации <1>"),
                applyingPlaceOfWork,
                applyingAboutRelative({ 6000, kTextLeft, Drawn::As::Centred,
                    QStringLiteral("на замещение государственной должности Российской Федерации, который "
                                   "представляет сведения."),
                    kAsOfStatePosition }),
                25 } },
        { PositionKind::HoldingStatePosition,
            { QStringLiteral("характера лица, замещающего государственную должность;Российской Федерации"),
                postHeld, holdingAboutSelf(), 13 },
            TitleVariant { QStringLiteral("характера супруги (супруга) и несовершеннолетних детей;лица, "
                                          "замещающего государственную должность;Российской Федерации <1>"),
                postHeld,
                holdingAboutRelative(2000,
                    QStringLiteral(
                        "лица, замещающего государственную должность Российской Федерации, которое "
                        "представляет сведения.")),
                21 } },
    } };
    return table;
}

void draw(TitleLayout& p, const Drawn& d, const TitlePage& t, const QString& yy)
{
    QString text = QString(d.text).replace(QStringLiteral("{yy}"), yy);
    if (d.filled == Filled::Relation)
        text += t.relation;
    else if (d.filled == Filled::RelativeWorkPlace)
        text += t.relativeWorkPlace;
    switch (d.as) {
    case Drawn::As::Fitted:
        p.left(d.line, d.left, d.right, d.points, text);
        break;
    case Drawn::As::Line:
        p.single(d.line, d.left, d.right, d.points, text, false);
        break;
    case Drawn::As::Wrapped:
        p.wrapped(d.line, d.left, d.points, text);
        break;
    case Drawn::As::WrappedFitted:
        p.wrapped(d.line, d.left, d.points, text, true);
        break;
    case Drawn::As::LineToEdge:
        p.textLine(d.line, d.left, d.points, text);
        break;
    case Drawn::As::Centred:
        p.centred(d.line, d.left, d.right, d.points, text);
        break;
    case Drawn::As::Rule:
        p.rule(d.line, d.left, kRuleEnd);
        break;
    case Drawn::As::RelativeName:
        p.name(d.line, d.left, d.right, relativeCaption(t));
        break;
    }
}

} // namespace

int printTitlePage(PrintContext& context, PageSurface& surface)
{
    const TitlePage& t = context.declaration.title;
    const FormVariant variant(t);
    const TitleVariant& form = forVariant(titleVariants(), variant);

    // The first line gives the line step of the whole page.
    const int step = drawTextBox(surface, kTimes, 12, QStringLiteral("Утверждена Указом"), kHeadingLeft,
        kPageTop, 10764, { .alignment = Alignment::Right, .fitLines = 1 });
    TitleLayout top(surface, kPageTop, step);
    top.right(1, kHeadingLeft, kRuleEnd, 12, QStringLiteral("Президента Российской Федерации"));
    top.right(2, kHeadingLeft, kRuleEnd, 12,
        variant.positionType() == PositionType::CivilServant ? QStringLiteral("от 18 мая 2009 г. № 559")
                                                             : QStringLiteral("от 18 мая 2009 г. № 558"));

    if (variant.positionType() != PositionType::GovernmentMember) {
        top.single(3, kTextLeft, kRuleEnd, 12, QStringLiteral("В"));
        top.single(3, 1780, kRuleEnd, 12, t.recipient);
        drawLine(surface, 1780, -570 + 4 * step, kRuleEnd, -570 + 4 * step);
        top.centred(4, kHeadingLeft, kPageRight, kCaptionPoints,
            QStringLiteral(
                "(указывается наименование кадрового подразделения федерального государственного органа)"));
    } else {
        top.right(4, 800, kRuleEnd, 12, QStringLiteral("В Федеральную налоговую службу"));
    }

    top.centred(6, kHeadingLeft, kPageRight, 12, QStringLiteral("СПРАВКА"), 700);
    top.centred(7, kHeadingLeft, kPageRight, 12,
        QStringLiteral("о доходах, об имуществе и обязательствах имущественного"), 700);
    const int below = top.multi(8, kHeadingLeft, kPageRight, 12, form.heading, Alignment::Centre, 700, false);

    TitleLayout p(surface, below + step, step);
    p.left(0, kTextLeft, kPageRight, 12, QStringLiteral("Я,"));
    p.rule(1, 1700, kRuleEnd);
    p.centred(1, kHeadingLeft, kPageRight, kCaptionPoints, kNameCaption);
    p.name(0, 2000, kRuleEnd, declarantCaption(t));
    p.rule(3, kTextLeft, kRuleEnd);
    p.rule(4, kTextLeft, kRuleEnd);
    const QString yy = reportingYearText(t.fillDate);
    draw(p, form.placeOfWork, t, yy);
    p.multi(2, kTextLeft, kRuleEnd, 12, splitToWidth(surface, t.workPlace, kWorkPlaceWidth), Alignment::Left,
        0, false);
    p.left(5, kTextLeft, kPageRight, 12, QStringLiteral("проживающий по адресу:"));
    p.centred(6, kTextLeft, kPageRight, kCaptionPoints, QStringLiteral("(адрес места жительства)"));
    p.rule(6, 3800, kRuleEnd);
    p.rule(8, kTextLeft, kRuleEnd);
    if (!t.address.isEmpty()) {
        const QString place = t.region + QStringLiteral(", ") + t.address;
        p.single(5, 4000, kRuleEnd, 12, splitAt70(place, 1));
        p.single(7, kTextLeft, kRuleEnd, 12, splitAt70(place, 2));
    } else {
        p.multi(
            5, 4000, kRuleEnd, 12, splitToWidth(surface, t.region, kRegionWidth), Alignment::Left, 0, true);
    }

    for (const Drawn& d : form.statement)
        draw(p, d, t, yy);
    return p.at(form.lines);
}

} // namespace quillet::print
