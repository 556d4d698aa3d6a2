/*
 * Exercises the title page of the declaration entry form on its own, through a fixture that builds
 * a TitlePageWidget with a message sink and a source of today's date and then looks up its
 * controls by name. Each test drives the widgets as a user would, with typed keys, pasted
 * clipboard text, focus changes, mouse clicks and arrow keys. It then checks what the control
 * shows, what the page reports in its declaration's title and which messages reached the sink.
 * Data-driven tests pair a _data slot that fills rows with a slot that fetches them, and
 * accessibility checks go through the QAccessible interfaces of the same controls.
 */
#include "quillet/Messages.h"
#include "quillet/entry/MaskEdit.h"
#include "quillet/entry/TitlePageWidget.h"

#include "PageFixture.h"
#include "SampleDeclarations.h"
#include "Typing.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QTest>

using namespace quillet;
using namespace Qt::StringLiterals;
using entry::MaskEdit;
using quillet::testing::background;
using quillet::testing::kYellow;
using quillet::testing::namedDeclaration;
using quillet::testing::typeText;

// The title page on its own: names typed and pasted, birth dates checked when left, the
// relative's panel and the recipient shown as the statement needs them, the fields the statement
// needs marked, and every control named for screen readers.
class TestTitlePage : public quillet::testing::PageTest {
    Q_OBJECT

protected:
    // The fixture calls this to get the page under test; the sink collects every message the page
    // raises so tests can compare them, and the date source decides which birth dates count as too
    // old.
    entry::DeclarationPage* makePage(MessageSink& messages, std::function<QDate()> today) override
    {
        return new entry::TitlePageWidget(messages, std::move(today));
    }

private Q_SLOTS:
    // Qt Test runs each private slot as one test function; a slot whose name ends in _data runs
    // first to supply rows for the slot of the same name, which then runs once per row.
    void nameKeys_data();
    void nameKeys();
    void nameExit_data();
    void nameExit();
    void pastedNames_data();
    void pastedNames();
    void birthDate_data();
    void birthDate();
    void birthDateColours();
    void relativeSwitch();
    void positionSwitch();
    void requiredFields();
    void unsafeCharacters_data();
    void unsafeCharacters();
    void controlsNamedForScreenReaders_data();
    void controlsNamedForScreenReaders();
    void radioGroupsOnTheKeyboard_data();
    void radioGroupsOnTheKeyboard();
    void relativeFieldsAreToldWhenTheyAppear();
};

// Rows give the field, its text before typing, the keys typed and the text expected after. Latin
// keys stand for the Cyrillic letter on the same key of the Russian layout, so "bdfyjd" becomes
// "Иванов" with its first letter raised. After a hyphen the next letter is raised again, whether
// it is typed as Latin "o" or Cyrillic "щ". Blanks and digits are dropped, and ё is stored as е.
void TestTitlePage::nameKeys_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("Latin keys") << "surnameField"
                                << ""
                                << "bdfyjd"
                                << "Иванов";
    QTest::newRow("hyphen, Latin key") << "surnameField"
                                       << "Салтыков"
                                       << "-o"
                                       << "Салтыков-Щ";
    QTest::newRow("hyphen, Cyrillic key") << "surnameField"
                                          << "Салтыков"
                                          << "-щ"
                                          << "Салтыков-Щ";
    QTest::newRow("blank and digit swallowed") << "firstNameField"
                                               << ""
                                               << "Ив 1ан"
                                               << "Иван";
    QTest::newRow("upper-case Latin key") << "relativePatronymicField"
                                          << ""
                                          << "B"
                                          << "И";
    QTest::newRow("the bracket key is х") << "relativeFirstNameField"
                                          << ""
                                          << "["
                                          << "Х";
    QTest::newRow("ё typed as е") << "surnameField"
                                  << ""
                                  << "Королёв"
                                  << "Королев";
    QTest::newRow("Ё typed as Е") << "patronymicField"
                                  << ""
                                  << "ёлкин"
                                  << "Елкин";
}

void TestTitlePage::nameKeys()
{
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QLineEdit* edit = f->edit(field);
    edit->setText(before);
    // Puts the cursor after the starting text without selecting it, so the typed keys follow that
    // text; the hyphen rows need this to test the letter after the hyphen.
    edit->end(false);
    typeText(edit, typed);
    QCOMPARE(edit->text(), after);
}

