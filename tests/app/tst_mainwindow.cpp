#include "quillet/Cp1251.h"
#include "quillet/DeclarationFile.h"
#include "quillet/Settings.h"
#include "quillet/app/DefaultPrinter.h"
#include "quillet/app/MainWindow.h"
#include "quillet/app/MessageBoxSink.h"
#include "quillet/app/Preview.h"
#include "quillet/app/TabRows.h"
#include "quillet/app/Translations.h"
#include "quillet/entry/DateEdit.h"
#include "quillet/entry/DeclarationPage.h"
#include "quillet/entry/GridColumns.h"
#include "quillet/entry/IncomePageWidget.h"
#include "quillet/entry/LayoutEdit.h"
#include "quillet/entry/MaskEdit.h"
#include "quillet/entry/OtherIncomeFrame.h"
#include "quillet/entry/PropertyFrame.h"
#include "quillet/entry/PropertyPage.h"
#include "quillet/entry/TableFrame.h"
#include "quillet/entry/TablePage.h"
#include "quillet/office/RegisterDatabase.h"

#include "SampleDeclarations.h"
#include "StatementReader.h"
#include "WindowFixture.h"

#include "Typing.h"
#include "quillet/Cp1251.h"
#include "quillet/RecordText.h"
#include "quillet/SystemInfo.h"
#include "quillet/print/PrintRun.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <memory>

using namespace quillet;
using namespace quillet::app;
using namespace Qt::StringLiterals;
using entry::DateEdit;
using entry::LayoutEdit;
using entry::MaskEdit;
using entry::OtherIncomeFrame;
using quillet::testing::background;
using quillet::testing::kPink;
using quillet::testing::kYellow;
using quillet::testing::namedDeclaration;
using quillet::testing::typeText;

namespace {

using Fixture = quillet::testing::WindowFixture;
Declaration savedIn(const Fixture& f, const QString& name);

const QString kLoadQuestion = u"Загрузить информацию из ранее сохраненной справки в программу?"_s;

// A declaration unlike the samples in every part, so that a page that keeps what it showed
// before, or writes into another page's part, is seen.
Declaration otherDeclaration()
{
    Declaration d;
    d.title.surname = u"Петров"_s;
    d.title.relativeSurname = u"Петрова"_s;
    d.title.aboutRelative = true;
    d.title.region = u"Тверская область"_s;
    d.title.fillDate = u"01.02.2011"_s;
    d.income.amounts = { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s };
    d.income.otherIncomes = { { u"Премия"_s, u"5"_s }, { u"Подарок"_s, u"6"_s }, { u"Рента"_s, u"7"_s },
        { u"Клад"_s, u"8"_s } };
    d.realEstate.addObject(2, { u"Дом"_s, u"общая"_s, u"д. Липки"_s, u"80"_s });
    d.vehicles.addObject(3, { u"Прицеп"_s, u"общая"_s, u"ГИБДД"_s });
    for (TableSection& table : d.tables)
        table.rows = { { { u"было"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s } },
            { { u"ещё"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s } } };
    return d;
}

// What each page of the window holds of a declaration, tab by tab: copies that part from one
// declaration into another. The fill date is shown above the tabs, on no page.
using PagePart = void (*)(const Declaration& from, Declaration& to);
const std::array<std::pair<const char*, PagePart>, MainWindow::kPageCount> kPageParts { {
    { "1", [](const Declaration& from, Declaration& to) { to.income = from.income; } },
    { "2.1", [](const Declaration& from, Declaration& to) { to.realEstate = from.realEstate; } },
    { "2.2", [](const Declaration& from, Declaration& to) { to.vehicles = from.vehicles; } },
    { "3",
        [](const Declaration& from, Declaration& to) {
            to.table(TableKind::Accounts) = from.table(TableKind::Accounts);
        } },
    { "4.1",
        [](const Declaration& from, Declaration& to) {
            to.table(TableKind::Participation) = from.table(TableKind::Participation);
        } },
    { "4.2",
        [](const Declaration& from, Declaration& to) {
            to.table(TableKind::Securities) = from.table(TableKind::Securities);
        } },
    { "5.1",
        [](const Declaration& from, Declaration& to) {
            to.table(TableKind::RealEstateInUse) = from.table(TableKind::RealEstateInUse);
        } },
    { "5.2",
        [](const Declaration& from, Declaration& to) {
            to.table(TableKind::Obligations) = from.table(TableKind::Obligations);
        } },
    { "title page",
        [](const Declaration& from, Declaration& to) {
            const QString fillDate = to.title.fillDate;
            to.title = from.title;
            to.title.fillDate = fillDate;
        } },
} };

} // namespace

class TestMainWindow : public quillet::testing::WindowTest {
    Q_OBJECT
private Q_SLOTS:
    void startUp_data();
    void startUp();
    void settingsRead_data();
    void settingsRead();
    void settingsWrite();
    void writeProtectedDirectory();
    void startUpOffer_data();
    void startUpOffer();
    void questionsAndDialogsInRussian();
    void requiredFields();
    void enterPressesButtonsAndMovesThroughRows();
    void loadedRowsAreAllShown();
    void unsafeCharacters_data();
    void unsafeCharacters();
    void roundTrip_data();
    void roundTrip();
    void loadThenSaveIsByteForByte_data();
    void loadThenSaveIsByteForByte();
    void pageRoundTrip_data();
    void pageRoundTrip();
    void loadMergesIntoEveryPage_data();
    void loadMergesIntoEveryPage();
    void sectionPagesBuiltWhenShown_data();
    void sectionPagesBuiltWhenShown();
    void windowGrows();
    void focusChain_data();
    void focusChain();
    void controlsNamedForScreenReaders_data();
    void controlsNamedForScreenReaders();
    void everyControlHasAName();
    void nextButtonSavesOnce();
    void scannedStatementFillsTheWindow_data();
    void scannedStatementFillsTheWindow();
    void editCompletedBeforeSaving_data();
    void editCompletedBeforeSaving();
    void automaticSave_data();
    void automaticSave();
    void noSaveWhenSwitchedOff();
    void defaultFileButtons();
    void printCommand_data();
    void printCommand();
    void partlyTypedTablesAreAskedAbout();
    void printerChoice();
    void defaultPrinterAnswer_data();
    void defaultPrinterAnswer();
    void closedWhileTheSystemIsAsked();
    void preview_data();
    void preview();
    void typedSavedReloadedPrintedAndReadBack();
    void loadAddsObjectsAfterThoseShown();
    void closingAsksAboutUnsavedChanges_data();
    void closingAsksAboutUnsavedChanges();
    void statementsReadOneAfterAnotherReplace();
    void cancelledQuestionGivesTheFieldBack_data();
    void cancelledQuestionGivesTheFieldBack();
    void newStatement_data();
    void newStatement();
};

void TestMainWindow::startUp_data()
{
    QTest::addColumn<bool>("privateKey");
    QTest::newRow("a declarant's computer") << false;
    QTest::newRow("the personnel department's, with the private key") << true;
}

