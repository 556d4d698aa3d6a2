/*
 * Tests the text record format a Declaration is written to and read from. Writing gives CR
 * LF-ended lines, one per section, each starting with the same person block followed by a section
 * body of "{tag}{[field]...}" blocks. Reading turns the lines into a RecordContent or a
 * RecordFailure, and mergeRecord adds that content to a Declaration. The helpers linesOf,
 * withoutRelative and readInto link these steps so tests can compare whole declarations.
 * splitFields and separateLine, the parsing primitives, are also tested on their own.
 */
#include "SampleDeclarations.h"

#include "quillet/Messages.h"
#include "quillet/RecordText.h"

#include <QTest>

using namespace quillet;
using namespace quillet::testing;
using namespace Qt::StringLiterals;

namespace {

QStringList linesOf(const Declaration& d)
{
    // The written text ends with CR LF, so splitting leaves one empty element at the end.
    QStringList lines = writeDeclaration(d, testSystem()).split(u"\r\n"_s);
    lines.removeLast(); // after the last CR LF
    return lines;
}

// What reading a declaration back gives for a statement about oneself: the relative's fields are
// neither written nor read, so they keep what the reading declaration had.
Declaration withoutRelative(Declaration d)
{
    // A default TitlePage supplies the values that reading leaves in the relative's fields.
    const TitlePage fresh;
    d.title.relation = fresh.relation;
    d.title.relativeSurname = fresh.relativeSurname;
    d.title.relativeFirstName = fresh.relativeFirstName;
    d.title.relativePatronymic = fresh.relativePatronymic;
    d.title.relativeBirthDate = fresh.relativeBirthDate;
    d.title.relativeWorkPlace = fresh.relativeWorkPlace;
    return d;
}

// Reads the lines and merges what they hold into `declaration`, as loading a file does.
ReadOutcome readInto(const QStringList& lines, Declaration& declaration, MessageSink& messages)
{
    const Result<RecordContent, RecordFailure> read = readRecord(lines, messages);
    // On failure the declaration is not touched; refusals asserts this.
    if (!read.ok())
        return read.error().outcome;
    mergeRecord(read.value(), declaration);
    return ReadOutcome::Filled;
}

// This is the person block expected for writesExactText's declaration. It has 18 bracketed fields,
// and the refusals rows show that 17 or 19 fields are rejected.
const QString kPerson
    = u"{PERSON}{[А][Б][В][01.02.1970][Работа][Москва, Адрес][Федеральный государственный гражданский служащий][Кадры][5][][][][][][][15.03.2010][Linux,6.1.0][]}"_s;

} // namespace

class TestRecordText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesExactText();
    void roundTripsEveryFormCode_data();
    void roundTripsEveryFormCode();
    void readsACodeNoStatementHas_data();
    void readsACodeNoStatementHas();
    void keepsEveryRowAsItStands();
    void readsWhatTheLinesHold();
    void addsToWhatIsThere();
    void blocksGoToKindsByPosition();
    void refusals_data();
    void refusals();
    void incompleteGroupsAndMissingEnds();
    void placeAndAddress_data();
    void placeAndAddress();
    void splitFields_data();
    void splitFields();
    void separateLine_data();
    void separateLine();
};

