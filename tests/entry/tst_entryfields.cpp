/*
 * Exercises the entry fields on a real, active window, driving them the way a user does: key
 * clicks, typed text, clipboard pastes and moves of the focus. FieldWindow puts the field under
 * test beside a plain line edit, so moving the focus there counts as leaving the field, which is
 * when checks and reformatting run. Messages the fields would show are caught in a
 * RecordingMessages and compared afterwards instead of appearing on screen. Data-driven cases pair
 * a `_data` slot that builds rows with a slot that fetches its columns. Where a refused field
 * takes the focus back after being left, the tests wait with QTRY_VERIFY or settle() rather than
 * checking at once.
 */
#include "quillet/entry/DateEdit.h"
#include "quillet/entry/LayoutEdit.h"
#include "quillet/entry/MaskEdit.h"
#include "quillet/entry/OtherIncomeFrame.h"
#include "quillet/entry/TypingFilter.h"

#include "Typing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace quillet;
using namespace quillet::entry;
using namespace Qt::StringLiterals;
using quillet::testing::typeText;

// A window with the field under test and a plain field to move the focus to.
template <typename Field> struct FieldWindow {
    // Handed to the field by reference; declared first, so it is built before the widgets and
    // destroyed after them.
    RecordingMessages messages;
    // Parent of both field and next, so destroying the window deletes them; the raw pointers need
    // no delete of their own.
    QWidget window;
    Field* field;
    QLineEdit* next;

    // For fields that report refusals through a message sink, such as LayoutEdit and DateEdit.
    FieldWindow()
        : field(new Field(messages, &window))
        , next(new QLineEdit(&window))
    {
        init();
    }
    // For widgets built with only a parent, as MaskEdit and OtherIncomeFrame are here; the flag's
    // value is never read, only the overload is chosen by it.
    explicit FieldWindow(bool /*plain*/)
        : field(new Field(&window))
        , next(new QLineEdit(&window))
    {
        init();
    }

    // Focus changes are only delivered in an active window, so the window is shown and waited for
    // before the field gets the focus.
    void init()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(next);
        window.show();
        // A failed wait returns from init only, but the failure is still recorded against the
        // running test.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::TabFocusReason);
    }

    // The user leaves the field for the next one, as with Tab.
    void leave() { next->setFocus(Qt::TabFocusReason); }
    // The Base role is the one the fields recolour to show whether they are empty or filled.
    QColor background() const { return field->palette().color(QPalette::Base); }
};

// QtTest runs each private slot as a test; a slot with a matching `_data` slot runs once per row
// that slot adds.
class TestEntryFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void colourFollowsText();
    void numbersOnly_data();
    void numbersOnly();
    void firstUpperCase_data();
    void firstUpperCase();
    void exitRunsOwnerHandlerFirst();
    void otherWindowIsNotAnExit();
    void dateEdit_data();
    void dateEdit();
    void refusedDate();
    void emptyDateIsLeftAlone();
    void twoRefusedFieldsDoNotTradeTheFocus();
    void unsafeCharactersNeverGetIn_data();
    void unsafeCharactersNeverGetIn();
    void pastedTextIsFiltered();
    void insertionRule_data();
    void insertionRule();
    void programTextIsShownAsGiven();
    void maskEdit();
    void otherIncomeRow();
};

// The background must follow every change of the text, by key or by setText, and a changed colour
// must show at once, not only after the next edit.
void TestEntryFields::colourFollowsText()
{
    FieldWindow<LayoutEdit> w;
    // Captured before any change, so later checks compare against the default filled colour.
    const QColor filled = w.field->filledColor();
    QCOMPARE(w.background(), LayoutEdit::kLightPink); // the default while empty
    w.field->setEmptyColor(LayoutEdit::kLightYellow);
    QCOMPARE(w.background(), QColor(255, 255, 128));

    // One key is enough to switch to the filled colour, and Backspace back to the empty one: the
    // colour tracks each edit, not only leaving the field.
    QTest::keyClick(w.field, Qt::Key_A);
    QCOMPARE(w.background(), filled);
    QTest::keyClick(w.field, Qt::Key_Backspace);
    QCOMPARE(w.background(), QColor(255, 255, 128));

    // Text set by the program changes the colour just as typing does.
    w.field->setText(QStringLiteral("loaded"));
    QCOMPARE(w.background(), filled);
    w.field->setFilledColor(Qt::green);
    QCOMPARE(w.background(), QColor(Qt::green));
}