void TestMainWindow::startUp()
{
    QFETCH(bool, privateKey);
    if (privateKey) {
        QFile key(f->path(u"private.key"_s));
        QVERIFY(key.open(QIODevice::WriteOnly));
    }
    QVERIFY(f->open());
    MainWindow& w = *f->window;

    QCOMPARE(w.windowTitle(), u"Норвест - ZIR \"Квиллет\" версия 1.06 E"_s);
    // Opens at its designed size, and may be enlarged and maximised.
    QCOMPARE(w.size(), QSize(954, 569));
    QCOMPARE(w.minimumSize(), QSize(954, 569));
    QCOMPARE(w.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(f->messages.shown.isEmpty());

    QTabWidget* pages = f->pages();
    QCOMPARE(pages->count(), 9);
    const QStringList captions { u"1. Сведения о доходах"_s, u"2.1. Недвижимое имущество"_s,
        u"2.2. Транспортные средства"_s, u"3. Сведения о денежных средствах"_s,
        u"4.1. Акции и иное участие в коммерческих организациях"_s, u"4.2. Иные ценные бумаги"_s,
        u"5.1. Объекты недвижимого имущества, находящиеся в пользовании"_s, u"5.2. Прочие обязательства"_s,
        u"Титульная страница"_s };
    for (int i = 0; i < 9; ++i) {
        QVERIFY(pages->widget(i)->isAncestorOf(w.page(i)));
        QCOMPARE(pages->tabText(i), captions[i]);
        QCOMPARE(w.tabFontWeight(i), 400);
    }
    QCOMPARE(pages->currentIndex(), 8);

    QCOMPARE(f->find<QPushButton>(u"readBarcodeButton"_s)->isVisible(), privateKey);
    QCOMPARE(f->find<QPushButton>(u"officeButton"_s)->isVisible(), privateKey);
    for (const char* shown :
        { "disableAutoSaveBox", "choosePrinterButton", "printerField", "fillDateEdit", "printButton" })
        QVERIFY2(f->find<QWidget>(QString::fromLatin1(shown))->isVisible(), shown);
    for (const char* hidden :
        { "saveDefaultButton", "loadDefaultButton", "titleNextButton", "relativePanel" })
        QVERIFY2(f->find<QWidget>(QString::fromLatin1(hidden))->isHidden(), hidden);
    QTRY_COMPARE(f->edit(u"printerField"_s)->text(), u"Office"_s);
    QVERIFY(f->edit(u"printerField"_s)->isReadOnly());
    QCOMPARE(f->edit(u"fillDateEdit"_s)->text(), u"30.04.2010"_s);
    QVERIFY(!f->find<QCheckBox>(u"disableAutoSaveBox"_s)->isChecked());

    auto* regions = f->find<QComboBox>(u"regionList"_s);
    QCOMPARE(regions->count(), 83);
    QCOMPARE(regions->currentText(), u"Москва"_s);
    QCOMPARE(regions->itemText(82), u"Ярославская область"_s);
    QCOMPARE(f->find<QComboBox>(u"relationList"_s)->currentText(), u"несовершеннолетнего сына"_s);
    QVERIFY(f->find<QRadioButton>(u"aboutSelfButton"_s)->isChecked());
    QVERIFY(f->find<QRadioButton>(u"holdingButton"_s)->isChecked());
    QVERIFY(f->find<QRadioButton>(u"civilServantButton"_s)->isChecked());

    // The directories were loaded from the program's own copies.
    QVERIFY(w.bankDirectory().entries().size() > 3000);
    QVERIFY(!w.currencyClassifier().isEmpty());
    QCOMPARE(w.incomePage()->otherIncomeCount(), 0);
    QCOMPARE(w.declaration().title.birthDate, kBlankDate);
}

void TestMainWindow::settingsRead_data()
{
    QTest::addColumn<QByteArray>("settings"); // empty: no file
    QTest::addColumn<bool>("checked");
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("true") << QByteArray("[settings]\nautosave=true\n") << true;
    QTest::newRow("TRUE is not true") << QByteArray("[settings]\nautosave=TRUE\n") << false;
    QTest::newRow("false") << QByteArray("[settings]\nautosave=false\n") << false;
    QTest::newRow("other section") << QByteArray("[other]\nautosave=true\n") << false;
}

void TestMainWindow::settingsRead()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, checked);
    if (!settings.isEmpty()) {
        QFile file(f->path(u"settings.ini"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    QVERIFY(f->open());
    auto* box = f->find<QCheckBox>(u"disableAutoSaveBox"_s);
    QCOMPARE(box->isChecked(), checked);
    QVERIFY(box->isEnabled());
}

void TestMainWindow::settingsWrite()
{
    QVERIFY(f->open());
    auto* box = f->find<QCheckBox>(u"disableAutoSaveBox"_s);
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->isChecked());
    QVERIFY(readAutosaveDisabled(f->dir.path()));
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!readAutosaveDisabled(f->dir.path()));
    QFile file(f->path(u"settings.ini"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("autosave=false"));
}

void TestMainWindow::writeProtectedDirectory()
{
    f->writeProtected = true;
    QVERIFY(f->open());

    QCOMPARE(f->messages.shown.size(), 1);
    QCOMPARE(f->messages.shown[0],
        (Message { u"Автоматическая запись на диск «%1» невозможна, диск защищён от записи: справка не будет "
                   u"сохраняться. Обратитесь к администратору, чтобы в эту папку можно было писать."_s.arg(
                       f->dir.path()),
            u"Внимание"_s, MessageIcon::Information, MessageButtons::Ok }));

    auto* box = f->find<QCheckBox>(u"disableAutoSaveBox"_s);
    QVERIFY(box->isChecked());
    QVERIFY(!box->isEnabled());
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->isChecked());

    f->window->setDeclaration(namedDeclaration());
    f->clickTab(0);
    f->find<QPushButton>(u"printButton"_s)->click();
    QCOMPARE(f->printRequests.size(), 1);
    // Nothing was written: no declaration, no setting, not even the directories, which were read
    // from the program itself.
    QCOMPARE(QDir(f->dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(f->window->bankDirectory().entries().size() > 3000);
    QCOMPARE(f->messages.shown.size(), 1);
}

void TestMainWindow::startUpOffer_data()
{
    QTest::addColumn<QString>("saved"); // the declaration file in the directory, if any
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("chosen"); // what the open-file dialog returns
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<QString>("surname"); // shown afterwards
    QTest::newRow("no declaration file") << "" << true << "" << false << 0 << "";
    QTest::newRow("any *.qlt, answered No")
        << "2010_01_01_Петров_Петр_Петрович.qlt" << false << "" << true << 0 << "";
    QTest::newRow("Yes, dialog cancelled") << "quillet.qlt" << true << "" << true << 1 << "";
    QTest::newRow("Yes, file chosen") << "saved.qlt" << true << "saved.qlt" << true << 1 << "Петров";
}

void TestMainWindow::startUpOffer()
{
    QFETCH(QString, saved);
    QFETCH(bool, yes);
    QFETCH(QString, chosen);
    QFETCH(bool, asked);
    QFETCH(int, dialogs);
    QFETCH(QString, surname);
    if (!saved.isEmpty()) {
        Declaration d = namedDeclaration();
        d.title.surname = u"Петров"_s;
        QVERIFY(saveDeclarationFile(f->path(saved), d, quillet::testing::testSystem()));
    }
    f->messages.answers = { yes ? MessageAnswer::Yes : MessageAnswer::No };
    f->chosenFile = chosen.isEmpty() ? QString() : f->path(chosen);
    QVERIFY(f->open());
    f->window->session().offerSavedDeclaration();

    const Message question { kLoadQuestion, u"Внимание"_s, MessageIcon::Information, MessageButtons::YesNo };
    QCOMPARE(f->messages.shown, asked ? QList<Message> { question } : QList<Message> {});
    QCOMPARE(f->fileDialogs, dialogs);
    QCOMPARE(f->edit(u"surnameField"_s)->text(), surname);
}

void TestMainWindow::questionsAndDialogsInRussian()
{
    // The start-up offer as the user sees it, in a real message box: answered "Да" or "Нет", and
    // Qt's own texts of the dialogs in Russian whatever the system's language.
    QVERIFY(installRussianTranslations(*qApp));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Отмена"_s);
    for (const char* context : { "QFileDialog", "QPrintDialog" }) {
        const char* source = context == QByteArrayView("QFileDialog") ? "Look in:" : "Print";
        QVERIFY2(QCoreApplication::translate(context, source) != QString::fromLatin1(source), context);
    }

    QVERIFY(saveDeclarationFile(f->path(u"saved.qlt"_s), namedDeclaration(), quillet::testing::testSystem()));
    MessageBoxSink boxes;
    const WindowEnvironment recorded = f->environment();
    MainWindow window(WindowEnvironment { boxes, recorded.workingDirectory, recorded.today,
        recorded.chooseDeclarationFile, recorded.choosePrinter, recorded.defaultPrinterName,
        recorded.isWriteProtected, recorded.printStatement, recorded.showPreview, recorded.scanStatement });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QStringList buttons;
    QString question;
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, answer);
            return;
        }
        question = box->text();
        for (QAbstractButton* button : box->buttons())
            buttons.append(button->text());
        box->button(QMessageBox::No)->click();
    };
    QTimer::singleShot(0, answer);
    window.session().offerSavedDeclaration();

    QCOMPARE(question, kLoadQuestion);
    buttons.sort();
    QCOMPARE(buttons, (QStringList { u"Да"_s, u"Нет"_s }));
    QCOMPARE(f->fileDialogs, 0); // answered No

    // The open-file dialog of the offer: its title and filters in Russian, declarations first.
    QString title;
    QStringList filters;
    QString selected;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        selected = dialog->selectedNameFilter();
        dialog->reject();
    });
    QCOMPARE(desktopEnvironment(boxes).chooseDeclarationFile(&window, f->dir.path()), QString());
    QCOMPARE(title, u"Загрузить справку"_s);
    QCOMPARE(filters, (QStringList { u"Все файлы (*)"_s, u"Справки (*.qlt)"_s }));
    QCOMPARE(selected, u"Справки (*.qlt)"_s);
}

void TestMainWindow::requiredFields()
{
    // The fill date, above the tabs (the pages' own required fields are tested with the pages).
    QVERIFY(f->open());
    QLineEdit* fillDate = f->edit(u"fillDateEdit"_s);
    QVERIFY(background(fillDate) != kPink);
    fillDate->clear();
    QCOMPARE(background(fillDate), kPink);
}

void TestMainWindow::enterPressesButtonsAndMovesThroughRows()
{
    // Without the mouse: Enter on a focused button presses it; in an other-income row Enter goes
    // on to the amount, then to "Добавить"; Delete in an empty row takes it away again.
    f->chosenPrinter = u"Kitchen"_s;
    QVERIFY(f->open());
    auto* printerButton = f->find<QPushButton>(u"choosePrinterButton"_s);
    printerButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(printerButton, Qt::Key_Return);
    QCOMPARE(f->edit(u"printerField"_s)->text(), u"Kitchen"_s);

    f->clickTab(MainWindow::kIncomePage);
    entry::IncomePageWidget* income = f->window->incomePage();
    auto* add = f->find<QPushButton>(u"addOtherIncomeButton"_s);
    add->setFocus(Qt::TabFocusReason);
    auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    key(Qt::Key_Return);
    QCOMPARE(income->otherIncomeCount(), 1);
    QCOMPARE(QApplication::focusWidget(), income->otherIncome(1)->kindField());
    typeText(QApplication::focusWidget(), u"Пенсия"_s);
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), income->otherIncome(1)->amountField());
    typeText(QApplication::focusWidget(), u"1000"_s);
    key(Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), add);
    key(Qt::Key_Return); // a row too many
    QCOMPARE(income->otherIncomeCount(), 2);
    key(Qt::Key_Delete);
    QCOMPARE(income->otherIncomeCount(), 1);
    QCOMPARE(QApplication::focusWidget(), add);
    key(Qt::Key_Return);
    QCOMPARE(income->otherIncome(2)->objectName(), u"otherIncome1"_s);
    typeText(QApplication::focusWidget(), u"Клад"_s);
    key(Qt::Key_Delete); // not empty: stays
    QCOMPARE(income->otherIncomeCount(), 2);
    QVERIFY(f->messages.shown.isEmpty());

    f->clickTab(MainWindow::kTitlePage);
    QCOMPARE(savedIn(*f, u"quillet.qlt"_s).income.otherIncomes,
        (QList<OtherIncomeRow> { { u"Пенсия"_s, u"1000"_s }, { u"Клад"_s, QString() } }));
}

void TestMainWindow::loadedRowsAreAllShown()
{
    // A file may hold more other incomes than "Добавить" makes; every one of them is shown, and
    // loading adds them to the rows already there.
    Declaration saved = namedDeclaration();
    for (int i = 0; i < 150; ++i)
        saved.income.otherIncomes.append({ u"Доход %1"_s.arg(i), u"%1"_s.arg(i) });
    QVERIFY(saveDeclarationFile(f->path(u"many.qlt"_s), saved, quillet::testing::testSystem()));
    QVERIFY(f->open());
    OtherIncomeFrame* typed = f->window->incomePage()->addOtherIncome();
    typed->setField(1, u"Премия"_s);
    typed->setField(2, u"5"_s);

    QVERIFY(f->window->session().loadDeclaration(f->path(u"many.qlt"_s)));
    QCOMPARE(f->window->incomePage()->otherIncomeCount(), 151);
    const QList<OtherIncomeRow> rows = f->window->declaration().income.otherIncomes;
    QCOMPARE(rows.first(), (OtherIncomeRow { u"Премия"_s, u"5"_s }));
    QCOMPARE(rows.mid(1), saved.income.otherIncomes);
    QCOMPARE(f->window->incomePage()->otherIncome(151)->objectName(), u"otherIncome150"_s);
    QCOMPARE(f->edit(u"surnameField"_s)->text(), u"Иванов"_s);

    // A file that cannot be read changes nothing.
    const Declaration before = f->window->declaration();
    QVERIFY(!f->window->session().loadDeclaration(f->path(u"missing.qlt"_s)));
    QCOMPARE(f->window->declaration(), before);
    QCOMPARE(f->messages.shown.size(), 1);
    QCOMPARE(f->messages.shown[0].caption, kErrorCaption);
}

void TestMainWindow::unsafeCharacters_data()
{
    // "[" and "]" would end a field of the record text, a comma in the region would move the rest
    // of it into the address, and characters outside code page 1251 cannot be saved.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // (The fields of the title and income pages are tested with the pages.)
    QTest::newRow("fill date") << "fillDateEdit"
                               << "01.[05].2010"
                               << "01.05.2010";
}

void TestMainWindow::unsafeCharacters()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QVERIFY(f->open());
    QLineEdit* edit = f->edit(field);
    edit->clear();
    typeText(edit, typed);
    QCOMPARE(edit->text(), kept);
}

void TestMainWindow::roundTrip_data()
{
    QTest::addColumn<Declaration>("declaration");
    QTest::newRow("every kind of row") << quillet::testing::fullDeclaration();
    for (int code = 1; code <= 12; ++code) {
        Declaration d = quillet::testing::fullDeclaration();
        quillet::testing::setFormCode(d.title, code);
        QTest::addRow("form code %d", code) << d;
    }
    Declaration blank;
    blank.title.fillDate = u"01.01.2011"_s;
    blank.title.region = u"Край, которого нет"_s;
    blank.title.relation = u"сестры"_s;
    blank.title.birthDate = u" 1.02.19  "_s;
    QTest::newRow("half-typed birth date, texts outside the lists") << blank;
}