// Each line checks a writing rule. Other incomes and table rows with an empty first entry are not
// written. Every property kind gets a block, with "{[]}" when it is empty. A table with no rows is
// written as "{}". Relative fields are left out of a statement about oneself.
void TestRecordText::writesExactText()
{
    Declaration d;
    d.title.surname = u"А"_s;
    d.title.firstName = u"Б"_s;
    d.title.patronymic = u"В"_s;
    d.title.birthDate = u"01.02.1970"_s;
    d.title.workPlace = u"Работа"_s;
    d.title.address = u"Адрес"_s;
    d.title.recipient = u"Кадры"_s;
    d.title.fillDate = u"15.03.2010"_s;
    // About oneself: the relative's fields are written empty whatever they hold.
    d.title.relativeSurname = u"Петров"_s;
    d.income.amounts[0] = u"100"_s;
    d.income.otherIncomes = { { u"Пенсия"_s, u"5"_s }, { QString(), u"7"_s } };
    d.realEstate.addObject(RealEstateKind::House, { u"Дом"_s, u"инд."_s, u"адрес"_s, u"120"_s });
    d.vehicles.addObject(VehicleKind::Other, { u"Катер Амур"_s, u"инд."_s, u"ГИМС"_s });
    d.table(TableKind::Obligations).rows = { { { u"Кредит"_s, u"Банк"_s, u"договор"_s, u"1"_s, u"2"_s } },
        { { QString(), u"пропущено"_s, u""_s, u""_s, u""_s } } };

    const QStringList expected {
        kPerson + u"{1}{[100][][][][][][Пенсия][5]}"_s,
        kPerson + u"{211}{[]}{212}{[Дом][инд.][адрес][120]}{213}{[]}{214}{[]}{215}{[]}{216}{[]}"_s,
        kPerson
            + u"{221}{[]}{222}{[]}{223}{[]}{224}{[]}{225}{[]}{226}{[]}{227}{[]}{228}{[Катер Амур][инд.][ГИМС]}"_s,
        kPerson + u"{3}{}"_s,
        kPerson + u"{4.1}{}"_s,
        kPerson + u"{4.2}{}"_s,
        kPerson + u"{5.1}{}"_s,
        kPerson + u"{5.2}{[Кредит][Банк][договор][1][2]}"_s,
    };
    QCOMPARE(linesOf(d), expected);
    QCOMPARE(writeDeclaration(d, testSystem()), expected.join(u"\r\n"_s) + u"\r\n"_s);
    // writeSectionLine gives just that section's line, here the eighth line, Obligations.
    QCOMPARE(writeSectionLine(Section::Obligations, d, testSystem()), expected[7]);
}

void TestRecordText::roundTripsEveryFormCode_data()
{
    QTest::addColumn<int>("code");
    // Codes 1 to 12 are all the codes the form has.
    for (int code = 1; code <= 12; ++code)
        QTest::addRow("code %d", code) << code;
}

void TestRecordText::roundTripsEveryFormCode()
{
    QFETCH(int, code);
    Declaration written = fullDeclaration();
    setFormCode(written.title, code);
    QCOMPARE(FormVariant(written.title).code(), code);

    RecordingMessages messages;
    Declaration read;
    QCOMPARE(readInto(linesOf(written), read, messages), ReadOutcome::Filled);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(FormVariant(read.title).code(), code);
    // An odd code means a statement about oneself, whose relative fields are not round-tripped. An
    // even code keeps them.
    QCOMPARE(read, code % 2 ? withoutRelative(written) : written);
    // Reading is the exact inverse of writing.
    QCOMPARE(linesOf(read), linesOf(written));
}

void TestRecordText::readsACodeNoStatementHas_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("aboutRelative");
    QTest::newRow("13") << u"13"_s << false;
    QTest::newRow("14") << u"14"_s << true;
    QTest::newRow("-1") << u"-1"_s << false;
    QTest::newRow("0") << u"0"_s << true;
    QTest::newRow("no number") << u"пять"_s << true;
    QTest::newRow("empty") << QString() << true;
}

void TestRecordText::readsACodeNoStatementHas()
{
    // A text from elsewhere may carry any code: it is read as a post held, about a relative when
    // the code is even, and written back with a code of its own.
    QFETCH(QString, code);
    QFETCH(bool, aboutRelative);
    const Declaration written = fullDeclaration(); // code 12
    QStringList lines = linesOf(written);
    // fullDeclaration's person block has code 12 right after "[Отдел кадров]". Replacing it on
    // every line keeps all person blocks equal, so reading does not refuse.
    for (QString& line : lines)
        line.replace(u"[Отдел кадров][12]"_s, u"[Отдел кадров][%1]"_s.arg(code));
    RecordingMessages messages;
    const Result<RecordContent, RecordFailure> read = readRecord(lines, messages);
    QVERIFY(read.ok());
    const TitlePage& title = read.value().title;
    QCOMPARE(title.positionType, written.title.positionType);
    QVERIFY(!title.applying);
    QCOMPARE(title.aboutRelative, aboutRelative);
    QCOMPARE(title.relativeSurname, aboutRelative ? written.title.relativeSurname : QString());
    // The code is rebuilt from the post-held, not-applying position type and the relative flag, so
    // it is 12 or 11.
    QCOMPARE(FormVariant(title).code(), aboutRelative ? 12 : 11);
}

