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
    entry::DeclarationPage* makePage(MessageSink& messages, std::function<QDate()> today) override
    {
        return new entry::TitlePageWidget(messages, std::move(today));
    }

private Q_SLOTS:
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

void TestTitlePage::nameKeys_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("Latin keys") << "_f"
                                << ""
                                << "bdfyjd"
                                << "Иванов";
    QTest::newRow("hyphen, Latin key") << "_f"
                                       << "Салтыков"
                                       << "-o"
                                       << "Салтыков-Щ";
    QTest::newRow("hyphen, Cyrillic key") << "_f"
                                          << "Салтыков"
                                          << "-щ"
                                          << "Салтыков-Щ";
    QTest::newRow("blank and digit swallowed") << "_i"
                                               << ""
                                               << "Ив 1ан"
                                               << "Иван";
    QTest::newRow("upper-case Latin key") << "_o2"
                                          << ""
                                          << "B"
                                          << "И";
    QTest::newRow("the bracket key is х") << "_i2"
                                          << ""
                                          << "["
                                          << "Х";
    QTest::newRow("ё typed as е") << "_f"
                                  << ""
                                  << "Королёв"
                                  << "Королев";
    QTest::newRow("Ё typed as Е") << "_o"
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
    edit->end(false);
    typeText(edit, typed);
    QCOMPARE(edit->text(), after);
}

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
    for (const QString& name : { u"_i"_s, u"_i2"_s }) {
        QLineEdit* edit = f->edit(name);
        edit->setFocus(Qt::TabFocusReason);
        edit->setText(text);
        f->leaveFor(f->edit(u"WorkPlace"_s));
        QCOMPARE(edit->text(), left);
    }
}

void TestTitlePage::pastedNames_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message"); // empty: taken without a word
    QTest::newRow("ё as е") << "_f"
                            << ""
                            << "Королёв"
                            << "Королев"
                            << "";
    QTest::newRow("double-barrelled") << "_f2"
                                      << ""
                                      << "Римский-Корсаков"
                                      << "Римский-Корсаков"
                                      << "";
    QTest::newRow("blanks and line end around") << "_i"
                                                << ""
                                                << " Николай\n"
                                                << "Николай"
                                                << "";
    QTest::newRow("after what is there, case kept") << "_o"
                                                    << "Петр"
                                                    << "ович"
                                                    << "Петрович"
                                                    << "";
    QTest::newRow("two words") << "_f"
                               << ""
                               << "Римский-Корсаков Николай"
                               << ""
                               << "В поле «Фамилия» пишется одно слово, без пробелов, а вставляемый "
                                  "текст «Римский-Корсаков Николай» состоит из нескольких слов. "
                                  "Текст не вставлен.";
    QTest::newRow("Latin letters and a digit") << "_i2"
                                               << "Ив"
                                               << "an1a"
                                               << "Ив"
                                               << "В поле «Имя» пишутся только русские буквы и "
                                                  "дефис, а во вставляемом тексте «an1a» есть «a», "
                                                  "«n», «1». Текст не вставлен.";
    QTest::newRow("a bracket") << "_o2"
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
    f->find<QRadioButton>(u"RadioButton2"_s)->click();
    QLineEdit* edit = f->edit(field);
    edit->setFocus(Qt::TabFocusReason);
    edit->setText(before);
    QGuiApplication::clipboard()->setText(pasted);
    edit->paste();

    QCOMPARE(edit->text(), stored);
    QCOMPARE(edit->cursorPosition(), int(stored.size()));
    const TitlePage title = f->declaration().title;
    const QMap<QString, QString> names { { u"_f"_s, title.surname }, { u"_i"_s, title.firstName },
        { u"_o"_s, title.patronymic }, { u"_f2"_s, title.relativeSurname },
        { u"_i2"_s, title.relativeFirstName }, { u"_o2"_s, title.relativePatronymic } };
    QCOMPARE(names.value(field), stored);
    if (message.isEmpty())
        QVERIFY(f->messages.shown.isEmpty());
    else
        QCOMPARE(f->messages.shown,
            QList<Message> { (Message { message, kErrorCaption, MessageIcon::Error, MessageButtons::Ok }) });
}