void TestMainWindow::roundTrip()
{
    QFETCH(Declaration, declaration);
    QVERIFY(f->open());
    f->window->setDeclaration(declaration);
    QCOMPARE(f->window->declaration(), declaration);
    // Shown again over a filled window, it replaces what was there.
    f->window->setDeclaration(declaration);
    QCOMPARE(f->window->declaration(), declaration);
}

// A declaration file as this machine writes it: the same record text with this system's fields.
QByteArray asWrittenHere(const QByteArray& file)
{
    const SystemInfo here = currentSystemInfo();
    QByteArray out;
    for (const QString& line : decodeDeclarationFile(file)) {
        const QStringList person = splitFields(separateLine(line).personBlock);
        QString rewritten = line;
        if (person.size() == kPersonFieldCount)
            rewritten.replace(u"["_s + person[16] + u"]["_s + person[17] + u"]}"_s,
                u"["_s + here.osVersion + u"]["_s + here.frameworkVersions + u"]}"_s);
        out += hexEncode(toCp1251(rewritten)) + "\r\n";
    }
    return out;
}

void TestMainWindow::loadThenSaveIsByteForByte_data()
{
    QTest::addColumn<QByteArray>("file");
    QFile sample(QStringLiteral(QUILLET_EXAMPLES_DIR "/sample.qlt"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    QTest::newRow("the example declaration") << asWrittenHere(sample.readAll());
    const SystemInfo here = currentSystemInfo();
    QTest::newRow("every kind of row") << declarationFileContent(quillet::testing::fullDeclaration(), here);
    for (int code : { 2, 9, 12 }) {
        Declaration d = quillet::testing::fullDeclaration();
        quillet::testing::setFormCode(d.title, code);
        QTest::addRow("form code %d", code) << declarationFileContent(d, here);
    }
    // Rows that typing would refuse: an opening date out of range and a wrong one, an account
    // number in no format, empty cells in earlier rows, a share without a number.
    Declaration refused = namedDeclaration();
    refused.table(TableKind::Accounts).rows
        = { { { u"044525225"_s, u"123"_s, u"01.01.1900"_s, u"вклад"_s, u""_s } },
              { { u"Банк"_s, u"40817810838160925982"_s, u"30.02.2001"_s, u""_s, u"1.5.5"_s } },
              { { u"Банк"_s, u""_s, u"31.12.2099"_s, u"Депозит"_s, u"abc"_s } } };
    refused.table(TableKind::Participation).rows = { { { u"ООО"_s, u""_s, u""_s, u"100*"_s, u""_s } },
        { { u"АО"_s, u"-"_s, u"0"_s, u"250"_s, u"-"_s } } };
    refused.table(TableKind::Securities).rows = { { { u"Акции"_s, u""_s, u"2,5"_s, u"4"_s, u"11"_s } } };
    refused.table(TableKind::RealEstateInUse).rows = { { { u"Дом"_s, u"одно"_s, u""_s, u""_s, u""_s } } };
    QTest::newRow("rows that typing would refuse") << declarationFileContent(refused, here);
    // Objects of every kind, several of one kind, twins, an area with a point.
    Declaration many = namedDeclaration();
    for (int kind = RealEstateSection::kKindCount; kind >= 1; --kind)
        many.realEstate.addObject(
            kind, { u"Объект %1"_s.arg(kind), u"инд."_s, u"Тверь"_s, u"%1.5"_s.arg(kind) });
    for (int i = 0; i < 3; ++i)
        many.realEstate.addObject(3, { u"Квартира"_s, u"инд."_s, u"Тверь"_s, u"54"_s });
    for (int kind = 1; kind <= VehicleSection::kKindCount; ++kind)
        many.vehicles.addObject(kind, { u"Марка %1"_s.arg(kind), u"инд."_s, u"ГИБДД"_s });
    many.vehicles.addObject(1, { u"ВАЗ 2107"_s, u"инд."_s, u"ГИБДД"_s });
    QTest::newRow("every kind of object") << declarationFileContent(many, here);
    QTest::newRow("nothing in the tables") << declarationFileContent(namedDeclaration(), here);
}

void TestMainWindow::loadThenSaveIsByteForByte()
{
    // Everything a file holds reaches the pages and comes back out unchanged: the frames take
    // their objects and rows through their own way in, the record reader's.
    QFETCH(QByteArray, file);
    QFile in(f->path(u"in.qlt"_s));
    QVERIFY(in.open(QIODevice::WriteOnly));
    QCOMPARE(in.write(file), file.size());
    in.close();

    QVERIFY(f->open());
    QVERIFY(f->window->session().loadDeclaration(in.fileName()));
    f->window->session().saveDeclaration(u"out.qlt"_s);
    QFile out(f->path(u"out.qlt"_s));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), file);
    QVERIFY(f->messages.shown.isEmpty());
}

void TestMainWindow::pageRoundTrip_data()
{
    roundTrip_data();
    QTest::newRow("nothing filled in") << Declaration {};
}

void TestMainWindow::pageRoundTrip()
{
    // Every page shows its part of a declaration in place of what it held, and writes back
    // exactly that part, leaving the other pages' parts alone.
    QFETCH(Declaration, declaration);
    QVERIFY(f->open());
    const Declaration other = otherDeclaration();
    for (int index = 0; index < MainWindow::kPageCount; ++index) {
        const auto& [name, copyPart] = kPageParts[index];
        f->window->setDeclaration(other);
        entry::DeclarationPage* page = f->window->page(index);
        QCOMPARE(page->caption(), f->pages()->tabText(index));
        page->showDeclaration(declaration);
        Declaration written = other;
        page->writeTo(written);
        Declaration expected = other;
        copyPart(declaration, expected);
        QVERIFY2(written == expected, name);
    }
}

void TestMainWindow::loadMergesIntoEveryPage_data()
{
    QTest::addColumn<Declaration>("shown");
    QTest::addColumn<Declaration>("saved");
    const Declaration full = quillet::testing::fullDeclaration();
    Declaration aboutOneself = full;
    quillet::testing::setFormCode(aboutOneself.title, 7);
    QTest::newRow("into an empty window") << Declaration {} << full;
    QTest::newRow("rows after the rows shown") << otherDeclaration() << full;
    QTest::newRow("the same declaration twice") << full << full;
    QTest::newRow("about oneself: the relative shown stays") << otherDeclaration() << aboutOneself;
}

void TestMainWindow::loadMergesIntoEveryPage()
{
    // Each page takes in its own part of a loaded file; together they give what merging the file
    // into the declaration shown gives: the title page and the fixed amounts replaced, rows added
    // after those shown, each table's first row read written into its last row.
    QFETCH(Declaration, shown);
    QFETCH(Declaration, saved);
    QVERIFY(saveDeclarationFile(f->path(u"saved.qlt"_s), saved, quillet::testing::testSystem()));
    QVERIFY(f->open());
    f->window->setDeclaration(shown);
    QVERIFY(f->window->session().loadDeclaration(f->path(u"saved.qlt"_s)));

    Declaration expected = shown;
    QVERIFY(loadDeclarationFile(f->path(u"saved.qlt"_s), expected, f->messages).ok());
    QCOMPARE(f->window->declaration(), expected);
    QCOMPARE(f->window->declaration().income.otherIncomes.mid(0, shown.income.otherIncomes.size()),
        shown.income.otherIncomes);
    QVERIFY(f->messages.shown.isEmpty());
}

