/*
 * Table-driven checks of the input rules for the declaration form. They cover calendar dates and
 * year arithmetic, reading a date field when it is left, key filtering for names, amounts and free
 * text, two-word fields, birth and opening dates against a given today, share and securities
 * arithmetic, and the account key check against a bank code. Each _data slot adds rows whose
 * values follow its column order, and the slot of the same name fetches them with QFETCH by the
 * same names and types. Checks that depend on today receive it as an argument, so the expected
 * rows stay fixed.
 */
#include "quillet/AccountKey.h"
#include "quillet/Calendar.h"
#include "quillet/FieldRules.h"
#include "quillet/Securities.h"
#include "quillet/TypingRules.h"

#include <QTest>

using namespace quillet;
using namespace Qt::StringLiterals;

class TestRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void calendar_data();
    void calendar();
    void yearsBefore_data();
    void yearsBefore();
    void leaveDateField_data();
    void leaveDateField();
    void badDateMessage();
    void mapLatinKey_data();
    void mapLatinKey();
    void nameKeys_data();
    void nameKeys();
    void nameExitAndFirstUpperCase();
    void amountFilters_data();
    void amountFilters();
    void unsafeFieldText_data();
    void unsafeFieldText();
    void twoWords_data();
    void twoWords();
    void birthDate_data();
    void birthDate();
    void openingDates_data();
    void openingDates();
    void sharesAndTotals();
    void shareText_data();
    void shareText();
    void section4Total();
    void uncomputableShareIsFoundBeforePrinting();
    void accountKey_data();
    void accountKey();
};

void TestRules::calendar_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("valid");
    QTest::newRow("29.02.2008") << 2008 << 2 << 29 << true;
    QTest::newRow("29.02.2000") << 2000 << 2 << 29 << true;
    // 1900 is divisible by 100 but not by 400, so it has no 29 February. 2000 is divisible by 400
    // and does have one.
    QTest::newRow("29.02.1900") << 1900 << 2 << 29 << false;
    QTest::newRow("29.02.2009") << 2009 << 2 << 29 << false;
    QTest::newRow("31.04.2009") << 2009 << 4 << 31 << false;
    // With the year 0 and year 10000 rows, this bounds the accepted years: 9999 passes and the
    // values on either side fail.
    QTest::newRow("31.12.9999") << 9999 << 12 << 31 << true;
    QTest::newRow("year 0") << 0 << 1 << 1 << false;
    QTest::newRow("year 10000") << 10000 << 1 << 1 << false;
    QTest::newRow("month 13") << 2009 << 13 << 1 << false;
    QTest::newRow("day 0") << 2009 << 1 << 0 << false;
}

void TestRules::calendar()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(bool, valid);
    QCOMPARE(isValidDate(year, month, day), valid);
}

void TestRules::yearsBefore_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("years");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("plain") << QDate(2026, 12, 12) << 100 << QDate(1926, 12, 12);
    // A 29 February with no counterpart in the target year falls back to 28 February. Four years
    // back the day survives.
    QTest::newRow("29 February to a common year") << QDate(2008, 2, 29) << 1 << QDate(2007, 2, 28);
    QTest::newRow("29 February to a leap year") << QDate(2008, 2, 29) << 4 << QDate(2004, 2, 29);
}

void TestRules::yearsBefore()
{
    QFETCH(QDate, date);
    QFETCH(int, years);
    QFETCH(QDate, expected);
    QCOMPARE(quillet::yearsBefore(date, years), expected);
}