// Leaving a first-name field raises only its first letter: "мАРИЯ" becomes "МАРИЯ" with the other
// letters kept as typed, and a name that already starts upper case is left alone.
void TestTitlePage::nameExit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("left");
    QTest::newRow("first letter raised") << "мария"
                                         << "Мария";
    QTest::newRow("only the first letter") << "мАРИЯ"
                                           << "МАРИЯ";
    QTest::newRow("already upper case") << "Мария"
                                        << "Мария";
}

void TestTitlePage::nameExit()
{
    QFETCH(QString, text);
    QFETCH(QString, left);
    // The same rows are checked on both the person's and the relative's first name; focus moves to
    // the work place field so the edit loses focus as a Tab away would make it.
    for (const QString& name : { u"firstNameField"_s, u"relativeFirstNameField"_s }) {
        QLineEdit* edit = f->edit(name);
        edit->setFocus(Qt::TabFocusReason);
        edit->setText(text);
        f->leaveFor(f->edit(u"workPlaceField"_s));
        QCOMPARE(edit->text(), left);
    }
}

// A paste is either taken whole, or refused whole with one error message that names the field and
// quotes the text. A taken paste has its surrounding blanks and line end stripped and ё turned to
// е. On refusal the field keeps what it had, as the "Ив" row shows.
void TestTitlePage::pastedNames_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message"); // empty: taken without a word
    QTest::newRow("ё as е") << "surnameField"
                            << ""
                            << "Королёв"
                            << "Королев"
                            << "";
    QTest::newRow("double-barrelled") << "relativeSurnameField"
                                      << ""
                                      << "Римский-Корсаков"
                                      << "Римский-Корсаков"
                                      << "";
    QTest::newRow("blanks and line end around") << "firstNameField"
                                                << ""
                                                << " Николай\n"
                                                << "Николай"
                                                << "";
    QTest::newRow("after what is there, case kept") << "patronymicField"
                                                    << "Петр"
                                                    << "ович"
                                                    << "Петрович"
                                                    << "";
    QTest::newRow("two words") << "surnameField"
                               << ""
                               << "Римский-Корсаков Николай"
                               << ""
                               << "В поле «Фамилия» пишется одно слово, без пробелов, а вставляемый "
                                  "текст «Римский-Корсаков Николай» состоит из нескольких слов. "
                                  "Текст не вставлен.";
    QTest::newRow("Latin letters and a digit") << "relativeFirstNameField"
                                               << "Ив"
                                               << "an1a"
                                               << "Ив"
                                               << "В поле «Имя» пишутся только русские буквы и "
                                                  "дефис, а во вставляемом тексте «an1a» есть «a», "
                                                  "«n», «1». Текст не вставлен.";
    QTest::newRow("a bracket") << "relativePatronymicField"
                               << ""
                               << "Ильич]"
                               << ""
                               << "В поле «Отчество» пишутся только русские буквы и дефис, а во "
                                  "вставляемом тексте «Ильич]» есть «]». Текст не вставлен.";
}

void TestTitlePage::pastedNames()
{
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    // Switches the page to a statement about a relative first, so the relative's name fields are
    // shown and take part.
    f->find<QRadioButton>(u"aboutRelativeButton"_s)->click();
    QLineEdit* edit = f->edit(field);
    edit->setFocus(Qt::TabFocusReason);
    edit->setText(before);
    // setText left the cursor at the end, so the paste lands after the starting text; "Петр" plus
    // "ович" gives "Петрович", and the pasted "о" is not raised.
    QGuiApplication::clipboard()->setText(pasted);
    edit->paste();

    QCOMPARE(edit->text(), stored);
    // The cursor must end after the stored text, both when the paste was taken and when it was
    // refused.
    QCOMPARE(edit->cursorPosition(), int(stored.size()));
    const TitlePage title = f->declaration().title;
    // Maps each field name to the matching member of the title, so one table of rows can check all
    // six name fields against what the page reports.
    const QMap<QString, QString> names { { u"surnameField"_s, title.surname },
        { u"firstNameField"_s, title.firstName }, { u"patronymicField"_s, title.patronymic },
        { u"relativeSurnameField"_s, title.relativeSurname },
        { u"relativeFirstNameField"_s, title.relativeFirstName },
        { u"relativePatronymicField"_s, title.relativePatronymic } };
    QCOMPARE(names.value(field), stored);
    // An empty message column means the sink must have received nothing at all. Otherwise exactly
    // one error is expected, with the standard caption, the error icon and a single OK button.
    if (message.isEmpty())
        QVERIFY(f->messages.shown.isEmpty());
    else
        QCOMPARE(f->messages.shown,
            QList<Message> { (Message { message, kErrorCaption, MessageIcon::Error, MessageButtons::Ok }) });
}