namespace {

// Whether a section page has built its frame; builds it when `build` is set.
bool sectionPageBuilt(entry::DeclarationPage* page, bool build = false)
{
    if (auto* property = qobject_cast<entry::PropertyPage*>(page))
        return build ? property->frame() != nullptr : property->isBuilt();
    auto* table = qobject_cast<entry::TablePage*>(page);
    return table != nullptr && (build ? table->frame() != nullptr : table->isBuilt());
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestMainWindow::sectionPagesBuiltWhenShown_data()
{
    QTest::addColumn<Declaration>("declaration");
    QTest::newRow("nothing filled in") << Declaration {};
    QTest::newRow("every kind of row") << quillet::testing::fullDeclaration();
    // Objects without their first field (no part of the section), objects with nothing else,
    // kinds out of order; a table with no rows at all, blank rows around a filled one, text
    // typing would refuse.
    Declaration odd = namedDeclaration();
    odd.realEstate.addObject(4, { u"Гараж"_s, u""_s, u""_s, u""_s });
    odd.realEstate.addObject(2, { u""_s, u"общая"_s, u"д. Липки"_s, u"80"_s });
    odd.realEstate.addObject(1, { u"Участок"_s, u"инд."_s, u"Тверь"_s, u"6.5"_s });
    odd.vehicles.addObject(5, { u"Лодка"_s, u""_s, u""_s });
    odd.vehicles.addObject(1, { u""_s, u"инд."_s, u"ГИБДД"_s });
    odd.table(TableKind::Accounts).rows = {};
    odd.table(TableKind::Participation).rows
        = { TableRow {}, { { u"ООО"_s, u""_s, u""_s, u"100*"_s, u""_s } }, TableRow {} };
    odd.table(TableKind::Securities).rows = { { { u""_s, u"x"_s, u""_s, u""_s, u""_s } } };
    odd.table(TableKind::Obligations).rows
        = { { { u"  "_s, u"31.02.2001"_s, u"-1"_s, u"abc"_s, u"1.5.5"_s } } };
    QTest::newRow("odd objects and rows") << odd;
}

void TestMainWindow::sectionPagesBuiltWhenShown()
{
    // A section page is built the first time its tab is shown; until then the window holds what
    // the page would hold. Showing, merging, saving, printing and starting a new statement give
    // what a window whose pages are all built gives, and a page built later shows exactly that.
    QFETCH(Declaration, declaration);
    Fixture built;
    QVERIFY(built.open());
    QVERIFY(f->open());
    for (int index = MainWindow::kIncomePage + 1; index < MainWindow::kTitlePage; ++index) {
        QVERIFY(!sectionPageBuilt(f->window->page(index)));
        QVERIFY(sectionPageBuilt(built.window->page(index), true));
    }
    const Declaration other = otherDeclaration();
    for (const Fixture* w : { f.get(), &built })
        QVERIFY(saveDeclarationFile(w->path(u"other.qlt"_s), other, quillet::testing::testSystem()));

    auto sameAsBuilt = [&] {
        bool same = f->window->declaration() == built.window->declaration()
            && f->window->session().hasUnsavedChanges() == built.window->session().hasUnsavedChanges();
        for (int index = 0; index < MainWindow::kPageCount; ++index)
            same = same && f->window->page(index)->hasData() == built.window->page(index)->hasData();
        return same;
    };
    auto bothWindows = [&](auto step) {
        step(*f);
        step(built);
    };
    bothWindows([&](Fixture& w) { w.window->setDeclaration(declaration); });
    QVERIFY(sameAsBuilt());
    // Loading merges: rows and objects after those shown.
    bothWindows([&](Fixture& w) { QVERIFY(w.window->session().loadDeclaration(w.path(u"other.qlt"_s))); });
    QVERIFY(sameAsBuilt());
    bothWindows([&](Fixture& w) { w.window->session().saveDeclaration(u"out.qlt"_s); });
    QCOMPARE(fileBytes(f->path(u"out.qlt"_s)), fileBytes(built.path(u"out.qlt"_s)));
    // Printing saves first under the automatic name.
    bothWindows([&](Fixture& w) {
        w.window->setDeclaration(declaration);
        QTest::mouseClick(w.find<QPushButton>(u"printButton"_s), Qt::LeftButton);
    });
    QCOMPARE(f->printedDeclarations, built.printedDeclarations);
    QCOMPARE(f->printedDeclarations.size(), 1);
    const QString automatic = f->window->session().automaticFileName();
    QCOMPARE(fileBytes(f->path(automatic)), fileBytes(built.path(automatic)));
    // A new statement saves the one shown and empties every page.
    bothWindows([&](Fixture& w) {
        w.window->session().loadDeclaration(w.path(u"other.qlt"_s));
        QVERIFY(w.window->newStatement());
    });
    QVERIFY(sameAsBuilt());
    QCOMPARE(f->declarationFiles(), built.declarationFiles());
    for (const QString& file : f->declarationFiles())
        QCOMPARE(fileBytes(f->path(file)), fileBytes(built.path(file)));

    // The user turns to every section page: each is built as its tab is shown, and shows what
    // the window held for it, objects in the order they came.
    bothWindows([&](Fixture& w) {
        w.window->setDeclaration(declaration);
        QVERIFY(w.window->session().loadDeclaration(w.path(u"other.qlt"_s)));
    });
    for (int index = MainWindow::kIncomePage + 1; index < MainWindow::kTitlePage; ++index)
        QVERIFY(!sectionPageBuilt(f->window->page(index)));
    const Declaration held = f->window->declaration();
    bothWindows([&](Fixture& w) {
        for (int index = MainWindow::kIncomePage + 1; index < MainWindow::kTitlePage; ++index)
            w.clickTab(index);
    });
    for (int index = MainWindow::kIncomePage + 1; index < MainWindow::kTitlePage; ++index) {
        QVERIFY(sectionPageBuilt(f->window->page(index)));
        QCOMPARE(f->window->tabFontWeight(index), built.window->tabFontWeight(index));
    }
    QCOMPARE(f->window->declaration(), held);
    QVERIFY(sameAsBuilt());
    QCOMPARE(f->gridRows(u"realEstateFrame"_s), built.gridRows(u"realEstateFrame"_s));
    QCOMPARE(f->gridRows(u"vehicleFrame"_s), built.gridRows(u"vehicleFrame"_s));
}

void TestMainWindow::windowGrows()
{
    // The account column shows a whole account number with this platform's font; the grid takes
    // what a larger window gives, its columns in proportion, and the tabs need no more rows; a
    // column the user widens brings a sideways scroll bar; a cut cell shows its text as a tooltip.
    QVERIFY(f->open());
    f->window->setDeclaration(quillet::testing::fullDeclaration());
    f->clickTab(3);
    QTableWidget* grid = f->table(1)->grid();
    const QString account = u"408-17-810-4-38000012345"_s;
    QCOMPARE(grid->item(0, 2)->text(), account);
    QVERIFY(grid->columnWidth(2) >= grid->fontMetrics().horizontalAdvance(account) + 6);
    const auto* columns = entry::GridColumns::of(grid);
    QVERIFY(columns);
    const QList<int> designed = columns->designedWidths();
    const int smallHeight = grid->height();
    const int smallWidth = grid->columnWidth(1);
    const int tabRowsHeight = f->tabs()->height();

    f->window->resize(1280, 960);
    QTRY_COMPARE(f->window->size(), QSize(1280, 960));
    QCoreApplication::processEvents();
    QVERIFY(grid->height() > smallHeight + 200);
    QVERIFY(grid->columnWidth(1) > smallWidth + 100);
    int total = 0;
    for (int c = 0; c < designed.size(); ++c)
        total += grid->columnWidth(c);
    QVERIFY(qAbs(total - grid->viewport()->width()) <= 1);
    // In proportion: the bank's column to the account's as designed (300 to 140), within rounding.
    QVERIFY(
        qAbs(double(grid->columnWidth(1)) / grid->columnWidth(2) - double(designed[1]) / designed[2]) < 0.05);
    QVERIFY(f->tabs()->height() <= tabRowsHeight);
    QVERIFY(!grid->horizontalScrollBar()->isVisible());

    // The bank's name, cut at the designed size, is shown whole on hovering.
    f->window->resize(954, 569);
    QTRY_COMPARE(f->window->size(), QSize(954, 569));
    const QString bank = grid->item(0, 1)->text();
    QVERIFY(grid->fontMetrics().horizontalAdvance(bank) > grid->columnWidth(1));
    const QRect cell = grid->visualItemRect(grid->item(0, 1));
    QHelpEvent help(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(grid->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), bank);
    QToolTip::hideText();

    // Widened by hand: the last column stays, reached by scrolling.
    grid->horizontalHeader()->resizeSection(1, 700);
    QCoreApplication::processEvents();
    QVERIFY(columns->userSized());
    QCOMPARE(grid->columnWidth(1), 700);
    QVERIFY(grid->horizontalScrollBar()->maximum() > 0);
    QVERIFY(grid->columnWidth(5) > 0);

    // Nothing of the statement changes with the window.
    f->clickTab(4);
    QCOMPARE(savedIn(*f, u"2010_04_30_Иванова_Мария.qlt"_s), quillet::testing::fullDeclaration());
}

void TestMainWindow::focusChain_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("aboutRelative");
    QTest::addColumn<int>("otherIncomes");
    QTest::addColumn<QStringList>("pageStops"); // in order, after the tabs
    const QStringList commands { u"fillDateEdit"_s, u"choosePrinterButton"_s, u"disableAutoSaveBox"_s,
        u"previewButton"_s, u"printButton"_s };
    QTest::newRow("title page") << 8 << false << 0
                                << QStringList { u"surnameField"_s, u"firstNameField"_s, u"patronymicField"_s,
                                       u"birthDateField"_s, u"workPlaceField"_s, u"regionList"_s,
                                       u"addressField"_s, u"aboutSelfButton"_s, u"relationList"_s,
                                       u"holdingButton"_s, u"civilServantButton"_s, u"recipientField"_s };
    QTest::newRow("title page about a relative")
        << 8 << true << 0
        << QStringList { u"surnameField"_s, u"firstNameField"_s, u"patronymicField"_s, u"birthDateField"_s,
               u"workPlaceField"_s, u"regionList"_s, u"addressField"_s, u"aboutRelativeButton"_s,
               u"relationList"_s, u"relativeSurnameField"_s, u"relativeFirstNameField"_s,
               u"relativePatronymicField"_s, u"relativeBirthDateField"_s, u"relativeWorkPlaceField"_s,
               u"holdingButton"_s, u"civilServantButton"_s, u"recipientField"_s };
    QTest::newRow("income with two other incomes")
        << 0 << false << 2
        << QStringList { u"mainIncomeField"_s, u"teachingIncomeField"_s, u"researchIncomeField"_s,
               u"creativeIncomeField"_s, u"depositIncomeField"_s, u"securitiesIncomeField"_s,
               u"otherIncome0.kindField"_s, u"otherIncome0.amountField"_s, u"otherIncome1.kindField"_s,
               u"otherIncome1.amountField"_s, u"addOtherIncomeButton"_s };
    QTest::newRow("real estate") << 1 << false << 0
                                 << QStringList { u"kindList"_s, u"nameField"_s, u"ownershipField"_s,
                                        u"placeField"_s, u"areaField"_s, u"addButton"_s, u"grid"_s,
                                        u"deleteButton"_s };
    QTest::newRow("accounts") << 3 << false << 0
                              << QStringList { u"grid"_s, u"addRowButton"_s, u"deleteRowButton"_s };
    QTest::newRow("shares, with the entry panel")
        << 4 << false << 0
        << QStringList { u"grid"_s, u"ownershipFormList"_s, u"organisationNameField"_s,
               u"organisationAddressField"_s, u"nominalValueField"_s, u"shareCountField"_s,
               u"shareBasisField"_s, u"capitalField"_s, u"addRowButton"_s, u"deleteRowButton"_s };
}

void TestMainWindow::focusChain()
{
    // Tab goes round the whole window: the section tabs, every control of the page shown, then
    // the commands above the tabs and back to the tabs; Shift+Tab goes the same way back. A group
    // of radio buttons is one stop, at its checked button, the arrow keys choosing within it.
    QFETCH(int, page);
    QFETCH(bool, aboutRelative);
    QFETCH(int, otherIncomes);
    QFETCH(QStringList, pageStops);
    QVERIFY(f->open());
    if (aboutRelative)
        f->find<QRadioButton>(u"aboutRelativeButton"_s)->click();
    f->clickTab(page);
    for (int i = 0; i < otherIncomes; ++i) {
        OtherIncomeFrame* row = f->window->incomePage()->addOtherIncome();
        row->setField(1, u"Пенсия"_s);
        row->setField(2, u"1"_s);
    }
    QCoreApplication::processEvents(); // the rows are shown

    auto name = [](QWidget* w) {
        if (!w)
            return u"(none)"_s;
        const auto* row = qobject_cast<OtherIncomeFrame*>(w->parentWidget());
        return row ? row->objectName() + u'.' + w->objectName() : w->objectName();
    };
    auto walk = [&](bool forward) {
        QStringList stops;
        f->tabs()->setFocus(Qt::TabFocusReason);
        // A grid is one stop: Tab goes through its cells first, then on.
        for (int i = 0; i < 200; ++i) {
            QWidget* w = QApplication::focusWidget();
            if (stops.isEmpty() || stops.last() != name(w))
                stops.append(name(w));
            QTest::keyClick(
                w, forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            if (QApplication::focusWidget() == f->tabs())
                break;
        }
        stops.append(name(QApplication::focusWidget()));
        return stops;
    };
    const QStringList expected = QStringList { u"tabRows"_s } + pageStops
        + QStringList { u"fillDateEdit"_s, u"choosePrinterButton"_s, u"disableAutoSaveBox"_s, u"helpButton"_s,
              u"newStatementButton"_s, u"previewButton"_s, u"printButton"_s, u"tabRows"_s };
    QCOMPARE(walk(true), expected);
    QStringList back = expected;
    std::reverse(back.begin(), back.end());
    QCOMPARE(walk(false), back);

    // Nothing the user can work with is left out of the way round.
    for (QWidget* w : f->window->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()
            || qobject_cast<QRadioButton*>(w))
            continue;
        if (w->parentWidget() && qobject_cast<QComboBox*>(w->parentWidget()))
            continue; // a combo box's own line edit is the combo box's stop
        QVERIFY2(expected.contains(name(w)), qPrintable(name(w)));
    }
    // Within a group of radio buttons the arrows reach every button.
    for (const QString& first : { u"governmentMemberButton"_s, u"holdingButton"_s }) {
        auto* button = f->find<QRadioButton>(first);
        button->setFocus(Qt::TabFocusReason);
        QStringList reached { first };
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            reached.append(QApplication::focusWidget()->objectName());
        }
        for (QAbstractButton* other : button->group()->buttons())
            QVERIFY2(reached.contains(other->objectName()), qPrintable(other->objectName()));
    }
}