void TestRules::leaveDateField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result"); // empty: refused
    QTest::newRow("ddmmyy, 09") << u"150309"_s << u"15.03.2009"_s;
    // The rows place the two-digit pivot between 30 and 31: 09 and 30 land in the 2000s, while 31
    // and 45 land in the 1900s.
    QTest::newRow("ddmmyy, 30 is this century") << u"150330"_s << u"15.03.2030"_s;
    QTest::newRow("ddmmyy, 31 is the last") << u"150331"_s << u"15.03.1931"_s;
    QTest::newRow("ddmmyyyy") << u"15031999"_s << u"15.03.1999"_s;
    // Slashes and commas are read as the dot separator, and the result is always printed with
    // dots.
    QTest::newRow("slashes") << u"15/03/1999"_s << u"15.03.1999"_s;
    QTest::newRow("commas") << u"15,03,1999"_s << u"15.03.1999"_s;
    QTest::newRow("ten characters with slashes") << u"05/03/2009"_s << u"05.03.2009"_s;
    // One-digit day and month are padded, so 5.3.2009 reads as 05.03.2009.
    QTest::newRow("one-digit day and month") << u"5.3.2009"_s << u"05.03.2009"_s;
    QTest::newRow("dd.mm.yy") << u"05.03.09"_s << u"05.03.2009"_s;
    QTest::newRow("dd/mm/yy") << u"05/03/45"_s << u"05.03.1945"_s;
    QTest::newRow("already right") << u"31.12.2009"_s << u"31.12.2009"_s;
    QTest::newRow("31 February") << u"31.02.2009"_s << QString();
    QTest::newRow("letters") << u"1a.03.2009"_s << QString();
    // Eight bare digits are split as ddmmyyyy, so 32012009 asks for day 32 and is refused.
    QTest::newRow("eight digits impossible") << u"32012009"_s << QString();
    QTest::newRow("three-digit year") << u"01.01.209"_s << QString();
    QTest::newRow("seven characters") << u"1503099"_s << QString();
}

void TestRules::leaveDateField()
{
    QFETCH(QString, typed);
    QFETCH(QString, result);
    const std::optional<QDate> date = quillet::leaveDateField(typed);
    // A refused text must give no date at all. An accepted text must print back through dateText
    // in dd.mm.yyyy form.
    QCOMPARE(date.has_value(), !result.isEmpty());
    if (date)
        QCOMPARE(dateText(*date), result);
}

void TestRules::badDateMessage()
{
    // The message repeats the text as typed, then a CRLF break, then the list of accepted formats.
    QCOMPARE(quillet::badDateMessage(u"31.02.2009"_s),
        u"Неверная дата: 31.02.2009\r\nВводите дату в следующих форматах: дд.мм.гггг, дд.мм.гг, "
        "ддммгггг, ддммгг, дд/мм/гг, дд/мм/гггг"_s);
}

void TestRules::mapLatinKey_data()
{
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QChar>("mapped");
    QTest::newRow("q") << QChar(u'q') << QChar(u'й');
    // Latin letters map to the Cyrillic letter on the same key regardless of case, so q and Q both
    // give й.
    QTest::newRow("Q") << QChar(u'Q') << QChar(u'й');
    QTest::newRow("[") << QChar(u'[') << QChar(u'х');
    QTest::newRow("]") << QChar(u']') << QChar(u'ъ');
    QTest::newRow("'") << QChar(u'\'') << QChar(u'э');
    QTest::newRow("full stop") << QChar(u'.') << QChar(u'ю');
    QTest::newRow("comma") << QChar(u',') << QChar(u'б');
    // Digits and letters that are already Cyrillic pass through unchanged.
    QTest::newRow("digit") << QChar(u'1') << QChar(u'1');
    QTest::newRow("Cyrillic stays") << QChar(u'Ж') << QChar(u'Ж');
    // { is expected to stay as typed, even though [ is mapped.
    QTest::newRow("{ is not mapped") << QChar(u'{') << QChar(u'{');
}

void TestRules::mapLatinKey()
{
    QFETCH(QChar, typed);
    QFETCH(QChar, mapped);
    QCOMPARE(quillet::mapLatinKey(typed), mapped);
}