// Each row runs for both birth date fields. Typed digits fill the day, month and year sections of
// the mask in turn, so "31021980" shows as "31.02.1980". The too-old rows depend on the page's
// today: 30.04.1910 is accepted as exactly 100 years back, while 29.04.1910, one day earlier, is
// refused, so the limit is inclusive. A date in the year after is not refused by this rule.
void TestTitlePage::birthDate_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed"); // from the start of the field
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message"); // empty: accepted
    const QString invalid = u"Ошибка в дате рождения!!!"_s;
    const QString tooOld
        = u"Дата рождения не может быть меньше текущей даты за вычетом 100 лет, измените ее."_s;
    for (const char* field : { "birthDateField", "relativeBirthDateField" }) {
        const QString name = QString::fromLatin1(field);
        QTest::addRow("%s: no such day", field) << name << "31021980"
                                                << "31.02.1980" << invalid;
        // "120" fills the day and the first digit of the month; the rest of the mask stays blank
        // and the date is refused as invalid.
        QTest::addRow("%s: typed in part", field) << name << "120"
                                                  << "12.0 .    " << invalid;
        // The points jump over the blanks of the day and the month, which stay blank.
        QTest::addRow("%s: one-digit day and month", field) << name << "1.3.1975"
                                                            << "1 .3 .1975" << invalid;
        // Three year digits leave the last position blank, which is refused like any incomplete
        // date.
        QTest::addRow("%s: three digits of the year", field) << name << "1503197"
                                                             << "15.03.197 " << invalid;
        QTest::addRow("%s: 101 years ago", field) << name << "30041909"
                                                  << "30.04.1909" << tooOld;
        QTest::addRow("%s: a day over 100 years", field) << name << "29041910"
                                                         << "29.04.1910" << tooOld;
        QTest::addRow("%s: exactly 100 years", field) << name << "30041910"
                                                      << "30.04.1910"
                                                      << "";
        QTest::addRow("%s: next year", field) << name << "30042011"
                                              << "30.04.2011"
                                              << "";
    }
}

void TestTitlePage::birthDate()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    f->find<QRadioButton>(u"aboutRelativeButton"_s)->click();
    auto* edit = f->find<MaskEdit>(field);
    edit->setFocus(Qt::TabFocusReason);
    // The cursor is put at the first position so the typed digits fill the day first, as the rows'
    // typed column assumes.
    edit->setCursorPosition(0);
    typeText(edit, typed);
    // The date is checked when the field is left, so focus is moved away before anything is
    // compared.
    f->leaveFor(f->edit(u"workPlaceField"_s));

    // The field keeps what was typed, accepted or to be corrected in place.
    const TitlePage title = f->declaration().title;
    // Even a refused date stays in the declaration as typed, which is what lets the user correct
    // it in place.
    QCOMPARE(field == u"birthDateField"_s ? title.birthDate : title.relativeBirthDate, stored);
    if (message.isEmpty()) {
        QVERIFY(f->messages.shown.isEmpty());
        return;
    }
    QCOMPARE(f->messages.shown,
        QList<Message> { (Message { message, kErrorCaption, MessageIcon::Error, MessageButtons::Ok }) });
    // After a refusal, focus is sent back to the date field; QTRY_VERIFY polls because the focus
    // may return only once pending events are processed.
    QTRY_VERIFY(edit->hasFocus());
}