void TestMainWindow::controlsNamedForScreenReaders_data()
{
    QTest::addColumn<QString>("control"); // frame/name, or name
    QTest::addColumn<QString>("name");
    // (The title page's controls are tested with the page.)
    QTest::newRow("printer") << u"printerField"_s << u"Текущий принтер"_s;
    QTest::newRow("kinds of real estate") << u"realEstateFrame/kindList"_s << u"Вид имущества"_s;
    QTest::newRow("kinds of vehicles") << u"vehicleFrame/kindList"_s << u"Вид ТС"_s;
}

void TestMainWindow::controlsNamedForScreenReaders()
{
    // A screen reader names each control by its label, never by what it holds.
    QFETCH(QString, control);
    QFETCH(QString, name);
    QVERIFY(f->open());
    QWidget* w = control.contains(u'/') ? f->frameChild(control.section(u'/', 0, 0), control.section(u'/', 1))
                                        : f->find<QWidget>(control);
    QVERIFY(w);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
}

void TestMainWindow::everyControlHasAName()
{
    // Every control the keyboard reaches, on every page, and every scroll bar, is heard by a name
    // of its own, spoken as it is written: no blank at either end.
    QVERIFY(f->open());
    QStringList faults;
    for (int page = 0; page < MainWindow::kPageCount; ++page) {
        f->clickTab(page);
        for (QWidget* w : f->window->findChildren<QWidget*>()) {
            const bool scrollBar = qobject_cast<QScrollBar*>(w) != nullptr;
            if (!w->isVisible() || !(scrollBar || (w->focusPolicy() & Qt::TabFocus)))
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
            const QString name = accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
            if (name.isEmpty() || name != name.trimmed()) {
                QString where;
                for (QWidget* p = w; p != nullptr && p != f->window.get(); p = p->parentWidget())
                    if (!p->objectName().isEmpty()) {
                        where = p->objectName();
                        break;
                    }
                faults.append(
                    u"%1 in %2 \"%3\""_s.arg(QString::fromLatin1(w->metaObject()->className()), where, name));
            }
        }
    }
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u", "_s)));
}

void TestMainWindow::scannedStatementFillsTheWindow_data()
{
    QTest::addColumn<QString>("scan"); // what the dialog gives back
    QTest::newRow("eight sections") << u"whole"_s;
    QTest::newRow("cancelled") << u"cancelled"_s;
    QTest::newRow("another declarant in one section") << u"two declarants"_s;
}

void TestMainWindow::scannedStatementFillsTheWindow()
{
    // "Считать штрих-код" takes the eight section lines into the window as a declaration file
    // is loaded; a cancelled dialog or lines of two declarants change nothing.
    QFETCH(QString, scan);
    const Declaration scanned = quillet::testing::fullDeclaration();
    QStringList lines;
    for (Section section : kAllSections)
        lines.append(writeSectionLine(section, scanned, quillet::testing::testSystem()));
    if (scan == u"two declarants"_s) {
        Declaration other = scanned;
        other.title.surname = u"Петров"_s;
        lines[3] = writeSectionLine(Section::Accounts, other, quillet::testing::testSystem());
    }
    if (scan != u"cancelled"_s)
        f->scannedLines = lines;
    QFile key(f->path(u"private.key"_s));
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.close();
    QVERIFY(f->open());
    const Declaration before = f->window->declaration();
    QPushButton* button = f->find<QPushButton>(u"readBarcodeButton"_s);
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(f->scanKeyDirectories, QStringList { f->dir.path() });
    if (scan == u"whole"_s) {
        QVERIFY(f->messages.shown.isEmpty());
        QCOMPARE(f->window->declaration(), scanned);
        // Recorded in the office's register in the working folder, as the command line records.
        Result<std::unique_ptr<office::RegisterDatabase>> reg = office::RegisterDatabase::open(
            office::parseRegisterLocation(f->path(u"register.sqlite"_s)).value());
        QVERIFY(reg.ok());
        const QList<office::RegisterDatabase::StatementRow> rows = reg.value()->statements().value();
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0].complete && rows[0].sources.contains(u"окно программы"_s));
        // Saved as it was read: the register knows that file holds the statement.
        QTest::keyClick(f->window.get(), Qt::Key_Tab, Qt::ControlModifier); // a change of page saves
        const QStringList files = f->declarationFiles();
        QCOMPARE(files.size(), 1);
        QFile saved(f->path(files.first()));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(reg.value()->loadFiles().ok());
        const std::optional<ReadingIndex::Entry> known
            = reg.value()->lookup(contentFingerprint(saved.readAll()));
        QVERIFY(known && known->statement == rows[0].id && known->notRead.isEmpty());
        QVERIFY(f->messages.shown.isEmpty());
    } else {
        QCOMPARE(f->window->declaration(), before);
        QCOMPARE(f->messages.shown.size(), scan == u"cancelled"_s ? 0 : 1);
        if (scan != u"cancelled"_s)
            QCOMPARE(f->messages.shown[0].text, kIntegrityMessage);
    }
}

void TestMainWindow::nextButtonSavesOnce()
{
    // A save that cannot be written says so each time it is tried: a "next" button tries once.
    QVERIFY(f->open());
    f->window->setDeclaration(namedDeclaration());
    QVERIFY(QDir(f->dir.path()).mkdir(u"2010_04_30_Иванов_Иван_Иванович.qlt"_s));
    f->find<QPushButton>(u"titleNextButton"_s)->click();
    QCOMPARE(f->pages()->currentIndex(), 0);
    QCOMPARE(f->messages.shown.size(), 1);
    QCOMPARE(f->messages.shown[0].caption, kErrorCaption);
}

void TestMainWindow::editCompletedBeforeSaving_data()
{
    QTest::addColumn<QString>("way"); // how the user moves on while typing the fill date
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("refused");
    for (const char* way : { "click on a tab", "Ctrl+Tab", "print" }) {
        QTest::addRow("%s: short date", way) << way << "150309"
                                             << "15.03.2009" << false;
        QTest::addRow("%s: no such day", way) << way << "310209"
                                              << "310209" << true;
    }
}

void TestMainWindow::editCompletedBeforeSaving()
{
    // The field being typed in is left first, so its exit rule runs (with its message) before the
    // declaration is saved: the file holds the date as the rule wrote it, never the raw keys.
    QFETCH(QString, way);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(bool, refused);
    f->printResult.status = print::PrintResult::Status::Printed;
    QVERIFY(f->open());
    f->window->setDeclaration(namedDeclaration());
    QLineEdit* fillDate = f->edit(u"fillDateEdit"_s);
    fillDate->setFocus(Qt::TabFocusReason);
    fillDate->clear();
    typeText(fillDate, typed);
    QVERIFY(f->declarationFiles().isEmpty());

    if (way == u"click on a tab"_s)
        f->clickTab(MainWindow::kIncomePage);
    else if (way == u"Ctrl+Tab"_s)
        QTest::keyClick(fillDate, Qt::Key_Tab, Qt::ControlModifier);
    else
        f->find<QPushButton>(u"printButton"_s)->click(); // the button's own click moves no focus

    QCOMPARE(f->messages.shown.size(), refused ? 1 : 0);
    if (refused)
        QVERIFY(f->messages.shown[0].text.startsWith(u"Неверная дата: "_s + typed));
    Declaration file;
    QVERIFY(loadDeclarationFile(f->path(u"2010_04_30_Иванов_Иван_Иванович.qlt"_s), file, f->messages).ok());
    QCOMPARE(file.title.fillDate, saved);
    if (way == u"print"_s) {
        // Nothing is printed from a field that refused its text; it gets the focus back.
        QCOMPARE(f->printedDeclarations.size(), refused ? 0 : 1);
        if (!refused)
            QCOMPARE(f->printedDeclarations[0].title.fillDate, saved);
    } else {
        QCOMPARE(f->pages()->currentIndex(), MainWindow::kIncomePage);
    }
    if (refused)
        QTRY_VERIFY(fillDate->hasFocus());
}

void TestMainWindow::automaticSave_data()
{
    QTest::addColumn<Declaration>("declaration");
    QTest::addColumn<QString>("file");
    QTest::newRow("about oneself") << namedDeclaration() << "2010_04_30_Иванов_Иван_Иванович.qlt";
    QTest::newRow("the relative's name wins")
        << quillet::testing::fullDeclaration() << "2010_04_30_Иванова_Мария.qlt";
    QTest::newRow("no names") << Declaration {} << "quillet.qlt";
}

void TestMainWindow::automaticSave()
{
    QFETCH(Declaration, declaration);
    QFETCH(QString, file);
    QVERIFY(f->open());
    f->window->setDeclaration(declaration);
    QVERIFY(f->declarationFiles().isEmpty());
    f->clickTab(0);
    QCOMPARE(f->declarationFiles(), QStringList { file });

    Declaration loaded;
    QVERIFY(loadDeclarationFile(f->path(file), loaded, f->messages).ok());
    QCOMPARE(loaded, f->window->declaration());
}

void TestMainWindow::noSaveWhenSwitchedOff()
{
    QVERIFY(f->open());
    f->window->setDeclaration(namedDeclaration());
    QTest::mouseClick(f->find<QCheckBox>(u"disableAutoSaveBox"_s), Qt::LeftButton);
    f->clickTab(0);
    f->find<QPushButton>(u"incomeNextButton"_s)->click();
    f->find<QPushButton>(u"printButton"_s)->click();
    f->find<QPushButton>(u"saveDefaultButton"_s)->click();
    QCOMPARE(f->printRequests.size(), 1);
    QVERIFY(f->declarationFiles().isEmpty());
}

void TestMainWindow::defaultFileButtons()
{
    QVERIFY(f->open());
    f->window->setDeclaration(namedDeclaration());
    f->find<QPushButton>(u"saveDefaultButton"_s)->click();
    QCOMPARE(f->declarationFiles(), QStringList { u"quillet.qlt"_s });
    f->edit(u"surnameField"_s)->setText(u"Петров"_s);
    f->find<QPushButton>(u"loadDefaultButton"_s)->click();
    QCOMPARE(f->edit(u"surnameField"_s)->text(), u"Иванов"_s);
}

void TestMainWindow::printCommand_data()
{
    QTest::addColumn<int>("page"); // shown when printing
    QTest::addColumn<PrePrintResult>("checks");
    QTest::addColumn<QString>("focused");
    QTest::newRow("printed") << 8 << PrePrintResult::Go << "";
    QTest::newRow("work place too short") << 8 << PrePrintResult::ShortWorkPlace << "workPlaceField";
    QTest::newRow("relative's too short")
        << 8 << PrePrintResult::ShortRelativeWorkPlace << "relativeWorkPlaceField";
    QTest::newRow("too short, on another page") << 0 << PrePrintResult::ShortWorkPlace << "";
}