void TestRules::nameKeys_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("result");
    // Each key is filtered against the text built so far, and the Latin layout is mapped first, so
    // bdfyjd builds Иванов key by key.
    QTest::newRow("Latin layout gives Иванов") << QString() << u"bdfyjd"_s << u"Иванов"_s;
    // After a hyphen that follows text, the next letter is forced to upper case, giving
    // Салтыков-Щ.
    QTest::newRow("upper after hyphen") << u"Салтыков"_s << u"-щ"_s << u"Салтыков-Щ"_s;
    // The blank and the digit yield nothing, so only о and в are appended.
    QTest::newRow("blank and digit swallowed") << u"Иван"_s << u" 1о9в"_s << u"Иванов"_s;
    QTest::newRow("Ё and ё typed as Е and е") << QString() << u"Ёё"_s << u"Ее"_s;
    // @ and # have no Cyrillic counterpart, so nothing is appended.
    QTest::newRow("Latin after mapping is gone") << QString() << u"@#"_s << QString();
    // A hyphen at the very start does not raise the following letter, unlike a hyphen after a
    // name.
    QTest::newRow("hyphen first, then lower") << QString() << u"-а"_s << u"-а"_s;
    // A letter typed in upper case keeps its case, even in the middle of the text.
    QTest::newRow("typed upper stays upper") << u"ив"_s << u"А"_s << u"ивА"_s;
}

void TestRules::nameKeys()
{
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, result);
    // Only the characters the filter returns are appended; an empty optional drops the key.
    QString text = start;
    for (QChar key : keys)
        if (const std::optional<QChar> kept = filterNameKey(text, key))
            text.append(*kept);
    QCOMPARE(text, result);
    // Backspace is returned as itself, so deleting still works in a name field.
    QCOMPARE(filterNameKey(u"Ив"_s, kBackspace), std::optional<QChar>(kBackspace));
}

void TestRules::nameExitAndFirstUpperCase()
{
    // On leaving the field only the first letter is raised and the rest stays as typed. A leading
    // hyphen leaves the text untouched, and empty text stays empty.
    QCOMPARE(nameExitText(u"мария"_s), u"Мария"_s);
    QCOMPARE(nameExitText(u"мАРИЯ"_s), u"МАРИЯ"_s);
    QCOMPARE(nameExitText(u"-мария"_s), u"-мария"_s);
    QCOMPARE(nameExitText(QString()), QString());
    // firstUpperCase also lowers everything after the first character, even when that first
    // character is a digit with no case.
    QCOMPARE(firstUpperCase(u"иВАНОВ"_s), u"Иванов"_s);
    QCOMPARE(firstUpperCase(u"1ABC"_s), u"1abc"_s);
}