// An empty birth date is marked yellow until a date has been entered, and tabbing through it
// without typing keeps the mark.
void TestTitlePage::birthDateColours()
{
    auto* birthDate = f->find<MaskEdit>(u"birthDateField"_s);
    QLineEdit* workPlace = f->edit(u"workPlaceField"_s);
    QCOMPARE(birthDate->background(), kYellow);
    birthDate->setFocus(Qt::TabFocusReason);
    f->leaveFor(workPlace);
    QCOMPARE(birthDate->background(), kYellow);

    birthDate->setFocus(Qt::TabFocusReason);
    birthDate->setCursorPosition(0);
    typeText(birthDate, u"01021970"_s);
    // Once a valid date has been entered, the field turns white and stays white even when cleared
    // again. The mark only flags a date that was never filled.
    f->leaveFor(workPlace);
    QCOMPARE(birthDate->background(), QColor(Qt::white));
    birthDate->setFocus(Qt::TabFocusReason);
    birthDate->clear();
    f->leaveFor(workPlace);
    QCOMPARE(birthDate->background(), QColor(Qt::white));

    // The relative's birth date is not marked even while empty.
    QCOMPARE(f->find<MaskEdit>(u"relativeBirthDateField"_s)->background(), QColor(Qt::white));

    // A loaded birth date is entered as well.
    QVERIFY(f->open());
    Declaration d = namedDeclaration();
    d.title.birthDate = u"01.02.1970"_s;
    f->setDeclaration(d);
    QCOMPARE(f->find<MaskEdit>(u"birthDateField"_s)->background(), QColor(Qt::white));
}

// Switching back to a statement about oneself hides the relative's panel and clears the flag in
// the title, but the relative's typed surname is kept in the declaration.
void TestTitlePage::relativeSwitch()
{
    auto* panel = f->find<QWidget>(u"relativePanel"_s);
    QTest::mouseClick(f->find<QRadioButton>(u"aboutRelativeButton"_s), Qt::LeftButton);
    QVERIFY(panel->isVisible());
    QVERIFY(f->declaration().title.aboutRelative);
    typeText(f->edit(u"relativeSurnameField"_s), u"Иванова"_s);

    QTest::mouseClick(f->find<QRadioButton>(u"aboutSelfButton"_s), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    const TitlePage title = f->declaration().title;
    QVERIFY(!title.aboutRelative);
    QCOMPARE(title.relativeSurname, u"Иванова"_s);
}

// The recipient field is hidden for a government member and shown for a state position or a civil
// servant. The steps go back and forth to show that the switch works in both directions.
void TestTitlePage::positionSwitch()
{
    QLineEdit* recipient = f->edit(u"recipientField"_s);
    recipient->setText(u"Отдел кадров"_s);
    struct Step {
        const char* button;
        bool recipientShown;
        PositionType type;
    };
    for (const Step& step : { Step { "governmentMemberButton", false, PositionType::GovernmentMember },
             Step { "statePositionButton", true, PositionType::StatePosition },
             Step { "governmentMemberButton", false, PositionType::GovernmentMember },
             Step { "civilServantButton", true, PositionType::CivilServant } }) {
        QTest::mouseClick(f->find<QRadioButton>(QString::fromLatin1(step.button)), Qt::LeftButton);
        QCOMPARE(recipient->isVisible(), step.recipientShown);
        QCOMPARE(f->declaration().title.positionType, step.type);
    }
    // Hiding the recipient field does not clear it: the text set before the switches is still
    // there.
    QCOMPARE(recipient->text(), u"Отдел кадров"_s);
    // The loop keeps the visibility of the last label reading "Справка в", so the check is that
    // this caption shows again along with its field once a civil servant is chosen.
    bool labelShown = false;
    for (QLabel* label : f->window()->findChildren<QLabel*>())
        if (label->text() == u"Справка в"_s)
            labelShown = label->isVisible();
    QVERIFY(labelShown);
}

// Required fields are yellow while empty; any text, even "1", removes the mark, and clearing the
// field brings it back.
void TestTitlePage::requiredFields()
{
    for (const char* name :
        { "surnameField", "firstNameField", "patronymicField", "addressField", "recipientField" }) {
        QLineEdit* edit = f->edit(QString::fromLatin1(name));
        QVERIFY2(background(edit) == kYellow, name);
        edit->setText(u"1"_s);
        QVERIFY2(background(edit) != kYellow, name);
        edit->clear();
        QVERIFY2(background(edit) == kYellow, name);
    }
    // The relative's name fields and the work place are not marked, though they start empty here.
    for (const char* name :
        { "relativeSurnameField", "relativeFirstNameField", "relativePatronymicField", "workPlaceField" })
        QVERIFY2(background(f->edit(QString::fromLatin1(name))) != kYellow, name);
}

void TestTitlePage::unsafeCharacters_data()
{
    // "[" and "]" would end a field of the record text, a comma in the region would move the rest
    // of it into the address, and characters outside code page 1251 cannot be saved.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Each row types text holding characters the record text cannot take and expects only those
    // characters to be dropped. Everything else is kept, such as the blank before the dropped
    // smiley.
    QTest::newRow("work place") << "workPlaceField"
                                << "ООО [Ромашка]"
                                << "ООО Ромашка";
    QTest::newRow("address keeps commas") << "addressField"
                                          << "ул. Ленина, д. [1]"
                                          << "ул. Ленина, д. 1";
    QTest::newRow("recipient") << "recipientField"
                               << "Отдел] кадров"
                               << "Отдел кадров";
    QTest::newRow("relative's work place") << "relativeWorkPlaceField"
                                           << "школа №5 ☺"
                                           << "школа №5 ";
    QTest::newRow("region: no comma") << "regionList"
                                      << "Край, [Новый]"
                                      << "Край Новый";
    QTest::newRow("relation") << "relationList"
                              << "супруг[а]"
                              << "супруга";
}

void TestTitlePage::unsafeCharacters()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    // Names ending in "List" are combo boxes, whose typed text lives in their line edit; the rest
    // are plain fields.
    QLineEdit* edit = field.endsWith(u"List"_s) ? f->find<QComboBox>(field)->lineEdit() : f->edit(field);
    edit->clear();
    typeText(edit, typed);
    QCOMPARE(edit->text(), kept);
}