// Rows give the text, the warning expected on leaving (empty when none) and what number() returns.
// Zero and negatives are refused even though they parse, "1а" with a Cyrillic letter is refused
// and reads as 0, and an empty field passes without a message.
void TestEntryFields::numbersOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<int>("number");
    QTest::newRow("positive") << "12"
                              << "" << 12;
    QTest::newRow("zero") << "0"
                          << "Неверное число: 0. Введите целое число больше нуля." << 0;
    QTest::newRow("negative") << "-5"
                              << "Неверное число: -5. Введите целое число больше нуля." << -5;
    QTest::newRow("not a number") << "1а"
                                  << "Неверное число: 1а. Введите целое число больше нуля." << 0;
    QTest::newRow("empty") << ""
                           << "" << 0;
}

// The text is set by the program and then the field is left, so the number check runs on exit.
void TestEntryFields::numbersOnly()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(int, number);
    FieldWindow<LayoutEdit> w;
    w.field->setNumbersOnly(true);
    w.field->setText(text);
    // Leaving triggers the check; the text is never changed by it, refused or not.
    w.leave();

    QCOMPARE(w.field->number(), number);
    QCOMPARE(w.field->text(), text);
    if (message.isEmpty()) {
        QVERIFY(w.messages.shown.isEmpty());
        // Lets queued events run, so a late grab of the focus back by the field would show up
        // here.
        quillet::testing::settle();
        QVERIFY(w.next->hasFocus());
        return;
    }
    // A refused number gives exactly one Warning with an Ok button under the error caption.
    QCOMPARE(w.messages.shown.size(), 1);
    QCOMPARE(
        w.messages.shown[0], (Message { message, kErrorCaption, MessageIcon::Warning, MessageButtons::Ok }));
    // The field takes the focus back after the leave, not during it, hence the retrying check.
    QTRY_VERIFY(w.field->hasFocus());
    // The whole refused text is selected, so the user can type over it at once.
    QCOMPARE(w.field->selectedText(), text);
}

// With the option on, the first letter becomes upper case and the rest lower, for Cyrillic and
// Latin alike; off, the text stays as typed.
void TestEntryFields::firstUpperCase_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::newRow("on") << true << "иВАНОВ"
                        << "Иванов";
    QTest::newRow("on, Latin") << true << "sMITH"
                               << "Smith";
    QTest::newRow("off") << false << "иВАНОВ"
                         << "иВАНОВ";
}

// The field starts with the option on, so the "off" row checks that turning it off takes effect.
void TestEntryFields::firstUpperCase()
{
    QFETCH(bool, on);
    QFETCH(QString, typed);
    QFETCH(QString, left);
    FieldWindow<LayoutEdit> w;
    QVERIFY(w.field->capitalizesFirstLetter()); // the default
    w.field->setCapitalizesFirstLetter(on);
    typeText(w.field, typed);
    // Nothing changes while typing; the case is fixed only when the field is left.
    QCOMPARE(w.field->text(), typed);
    w.leave();
    QCOMPARE(w.field->text(), left);
}

void TestEntryFields::exitRunsOwnerHandlerFirst()
{
    // The owner's handler sees the text as the user left it, before the field's own processing.
    FieldWindow<LayoutEdit> w;
    QString seen;
    // The handler copies the text at the moment exiting is emitted; the field is the connection's
    // context, so the connection ends with it.
    QObject::connect(w.field, &LayoutEdit::exiting, w.field, [&] { seen = w.field->text(); });
    typeText(w.field, QStringLiteral("пЕТР"));
    w.leave();
    QCOMPARE(seen, QStringLiteral("пЕТР"));
    QCOMPARE(w.field->text(), QStringLiteral("Петр"));
}