void TestRecordText::keepsEveryRowAsItStands()
{
    // Rows that typing would refuse to follow (an other income after one whose amount was
    // cleared, table rows after one with an emptied cell or an out-of-range date, property
    // objects with an empty field) are all read back.
    Declaration written = fullDeclaration();
    // A land object whose second and fourth fields are empty.
    written.realEstate.addObject(RealEstateKind::Land, { u"Участок"_s, QString(), u"где-то"_s, QString() });
    RecordingMessages messages;
    Declaration read;
    QCOMPARE(readInto(linesOf(written), read, messages), ReadOutcome::Filled);
    QCOMPARE(read.income.otherIncomes, written.income.otherIncomes);
    QCOMPARE(read.table(TableKind::Accounts).rows, written.table(TableKind::Accounts).rows);
    QCOMPARE(read.realEstate, written.realEstate);
}

void TestRecordText::readsWhatTheLinesHold()
{
    // The reader gives what the lines hold and puts it nowhere: property objects kind by kind
    // with their kinds, each table's rows without the empty row a fresh table shows, and no
    // relative for a statement about oneself.
    Declaration written = fullDeclaration();
    // Code 7 is odd, so the statement is about oneself and the expected title drops the relative.
    setFormCode(written.title, 7);
    RecordingMessages messages;
    const Result<RecordContent, RecordFailure> read = readRecord(linesOf(written), messages);
    QVERIFY(read.ok());
    const RecordContent& content = read.value();
    QCOMPARE(content.title, withoutRelative(written).title);
    // amounts is empty when the income body is short. Here it holds the six written amounts.
    QVERIFY(content.amounts == written.income.amounts);
    QCOMPARE(content.otherIncomes, written.income.otherIncomes);
    // Objects come kind by kind, in row order. Here that is two flats (kinds[2]), then one object
    // of kind Other (kinds[5]).
    const QList<ReadRealEstate> realEstate { { RealEstateKind::Flat, written.realEstate.kinds[2][0] },
        { RealEstateKind::Flat, written.realEstate.kinds[2][1] },
        { RealEstateKind::Other, written.realEstate.kinds[5][0] } };
    QCOMPARE(content.realEstate, realEstate);
    const QList<ReadVehicle> vehicles { { VehicleKind::Car, written.vehicles.kinds[0][0] },
        { VehicleKind::Other, written.vehicles.kinds[7][0] } };
    QCOMPARE(content.vehicles, vehicles);
    QCOMPARE(content.rows(TableKind::Securities), written.table(TableKind::Securities).rows);
    QVERIFY(content.rows(TableKind::RealEstateInUse).isEmpty());

    // An income body short of the six fixed amounts brings none: the amounts shown stay.
    QStringList lines = linesOf(written);
    // Only the body is replaced, so the person block still matches the other lines.
    lines[0] = quillet::separateLine(lines[0]).personBlock + u"{1}{[1][2][3][4][5]}"_s;
    const Result<RecordContent, RecordFailure> shortIncome = readRecord(lines, messages);
    QVERIFY(shortIncome.ok());
    QVERIFY(!shortIncome.value().amounts);
    Declaration merged = written;
    mergeRecord(shortIncome.value(), merged);
    QCOMPARE(merged.income.amounts, written.income.amounts);
    QVERIFY(messages.shown.isEmpty());
}