void TestRules::amountFilters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("roubles");
    QTest::addColumn<QString>("measure");
    QTest::addColumn<QString>("table");
    // Each text runs through the roubles filter, the measure filter and the table filter. The
    // table filter keeps the separators as typed and drops only other characters, such as the
    // blank here.
    QTest::newRow("blanks") << u"12 345,67"_s << u"12345,67"_s << u"12345,67"_s << u"12345,67"_s;
    // For both amount kinds a single point is read as the decimal comma.
    QTest::newRow("point typed for the comma") << u"100.50"_s << u"100,50"_s << u"100,50"_s << u"100.50"_s;
    // In both mixed rows the mark that comes last is treated as decimal and the other as
    // thousands, so 1.500,50 and 1,500.50 both give 1500,50.
    QTest::newRow("thousands in points, decimal comma")
        << u"1.500,50"_s << u"1500,50"_s << u"1500,50"_s << u"1.500,50"_s;
    QTest::newRow("thousands in commas, decimal point")
        << u"1,500.50"_s << u"1500,50"_s << u"1500,50"_s << u"1,500.50"_s;
    QTest::newRow("thousands only") << u"1.500.000"_s << u"1500000"_s << u"1500000"_s << u"1.500.000"_s;
    // Roubles have no thousandths: a lone mark before three digits groups them. An area or a
    // share may have them, and a rouble amount below one cannot be thousands.
    QTest::newRow("lone point before three digits") << u"2.500"_s << u"2500"_s << u"2,500"_s << u"2.500"_s;
    QTest::newRow("lone comma before three digits") << u"1,000"_s << u"1000"_s << u"1,000"_s << u"1,000"_s;
    // The whole part here is 0, so the lone comma stays decimal even for roubles.
    QTest::newRow("thousandths of a rouble") << u"0,001"_s << u"0,001"_s << u"0,001"_s << u"0,001"_s;
    // Zeros alone before the mark also count as a zero whole part, so 00.500 stays decimal.
    QTest::newRow("zeros before the mark") << u"00.500"_s << u"00,500"_s << u"00,500"_s << u"00.500"_s;
    // Four digits after a lone mark cannot be a thousands group, so the mark stays decimal.
    QTest::newRow("lone mark before four digits") << u"2.5000"_s << u"2,5000"_s << u"2,5000"_s << u"2.5000"_s;
    // Only the first decimal mark survives. Here the second comma is dropped, and in the next row
    // the point after the comma is dropped while its digit is kept, so 12,50.5 gives 12,505.
    QTest::newRow("second comma typed") << u"12,5,"_s << u"12,5"_s << u"12,5"_s << u"12,5,"_s;
    QTest::newRow("point after a comma") << u"12,50.5"_s << u"12,505"_s << u"12,505"_s << u"12,50.5"_s;
    QTest::newRow("letter") << u"12а,5"_s << u"12,5"_s << u"12,5"_s << u"12,5"_s;
    // Signs are dropped by all three filters.
    QTest::newRow("minus and plus") << u"-5+"_s << u"5"_s << u"5"_s << u"5"_s;
    // Arabic-Indic digits are not ASCII digits, so every filter drops them and all three outputs
    // are empty.
    QTest::newRow("non-ASCII digits") << u"١٢"_s << QString() << QString() << QString();
}

void TestRules::amountFilters()
{
    QFETCH(QString, typed);
    QFETCH(QString, roubles);
    QFETCH(QString, measure);
    QFETCH(QString, table);
    QCOMPARE(filterAmount(typed, AmountKind::Roubles), roubles);
    QCOMPARE(filterAmount(typed, AmountKind::Measure), measure);
    QCOMPARE(filterTableNumber(typed), table);
}

void TestRules::unsafeFieldText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("isRegion");
    QTest::addColumn<QString>("kept");
    // Square brackets are removed, and the text around them is kept.
    QTest::newRow("brackets") << u"ООО [Ромашка]"_s << false << u"ООО Ромашка"_s;
    QTest::newRow("comma kept in a field")
        << u"г. Москва, ул. Ленина"_s << false << u"г. Москва, ул. Ленина"_s;
    // The comma is removed only when the field is the region.
    QTest::newRow("comma dropped in the region") << u"Москва, ЦАО"_s << true << u"Москва ЦАО"_s;
    // Characters outside code page 1251 are removed: 李 goes, leaving both of its neighbouring
    // blanks, while € is expected to stay.
    QTest::newRow("outside code page 1251") << u"Ли 李 €"_s << false << u"Ли  €"_s;
    QTest::newRow("Ё fits") << u"Ёлкин"_s << false << u"Ёлкин"_s;
}

void TestRules::unsafeFieldText()
{
    QFETCH(QString, typed);
    QFETCH(bool, isRegion);
    QFETCH(QString, kept);
    QCOMPARE(stripUnsafeFieldText(typed, isRegion), kept);
}

void TestRules::twoWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("commaSeparates");
    QTest::addColumn<bool>("ok");
    QTest::newRow("one word") << u"Тойота"_s << false << false;
    QTest::newRow("blank") << u"Тойота Королла"_s << false << true;
    QTest::newRow("hyphen") << u"ВАЗ-2107"_s << false << true;
    QTest::newRow("slash") << u"ВАЗ/2107"_s << false << true;
    QTest::newRow("backslash") << u"ВАЗ\\2107"_s << false << true;
    // A comma counts as a separator only when commaSeparates is set, so a make typed as ВАЗ,2107
    // fails.
    QTest::newRow("comma is not enough for a make") << u"ВАЗ,2107"_s << false << false;
    QTest::newRow("comma separates the term of use") << u"бессрочное,пользование"_s << true << true;
    // An empty field passes this check.
    QTest::newRow("empty passes") << QString() << false << true;
}