void TestTitlePage::birthDate_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed"); // from the start of the field
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message"); // empty: accepted
    const QString invalid = u"Ошибка в дате рождения!!!"_s;
    const QString tooOld
        = u"Дата рождения не может быть меньше текущей даты за вычетом 100 лет, измените ее."_s;
    for (const char* field : { "dr", "dr2" }) {
        const QString name = QString::fromLatin1(field);
        QTest::addRow("%s: no such day", field) << name << "31021980"
                                                << "31.02.1980" << invalid;
        QTest::addRow("%s: typed in part", field) << name << "120"
                                                  << "12.0 .    " << invalid;
        // The points jump over the blanks of the day and the month, which stay blank.
        QTest::addRow("%s: one-digit day and month", field) << name << "1.3.1975"
                                                            << "1 .3 .1975" << invalid;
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
    f->find<QRadioButton>(u"RadioButton2"_s)->click();
    auto* edit = f->find<MaskEdit>(field);
    edit->setFocus(Qt::TabFocusReason);
    edit->setCursorPosition(0);
    typeText(edit, typed);
    f->leaveFor(f->edit(u"WorkPlace"_s));

    // The field keeps what was typed, accepted or to be corrected in place.
    const TitlePage title = f->declaration().title;
    QCOMPARE(field == u"dr"_s ? title.birthDate : title.relativeBirthDate, stored);
    if (message.isEmpty()) {
        QVERIFY(f->messages.shown.isEmpty());
        return;
    }
    QCOMPARE(f->messages.shown,
        QList<Message> { (Message { message, kErrorCaption, MessageIcon::Error, MessageButtons::Ok }) });
    QTRY_VERIFY(edit->hasFocus());
}

void TestTitlePage::birthDateColours()
{
    auto* dr = f->find<MaskEdit>(u"dr"_s);
    QLineEdit* workPlace = f->edit(u"WorkPlace"_s);
    QCOMPARE(dr->background(), kYellow);
    dr->setFocus(Qt::TabFocusReason);
    f->leaveFor(workPlace);
    QCOMPARE(dr->background(), kYellow);

    dr->setFocus(Qt::TabFocusReason);
    dr->setCursorPosition(0);
    typeText(dr, u"01021970"_s);
    f->leaveFor(workPlace);
    QCOMPARE(dr->background(), QColor(Qt::white));
    dr->setFocus(Qt::TabFocusReason);
    dr->clear();
    f->leaveFor(workPlace);
    QCOMPARE(dr->background(), QColor(Qt::white));

    QCOMPARE(f->find<MaskEdit>(u"dr2"_s)->background(), QColor(Qt::white));

    // A loaded birth date is entered as well.
    QVERIFY(f->open());
    Declaration d = namedDeclaration();
    d.title.birthDate = u"01.02.1970"_s;
    f->setDeclaration(d);
    QCOMPARE(f->find<MaskEdit>(u"dr"_s)->background(), QColor(Qt::white));
}