void TestRecordText::addsToWhatIsThere()
{
    Declaration there;
    there.title.surname = u"Старый"_s;
    there.income.amounts[1] = u"999"_s;
    there.income.otherIncomes = { { u"Было"_s, u"1"_s } };
    there.realEstate.addObject(RealEstateKind::Flat, { u"Было"_s, u"a"_s, u"b"_s, u"1"_s });
    there.table(TableKind::Securities).rows = { { { u"r1"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s } },
        { { u"last"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s } } };
    const Declaration incoming = fullDeclaration();

    RecordingMessages messages;
    // Reading into a copy of an already filled declaration shows which parts are replaced and
    // which are appended.
    Declaration read = there;
    QCOMPARE(readInto(linesOf(incoming), read, messages), ReadOutcome::Filled);

    QCOMPARE(read.title.surname, incoming.title.surname); // overwritten
    QCOMPARE(read.income.amounts, incoming.income.amounts); // overwritten, empties included
    // Other incomes are appended after the one already there.
    QCOMPARE(read.income.otherIncomes.size(), 1 + incoming.income.otherIncomes.size());
    QCOMPARE(read.income.otherIncomes.first(), there.income.otherIncomes.first());
    // The result is 3 flats: the 1 already there plus the 2 that fullDeclaration holds in
    // kinds[2].
    QCOMPARE(read.realEstate.kinds[2].size(), 3);
    QCOMPARE(read.realEstate.kinds[2].first().name, u"Было"_s);
    // The first row read goes into the table's last row; the others are appended.
    const QList<TableRow>& rows = read.table(TableKind::Securities).rows;
    const QList<TableRow>& incomingRows = incoming.table(TableKind::Securities).rows;
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].cells[0], u"r1"_s);
    QCOMPARE(rows[1], incomingRows[0]);
    QCOMPARE(rows[2], incomingRows[1]);
}

void TestRecordText::blocksGoToKindsByPosition()
{
    Declaration written;
    QStringList lines = linesOf(written);
    const QString person = quillet::separateLine(lines[1]).personBlock;
    // Tags are not read: the second block is the second kind whatever it says, and blocks past
    // the last kind go to the last kind.
    lines[1] = person
        + u"{219}{[a][b][c][d]}{211}{[e][f][g][h][i][j][k][l]}{0}{[]}{0}{[]}{0}{[]}{0}{[]}{0}{[x][y][z][w]}"_s;
    // There are nine blocks for eight vehicle kinds, and the ninth goes to kinds[7].
    lines[2]
        = person + u"{221}{[m1][o1][r1]}{0}{[]}{0}{[]}{0}{[]}{0}{[]}{0}{[]}{0}{[]}{0}{[]}{0}{[m9][o9][r9]}"_s;
    RecordingMessages messages;
    Declaration read;
    QCOMPARE(readInto(lines, read, messages), ReadOutcome::Filled);
    QCOMPARE(read.realEstate.kinds[0], (QList<RealEstateRow> { { u"a"_s, u"b"_s, u"c"_s, u"d"_s } }));
    QCOMPARE(read.realEstate.kinds[1].size(), 2);
    QCOMPARE(read.realEstate.kinds[1][1].name, u"i"_s);
    QCOMPARE(read.realEstate.kinds[5], (QList<RealEstateRow> { { u"x"_s, u"y"_s, u"z"_s, u"w"_s } }));
    QCOMPARE(read.vehicles.kinds[0].first().make, u"m1"_s);
    QCOMPARE(read.vehicles.kinds[7], (QList<VehicleRow> { { u"m9"_s, u"o9"_s, u"r9"_s } }));
}