void TestMainWindow::printCommand()
{
    QFETCH(int, page);
    QFETCH(PrePrintResult, checks);
    QFETCH(QString, focused);
    f->printResult.status = checks == PrePrintResult::Go ? print::PrintResult::Status::Printed
                                                         : print::PrintResult::Status::Stopped;
    f->printResult.checks = checks;
    QVERIFY(f->open());
    Declaration d = quillet::testing::fullDeclaration();
    f->window->setDeclaration(d);
    f->pages()->setCurrentIndex(page);
    auto* print = f->find<QPushButton>(u"printButton"_s);
    QCOMPARE(print->text(), u"Распечатать справку"_s);
    QTest::mouseClick(print, Qt::LeftButton);

    QCOMPARE(f->printRequests.size(), 1);
    const print::PrintRequest& request = f->printRequests.first();
    QCOMPARE(request.printerName, u"Office"_s);
    QCOMPARE(request.workingDirectory, f->dir.path());
    QCOMPARE(request.declarationFileName, u"2010_04_30_Иванова_Мария.qlt"_s);
    QVERIFY(request.pdfPath.isEmpty());
    // Saved before the run began.
    QVERIFY(f->filesWhenPrinting.contains(request.declarationFileName));
    if (!focused.isEmpty())
        QVERIFY(f->edit(focused)->hasFocus());
    else
        QVERIFY(
            !f->edit(u"workPlaceField"_s)->hasFocus() && !f->edit(u"relativeWorkPlaceField"_s)->hasFocus());
}

void TestMainWindow::partlyTypedTablesAreAskedAbout()
{
    // The checks before printing look at the last row of each table as the user left it.
    f->realPrint = true;
    QVERIFY(f->open());
    Declaration d = quillet::testing::fullDeclaration();
    for (TableSection& table : d.tables)
        table.rows = { TableRow {} };
    f->window->setDeclaration(d);
    f->clickTab(6);
    QVERIFY(f->typeRow(4, 1, { u"Квартира"_s, u"безвозмездное, бессрочное"_s, u"договор"_s }));
    f->clickTab(7);
    QVERIFY(f->typeRow(5, 1, { u"Кредит"_s, u"Банк"_s, u"договор"_s, u"1000"_s, u"12%"_s }));
    QTest::mouseClick(f->table(5)->findChild<QPushButton*>(u"addRowButton"_s), Qt::LeftButton);
    QVERIFY(f->typeIntoTable(5, 1, 2, u"Заем"_s));
    QVERIFY(f->messages.shown.isEmpty());

    f->messages.answers = { MessageAnswer::No };
    QTest::mouseClick(f->find<QPushButton>(u"printButton"_s), Qt::LeftButton);
    QCOMPARE(f->messages.shown.size(), 1);
    QCOMPARE(f->messages.shown[0].text,
        u"У вас частично заполнены следующие разделы: "
        "\r\n    - \"Раздел 5.1. Объекты недвижимого имущества, находящиеся в пользовании\";"
        "\r\n    - \"Раздел 5.2. Прочие обязательства\";"
        "\r\nВы хотите напечатать справку?"_s);
    QVERIFY(!QFile::exists(f->path(u"statement.pdf"_s)));
}

void TestMainWindow::printerChoice()
{
    QVERIFY(f->open());
    auto* choose = f->find<QPushButton>(u"choosePrinterButton"_s);
    f->chosenPrinter = u"HP LaserJet"_s;
    QTest::mouseClick(choose, Qt::LeftButton);
    QCOMPARE(f->edit(u"printerField"_s)->text(), u"HP LaserJet"_s);
    QTest::mouseClick(f->find<QPushButton>(u"printButton"_s), Qt::LeftButton);
    QCOMPARE(f->printRequests.last().printerName, u"HP LaserJet"_s);

    // Cancelled: the statement goes to the default printer of the moment.
    f->chosenPrinter.reset();
    QTest::mouseClick(choose, Qt::LeftButton);
    QVERIFY(f->edit(u"printerField"_s)->text().isEmpty());
    QTest::mouseClick(f->find<QPushButton>(u"printButton"_s), Qt::LeftButton);
    QVERIFY(f->printRequests.last().printerName.isEmpty());
}

void TestMainWindow::defaultPrinterAnswer_data()
{
    QTest::addColumn<bool>("chooseFirst"); // the user chooses a printer before the system answers
    QTest::addColumn<bool>("answered"); // false: the system's answer never comes
    QTest::addColumn<QString>("shown");
    QTest::newRow("answer comes late") << false << true << u"Office"_s;
    QTest::newRow("chosen before the answer") << true << true << u"Kitchen"_s;
    QTest::newRow("no answer") << false << false << QString();
}

void TestMainWindow::defaultPrinterAnswer()
{
    QFETCH(bool, chooseFirst);
    QFETCH(bool, answered);
    QFETCH(QString, shown);
    f->defaultPrinterLater = std::make_shared<QPromise<QString>>();
    f->defaultPrinterLater->start();
    QVERIFY(f->open());
    QVERIFY(f->edit(u"printerField"_s)->text().isEmpty());
    // Printed before the answer: the statement goes to the default printer all the same.
    QTest::mouseClick(f->find<QPushButton>(u"printButton"_s), Qt::LeftButton);
    QCOMPARE(f->printRequests.size(), 1);
    QVERIFY(f->printRequests.last().printerName.isEmpty());
    if (chooseFirst) {
        f->chosenPrinter = u"Kitchen"_s;
        QTest::mouseClick(f->find<QPushButton>(u"choosePrinterButton"_s), Qt::LeftButton);
    }
    if (answered)
        f->defaultPrinterLater->addResult(u"Office"_s);
    else
        f->defaultPrinterLater->future().cancel();
    f->defaultPrinterLater->finish();
    QTRY_COMPARE(f->edit(u"printerField"_s)->text(), shown);
    QCoreApplication::processEvents();
    QCOMPARE(f->edit(u"printerField"_s)->text(), shown);
    QTest::mouseClick(f->find<QPushButton>(u"printButton"_s), Qt::LeftButton);
    QCOMPARE(f->printRequests.last().printerName, shown);
}

void TestMainWindow::closedWhileTheSystemIsAsked()
{
    // The default printer asked in a helper that never answers (a printer on the network that
    // does not reply): the window closes at once all the same, the helper is stopped with it, and
    // no answer reaches the window afterwards.
    const QString pidFile = f->path(u"helper.pid"_s);
    const QString program = f->path(u"helper.sh"_s);
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nexec sleep 60\n");
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    WindowEnvironment environment = f->environment();
    environment.defaultPrinterName = [program](QObject* owner) { return askDefaultPrinter(program, owner); };
    auto window = std::make_unique<MainWindow>(environment);
    window->show();
    QTRY_VERIFY(QFileInfo(pidFile).size() > 0);
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString helper = u"/proc/"_s + QString::fromLatin1(file.readAll().trimmed());
    QVERIFY(QFile::exists(helper));
    QVERIFY(window->close());
    window.reset();
    QVERIFY(!QFile::exists(helper));
    QCoreApplication::processEvents();
}

void TestMainWindow::preview_data()
{
    QTest::addColumn<Declaration>("declaration");
    QTest::addColumn<QStringList>("withoutBarcode"); // the sections listed for the preview
    QTest::addColumn<QString>("error"); // shown instead of a preview

    Declaration shortWorkPlace = quillet::testing::fullDeclaration();
    shortWorkPlace.title.workPlace = u"ОА"_s; // the print run's checks would stop here
    QTest::newRow("filled, work place too short to print") << shortWorkPlace << QStringList() << "";

    // Text that does not compress: the sealed section no longer fits one symbol, and is drawn as
    // several, so no section is listed.
    Declaration longObligations = quillet::testing::fullDeclaration();
    QRandomGenerator random(42);
    QList<TableRow>& rows = longObligations.table(TableKind::Obligations).rows;
    rows.clear();
    for (int i = 0; i < 40; ++i) {
        QString words;
        for (int w = 0; w < 6; ++w)
            words += QString::number(random.generate(), 36) + u' ';
        rows.append(TableRow { { words, words, words, u"100"_s, words } });
    }
    QTest::newRow("a section too long for one symbol") << longObligations << QStringList() << "";

    Declaration badShare = quillet::testing::fullDeclaration();
    badShare.table(TableKind::Participation).rows
        = { TableRow { { u"ОАО \"Ромашка\""_s, u"г. Москва"_s, u"4000"_s, u"10*сто"_s, u"покупка"_s } } };
    QTest::newRow("a share that cannot be computed")
        << badShare << QStringList() << "Раздел 4.1, строка 1: значение \"сто\"";
}

void TestMainWindow::preview()
{
    // The statement on screen as it would be printed, without the print run: nothing saved,
    // nothing checked, nothing written.
    QFETCH(Declaration, declaration);
    QFETCH(QStringList, withoutBarcode);
    QFETCH(QString, error);
    QVERIFY(f->open());
    f->window->setDeclaration(declaration);
    const QStringList files = QDir(f->dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    auto* button = f->find<QPushButton>(u"previewButton"_s);
    QCOMPARE(button->text(), u"Просмотр"_s);
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);

    QCOMPARE(QDir(f->dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), files);
    QVERIFY(f->printRequests.isEmpty());
    if (!error.isEmpty()) {
        QVERIFY(f->previews.isEmpty());
        QCOMPARE(f->messages.shown.size(), 1);
        QCOMPARE(f->messages.shown[0].caption, kErrorCaption);
        QVERIFY(f->messages.shown[0].text.startsWith(error));
        return;
    }
    QVERIFY(f->messages.shown.isEmpty());
    QCOMPARE(f->previews.size(), 1);
    const StatementPreview& shown = f->previews.first();
    QStringList sections;
    for (const QString& missing : shown.sectionsWithoutBarcode)
        sections.append(missing.section(u':', 0, 0));
    QCOMPARE(sections, withoutBarcode);

    // The pages the page printers draw for the declaration, at about a screen's resolution.
    const QList<QImage> printed = quillet::testing::printStatement(declaration, 100).pages;
    QVERIFY(shown.pages.size() >= 2);
    QCOMPARE(shown.pages.size(), printed.size());
    for (const QImage& page : shown.pages)
        QCOMPARE(page.size(), printed.first().size());

    // The desktop's window holds every page.
    const PreviewDialog dialog(shown);
    int sheets = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        sheets += !label->pixmap().isNull();
    QCOMPARE(sheets, shown.pages.size());
}