void TestRules::twoWords()
{
    QFETCH(QString, text);
    QFETCH(bool, commaSeparates);
    QFETCH(bool, ok);
    QCOMPARE(hasTwoWords(text, commaSeparates), ok);
    // The message names the field in quotes and lists the separators. Passing true as the second
    // argument adds the comma to the list.
    QCOMPARE(twoWordsMessage(u"Марка ТС"_s),
        u"В поле \"Марка ТС\" обязательно должно быть два слова, разделённые пробелом, косой чертой или дефисом."_s);
    QCOMPARE(twoWordsMessage(u"Вид и сроки пользования"_s, true),
        u"В поле \"Вид и сроки пользования\" обязательно должно быть два слова, разделённые "
        "пробелом, косой чертой, дефисом или запятой."_s);
}

void TestRules::birthDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("check");
    // A mask with only blanks or underscores counts as Blank rather than Invalid.
    QTest::newRow("blank") << u"  .  .    "_s << int(BirthDateCheck::Blank);
    QTest::newRow("underscores") << u"__.__.____"_s << int(BirthDateCheck::Blank);
    QTest::newRow("31 February") << u"31.02.1980"_s << int(BirthDateCheck::Invalid);
    // Any mask character or blank left in a digit position makes the date Invalid, even when the
    // digits typed would read as a date.
    QTest::newRow("partly typed") << u"12.0_.19__"_s << int(BirthDateCheck::Invalid);
    QTest::newRow("one-digit day and month, blanks left") << u"1 .3 .1975"_s << int(BirthDateCheck::Invalid);
    QTest::newRow("blank before the digit") << u" 1.03.1975"_s << int(BirthDateCheck::Invalid);
    QTest::newRow("three digits of the year") << u"15.03.197 "_s << int(BirthDateCheck::Invalid);
    // With today fixed at 12.12.2026, the limit is exactly 100 years back: 12.12.1926 is Valid and
    // one day earlier is TooOld.
    QTest::newRow("101 years ago") << u"12.12.1925"_s << int(BirthDateCheck::TooOld);
    QTest::newRow("one day past 100 years") << u"11.12.1926"_s << int(BirthDateCheck::TooOld);
    QTest::newRow("exactly 100 years") << u"12.12.1926"_s << int(BirthDateCheck::Valid);
    // A date after today is still Valid, so these rows bound only the old end.
    QTest::newRow("next year") << u"01.01.2027"_s << int(BirthDateCheck::Valid);
}

void TestRules::birthDate()
{
    QFETCH(QString, text);
    QFETCH(int, check);
    QCOMPARE(int(checkBirthDate(text, QDate(2026, 12, 12))), check);
}

void TestRules::openingDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptedOnMove");
    QTest::addColumn<bool>("inRangeOnAdd");
    // There are two checks with different bounds. Leaving the cell refuses impossible dates and
    // dates no later than 01.01.1900. Adding the row needs a date after 01.01.1950 and before
    // today, here 12.12.2026.
    QTest::newRow("01.01.1950") << u"01.01.1950"_s << true << false;
    QTest::newRow("02.01.1950") << u"02.01.1950"_s << true << true;
    QTest::newRow("today") << u"12.12.2026"_s << true << false;
    QTest::newRow("yesterday") << u"11.12.2026"_s << true << true;
    QTest::newRow("31.12.1899") << u"31.12.1899"_s << false << false;
    QTest::newRow("01.01.1900") << u"01.01.1900"_s << false << false;
    QTest::newRow("30.02.2001") << u"30.02.2001"_s << false << false;
    // An untouched mask is accepted when the cell is left but is out of range when the row is
    // added.
    QTest::newRow("empty mask") << u"__.__.____"_s << true << false;
}