void TestEntryFields::otherWindowIsNotAnExit()
{
    // A message box or another program taking over is not leaving the field: its checks would
    // otherwise run again every time a message appears.
    FieldWindow<DateEdit> w;
    QSignalSpy exits(w.field, &LayoutEdit::exiting);
    // A date that would be refused if checked, so any check that ran would leave a message.
    w.field->setText(QStringLiteral("99.99.9999"));
    for (Qt::FocusReason reason : { Qt::ActiveWindowFocusReason, Qt::PopupFocusReason }) {
        // Focus-out events are sent straight to the field with the reasons a message box or
        // another window cause; the window's real focus does not move.
        QFocusEvent out(QEvent::FocusOut, reason);
        QCoreApplication::sendEvent(w.field, &out);
    }
    // No exiting signal, no message, and the text is not reformatted.
    QCOMPARE(exits.count(), 0);
    QVERIFY(w.messages.shown.isEmpty());
    QCOMPARE(w.field->text(), QStringLiteral("99.99.9999"));
}

// Two-digit years: 09 becomes 2009 and 30 becomes 2030, but 31 becomes 1931. Slashes, commas and
// one-digit day and month are accepted as well as the plain digit forms.
void TestEntryFields::dateEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    QTest::newRow("ddmmyy, this century") << "150309" << QDate(2009, 3, 15);
    QTest::newRow("ddmmyy, 30 is 2030") << "150330" << QDate(2030, 3, 15);
    QTest::newRow("ddmmyy, 31 is 1931") << "150331" << QDate(1931, 3, 15);
    QTest::newRow("ddmmyyyy") << "15031999" << QDate(1999, 3, 15);
    QTest::newRow("slashes") << "15/03/1999" << QDate(1999, 3, 15);
    QTest::newRow("commas") << "15,03,1999" << QDate(1999, 3, 15);
    QTest::newRow("dd/mm/yyyy") << "05/03/2009" << QDate(2009, 3, 5);
    QTest::newRow("one-digit day and month") << "5.3.2009" << QDate(2009, 3, 5);
    QTest::newRow("already right") << "01.01.2010" << QDate(2010, 1, 1);
}

// Typed key by key, then left; e.g. "150309" must give 15 March 2009 and be rewritten as
// "15.03.2009".
void TestEntryFields::dateEdit()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    FieldWindow<DateEdit> w;
    typeText(w.field, typed);
    w.leave();
    // On failure, every recorded message text is printed, joined by '|'.
    QVERIFY2(w.messages.shown.isEmpty(), qPrintable(w.messages.texts().join(u'|')));
    QCOMPARE(w.field->date(), date);
    QCOMPARE(w.field->text(), date.toString(QStringLiteral("dd.MM.yyyy")));
}

// 31 February does not exist, so the text is refused on leaving.
void TestEntryFields::refusedDate()
{
    FieldWindow<DateEdit> w;
    // A valid date is set first, then the text cleared, so the test can see that a refused text
    // keeps that earlier date rather than resetting it.
    w.field->setDate(QDate(2010, 4, 30));
    w.field->clear();
    typeText(w.field, QStringLiteral("31.02.2009"));
    w.leave();

    QCOMPARE(w.messages.shown.size(), 1);
    const Message& m = w.messages.shown.first();
    QCOMPARE(m.text,
        QStringLiteral("Неверная дата: 31.02.2009\r\nВводите дату в следующих форматах: "
                       "дд.мм.гггг, дд.мм.гг, ддммгггг, ддммгг, дд/мм/гг, дд/мм/гггг"));
    QCOMPARE(m.caption, kErrorCaption);
    QCOMPARE(m.icon, MessageIcon::Warning);
    // The refused text stays as typed, for the user to correct.
    QCOMPARE(w.field->text(), QStringLiteral("31.02.2009"));
    QCOMPARE(w.field->date(), QDate(2010, 4, 30));
    QTRY_VERIFY(w.field->hasFocus());

    // Leaving again repeats the check; a corrected text passes.
    w.leave();
    // Each leave runs the check again: a second exit gives a second message.
    QCOMPARE(w.messages.shown.size(), 2);
    QTRY_VERIFY(w.field->hasFocus());
    // "28022009" is the ddmmyyyy form; it passes without a new message and replaces the kept date.
    w.field->setText(QStringLiteral("28022009"));
    w.leave();
    QCOMPARE(w.messages.shown.size(), 2);
    QCOMPARE(w.field->date(), QDate(2009, 2, 28));
}