void TestTitlePage::relativeSwitch()
{
    auto* panel = f->find<QWidget>(u"Panel2"_s);
    QTest::mouseClick(f->find<QRadioButton>(u"RadioButton2"_s), Qt::LeftButton);
    QVERIFY(panel->isVisible());
    QVERIFY(f->declaration().title.aboutRelative);
    typeText(f->edit(u"_f2"_s), u"Иванова"_s);

    QTest::mouseClick(f->find<QRadioButton>(u"RadioButton1"_s), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    const TitlePage title = f->declaration().title;
    QVERIFY(!title.aboutRelative);
    QCOMPARE(title.relativeSurname, u"Иванова"_s);
}

void TestTitlePage::positionSwitch()
{
    QLineEdit* recipient = f->edit(u"LabeledEdit1"_s);
    recipient->setText(u"Отдел кадров"_s);
    struct Step {
        const char* button;
        bool recipientShown;
        PositionType type;
    };
    for (const Step& step : { Step { "RadioButton5", false, PositionType::GovernmentMember },
             Step { "RadioButton6", true, PositionType::StatePosition },
             Step { "RadioButton5", false, PositionType::GovernmentMember },
             Step { "RadioButton7", true, PositionType::CivilServant } }) {
        QTest::mouseClick(f->find<QRadioButton>(QString::fromLatin1(step.button)), Qt::LeftButton);
        QCOMPARE(recipient->isVisible(), step.recipientShown);
        QCOMPARE(f->declaration().title.positionType, step.type);
        QVERIFY(f->find<QWidget>(u"ComboBox1"_s)->isHidden());
    }
    QCOMPARE(recipient->text(), u"Отдел кадров"_s);
    bool labelShown = false;
    for (QLabel* label : f->window()->findChildren<QLabel*>())
        if (label->text() == u"Справка в"_s)
            labelShown = label->isVisible();
    QVERIFY(labelShown);
}

void TestTitlePage::requiredFields()
{
    for (const char* name : { "_f", "_i", "_o", "Address", "LabeledEdit1" }) {
        QLineEdit* edit = f->edit(QString::fromLatin1(name));
        QVERIFY2(background(edit) == kYellow, name);
        edit->setText(u"1"_s);
        QVERIFY2(background(edit) != kYellow, name);
        edit->clear();
        QVERIFY2(background(edit) == kYellow, name);
    }
    for (const char* name : { "_f2", "_i2", "_o2", "WorkPlace" })
        QVERIFY2(background(f->edit(QString::fromLatin1(name))) != kYellow, name);
}

void TestTitlePage::unsafeCharacters_data()
{
    // "[" and "]" would end a field of the record text, a comma in the region would move the rest
    // of it into the address, and characters outside code page 1251 cannot be saved.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("work place") << "WorkPlace"
                                << "ООО [Ромашка]"
                                << "ООО Ромашка";
    QTest::newRow("address keeps commas") << "Address"
                                          << "ул. Ленина, д. [1]"
                                          << "ул. Ленина, д. 1";
    QTest::newRow("recipient") << "LabeledEdit1"
                               << "Отдел] кадров"
                               << "Отдел кадров";
    QTest::newRow("relative's work place") << "WorkPlace2"
                                           << "школа №5 ☺"
                                           << "школа №5 ";
    QTest::newRow("region: no comma") << "ComboBox3"
                                      << "Край, [Новый]"
                                      << "Край Новый";
    QTest::newRow("relation") << "ComboBox2"
                              << "супруг[а]"
                              << "супруга";
}

void TestTitlePage::unsafeCharacters()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QLineEdit* edit
        = field.startsWith(u"ComboBox"_s) ? f->find<QComboBox>(field)->lineEdit() : f->edit(field);
    edit->clear();
    typeText(edit, typed);
    QCOMPARE(edit->text(), kept);
}

void TestTitlePage::controlsNamedForScreenReaders_data()
{
    QTest::addColumn<QString>("control"); // ".text" is a list's text part
    QTest::addColumn<QString>("name");
    QTest::newRow("place of work") << u"WorkPlace"_s
                                   << u"Основное место работы или службы, занимаемая должность"_s;
    QTest::newRow("region") << u"ComboBox3"_s << u"Адрес места жительства: регион"_s;
    QTest::newRow("region, text part") << u"ComboBox3.text"_s << u"Адрес места жительства: регион"_s;
    QTest::newRow("address") << u"Address"_s << u"Адрес места жительства"_s;
    QTest::newRow("relation") << u"ComboBox2"_s << u"Я хочу сообщить о доходах"_s;
    QTest::newRow("relation, text part") << u"ComboBox2.text"_s << u"Я хочу сообщить о доходах"_s;
    QTest::newRow("relative's place of work")
        << u"WorkPlace2"_s << u"Основное место работы или службы супруги (супруга) или ребёнка"_s;
    QTest::newRow("birth date") << u"dr"_s << u"Дата рождения"_s;
    QTest::newRow("relative's surname") << u"_f2"_s << u"Фамилия родственника"_s;
    QTest::newRow("relative's first name") << u"_i2"_s << u"Имя родственника"_s;
    QTest::newRow("relative's patronymic") << u"_o2"_s << u"Отчество родственника"_s;
    QTest::newRow("relative's birth date") << u"dr2"_s << u"Дата рождения родственника"_s;
    QTest::newRow("position type group") << u"Panel4"_s << u"Тип должности"_s;
    // The caption ends in a blank before the list beside it; the name does not.
    QTest::newRow("about a relative") << u"RadioButton2"_s << u"Я хочу сообщить о доходах"_s;
}