void TestRules::openingDates()
{
    QFETCH(QString, text);
    QFETCH(bool, acceptedOnMove);
    QFETCH(bool, inRangeOnAdd);
    QCOMPARE(isAcceptableOpeningDate(text), acceptedOnMove);
    QCOMPARE(isOpeningDateInRange(text, QDate(2026, 12, 12)), inRangeOnAdd);
}

void TestRules::sharesAndTotals()
{
    // A share percent must be above 0 and at most 100, and a decimal comma is allowed.
    QVERIFY(!isValidSharePercent(u"0"_s));
    QVERIFY(isValidSharePercent(u"100"_s));
    QVERIFY(isValidSharePercent(u"0,5"_s));
    QVERIFY(!isValidSharePercent(u"100,5"_s));
    QVERIFY(!isValidSharePercent(u"abc"_s));
    // The total is nominal times count, so 2,5 × 4 = 10, printed with no decimal part.
    QCOMPARE(securitiesTotal(u"2,5"_s, u"4"_s), u"10"_s);
    QCOMPARE(securitiesTotal(u"1500"_s, u"1"_s), u"1500"_s);
    // 0,1 × 3 prints as 0,3 with the decimal comma.
    QCOMPARE(securitiesTotal(u"0,1"_s, u"3"_s), u"0,3"_s);
    // An empty nominal gives a total of 0.
    QCOMPARE(securitiesTotal(QString(), u"3"_s), u"0"_s);
    // A decimal point in the nominal is read like the comma.
    QCOMPARE(securitiesTotal(u"2.5"_s, u"4"_s), u"10"_s);
    // 1.000,5 is not read as a number, so the total falls back to 0.
    QCOMPARE(securitiesTotal(u"1.000,5"_s, u"2"_s), u"0"_s);
}

void TestRules::shareText_data()
{
    QTest::addColumn<QString>("capital");
    QTest::addColumn<QString>("share");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    // A plain number is taken as a percentage and printed with a percent sign.
    QTest::newRow("percentage") << u"10000"_s << u"25"_s << u"25%"_s << QString();
    // A share written as nominal*count is turned into a percentage of capital: 10 × 100 = 1000 of
    // 4000 is 25, printed as 25,% followed by the count and the nominal.
    QTest::newRow("shares, whole percentage")
        << u"4000"_s << u"10*100"_s << u"25,%, 100 акц. по 10р."_s << QString();
    // 1000 of 3000 is printed with one decimal as 33,3%.
    QTest::newRow("shares, a third") << u"3000"_s << u"10*100"_s << u"33,3%, 100 акц. по 10р."_s << QString();
    // 2,5 × 20 = 50 of 1000000 is printed as 0,005%, so a small share keeps more decimals.
    QTest::newRow("shares, small") << u"1000000"_s << u"2,5*20"_s << u"0,005%, 20 акц. по 2,5р."_s
                                   << QString();
    // On failure the text is empty and error holds the part that could not be read. Unlike
    // securitiesTotal, the nominal here does not accept a decimal point.
    QTest::newRow("nominal not a number") << u"4000"_s << u"1.5*100"_s << QString() << u"1.5"_s;
    QTest::newRow("count not a number") << u"4000"_s << u"10*сто"_s << QString() << u"сто"_s;
    QTest::newRow("capital not a number") << u"много"_s << u"10*100"_s << QString() << u"много"_s;
    // A zero capital is reported as the error value, just like a capital that is not a number.
    QTest::newRow("capital zero") << u"0"_s << u"10*100"_s << QString() << u"0"_s;
}

void TestRules::shareText()
{
    QFETCH(QString, capital);
    QFETCH(QString, share);
    QFETCH(QString, text);
    QFETCH(QString, error);
    const ShareResult result = quillet::shareText(capital, share);
    QCOMPARE(result.text, text);
    QCOMPARE(result.error, error);
}