// Leaving an emptied date field gives no message and keeps the date it had; setting an invalid
// date shows an empty text.
void TestEntryFields::emptyDateIsLeftAlone()
{
    FieldWindow<DateEdit> w;
    w.field->setDate(QDate(2009, 3, 15));
    w.field->clear();
    w.leave();
    QVERIFY(w.messages.shown.isEmpty());
    QCOMPARE(w.field->date(), QDate(2009, 3, 15));
    QVERIFY(w.field->text().isEmpty());
    w.field->setDate({});
    QVERIFY(w.field->text().isEmpty());
}

void TestEntryFields::twoRefusedFieldsDoNotTradeTheFocus()
{
    // Leaving one wrong date for another wrong date: one message, and the focus goes back to the
    // field that was left, not to and fro between the two.
    RecordingMessages messages;
    QWidget window;
    auto* first = new DateEdit(messages, &window);
    auto* second = new DateEdit(messages, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    // The second field holds a bad date before anything happens, so a check of it on losing the
    // focus would add a second message.
    second->setText(QStringLiteral("32.13.2009"));
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus(Qt::TabFocusReason);
    first->setText(QStringLiteral("31.02.2009"));
    // Moving to second leaves first, whose check refuses and pulls the focus back; that takes the
    // focus from second, which must not then run its own check.
    second->setFocus(Qt::TabFocusReason);

    QTRY_VERIFY(first->hasFocus());
    quillet::testing::settle();
    QVERIFY(first->hasFocus());
    // Exactly one message, and it is about the first field's text.
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY(messages.texts().first().startsWith(QStringLiteral("Неверная дата: 31.02.2009")));
}

// Brackets are dropped and a comma kept; characters outside code page 1251 are dropped, while ё
// and № are inside it and kept.
void TestEntryFields::unsafeCharactersNeverGetIn_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("brackets") << "ул. [Новая] 1"
                              << "ул. Новая 1";
    QTest::newRow("comma stays") << "д. 1, кв. 2"
                                 << "д. 1, кв. 2";
    QTest::newRow("outside code page 1251") << "Ли Бо 李白"
                                            << "Ли Бо ";
    QTest::newRow("ё and № are in the code page") << "Щёлково № 3"
                                                  << "Щёлково № 3";
}

// Filtering happens as each key arrives: the text is compared without leaving the field.
void TestEntryFields::unsafeCharactersNeverGetIn()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    FieldWindow<LayoutEdit> w;
    // Turned off so that the first letter is not raised, and the kept text can be compared as
    // typed minus the dropped characters.
    w.field->setCapitalizesFirstLetter(false);
    typeText(w.field, typed);
    QCOMPARE(w.field->text(), kept);
}

// With the caret between "А" and "Б", pasting "[x]" must insert only "x".
void TestEntryFields::pastedTextIsFiltered()
{
    FieldWindow<LayoutEdit> w;
    typeText(w.field, QStringLiteral("АБ"));
    w.field->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("[x]"));
    w.field->paste();
    // Three characters were pasted and one kept, so the caret ends at 1 + 1 = 2, not at 1 + 3.
    QCOMPARE(w.field->text(), QStringLiteral("АxБ"));
    // The caret stays after what was pasted.
    QCOMPARE(w.field->cursorPosition(), 2);
}

// "Анна" with "нн" selected. "лён" is replaced by the rule's result and arrives as "лен", giving
// "Алена" with the caret at 1 + 3 = 4; "л1" is refused, the text stays and the caret sits at the
// selection start; pasting "нн" again gives the same text with the caret at 3.
void TestEntryFields::insertionRule_data()
{
    QTest::addColumn<QString>("pasted"); // over "нн" selected in "Анна"
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("refused");
    QTest::newRow("taken as given back, caret after it") << "лён"
                                                         << "Алена" << 4 << false;
    QTest::newRow("refused: the field as it was") << "л1"
                                                  << "Анна" << 1 << true;
    QTest::newRow("the same letters again") << "нн"
                                            << "Анна" << 3 << false;
}