void TestTitlePage::controlsNamedForScreenReaders()
{
    // A screen reader names each control by its label, never by what it holds; an empty birth
    // date reads as empty.
    QFETCH(QString, control);
    QFETCH(QString, name);
    f->find<QRadioButton>(u"RadioButton2"_s)->click();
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
    QCOMPARE(accessible->text(QAccessible::Name), name);
    // Orca names a field by the label it is the buddy of before its own name: no label of
    // another text stands by it.
    for (const auto& [label, relation] : accessible->relations(QAccessible::Label))
        QCOMPARE(label->text(QAccessible::Name), name.section(u':', 0, 0));
    if (control == u"dr"_s) {
        QCOMPARE(accessible->text(QAccessible::Value), QString());
        QCOMPARE(accessible->textInterface()->text(0, 10), u"__.__.____"_s);
        auto* date = qobject_cast<QLineEdit*>(w);
        date->setFocus(Qt::TabFocusReason);
        typeText(date, u"0102"_s);
        QCOMPARE(accessible->text(QAccessible::Value), u"01.02.    "_s);
    }
}

void TestTitlePage::radioGroupsOnTheKeyboard_data()
{
    QTest::addColumn<QString>("before"); // the control before the group in the Tab chain
    QTest::addColumn<QStringList>("group");
    QTest::addColumn<QString>("checked");
    QTest::newRow("you") << u"ComboBox2"_s << QStringList { u"RadioButton4"_s, u"RadioButton3"_s }
                         << u"RadioButton4"_s;
    QTest::newRow("position type") << u"RadioButton4"_s
                                   << QStringList { u"RadioButton5"_s, u"RadioButton6"_s, u"RadioButton7"_s }
                                   << u"RadioButton7"_s;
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
    const int first = int(group.indexOf(checked));
    for (int k = 1; k <= int(group.size()); ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        auto* now = f->find<QRadioButton>(group[(first + k) % group.size()]);
        QCOMPARE(QApplication::focusWidget(), now);
        QVERIFY(now->isChecked());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    auto* back = f->find<QRadioButton>(group[(first + int(group.size()) - 1) % group.size()]);
    QCOMPARE(QApplication::focusWidget(), back);
    QVERIFY(back->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!group.contains(QApplication::focusWidget()->objectName()));
}

void TestTitlePage::relativeFieldsAreToldWhenTheyAppear()
{
    // The relative's fields appear under the button that asks for them; the button says so to a
    // screen reader, and stops saying it when they go.
    auto* aboutRelative = f->find<QRadioButton>(u"RadioButton2"_s);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(aboutRelative);
    QVERIFY(accessible->text(QAccessible::Description).isEmpty());
    f->find<QRadioButton>(u"RadioButton1"_s)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QVERIFY(f->find<QWidget>(u"Panel2"_s)->isVisible());
    QVERIFY(accessible->text(QAccessible::Description).contains(u"поля родственника"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QVERIFY(!f->find<QWidget>(u"Panel2"_s)->isVisible());
    QVERIFY(accessible->text(QAccessible::Description).isEmpty());
}

QTEST_MAIN(TestTitlePage)
#include "tst_titlepage.moc"