void TestMainWindow::typedSavedReloadedPrintedAndReadBack()
{
    // A declarant types the title page, the income section and the five tables, moves between
    // tabs, closes the program, loads the saved declaration at the next start and prints it;
    // every barcode on the statement reads back to what was typed.
    QVERIFY(f->open());
    typeText(f->edit(u"surnameField"_s), u"bdfyjd"_s); // Latin keys: Иванов
    typeText(f->edit(u"firstNameField"_s), u"Bdfy"_s);
    typeText(f->edit(u"patronymicField"_s), u"Bdfyjdbx"_s);
    typeText(f->edit(u"birthDateField"_s), u"01021970"_s);
    typeText(f->edit(u"workPlaceField"_s), u"Минфин России, советник"_s);
    typeText(f->edit(u"addressField"_s), u"ул. Ленина, д. 1"_s);
    typeText(f->edit(u"recipientField"_s), u"Отдел кадров"_s);
    f->clickTab(MainWindow::kIncomePage);
    typeText(f->edit(u"mainIncomeField"_s), u"120000,50"_s);
    QTest::mouseClick(f->find<QPushButton>(u"addOtherIncomeButton"_s), Qt::LeftButton);
    auto* row = f->window->findChild<OtherIncomeFrame*>(u"otherIncome0"_s);
    QVERIFY(row);
    typeText(row->findChild<QLineEdit*>(u"kindField"_s), u"Пенсия"_s);
    typeText(row->findChild<QLineEdit*>(u"amountField"_s), u"1000"_s);
    // Objects typed into both property frames, not in the order of their kinds.
    f->clickTab(1);
    f->typeObject(u"realEstateFrame"_s, 3,
        { u"Квартира"_s, u"общая долевая, 1/2"_s, u"г. Тверь, ул. Мира, 5"_s, u"54"_s });
    f->typeObject(
        u"realEstateFrame"_s, 1, { u"Участок садовый"_s, u"индивидуальная"_s, u"д. Гать"_s, u"600,5"_s });
    f->clickTab(2);
    f->typeObject(u"vehicleFrame"_s, 6, { u"Лодка Прогресс-4"_s, u"индивидуальная"_s, u"ГИМС г. Твери"_s });
    f->typeObject(u"vehicleFrame"_s, 1, { u"ВАЗ 2107"_s, u"индивидуальная"_s, u"ГИБДД г. Твери"_s });

    // The five tables, each on its page: a bank found by its code and an account in its format;
    // shares composed in the entry panel; securities with their computed total; two obligations.
    f->clickTab(3);
    QVERIFY(f->typeRow(1, 1,
        { u"044525225"_s, u"40817810938160925982"_s, u"15032005"_s, u"Текущий, рубли"_s, u"15230,40"_s }));
    f->clickTab(4);
    entry::TableFrame* shares = f->table(2);
    for (const auto& [name, text] : { std::pair { "organisationNameField", u"ООО \"Ромашка\""_s },
             { "organisationAddressField", u"г. Москва, ул. Тверская, 1"_s },
             { "nominalValueField", u"100"_s }, { "shareCountField", u"20"_s },
             { "shareBasisField", u"Учредительный договор"_s }, { "capitalField", u"10000"_s } }) {
        auto* field = shares->findChild<QLineEdit*>(QString::fromLatin1(name));
        QVERIFY(field);
        field->setFocus(Qt::TabFocusReason);
        typeText(field, text);
    }
    QTest::mouseClick(shares->findChild<QPushButton*>(u"addRowButton"_s), Qt::LeftButton);
    f->clickTab(5);
    QVERIFY(f->typeRow(3, 1, { u"Облигации"_s, u"Минфин России"_s, u"1000"_s, u"5"_s }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // into the total
    f->clickTab(6);
    QVERIFY(f->typeRow(4, 1,
        { u"Квартира"_s, u"безвозмездное, бессрочное"_s, u"Фактическое предоставление"_s,
            u"г. Москва, ул. Ленина, 1"_s, u"54,3"_s }));
    f->clickTab(7);
    QVERIFY(f->typeRow(
        5, 1, { u"Кредит"_s, u"Сбербанк России"_s, u"Кредитный договор"_s, u"500000"_s, u"12% годовых"_s }));
    QTest::mouseClick(f->table(5)->findChild<QPushButton*>(u"addRowButton"_s), Qt::LeftButton);
    QVERIFY(f->typeRow(5, 2, { u"Заем"_s, u"Петров П.П."_s, u"Расписка"_s, u"10000"_s, u"беспроцентный"_s }));
    QVERIFY(f->messages.shown.isEmpty());
    f->clickTab(MainWindow::kTitlePage);
    QCOMPARE(f->gridRows(u"realEstateFrame"_s),
        (QStringList { u"Квартира|Квартира|общая долевая, 1/2|г. Тверь, ул. Мира, 5|54,00"_s,
            u"Земельный участок|Участок садовый|индивидуальная|д. Гать|600,5"_s }));
    QCOMPARE(f->gridRows(u"vehicleFrame"_s),
        (QStringList { u"Водный транспорт|Лодка Прогресс-4|индивидуальная|ГИМС г. Твери"_s,
            u"Автомобиль легковой|ВАЗ 2107|индивидуальная|ГИБДД г. Твери"_s }));

    const Declaration typed = f->window->declaration();
    QCOMPARE(typed.title.surname, u"Иванов"_s);
    QCOMPARE(typed.title.firstName, u"Иван"_s);
    QCOMPARE(typed.title.patronymic, u"Иванович"_s);
    QCOMPARE(typed.title.birthDate, u"01.02.1970"_s);
    QCOMPARE(typed.income.amounts[0], u"120000,50"_s);
    QCOMPARE(typed.income.otherIncomes, (QList<OtherIncomeRow> { { u"Пенсия"_s, u"1000"_s } }));
    const QString bank = f->window->bankDirectory().lookUp(u"044525225"_s);
    QVERIFY(bank.startsWith(u"ОАО \"СБЕРБАНК РОССИИ\", "_s));
    const QStringList tableBodies {
        u"{3}{["_s + bank + u"][408-17-810-9-38160925982][15.03.2005][Текущий, рубли][15230,40]}"_s,
        u"{4.1}{[ООО \"Ромашка\"][г. Москва, ул. Тверская, 1][10000][100*20][Учредительный договор]}"_s,
        u"{4.2}{[Облигации][Минфин России][1000][5][5000]}"_s,
        u"{5.1}{[Квартира][безвозмездное, бессрочное][Фактическое предоставление][г. Москва, ул. Ленина, 1][54,3]}"_s,
        u"{5.2}{[Кредит][Сбербанк России][Кредитный договор][500000][12% годовых]"
        u"[Заем][Петров П.П.][Расписка][10000][беспроцентный]}"_s,
    };
    for (int t = 0; t < Declaration::kTableCount; ++t)
        QCOMPARE(writeSectionBody(kAllSections[3 + t], typed), tableBodies[t]);
    const QString saved = f->path(u"2010_04_30_Иванов_Иван_Иванович.qlt"_s);
    QVERIFY(QFile::exists(saved));

    // The next start offers the saved declaration.
    f->window.reset();
    f->messages.answers = { MessageAnswer::Yes };
    f->chosenFile = saved;
    QVERIFY(f->open());
    f->window->session().offerSavedDeclaration();
    QCOMPARE(f->window->declaration(), typed);
    // The file keeps the objects kind by kind: the grids show the same rows in kind order.
    QCOMPARE(f->gridRows(u"realEstateFrame"_s),
        (QStringList { u"Земельный участок|Участок садовый|индивидуальная|д. Гать|600,5"_s,
            u"Квартира|Квартира|общая долевая, 1/2|г. Тверь, ул. Мира, 5|54,00"_s }));
    QCOMPARE(f->gridRows(u"vehicleFrame"_s),
        (QStringList { u"Автомобиль легковой|ВАЗ 2107|индивидуальная|ГИБДД г. Твери"_s,
            u"Водный транспорт|Лодка Прогресс-4|индивидуальная|ГИМС г. Твери"_s }));

    f->realPrint = true;
    QTest::mouseClick(f->find<QPushButton>(u"printButton"_s), Qt::LeftButton);
    QCOMPARE(f->printedDeclarations.size(), 1);
    QCOMPARE(f->printedDeclarations.first(), typed);
    QFile pdf(f->path(u"statement.pdf"_s));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QCOMPARE(pdf.read(5), "%PDF-"_ba);

    // The same page printers drawn into images: the barcodes read back to the typed text.
    const testing::PrintedStatement printed = testing::printStatement(typed, 300);
    QStringList read;
    for (const QString& symbol : testing::readSymbols(printed.pages))
        read.append(testing::unsealWithDevelopmentKey(symbol));
    QStringList expected;
    for (Section section : kAllSections)
        expected.append(writeSectionLine(section, typed, testing::testSystem()));
    if (read.size() == expected.size() + 1)
        read.removeFirst(); // section 1's barcode also closed the title page
    QCOMPARE(read, expected);
    QVERIFY(read[0].contains(u"[Иванов][Иван][Иванович][01.02.1970]"_s));
    QVERIFY(read[0].contains(u"{1}{[120000,50][][][][][][Пенсия][1000]}"_s));
    QVERIFY(read[1].endsWith(u"{211}{[Участок садовый][индивидуальная][д. Гать][600,5]}{212}{[]}"
                             u"{213}{[Квартира][общая долевая, 1/2][г. Тверь, ул. Мира, 5][54]}"
                             u"{214}{[]}{215}{[]}{216}{[]}"_s));
    QVERIFY(read[2].endsWith(u"{221}{[ВАЗ 2107][индивидуальная][ГИБДД г. Твери]}{222}{[]}{223}{[]}"
                             u"{224}{[]}{225}{[]}{226}{[Лодка Прогресс-4][индивидуальная][ГИМС г. Твери]}"
                             u"{227}{[]}{228}{[]}"_s));
    for (int t = 0; t < Declaration::kTableCount; ++t)
        QVERIFY2(read[3 + t].endsWith(u"]}"_s + tableBodies[t]), qPrintable(tableBodies[t]));
}

void TestMainWindow::loadAddsObjectsAfterThoseShown()
{
    Declaration saved = namedDeclaration();
    saved.realEstate.addObject(5, { u"Гараж"_s, u"инд."_s, u"Тверь"_s, u"18"_s });
    saved.realEstate.addObject(3, { u"Квартира"_s, u"инд."_s, u"Тверь"_s, u"54,3"_s });
    QVERIFY(saveDeclarationFile(f->path(u"objects.qlt"_s), saved, quillet::testing::testSystem()));
    QVERIFY(f->open());
    f->clickTab(1);
    f->typeObject(u"realEstateFrame"_s, 6, { u"Сарай"_s, u"инд."_s, u"Гать"_s, u"9"_s });
    QVERIFY(f->window->session().loadDeclaration(f->path(u"objects.qlt"_s)));
    QCOMPARE(f->gridRows(u"realEstateFrame"_s),
        (QStringList { u"Иное недвижимое имущество|Сарай|инд.|Гать|9,00"_s,
            u"Квартира|Квартира|инд.|Тверь|54,3"_s, u"Гараж|Гараж|инд.|Тверь|18,00"_s }));
    const RealEstateSection section = f->window->declaration().realEstate;
    QCOMPARE(
        section.kinds[2], (QList<RealEstateRow> { { u"Квартира"_s, u"инд."_s, u"Тверь"_s, u"54,3"_s } }));
    QCOMPARE(section.kinds[4], (QList<RealEstateRow> { { u"Гараж"_s, u"инд."_s, u"Тверь"_s, u"18"_s } }));
    QCOMPARE(section.kinds[5], (QList<RealEstateRow> { { u"Сарай"_s, u"инд."_s, u"Гать"_s, u"9"_s } }));
    QCOMPARE(f->gridRows(u"vehicleFrame"_s), QStringList { u"|||"_s });
}

namespace {

const QString kSaveQuestion = u"Сохранить изменения в справке?"_s;

// The spouse's statement: another person with fewer rows than the full sample, so that anything
// of the first statement left behind shows.
Declaration spouseDeclaration()
{
    Declaration d = quillet::testing::fullDeclaration();
    d.title.surname = u"Петров"_s;
    d.title.relativeSurname = u"Петрова"_s;
    d.title.relativeFirstName = u"Анна"_s;
    d.title.region = u"Тверская область"_s;
    d.income.otherIncomes = { { u"Рента"_s, u"7"_s } };
    d.realEstate = RealEstateSection {};
    d.realEstate.addObject(RealEstateKind::Other, { u"Дача"_s, u"индивидуальная"_s, u"д. Липки"_s, u"30"_s });
    d.vehicles = VehicleSection {};
    d.table(TableKind::Accounts).rows
        = { { { u"Банк"_s, u"321"_s, u"01.01.2001"_s, u"вклад рубли"_s, u"9"_s } } };
    d.table(TableKind::Securities).rows = { { { u"Облигация"_s, u"Минфин"_s, u"1"_s, u"1"_s, u"1"_s } } };
    return d;
}

QStringList lines(const Declaration& d)
{
    QStringList result;
    for (Section section : kAllSections)
        result.append(writeSectionLine(section, d, quillet::testing::testSystem()));
    return result;
}

Declaration savedIn(const Fixture& f, const QString& name)
{
    Declaration file;
    RecordingMessages quiet;
    if (!loadDeclarationFile(f.path(name), file, quiet).ok())
        qWarning("%s could not be read", qPrintable(name));
    return file;
}

} // namespace

void TestMainWindow::closingAsksAboutUnsavedChanges_data()
{
    QTest::addColumn<bool>("typed"); // a patronymic typed and still being edited
    QTest::addColumn<bool>("savingOff"); // "Запретить автоматическое сохранение" checked
    QTest::addColumn<bool>("cannotWrite"); // the file's name is taken by a folder
    QTest::addColumn<int>("answer"); // to "Сохранить изменения в справке?"
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    const int yes = int(MessageAnswer::Yes), no = int(MessageAnswer::No), cancel = int(MessageAnswer::Cancel);
    QTest::newRow("nothing typed: closes at once") << false << false << false << -1 << true << false;
    QTest::newRow("Да saves, then closes") << true << false << false << yes << true << true;
    QTest::newRow("Нет closes without saving") << true << false << false << no << true << false;
    QTest::newRow("Отмена stays") << true << false << false << cancel << false << false;
    QTest::newRow("saving off: Да saves all the same") << true << true << false << yes << true << true;
    QTest::newRow("a save that fails stays") << true << false << true << yes << false << false;
}

void TestMainWindow::closingAsksAboutUnsavedChanges()
{
    // Closing completes the field being typed in (its exit rule capitalises the patronymic) and,
    // when anything is unsaved, asks; only "Да" writes, and only what the window shows.
    QFETCH(bool, typed);
    QFETCH(bool, savingOff);
    QFETCH(bool, cannotWrite);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    const QString file = u"2010_04_30_Иванов_Иван_Иванович.qlt"_s;
    if (cannotWrite)
        QVERIFY(QDir(f->dir.path()).mkdir(file));
    QVERIFY(f->open());
    if (savingOff)
        f->find<QCheckBox>(u"disableAutoSaveBox"_s)->click();
    if (typed) {
        for (const auto& [name, text] : { std::pair { u"surnameField"_s, u"Иванов"_s },
                 { u"firstNameField"_s, u"Иван"_s }, { u"patronymicField"_s, u"иванович"_s } }) {
            QLineEdit* field = f->edit(name);
            field->setFocus(Qt::TabFocusReason);
            typeText(QApplication::focusWidget(), text);
        }
        QCOMPARE(QApplication::focusWidget(), f->edit(u"patronymicField"_s));
    }
    if (answer >= 0)
        f->messages.answers = { MessageAnswer(answer) };

    QCOMPARE(f->window->close(), closes);
    QCOMPARE(f->window->isVisible(), !closes);
    QStringList questions;
    for (const Message& m : f->messages.shown)
        if (m.buttons == MessageButtons::YesNoCancel)
            questions.append(m.text);
    QCOMPARE(questions, typed ? QStringList { kSaveQuestion } : QStringList {});
    QCOMPARE(QFileInfo(f->path(file)).isFile(), saved);
    if (saved) {
        const Declaration written = savedIn(*f, file);
        QCOMPARE(written.title.patronymic, u"Иванович"_s);
        QCOMPARE(written, f->window->declaration());
    }
    if (cannotWrite)
        QCOMPARE(f->messages.shown.last().caption, kErrorCaption);
    // Once saved, nothing is asked again.
    if (saved) {
        f->window->show();
        f->messages.shown.clear();
        QVERIFY(f->window->close());
        QVERIFY(f->messages.shown.isEmpty());
    }
}

void TestMainWindow::statementsReadOneAfterAnotherReplace()
{
    // The officer reads a husband's statement, then his wife's: the first is saved as it was read,
    // the second replaces it on every page, and what is saved under the wife's name is hers alone.
    QFile key(f->path(u"private.key"_s));
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.close();
    QVERIFY(f->open());
    const Declaration first = quillet::testing::fullDeclaration();
    const Declaration second = spouseDeclaration();
    QPushButton* read = f->find<QPushButton>(u"readBarcodeButton"_s);

    f->scannedLines = lines(first);
    QTest::mouseClick(read, Qt::LeftButton);
    QCOMPARE(f->window->declaration(), first);
    QVERIFY(f->declarationFiles().isEmpty());
    QVERIFY(f->window->session().hasUnsavedChanges());

    f->scannedLines = lines(second);
    QTest::mouseClick(read, Qt::LeftButton);
    QCOMPARE(f->window->declaration(), second);
    QCOMPARE(f->declarationFiles(), QStringList { u"2010_04_30_Иванова_Мария.qlt"_s });
    QCOMPARE(savedIn(*f, u"2010_04_30_Иванова_Мария.qlt"_s), first);

    f->clickTab(3);
    QCOMPARE(savedIn(*f, u"2010_04_30_Петрова_Анна.qlt"_s), second);
    QVERIFY(f->messages.shown.isEmpty());
}

void TestMainWindow::newStatement_data()
{
    QTest::addColumn<bool>("savingOff");
    QTest::addColumn<int>("answer"); // when saving is off
    QTest::addColumn<bool>("emptied");
    QTest::addColumn<bool>("saved");
    QTest::newRow("saved as a change of page saves") << false << -1 << true << true;
    QTest::newRow("saving off: asked, Да") << true << int(MessageAnswer::Yes) << true << true;
    QTest::newRow("saving off: asked, Нет") << true << int(MessageAnswer::No) << true << false;
    QTest::newRow("saving off: asked, Отмена") << true << int(MessageAnswer::Cancel) << false << false;
}

void TestMainWindow::newStatement()
{
    // Ctrl+N, typed wherever the user is: the statement is saved (the field being typed in is
    // completed first) and every page is emptied for the next one, the fill date kept.
    QFETCH(bool, savingOff);
    QFETCH(int, answer);
    QFETCH(bool, emptied);
    QFETCH(bool, saved);
    QVERIFY(f->open());
    if (savingOff)
        f->find<QCheckBox>(u"disableAutoSaveBox"_s)->click();
    const Declaration blank = f->window->declaration();
    Declaration shown = quillet::testing::fullDeclaration();
    f->window->setDeclaration(shown);
    f->clickTab(MainWindow::kIncomePage);
    f->messages.shown.clear();
    for (const QString& file : f->declarationFiles())
        QVERIFY(QFile::remove(f->path(file)));
    QLineEdit* amount = f->edit(u"teachingIncomeField"_s);
    amount->setFocus(Qt::TabFocusReason);
    typeText(amount, u"250"_s);
    if (answer >= 0)
        f->messages.answers = { MessageAnswer(answer) };

    QCOMPARE(QApplication::focusWidget(), amount);
    QTest::keyClick(amount, Qt::Key_N, Qt::ControlModifier);

    QCOMPARE(f->messages.shown.size(), savingOff ? 1 : 0);
    if (savingOff)
        QCOMPARE(f->messages.shown[0].text, kSaveQuestion);
    shown.income.amounts[1] = u"250"_s;
    if (saved)
        QCOMPARE(savedIn(*f, u"2010_04_30_Иванова_Мария.qlt"_s), shown);
    else
        QVERIFY(f->declarationFiles().isEmpty());
    if (!emptied) {
        QCOMPARE(f->window->declaration(), shown);
        return;
    }
    Declaration next = blank;
    next.title.fillDate = shown.title.fillDate;
    QCOMPARE(f->window->declaration(), next);
    QCOMPARE(f->pages()->currentIndex(), MainWindow::kTitlePage);
    QVERIFY(f->edit(u"surnameField"_s)->hasFocus());
    QCOMPARE(background(f->edit(u"birthDateField"_s)), kYellow);
    QVERIFY(!f->window->session().hasUnsavedChanges());
}

void TestMainWindow::cancelledQuestionGivesTheFieldBack_data()
{
    QTest::addColumn<bool>("closing"); // else Ctrl+N, "Новая справка"
    QTest::addColumn<bool>("inTable"); // typing in a cell of section 3, else in an income field
    QTest::newRow("closing, an income field") << true << false;
    QTest::newRow("closing, a cell") << true << true;
    QTest::newRow("Ctrl+N, an income field") << false << false;
    QTest::newRow("Ctrl+N, a cell") << false << true;
}

void TestMainWindow::cancelledQuestionGivesTheFieldBack()
{
    // "Отмена" (or Escape) on "Сохранить изменения в справке?": the user goes on typing in the
    // field he was in, its text kept, instead of losing his next keys to the tabs.
    QFETCH(bool, closing);
    QFETCH(bool, inTable);
    QVERIFY(f->open());
    f->find<QCheckBox>(u"disableAutoSaveBox"_s)->click();
    QWidget* field = nullptr;
    if (inTable) {
        f->clickTab(int(Section::Accounts));
        QVERIFY(f->typeIntoTable(1, 1, 1, u"Сбер"_s));
    } else {
        f->clickTab(MainWindow::kIncomePage);
        field = f->edit(u"teachingIncomeField"_s);
        field->setFocus(Qt::TabFocusReason);
        typeText(field, u"25"_s);
    }
    f->messages.shown.clear();
    f->messages.answers = { MessageAnswer::Cancel };
    if (closing)
        QVERIFY(!f->window->close());
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(f->messages.texts(), QStringList { kSaveQuestion });
    QApplication::processEvents();

    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    if (inTable) {
        QVERIFY(f->table(1)->grid()->isAncestorOf(focus));
        QCOMPARE(f->table(1)->grid()->currentColumn(), 1);
    } else {
        QCOMPARE(focus, field);
    }
    typeText(focus, inTable ? u"банк"_s : u"0"_s);
    if (inTable)
        QCOMPARE(f->table(1)->cell(1, 1), u"Сбербанк"_s);
    else
        QCOMPARE(f->window->declaration().income.amounts[1], u"250"_s);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