// The field's insertion rule decides what replaces the selection on a paste and reports refusals
// through the same message sink.
void TestEntryFields::insertionRule()
{
    QFETCH(QString, pasted);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(bool, refused);
    FieldWindow<LayoutEdit> w;
    // The rule hands each inserted piece to nameFieldInsertion together with a field caption.
    setInsertionRule(
        w.field, [](const QString& piece) { return nameFieldInsertion(piece, QStringLiteral("Имя")); },
        w.messages);
    w.field->setText(QStringLiteral("Анна"));
    // Selects two characters from position 1, the "нн" of "Анна".
    w.field->setSelection(1, 2);
    QGuiApplication::clipboard()->setText(pasted);
    w.field->paste();
    QCOMPARE(w.field->text(), text);
    QCOMPARE(w.field->cursorPosition(), caret);
    QCOMPARE(w.messages.shown.size(), refused ? 1 : 0);
}

// Compare otherIncomeRow, where "12 345.6р" typed into the same field ends as "12345,6".
void TestEntryFields::programTextIsShownAsGiven()
{
    // A loaded value is shown as it stands; only typing is filtered.
    FieldWindow<OtherIncomeFrame> row(true);
    // Field 2 is the amount; the point and the text stay exactly as given.
    row.field->setField(2, QStringLiteral("12.5"));
    QCOMPARE(row.field->field(2), QStringLiteral("12.5"));
}

// The empty mask is ten places, "dd.MM.yyyy" with the digits blank.
void TestEntryFields::maskEdit()
{
    FieldWindow<MaskEdit> w(true);
    QSignalSpy exits(w.field, &MaskEdit::exited);
    QCOMPARE(w.field->maskedText(), QStringLiteral("  .  .    "));

    // Clicked anywhere, an untouched field takes the date from its first digit.
    QTest::mouseClick(w.field, Qt::LeftButton, {}, w.field->rect().center() + QPoint(20, 0));
    QCOMPARE(w.field->cursorPosition(), 0);
    typeText(w.field, QStringLiteral("120"));
    // After "12" the caret skips the fixed point, so "0" becomes the first digit of the month.
    QCOMPARE(w.field->maskedText(), QStringLiteral("12.0 .    "));
    // The letter is refused, "3" completes the month as "03" and "1980" fills the year.
    typeText(w.field, QStringLiteral("a31980"));
    QCOMPARE(w.field->maskedText(), QStringLiteral("12.03.1980"));
    w.leave();
    // exited is emitted once for the one leave.
    QCOMPARE(exits.count(), 1);

    // Complete, partly blank and wholly blank texts set by the program are shown back unchanged.
    w.field->setMaskedText(QStringLiteral("01.02.1970"));
    QCOMPARE(w.field->maskedText(), QStringLiteral("01.02.1970"));
    w.field->setMaskedText(QStringLiteral(" 1.02.19  "));
    QCOMPARE(w.field->maskedText(), QStringLiteral(" 1.02.19  "));
    w.field->setMaskedText(QStringLiteral("  .  .    "));
    QCOMPARE(w.field->maskedText(), QStringLiteral("  .  .    "));
}

// Checks both labels of a row and that typed kind and amount are filtered into the values the row
// reports.
void TestEntryFields::otherIncomeRow()
{
    FieldWindow<OtherIncomeFrame> row(true);
    OtherIncomeFrame* frame = row.field;
    // Only the kind label follows setLabels here; the unit label stays "(руб.)".
    frame->setLabels(QStringLiteral("Вид дохода"), QStringLiteral("Величина дохода"));
    QCOMPARE(frame->findChild<QLabel*>(QStringLiteral("kindLabel"))->text(), QStringLiteral("Вид дохода"));
    QCOMPARE(frame->findChild<QLabel*>(QStringLiteral("unitLabel"))->text(), QStringLiteral("(руб.)"));

    auto* kind = frame->findChild<QLineEdit*>(QStringLiteral("kindField"));
    auto* amount = frame->findChild<QLineEdit*>(QStringLiteral("amountField"));
    typeText(kind, QStringLiteral("Пенсия [вдовья]"));
    // Blanks and the letter are dropped and the point becomes a comma: "12 345.6р" gives
    // "12345,6".
    typeText(amount, QStringLiteral("12 345.6р"));
    QCOMPARE(frame->field(1), QStringLiteral("Пенсия вдовья"));
    QCOMPARE(frame->field(2), QStringLiteral("12345,6"));
    QVERIFY(frame->field(3).isEmpty());
}

// QTEST_MAIN provides main() with an application object; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestEntryFields)
#include "tst_entryfields.moc"