void TestRecordText::refusals_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("outcome");

    const QStringList good = linesOf(fullDeclaration());
    QStringList edited = good;
    edited[6].replace(u"[Иван]"_s, u"[Иванн]"_s);
    QTest::newRow("one person block edited")
        << edited << kIntegrityMessage << int(ReadOutcome::PersonBlocksDiffer);
    // Seven of the eight lines are kept.
    QTest::newRow("a line missing") << good.mid(0, 7) << kIntegrityMessage
                                    << int(ReadOutcome::PersonBlocksDiffer);
    QStringList cased = good;
    cased[3].replace(u"{PERSON}{[Иванов]"_s, u"{PERSON}{[иванов]"_s);
    // Person blocks are compared case-sensitively, so a changed letter case is a mismatch.
    QTest::newRow("case differs") << cased << kIntegrityMessage << int(ReadOutcome::PersonBlocksDiffer);

    auto everyLine = [&](const QString& from, const QString& to) {
        QStringList lines = good;
        for (QString& line : lines)
            line.replace(from, to);
        return lines;
    };
    // A person block with the wrong field count is not recognised at all. The outcome is
    // NoPersonBlock and no message is shown.
    QTest::newRow("17 fields") << everyLine(u"[Linux,6.1.0][]}"_s, u"[Linux,6.1.0]}"_s) << QString()
                               << int(ReadOutcome::NoPersonBlock);
    QTest::newRow("19 fields") << everyLine(u"[Linux,6.1.0][]}"_s, u"[Linux,6.1.0][][]}"_s) << QString()
                               << int(ReadOutcome::NoPersonBlock);
    QTest::newRow("empty input") << QStringList() << QString() << int(ReadOutcome::NoPersonBlock);
    QTest::newRow("no person tag") << everyLine(u"{PERSON}"_s, u"{ЛИЦО}"_s) << QString()
                                   << int(ReadOutcome::NoPersonBlock);
}

void TestRecordText::refusals()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    QFETCH(int, outcome);
    const Declaration before = fullDeclaration();
    Declaration read = before;
    RecordingMessages messages;
    QCOMPARE(int(readInto(lines, read, messages)), outcome);
    // A refused read merges nothing.
    QCOMPARE(read, before); // nothing changed
    if (message.isEmpty()) {
        QVERIFY(messages.shown.isEmpty());
    } else {
        QCOMPARE(messages.shown.size(), 1);
        // Exactly one error message is expected, with an Ok button.
        QCOMPARE(
            messages.shown[0], (Message { message, u"Ошибка"_s, MessageIcon::Error, MessageButtons::Ok }));
    }
}

void TestRecordText::incompleteGroupsAndMissingEnds()
{
    QStringList lines = linesOf(Declaration {});
    const QString person = quillet::separateLine(lines[0]).personBlock;
    // Nine income fields give six amounts, then one name and amount pair. The ninth field has no
    // amount and is dropped.
    lines[0] = person + u"{1}{[1][2][3][4][5][6][Вид][10][Без суммы]}"_s;
    // Three fields are short of a four-field object, so the first kind gets no row and the section
    // equals a fresh one.
    lines[1] = person + u"{211}{[a][b][c]}{212}{[]}{213}{[]}{214}{[]}{215}{[]}{216}{[]}"_s;
    // Nine fields give one five-cell row, and the four left over are dropped.
    lines[3] = person + u"{3}{[a][b][c][d][e][f][g][h][i]}"_s;
    // Without the closing "]}" the body yields no rows, and the table equals a fresh one.
    lines[4] = person + u"{4.1}{[a][b][c][d][e]"_s; // no "]}": no rows
    RecordingMessages messages;
    Declaration read;
    QCOMPARE(readInto(lines, read, messages), ReadOutcome::Filled);
    QCOMPARE(read.income.amounts[5], u"6"_s);
    QCOMPARE(read.income.otherIncomes, (QList<OtherIncomeRow> { { u"Вид"_s, u"10"_s } }));
    QCOMPARE(read.realEstate, RealEstateSection {});
    QCOMPARE(read.table(TableKind::Accounts).rows,
        (QList<TableRow> { { { u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s } } }));
    QCOMPARE(read.table(TableKind::Participation), TableSection {});
}