void TestRules::section4Total()
{
    Declaration d;
    // Participation rows add capital times percent, or nominal times count for a share written
    // with *. A capital that is not a number adds 0 to a percent row.
    d.table(TableKind::Participation).rows
        = { { { u"ООО"_s, u"адрес"_s, u"10000"_s, u"25"_s, u"учредитель"_s } }, // 2500
              { { u"ОАО"_s, u"адрес"_s, u"4000"_s, u"10*100"_s, u"покупка"_s } }, // 1000
              { { u"ЗАО"_s, u"адрес"_s, u"много"_s, u"50"_s, u"покупка"_s } } }; // 0
    // Securities rows add their fifth cell as typed, with a decimal point read as the comma. So
    // 10.5 counts as 10,5, not 2,5 × 4 = 10.
    d.table(TableKind::Securities).rows
        = { { { u"Вексель"_s, u"Банк"_s, u"2,5"_s, u"4"_s, u"10.5"_s } }, // 10,5
              { { u"Облигация"_s, u"Минфин"_s, u"1000"_s, u"1"_s, u"1000"_s } } };
    // 2500 + 1000 + 0 + 10,5 + 1000 = 4510,5, printed with two decimals. An empty declaration
    // gives 0,00.
    QCOMPARE(quillet::section4Total(d), u"4510,50"_s);
    QCOMPARE(quillet::section4Total(Declaration {}), u"0,00"_s);
}

void TestRules::uncomputableShareIsFoundBeforePrinting()
{
    Declaration d;
    d.table(TableKind::Participation).rows
        = { { { u"ООО"_s, u"адрес"_s, u"10000"_s, u"25"_s, u"учредитель"_s } },
              { { QString(), u"адрес"_s, u"много"_s, u"10*100"_s, QString() } }, // not printed: no name
              { { u"ОАО"_s, u"адрес"_s, u"много"_s, u"10*100"_s, u"покупка"_s } } };
    // The nameless second row is passed over. The third row is reported as row 3, counting from 1,
    // together with the capital text that could not be read.
    const std::optional<UncomputableShare> found = findUncomputableShare(d);
    QVERIFY(found);
    QCOMPARE(found->row, 3);
    QCOMPARE(found->value, u"много"_s);
    // Without the third row, only a computable row and the nameless one remain, so nothing is
    // found.
    d.table(TableKind::Participation).rows.removeLast();
    QVERIFY(!findUncomputableShare(d));
}

void TestRules::accountKey_data()
{
    QTest::addColumn<QString>("bik");
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("valid");
    // Correspondent accounts from the bank directory are keyed at the settlement centre, whose
    // code ends in 000: the prefix is "0" and the fifth and sixth digits.
    QTest::newRow("Sberbank at its centre") << u"044525000"_s << u"30101810400000000225"_s << true;
    QTest::newRow("Baikonur at its centre") << u"040037000"_s << u"30101810900000000469"_s << true;
    QTest::newRow("Ekaterinburg at its centre") << u"046577000"_s << u"30101810500000000674"_s << true;
    // Changing one digit, or swapping the last two, must each fail the key.
    QTest::newRow("wrong key digit") << u"044525000"_s << u"30101810500000000225"_s << false;
    QTest::newRow("digits swapped") << u"044525000"_s << u"30101810400000000252"_s << false;
    // A client account: the prefix is the last three digits of the bank's code.
    QTest::newRow("client account") << u"044525225"_s << u"40817810438000012345"_s << true;
    // The same account fails under another bank code, because the prefix is taken from the bank
    // code.
    QTest::newRow("client account, wrong bank") << u"044525187"_s << u"40817810438000012345"_s << false;
}

void TestRules::accountKey()
{
    QFETCH(QString, bik);
    QFETCH(QString, account);
    QFETCH(bool, valid);
    QCOMPARE(isAccountKeyValid(bik, account), valid);
}

QTEST_GUILESS_MAIN(TestRules)
#include "tst_rules.moc"