void TestTitlePage::controlsNamedForScreenReaders_data()
{
    QTest::addColumn<QString>("control"); // ".text" is a list's text part
    QTest::addColumn<QString>("name");
    // Rows pair each control with the accessible name a screen reader must give it; the editable
    // part of a list must carry the same name as the list.
    QTest::newRow("place of work") << u"workPlaceField"_s
                                   << u"Основное место работы или службы, занимаемая должность"_s;
    QTest::newRow("region") << u"regionList"_s << u"Адрес места жительства: регион"_s;
    QTest::newRow("region, text part") << u"regionList.text"_s << u"Адрес места жительства: регион"_s;
    QTest::newRow("address") << u"addressField"_s << u"Адрес места жительства"_s;
    QTest::newRow("relation") << u"relationList"_s << u"Я хочу сообщить о доходах"_s;
    QTest::newRow("relation, text part") << u"relationList.text"_s << u"Я хочу сообщить о доходах"_s;
    QTest::newRow("relative's place of work")
        << u"relativeWorkPlaceField"_s << u"Основное место работы или службы супруги (супруга) или ребёнка"_s;
    QTest::newRow("birth date") << u"birthDateField"_s << u"Дата рождения"_s;
    QTest::newRow("relative's surname") << u"relativeSurnameField"_s << u"Фамилия родственника"_s;
    QTest::newRow("relative's first name") << u"relativeFirstNameField"_s << u"Имя родственника"_s;
    QTest::newRow("relative's patronymic") << u"relativePatronymicField"_s << u"Отчество родственника"_s;
    QTest::newRow("relative's birth date") << u"relativeBirthDateField"_s << u"Дата рождения родственника"_s;
    QTest::newRow("position type group") << u"positionTypePanel"_s << u"Тип должности"_s;
    // The caption ends in a blank before the list beside it; the name does not.
    QTest::newRow("about a relative") << u"aboutRelativeButton"_s << u"Я хочу сообщить о доходах"_s;
}

void TestTitlePage::controlsNamedForScreenReaders()
{
    // A screen reader names each control by its label, never by what it holds; an empty birth
    // date reads as empty.
    QFETCH(QString, control);
    QFETCH(QString, name);
    f->find<QRadioButton>(u"aboutRelativeButton"_s)->click();
    // A trailing ".text" (five characters) is chopped to find the list itself, and the check then
    // moves to the list's line edit.
    QString path = control;
    const bool textPart = path.endsWith(u".text"_s);
    if (textPart)
        path.chop(5);
    QWidget* w = f->find<QWidget>(path);
    QVERIFY(w);
    if (textPart)
        w = qobject_cast<QComboBox*>(w)->lineEdit();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
    QVERIFY(accessible);
    // The name is compared first. Then any label related to the control must read the part of the
    // name before the first colon, so "Адрес места жительства: регион" expects "Адрес места
    // жительства", and a name with no colon expects the whole name.
    QCOMPARE(accessible->text(QAccessible::Name), name);
    // Orca names a field by the label it is the buddy of before its own name: no label of
    // another text stands by it.
    for (const auto& [label, relation] : accessible->relations(QAccessible::Label))
        QCOMPARE(label->text(QAccessible::Name), name.section(u':', 0, 0));
    // An empty birth date must report an empty value, although its text shows the mask's
    // placeholder "__.__.____". Once "0102" is typed, the value reads "01.02.    ", with the
    // unfilled year left as blanks.
    if (control == u"birthDateField"_s) {
        QCOMPARE(accessible->text(QAccessible::Value), QString());
        QCOMPARE(accessible->textInterface()->text(0, 10), u"__.__.____"_s);
        auto* date = qobject_cast<QLineEdit*>(w);
        date->setFocus(Qt::TabFocusReason);
        typeText(date, u"0102"_s);
        QCOMPARE(accessible->text(QAccessible::Value), u"01.02.    "_s);
    }
}