void TestRecordText::placeAndAddress_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("address");
    // The field is split at its first comma into region and address. Each part is trimmed, and an
    // empty address stays empty.
    QTest::newRow("region without address") << u"Москва, "_s << u"Москва"_s << QString();
    QTest::newRow("address trimmed") << u"Тверская область,  г. Тверь "_s << u"Тверская область"_s
                                     << u"г. Тверь"_s;
    // With no comma, the whole trimmed field is the address and the region is empty.
    QTest::newRow("no comma") << u" Москва "_s << QString() << u"Москва"_s;
    // When the comma has no blank after it, the region is still taken, but the address keeps the
    // whole field.
    QTest::newRow("comma without blank") << u"Москва,ул. Ленина"_s << u"Москва"_s << u"Москва,ул. Ленина"_s;
    QTest::newRow("comma in the address")
        << u"Москва, ул. Ленина, д. 1"_s << u"Москва"_s << u"ул. Ленина, д. 1"_s;
}

void TestRecordText::placeAndAddress()
{
    QFETCH(QString, field);
    QFETCH(QString, region);
    QFETCH(QString, address);
    QStringList lines = linesOf(Declaration {});
    for (QString& line : lines)
        line.replace(u"[Москва, ]"_s, u'[' + field + u']');
    RecordingMessages messages;
    Declaration read;
    QCOMPARE(readInto(lines, read, messages), ReadOutcome::Filled);
    QCOMPARE(read.title.region, region);
    QCOMPARE(read.title.address, address);
}

void TestRecordText::splitFields_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QStringList>("fields");
    // Fields are the bracketed texts inside the second brace group, after the tag.
    QTest::newRow("plain") << u"{3}{[a][b]}"_s << QStringList { u"a"_s, u"b"_s };
    QTest::newRow("empty field") << u"{211}{[]}"_s << QStringList { QString() };
    QTest::newRow("no fields") << u"{3}{}"_s << QStringList();
    // Without the "{tag}{" start, no fields are taken.
    QTest::newRow("no closing brace") << u"[a][b]"_s << QStringList();
    QTest::newRow("empty tag") << u"{}{[a]}"_s << QStringList();
    // A "[" that opens before the previous field closes drops that unfinished field.
    QTest::newRow("unfinished field dropped") << u"{1}{[a][b[c]}"_s << QStringList { u"a"_s, u"c"_s };
    QTest::newRow("text outside brackets ignored") << u"{1}{x[a]y]z[b]}"_s << QStringList { u"a"_s, u"b"_s };
    // Only "[" and "]" delimit fields, so braces inside a field are kept.
    QTest::newRow("braces inside a field") << u"{1}{[a{b}c]}"_s << QStringList { u"a{b}c"_s };
    QTest::newRow("short") << u"{1}"_s << QStringList();
}

void TestRecordText::splitFields()
{
    QFETCH(QString, block);
    QFETCH(QStringList, fields);
    QCOMPARE(quillet::splitFields(block), fields);
}

void TestRecordText::separateLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("person");
    QTest::addColumn<QString>("body");
    // The person block runs from "{PERSON}" through its closing "]}", and the rest of the line is
    // the body.
    QTest::newRow("line") << u"{PERSON}{[a][b]}{3}{[x]}"_s << u"{PERSON}{[a][b]}"_s << u"{3}{[x]}"_s;
    // Text before the tag is discarded.
    QTest::newRow("leading text") << u"xx{PERSON}{[a]}{1}{}"_s << u"{PERSON}{[a]}"_s << u"{1}{}"_s;
    QTest::newRow("no person tag") << u"{3}{[x]}"_s << QString() << QString();
    // A missing tag or block end gives two empty strings.
    QTest::newRow("no block end") << u"{PERSON}{[a]"_s << QString() << QString();
}

void TestRecordText::separateLine()
{
    QFETCH(QString, line);
    QFETCH(QString, person);
    QFETCH(QString, body);
    const SeparatedLine parts = quillet::separateLine(line);
    QCOMPARE(parts.personBlock, person);
    QCOMPARE(parts.body, body);
}

// This runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestRecordText)
#include "tst_recordtext.moc"
