/*
 * Tests the checks run before printing a declaration: whether the title page counts as complete,
 * which problem prePrintChecks reports first, and the question it asks about partly filled tables.
 * Each data-driven test starts from completeSelf and applies the edits named by the row's change
 * string, so a row's expected outcome comes from just those edits. Dialogs go to a
 * RecordingMessages object, which keeps the messages shown and can hold queued answers. The tests
 * can then compare both the returned PrePrintResult and the exact dialogs.
 */
#include "SampleDeclarations.h"

#include "quillet/Checks.h"

#include <QTest>

using namespace quillet;
using namespace quillet::testing;
using namespace Qt::StringLiterals;

namespace {

// Baseline on which every check passes: the full sample with form code 5 (holding a civil post,
// about oneself, by the declaration tests' mapping) and its one empty required cell filled.
Declaration completeSelf()
{
    Declaration d = fullDeclaration();
    setFormCode(d.title, 5);
    d.table(TableKind::Accounts).rows.last().cells[2] = u"01.02.2003"_s; // the sample leaves it empty
    return d;
}

} // namespace

class TestChecks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void titlePageComplete_data();
    void titlePageComplete();
    void prePrintOrder_data();
    void prePrintOrder();
    void partialTablesQuestion();
};

void TestChecks::titlePageComplete_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("complete");
    QTest::newRow("all filled") << QString() << true;
    QTest::newRow("no surname") << u"surname"_s << false;
    QTest::newRow("no patronymic") << u"patronymic"_s << false;
    // Both the blank date template and its underscore form count as a missing birth date.
    QTest::newRow("birth date untouched") << u"birth"_s << false;
    QTest::newRow("birth date underscores") << u"birth_"_s << false;
    QTest::newRow("no address") << u"address"_s << false;
    QTest::newRow("no main income") << u"income"_s << false;
    QTest::newRow("no recipient") << u"recipient"_s << false;
    // A missing recipient is accepted only for a member of the Government; this key clears the
    // recipient through startsWith and changes the position through endsWith.
    QTest::newRow("no recipient, member of the Government") << u"recipient government"_s << true;
    // Only the first income amount is required, so clearing the second keeps the page complete.
    QTest::newRow("other incomes may stay empty") << u"income2"_s << true;
}

void TestChecks::titlePageComplete()
{
    QFETCH(QString, change);
    QFETCH(bool, complete);
    Declaration d = completeSelf();
    TitlePage& t = d.title;
    if (change == u"surname")
        t.surname.clear();
    if (change == u"patronymic")
        t.patronymic.clear();
    if (change == u"birth")
        t.birthDate = kBlankDate;
    if (change == u"birth_")
        t.birthDate = kUnderscoreDate;
    if (change == u"address")
        t.address.clear();
    if (change == u"income")
        d.income.amounts[0].clear();
    if (change == u"income2")
        d.income.amounts[1].clear();
    // The keys are tested independently, not as else-if branches, so one compound key can apply
    // several edits.
    if (change.startsWith(u"recipient"))
        t.recipient.clear();
    if (change.endsWith(u"government"))
        t.positionType = PositionType::GovernmentMember;
    QCOMPARE(isTitlePageComplete(d), complete);
}

void TestChecks::prePrintOrder_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    QTest::newRow("all good") << QString() << int(PrePrintResult::Go) << QString();
    // With both an empty surname and a two-character work place, only the title error appears, so
    // title completeness is checked first.
    QTest::newRow("title first, even with a short work place")
        << u"title workplace"_s << int(PrePrintResult::IncompleteTitle) << kIncompleteTitleMessage;
    // Three characters pass and two fail, so the shortest accepted work place is three characters.
    QTest::newRow("three characters pass") << u"ОАО"_s << int(PrePrintResult::Go) << QString();
    QTest::newRow("two characters fail")
        << u"ОА"_s << int(PrePrintResult::ShortWorkPlace) << kShortWorkPlaceMessage;
    QTest::newRow("relative's work place")
        << u"relative"_s << int(PrePrintResult::ShortRelativeWorkPlace) << kShortRelativeWorkPlaceMessage;
    // A short relative's work place is only reported when the declaration is about a relative.
    QTest::newRow("relative's work place ignored about oneself")
        << u"relative self"_s << int(PrePrintResult::Go) << QString();
    // No answer is queued here, and the partial-table question then ends in Declined with no error
    // message.
    QTest::newRow("partial table, No") << u"partial"_s << int(PrePrintResult::Declined) << QString();
}

void TestChecks::prePrintOrder()
{
    QFETCH(QString, change);
    QFETCH(int, result);
    QFETCH(QString, message);
    Declaration d = completeSelf();
    if (change.startsWith(u"title"))
        d.title.surname.clear();
    if (change.endsWith(u"workplace"))
        d.title.workPlace = u"ОА"_s;
    if (change == u"ОАО" || change == u"ОА")
        d.title.workPlace = change;
    if (change.startsWith(u"relative")) {
        d.title.relativeWorkPlace = u"ГУ"_s;
        d.title.aboutRelative = !change.endsWith(u"self");
    }
    if (change == u"partial")
        d.table(TableKind::Obligations).rows.last().cells[4].clear();

    RecordingMessages messages;
    QCOMPARE(int(prePrintChecks(d, messages)), result);
    if (change == u"partial") {
        // Only the form of the question is checked here; its text is checked in
        // partialTablesQuestion.
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].buttons, MessageButtons::YesNo);
        QCOMPARE(messages.shown[0].icon, MessageIcon::Question);
        QCOMPARE(messages.shown[0].caption, u"Внимание"_s);
    } else if (message.isEmpty()) {
        QVERIFY(messages.shown.isEmpty());
    } else {
        // Each refusal is a single Ok dialog with the error icon and the given message.
        QCOMPARE(messages.shown,
            (QList<Message> { { message, u"Ошибка"_s, MessageIcon::Error, MessageButtons::Ok } }));
    }
}

void TestChecks::partialTablesQuestion()
{
    Declaration d = completeSelf();
    QVERIFY(areTablesConsistent(d));
    QCOMPARE(quillet::partialTablesQuestion(d), QString());

    // A table whose only row is empty is consistent; four of five cells are not.
    d.table(TableKind::Participation).rows = { { { u"a"_s, u"b"_s, u"c"_s, u"d"_s, QString() } } };
    // A new row with only its second cell filled makes Obligations partial as well.
    d.table(TableKind::Obligations)
        .rows.append(TableRow { { QString(), u"b"_s, QString(), QString(), QString() } });
    QVERIFY(!areTablesConsistent(d));
    // Partial sections are listed in form order, each on its own CRLF line, before the closing
    // question.
    QCOMPARE(quillet::partialTablesQuestion(d),
        u"У вас частично заполнены следующие разделы: "
        "\r\n    - \"Раздел 4.1. Акции и иное участие в коммерческих организациях\";"
        "\r\n    - \"Раздел 5.2. Прочие обязательства\";"
        "\r\nВы хотите напечатать справку?"_s);

    // Answering Yes to the question lets printing go ahead despite the partial tables.
    RecordingMessages yes;
    yes.answers = { MessageAnswer::Yes };
    QCOMPARE(prePrintChecks(d, yes), PrePrintResult::Go);
}

QTEST_GUILESS_MAIN(TestChecks)
#include "tst_checks.moc"