// Rows name the control before the group in the Tab chain, the group's buttons in arrow order and
// the button checked at the start.
void TestTitlePage::radioGroupsOnTheKeyboard_data()
{
    QTest::addColumn<QString>("before"); // the control before the group in the Tab chain
    QTest::addColumn<QStringList>("group");
    QTest::addColumn<QString>("checked");
    QTest::newRow("you") << u"relationList"_s << QStringList { u"holdingButton"_s, u"applyingButton"_s }
                         << u"holdingButton"_s;
    QTest::newRow("position type") << u"holdingButton"_s
                                   << QStringList { u"governmentMemberButton"_s, u"statePositionButton"_s,
                                          u"civilServantButton"_s }
                                   << u"civilServantButton"_s;
}

void TestTitlePage::radioGroupsOnTheKeyboard()
{
    // Tab enters a group on its checked button, and an arrow checks the button it moves to, round
    // from the last to the first; Tab then leaves the group.
    QFETCH(QString, before);
    QFETCH(QStringList, group);
    QFETCH(QString, checked);
    f->find<QWidget>(before)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f->find<QRadioButton>(checked));
    // Down is pressed once per button, so focus goes round the whole group and back to the
    // starting button. In the position type group civilServantButton is index 2 of 3, so Down
    // visits (2+1)%3 = 0, then 1, then 2; the single Up then expects (2+3-1)%3 = 1,
    // statePositionButton.
    const int first = int(group.indexOf(checked));
    for (int k = 1; k <= int(group.size()); ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        auto* now = f->find<QRadioButton>(group[(first + k) % group.size()]);
        QCOMPARE(QApplication::focusWidget(), now);
        QVERIFY(now->isChecked());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    // Adding the group size before subtracting one keeps the index from going negative when the
    // checked button is first. In the "you" group, Up from index 0 lands on (0+2-1)%2 = 1,
    // applyingButton.
    auto* back = f->find<QRadioButton>(group[(first + int(group.size()) - 1) % group.size()]);
    QCOMPARE(QApplication::focusWidget(), back);
    QVERIFY(back->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // After Tab, focus must be on a control outside the group, judged by its object name.
    QVERIFY(!group.contains(QApplication::focusWidget()->objectName()));
}

void TestTitlePage::relativeFieldsAreToldWhenTheyAppear()
{
    // The relative's fields appear under the button that asks for them; the button says so to a
    // screen reader, and stops saying it when they go.
    auto* aboutRelative = f->find<QRadioButton>(u"aboutRelativeButton"_s);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(aboutRelative);
    // While the relative's fields are hidden, the button has no description.
    QVERIFY(accessible->text(QAccessible::Description).isEmpty());
    // Down from "about self" moves to "about a relative" and checks it, which shows the panel; Up
    // goes back and hides it. The description therefore has to follow the checked state, not only
    // mouse clicks.
    f->find<QRadioButton>(u"aboutSelfButton"_s)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QVERIFY(f->find<QWidget>(u"relativePanel"_s)->isVisible());
    QVERIFY(accessible->text(QAccessible::Description).contains(u"поля родственника"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QVERIFY(!f->find<QWidget>(u"relativePanel"_s)->isVisible());
    QVERIFY(accessible->text(QAccessible::Description).isEmpty());
}

// Builds the main function that starts an application and runs every test slot; the moc include
// below is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestTitlePage)
#include "tst_titlepage.moc"
