/*
 * Tests the main declaration window (TForm1) by driving its widgets as a user would and checking
 * what it shows, saves, prints and says. Each test gets a new Fixture from init(). The Fixture
 * builds the window over a temporary working directory, through a FormEnvironment whose callbacks
 * answer file dialogs, printer choice, printing, preview and scanning from the Fixture's fields
 * and record every call. A test sets those fields first, then calls open(), then acts through the
 * lookup helpers (find, frameChild, table, clickTab, typeIntoTable, typeObject). Results are read
 * back from declaration(), from the .qlt files in the directory through savedIn, and from the
 * messages the RecordingMessages sink recorded.
 */
#include "quillet/Cp1251.h"
#include "quillet/DeclarationFile.h"
#include "quillet/Settings.h"
#include "quillet/app/MainForm.h"
#include "quillet/app/MessageBoxSink.h"
#include "quillet/app/Translations.h"
#include "quillet/app/Preview.h"
#include "quillet/app/TabRows.h"
#include "quillet/app/WriteProtection.h"
#include "quillet/entry/AltTable.h"
#include "quillet/entry/DateEdit.h"
#include "quillet/entry/DeclarationPage.h"
#include "quillet/entry/GridColumns.h"
#include "quillet/entry/Houses.h"
#include "quillet/entry/IncomePageWidget.h"
#include "quillet/entry/LayoutEdit.h"
#include "quillet/entry/MaskEdit.h"
#include "quillet/entry/TwoPoleFrame.h"

#include "SampleDeclarations.h"
#include "StatementReader.h"

#include "quillet/Cp1251.h"
#include "quillet/RecordText.h"
#include "quillet/SystemInfo.h"
#include "quillet/print/PrintRun.h"
#include "Typing.h"

#include <QAccessible>
#include <QButtonGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <memory>

#include <sys/wait.h>
#include <unistd.h>

using namespace quillet;
using namespace quillet::app;
using namespace Qt::StringLiterals;
using entry::TDateEdit;
using entry::TFrame1;
using entry::TLayoutEdit;
using entry::TMaskEdit;
using quillet::testing::typeText;

namespace {

// Declared ahead because tests earlier in the file call savedIn, which is defined near the end.
// All unnamed namespace blocks of one file form the same namespace, so that later definition
// matches these declarations.
struct Fixture;
Declaration savedIn(const Fixture& f, const QString& name);

// Fill colours the tests compare. Yellow marks an empty required field or a birth date never
// entered. Pink marks an emptied fill date.
const QColor kYellow(255, 255, 128);
const QColor kPink(255, 187, 187);
// The start-up offer's text, compared character for character in startUpOffer and in the real
// message box of questionsAndDialogsInRussian.
const QString kLoadQuestion = u"Загрузить информацию из ранее сохраненной справки в программу?"_s;
// Compared as part of a whole Message in addOtherIncome, so it has to match the window's text
// exactly.
const QString kUnfinishedRow = u"У вас не до конца заполнена предыдущая строка! Заполните сначало ее..."_s;

// Reads the Base role of the palette, which is the colour the line edits are filled with; the mask
// edits are checked through their own background() instead.
QColor background(const QWidget* w)
{
    return w->palette().color(QPalette::Base);
}

// Three names and a fill date, the least a title page needs to turn bold and to save under the
// file name 2010_04_30_Иванов_Иван_Иванович.qlt that several tests expect.
Declaration namedDeclaration()
{
    Declaration d;
    d.title.surname = u"Иванов"_s;
    d.title.firstName = u"Иван"_s;
    d.title.patronymic = u"Иванович"_s;
    d.title.fillDate = u"30.04.2010"_s;
    return d;
}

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
    // Six fixed amounts and four other incomes, so a page that appended instead of replacing would
    // show more rows than this declaration holds.
    d.income.amounts = {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s};
    d.income.otherIncomes = {{u"Премия"_s, u"5"_s}, {u"Подарок"_s, u"6"_s}, {u"Рента"_s, u"7"_s},
                             {u"Клад"_s, u"8"_s}};
    // One real-estate object of kind 2 and one vehicle of kind 3, placed in kinds the full sample
    // leaves different.
    d.realEstate.addObject(2, {u"Дом"_s, u"общая"_s, u"д. Липки"_s, u"80"_s});
    d.vehicles.addObject(3, {u"Прицеп"_s, u"общая"_s, u"ГИБДД"_s});
    // Two five-cell rows in every table. A table page that kept its earlier rows, or wrote into
    // another table, would then not equal the expected part.
    for (TableSection& table : d.tables)
        table.rows = {{{u"было"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s}}, {{u"ещё"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s}}};
    return d;
}

// What each page of the window holds of a declaration, tab by tab: copies that part from one
// declaration into another. The fill date is shown above the tabs, on no page.
using PagePart = void (*)(const Declaration& from, Declaration& to);
// Indexed by page number in tab order: income first, title page last, as startUp checks.
// pageRoundTrip uses the first member as the failure text. The array's size is tied to kPageCount.
const std::array<std::pair<const char*, PagePart>, TForm1::kPageCount> kPageParts{{
    {"1", [](const Declaration& from, Declaration& to) { to.income = from.income; }},
    {"2.1", [](const Declaration& from, Declaration& to) { to.realEstate = from.realEstate; }},
    {"2.2", [](const Declaration& from, Declaration& to) { to.vehicles = from.vehicles; }},
    {"3", [](const Declaration& from, Declaration& to) {
         to.table(TableKind::Accounts) = from.table(TableKind::Accounts);
     }},
    {"4.1", [](const Declaration& from, Declaration& to) {
         to.table(TableKind::Participation) = from.table(TableKind::Participation);
     }},
    {"4.2", [](const Declaration& from, Declaration& to) {
         to.table(TableKind::Securities) = from.table(TableKind::Securities);
     }},
    {"5.1", [](const Declaration& from, Declaration& to) {
         to.table(TableKind::RealEstateInUse) = from.table(TableKind::RealEstateInUse);
     }},
    {"5.2", [](const Declaration& from, Declaration& to) {
         to.table(TableKind::Obligations) = from.table(TableKind::Obligations);
     }},
    {"title page", [](const Declaration& from, Declaration& to) {
         // The target's fill date is saved before the whole title is overwritten and put back
         // after, so the expected declaration keeps what `to` had there.
         const QString fillDate = to.title.fillDate;
         to.title = from.title;
         to.title.fillDate = fillDate;
     }},
}};

// The window over a temporary working directory, with a fixed date (30 April 2010), recorded
// messages, and dialogs and a print run that answer what the test asks.
struct Fixture {
    // Each test's own directory, removed when the Fixture is destroyed. It is the window's working
    // directory, so every file the window writes lands here.
    QTemporaryDir dir;
    RecordingMessages messages;
    // Returned by the today callback. The birth-date limits are reckoned from it: with 30.04.2010,
    // 30.04.1910 is the oldest date accepted.
    QDate today{2010, 4, 30};
    // The answer to isWriteProtected for every path it is asked about.
    bool writeProtected = false;
    // Shown in Edit7 when the window opens and sent as printerName unless another printer is
    // chosen.
    QString defaultPrinter = u"Office"_s;
    // What the open-file dialog returns; an empty string stands for a cancelled dialog.
    QString chosenFile;
    // Counts the open-file dialogs, so a test can tell that "No" opened none.
    int fileDialogs = 0;
    // What the printer dialog returns. Left empty, it means cancelled, and Edit7 is then emptied
    // (printerChoice).
    std::optional<QString> chosenPrinter;
    // Returned by the print callback unless realPrint is set. Tests set its status and checks to
    // steer what the window does next.
    print::PrintResult printResult;
    bool realPrint = false; // run the real print run, into statement.pdf in the directory
    // Filled on each print call: the request, the declaration passed, and the .qlt files present
    // at that moment.
    QList<print::PrintRequest> printRequests;
    QList<Declaration> printedDeclarations;
    QStringList filesWhenPrinting;
    QList<StatementPreview> previews;
    // What the scan dialog gives back (nothing: the user cancelled), and where it looked for the key.
    std::optional<QStringList> scannedLines;
    // The key directory passed on each scan, so a test can check it is the working directory.
    QStringList scanKeyDirectories;
    // Declared last, so it is destroyed first, while the directory and the message sink its
    // callbacks use still exist.
    std::unique_ptr<TForm1> window;

    // An absolute path inside the working directory.
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Only regular files matching *.qlt. A folder made under a declaration's file name (to make
    // saving fail) is not listed.
    QStringList declarationFiles() const
    {
        return QDir(dir.path()).entryList({u"*.qlt"_s}, QDir::Files);
    }

    // Every callback captures this Fixture, so the Fixture must outlive the window; the member
    // order above ensures that. Fields changed after open() still take effect, since the lambdas
    // read them on each call.
    FormEnvironment environment()
    {
        return FormEnvironment{
            .messages = messages,
            .workingDirectory = dir.path(),
            .today = [this] { return today; },
            .chooseDeclarationFile =
                [this](QWidget*, const QString&) {
                    // Counted before answering, so a cancelled dialog (empty chosenFile) still
                    // counts as one.
                    ++fileDialogs;
                    return chosenFile;
                },
            .choosePrinter = [this](QWidget*) { return chosenPrinter; },
            .defaultPrinterName = [this] { return defaultPrinter; },
            .isWriteProtected = [this](const QString&) { return writeProtected; },
            .printStatement =
                [this](const Declaration& declaration, const print::PrintRequest& request,
                       MessageSink& sink) {
                    // The request, the declaration and the file list are recorded before printing.
                    // printCommand can then tell the declaration was saved before the run began.
                    printRequests.append(request);
                    printedDeclarations.append(declaration);
                    filesWhenPrinting = declarationFiles();
                    // With realPrint, the request is copied and given a PDF path in the working
                    // directory. runPrint then writes statement.pdf there instead of using a
                    // printer, and its own result and messages come back.
                    if (realPrint) {
                        print::PrintRequest toFile = request;
                        toFile.pdfPath = path(u"statement.pdf"_s);
                        return print::runPrint(declaration, toFile, sink);
                    }
                    return printResult;
                },
            .showPreview = [this](QWidget*, const StatementPreview& preview) { previews.append(preview); },
            .scanStatement =
                [this](QWidget*, const QString& keyDirectory, MessageSink&) {
                    // Returns scannedLines as set when the button is pressed. An empty optional is
                    // what a cancelled scan dialog gives.
                    scanKeyDirectories.append(keyDirectory);
                    return scannedLines;
                },
        };
    }

    // Creates the window, shows it and makes it the active one (focus needs that).
    bool open()
    {
        // A second open() builds a new window before the old one is destroyed by the assignment;
        // birthDateColours relies on the new window starting fresh.
        window = std::make_unique<TForm1>(environment());
        window->show();
        // Focus-dependent steps (key clicks, exit rules) need an active window. QVERIFY around
        // open() fails the test if activation times out.
        return QTest::qWaitForWindowActive(window.get());
    }

    // A control of the window or of its title and income pages. The frames reuse the designer's
    // names of their own controls (BitBtn1, Button1, ComboBox1, LabeledEdit1, Panel1, GroupBox1);
    // those are reached through their frame (frameChild, table()).
    template <typename T>
    T* find(const QString& name) const
    {
        // Searches all descendants and skips any whose ancestor is a THouseFrame or a TAltTable,
        // because those frames reuse the same object names. The first match outside a frame, in
        // findChildren order, is returned; otherwise a warning names the control and nullptr comes
        // back.
        for (T* child : window->findChildren<T*>(name)) {
            bool inFrame = false;
            // Walks up the parents until a frame is found or the top is reached.
            for (QObject* p = child->parent(); p && !inFrame; p = p->parent())
                inFrame = qobject_cast<entry::THouseFrame*>(p) != nullptr
                    || qobject_cast<entry::TAltTable*>(p) != nullptr;
            if (!inFrame)
                return child;
        }
        qWarning("no control %s", qPrintable(name));
        return nullptr;
    }
    // A control of the property frame "land" or "tc".
    template <typename T = QWidget>
    T* frameChild(const QString& frame, const QString& name) const
    {
        // Finds the frame by object name ("land" or "tc"), then the named control inside it. It
        // warns and returns nullptr when either is missing.
        auto* houses = window->findChild<entry::THouseFrame*>(frame);
        T* child = houses ? houses->findChild<T*>(name) : nullptr;
        if (!child)
            qWarning("no control %s in %s", qPrintable(name), qPrintable(frame));
        return child;
    }
    // The table frame "bank1".."bank5" of table section 1..5.
    entry::TAltTable* table(int number) const
    {
        // Table section n lives in the frame named bankn. For example, table(5) is "bank5", the
        // section 5.2 table on page 7.
        return window->findChild<entry::TAltTable*>(u"bank%1"_s.arg(number));
    }
    QLineEdit* edit(const QString& name) const { return find<QLineEdit>(name); }
    // The page stack. Its own tab bar is hidden (tabRows checks this); the tabs are drawn by the
    // TabRows widget named pcAllTabs.
    QTabWidget* pages() const { return find<QTabWidget>(u"pcAll"_s); }

    TabRows* tabs() const { return find<TabRows>(u"pcAllTabs"_s); }
    // The user clicks the tab of a page.
    void clickTab(int page) const
    {
        TabRows* bar = tabs();
        // A real mouse click at the centre of the tab's rectangle. It goes through the same path
        // as a user's click, including saving on the change of page.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    }
    // The user clicks a cell of a table and types into its editor.
    bool typeIntoTable(int number, int column, int row, const QString& text) const
    {
        // The row is 1-based and the column is the grid's own column. For example,
        // typeIntoTable(5, 1, 2, "Заем") makes grid row 1, column 1 of "bank5" current. It returns
        // false when that cell cannot be made current, for instance a row beyond the grid.
        QTableWidget* grid = table(number)->grid();
        // The grid needs the keyboard focus, or the F2 that follows would not reach it.
        grid->setFocus(Qt::MouseFocusReason);
        grid->setCurrentCell(row - 1, column);
        if (grid->currentRow() != row - 1 || grid->currentColumn() != column)
            return false;
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // F2 must have opened a line-edit editor. Item editors are children of the viewport, which
        // tells them apart from other focused line edits.
        if (!editor || editor->parent() != grid->viewport())
            return false;
        typeText(editor, text);
        return true;
    }
    bool typeRow(int number, int row, const QStringList& cells) const
    {
        // cells[0] goes to column 1, and so on; column 0 is never typed into. It stops at the
        // first cell that fails, leaving the rest untyped.
        for (int c = 0; c < cells.size(); ++c)
            if (!typeIntoTable(number, c + 1, row, cells[c]))
                return false;
        return true;
    }
    // The user leaves the focused field for another one.
    void leaveFor(QWidget* other) const { other->setFocus(Qt::TabFocusReason); }

    // Types an object into the property frame "land" or "tc" and adds it: the kind chosen with
    // the keyboard (1-based), the fields typed, "Добавить данные" clicked.
    void typeObject(const QString& frame, int kind, const QStringList& fields) const
    {
        auto* kinds = frameChild<QComboBox>(frame, u"ComboBox1"_s);
        kinds->setFocus(Qt::TabFocusReason);
        // Home selects the first kind, then kind - 1 Down presses step to the wanted one. For kind
        // 3: Home, then two Downs, giving index 2.
        QTest::keyClick(kinds, Qt::Key_Home);
        for (int k = 1; k < kind; ++k)
            QTest::keyClick(kinds, Qt::Key_Down);
        for (int i = 0; i < fields.size(); ++i) {
            // Fields go into LabeledEdit1, LabeledEdit2, … in order; the vehicle frame is given
            // three, the property frame four.
            auto* edit = frameChild<QLineEdit>(frame, u"LabeledEdit%1"_s.arg(i + 1));
            edit->setFocus(Qt::TabFocusReason);
            typeText(edit, fields[i]);
        }
        // "Добавить данные" is clicked with the mouse, so the frame's own checks and its grid
        // update run as for a user.
        QTest::mouseClick(frameChild<QPushButton>(frame, u"Button1"_s), Qt::LeftButton);
    }
    // The rows of a frame's grid, cells joined by "|".
    QStringList gridRows(const QString& frame) const
    {
        auto* houses = window->findChild<entry::THouseFrame*>(frame);
        QStringList rows;
        // Grid rows are read from 1 to gridRowCount. Vehicle frames have four columns and property
        // frames five, for example "Квартира|Квартира|общая долевая, 1/2|г. Тверь, ул. Мира,
        // 5|54,00".
        for (int r = 1; r <= houses->gridRowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < (houses->holdsVehicles() ? 4 : 5); ++c)
                cells.append(houses->cell(c, r));
            rows.append(cells.join(u'|'));
        }
        return rows;
    }
};

} // namespace

// Qt Test runs init() before every test function and before each of its data rows, so no window,
// file or recorded message carries over between cases.
class TestMainForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void startUp_data();
    void startUp();
    void settingsRead_data();
    void settingsRead();
    void settingsWrite();
    void writeProtectedDirectory();
    void writeProtectionOfDirectories();
    void startUpOffer_data();
    void startUpOffer();
    void questionsAndDialogsInRussian();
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
    void amounts_data();
    void amounts();
    void addOtherIncome_data();
    void addOtherIncome();
    void otherIncomeLimit();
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
    void tabRows();
    void windowGrows();
    void tabKeys_data();
    void tabKeys();
    void focusChain_data();
    void focusChain();
    void tabsForScreenReaders();
    void controlsNamedForScreenReaders_data();
    void controlsNamedForScreenReaders();
    void tabWeights();
    void tableAndTitlePageWeights_data();
    void tableAndTitlePageWeights();
    void highlightAndNextButtons();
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
    void preview_data();
    void preview();
    void typedSavedReloadedPrintedAndReadBack();
    void loadAddsObjectsAfterThoseShown();
    void closingAsksAboutUnsavedChanges_data();
    void closingAsksAboutUnsavedChanges();
    void statementsReadOneAfterAnotherReplace();
    void newStatement_data();
    void newStatement();

private:
    // Recreated by init(); the test functions reach the window and the recorded calls through it.
    std::unique_ptr<Fixture> f;
};

void TestMainForm::init()
{
    f = std::make_unique<Fixture>();
    // A temporary directory that could not be made fails the case here, before any test writes
    // into it.
    QVERIFY(f->dir.isValid());
}

void TestMainForm::startUp_data()
{
    QTest::addColumn<bool>("privateKey");
    // An empty private.key file in the working directory is what shows the reading and office
    // commands.
    QTest::newRow("a declarant's computer") << false;
    QTest::newRow("the personnel department's, with the private key") << true;
}

void TestMainForm::startUp()
{
    QFETCH(bool, privateKey);
    if (privateKey) {
        // Created empty; opening it for writing is enough to make the file.
        QFile key(f->path(u"private.key"_s));
        QVERIFY(key.open(QIODevice::WriteOnly));
    }
    QVERIFY(f->open());
    TForm1& w = *f->window;

    QCOMPARE(w.windowTitle(), u"Норвест - ZIR \"Квиллет\" версия 1.06 E"_s);
    // Opens at its designed size, and may be enlarged and maximised.
    QCOMPARE(w.size(), QSize(954, 569));
    // The minimum equals the designed size while the maximum is unbounded, so the window cannot
    // shrink below its layout but may grow.
    QCOMPARE(w.minimumSize(), QSize(954, 569));
    QCOMPARE(w.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(f->messages.shown.isEmpty());

    QTabWidget* pages = f->pages();
    QCOMPARE(pages->count(), 9);
    const QStringList captions{
        u"1. Сведения о доходах"_s, u"2.1. Недвижимое имущество"_s, u"2.2. Транспортные средства"_s,
        u"3. Сведения о денежных средствах"_s,
        u"4.1. Акции и иное участие в коммерческих организациях"_s, u"4.2. Иные ценные бумаги"_s,
        u"5.1. Объекты недвижимого имущества, находящиеся в пользовании"_s,
        u"5.2. Прочие обязательства"_s, u"Титульная страница"_s};
    // Pages are named ts1 to ts9 in tab order. Every caption starts at weight 400, the normal
    // weight; 700 (bold) comes only after a page is left with data.
    for (int i = 0; i < 9; ++i) {
        QCOMPARE(pages->widget(i)->objectName(), u"ts%1"_s.arg(i + 1));
        QCOMPARE(pages->tabText(i), captions[i]);
        QCOMPARE(w.TabFontWeight(i), 400);
    }
    // The title page, the last tab, is shown first.
    QCOMPARE(pages->currentIndex(), 8);

    // Both commands follow the presence of private.key; the other controls listed are shown or
    // hidden whatever the case.
    QCOMPARE(f->find<QPushButton>(u"Button1"_s)->isVisible(), privateKey);
    QCOMPARE(f->find<QPushButton>(u"officeButton"_s)->isVisible(), privateKey);
    for (const char* shown : {"cbDisableAutoSave", "Button3", "Edit7", "DateEdit1", "BitBtn10"})
        QVERIFY2(f->find<QWidget>(QString::fromLatin1(shown))->isVisible(), shown);
    for (const char* hidden :
         {"Button2", "Button4", "Button5", "BitBtn12", "BitBtn11", "Panel2", "dr22", "ComboBox1"})
        QVERIFY2(f->find<QWidget>(QString::fromLatin1(hidden))->isHidden(), hidden);
    // The default printer's name from the environment, read-only so it changes only through
    // Button3.
    QCOMPARE(f->edit(u"Edit7"_s)->text(), u"Office"_s);
    QVERIFY(f->edit(u"Edit7"_s)->isReadOnly());
    QCOMPARE(f->edit(u"DateEdit1"_s)->text(), u"30.04.2010"_s);
    QVERIFY(!f->find<QCheckBox>(u"cbDisableAutoSave"_s)->isChecked());

    auto* regions = f->find<QComboBox>(u"ComboBox3"_s);
    // Index 82 is the last of the 83 regions; Москва is the one chosen on start.
    QCOMPARE(regions->count(), 83);
    QCOMPARE(regions->currentText(), u"Москва"_s);
    QCOMPARE(regions->itemText(82), u"Ярославская область"_s);
    QCOMPARE(f->find<QComboBox>(u"ComboBox2"_s)->currentText(), u"несовершеннолетнего сына"_s);
    QVERIFY(f->find<QRadioButton>(u"RadioButton1"_s)->isChecked());
    QVERIFY(f->find<QRadioButton>(u"RadioButton4"_s)->isChecked());
    QVERIFY(f->find<QRadioButton>(u"RadioButton7"_s)->isChecked());

    // The directories were loaded from the program's own copies.
    QVERIFY(w.bankDirectory().entries().size() > 3000);
    QVERIFY(!w.currencyClassifier().isEmpty());
    QCOMPARE(w.incomePage()->otherIncomeCount(), 0);
    QCOMPARE(w.declaration().title.birthDate, kBlankDate);
}

void TestMainForm::settingsRead_data()
{
    // The setting is read from settings.ini in the working directory, section [settings], key
    // autosave.
    QTest::addColumn<QByteArray>("settings"); // empty: no file
    QTest::addColumn<bool>("checked");
    QTest::newRow("no file") << QByteArray() << false;
    // Only the exact lowercase value true checks cbDisableAutoSave; TRUE, false, another section
    // or no file leave it unchecked.
    QTest::newRow("true") << QByteArray("[settings]\nautosave=true\n") << true;
    QTest::newRow("TRUE is not true") << QByteArray("[settings]\nautosave=TRUE\n") << false;
    QTest::newRow("false") << QByteArray("[settings]\nautosave=false\n") << false;
    QTest::newRow("other section") << QByteArray("[other]\nautosave=true\n") << false;
}

void TestMainForm::settingsRead()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, checked);
    // An empty value stands for no file, so nothing is written.
    if (!settings.isEmpty()) {
        QFile file(f->path(u"settings.ini"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    QVERIFY(f->open());
    auto* box = f->find<QCheckBox>(u"cbDisableAutoSave"_s);
    QCOMPARE(box->isChecked(), checked);
    // The box stays usable whatever was read; only a write-protected directory disables it.
    QVERIFY(box->isEnabled());
}

void TestMainForm::settingsWrite()
{
    QVERIFY(f->open());
    auto* box = f->find<QCheckBox>(u"cbDisableAutoSave"_s);
    // Each click writes the setting at once; readAutosaveDisabled reads the file back without the
    // window.
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->isChecked());
    QVERIFY(readAutosaveDisabled(f->dir.path()));
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!readAutosaveDisabled(f->dir.path()));
    QFile file(f->path(u"settings.ini"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // After unchecking, the file is kept and holds autosave=false rather than being removed.
    QVERIFY(file.readAll().contains("autosave=false"));
}

void TestMainForm::writeProtectedDirectory()
{
    // Every path is reported write-protected, including the working directory the window checks on
    // start.
    f->writeProtected = true;
    QVERIFY(f->open());

    // The one notice on start. The later printing and page change must add no further message.
    QCOMPARE(f->messages.shown.size(), 1);
    QCOMPARE(f->messages.shown[0],
             (Message{u"Автоматическая запись на диск [путь] невозможна, диск защищен от записи."_s,
                      u"Внимание"_s, MessageIcon::Information, MessageButtons::Ok}));

    auto* box = f->find<QCheckBox>(u"cbDisableAutoSave"_s);
    // Checked and disabled, so the user cannot switch automatic saving back on; the click below
    // changes nothing.
    QVERIFY(box->isChecked());
    QVERIFY(!box->isEnabled());
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->isChecked());

    f->window->setDeclaration(namedDeclaration());
    // A change of page would normally save; here it must not.
    f->clickTab(0);
    // Printing is still requested even though nothing could be saved first.
    f->find<QPushButton>(u"BitBtn10"_s)->click();
    QCOMPARE(f->printRequests.size(), 1);
    // Nothing was written: no declaration, no setting, not even the directories, which were read
    // from the program itself.
    QCOMPARE(QDir(f->dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(f->window->bankDirectory().entries().size() > 3000);
    QCOMPARE(f->messages.shown.size(), 1);
}

void TestMainForm::writeProtectionOfDirectories()
{
    // A path that does not exist counts as protected.
    QVERIFY(!isWriteProtected(f->dir.path()));
    QVERIFY(isWriteProtected(f->path(u"missing"_s)));

    // A directory the user may not write into. Root may write anywhere, so the check runs as an
    // ordinary user then.
    QVERIFY(QFile::setPermissions(f->dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                    | QFileDevice::ExeOther));
    const QString readOnly = f->path(u"ro"_s);
    const QString writable = f->path(u"rw"_s);
    QVERIFY(QDir().mkdir(readOnly));
    QVERIFY(QDir().mkdir(writable));
    // No write for anyone on ro; rw is writable by others too, so an unprivileged process can
    // write only there.
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QVERIFY(QFile::setPermissions(writable, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther));
    // Run as an ordinary user, the checks need no second process.
    if (geteuid() != 0) {
        QVERIFY(isWriteProtected(readOnly));
        QVERIFY(!isWriteProtected(writable));
        return;
    }
    // As root, a forked child gives up its group and then its user (in that order, since after
    // setuid it could no longer change group). It reports the two answers in its exit code: bit 1
    // for ro protected, bit 2 for rw protected.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Exit code 100 means the ids could not be changed; _exit skips the parent's exit handlers
        // and destructors copied into the child.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(100);
        _exit((isWriteProtected(readOnly) ? 1 : 0) | (isWriteProtected(writable) ? 2 : 0));
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    if (WEXITSTATUS(status) == 100)
        QSKIP("cannot act as an ordinary user here");
    // Only bit 1 set: ro is protected and rw is not.
    QCOMPARE(WEXITSTATUS(status), 1);
}

void TestMainForm::startUpOffer_data()
{
    // Any *.qlt file in the working directory makes the window ask; its name does not matter ("any
    // *.qlt").
    QTest::addColumn<QString>("saved");   // the declaration file in the directory, if any
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("chosen");  // what the open-file dialog returns
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<QString>("surname"); // shown afterwards
    QTest::newRow("no declaration file") << "" << true << "" << false << 0 << "";
    QTest::newRow("any *.qlt, answered No") << "2010_01_01_Петров_Петр_Петрович.qlt" << false << ""
                                            << true << 0 << "";
    // "Yes" opens one dialog; cancelling it loads nothing, so the surname stays empty.
    QTest::newRow("Yes, dialog cancelled") << "quillet.qlt" << true << "" << true << 1 << "";
    QTest::newRow("Yes, file chosen") << "saved.qlt" << true << "saved.qlt" << true << 1 << "Петров";
}

void TestMainForm::startUpOffer()
{
    QFETCH(QString, saved);
    QFETCH(bool, yes);
    QFETCH(QString, chosen);
    QFETCH(bool, asked);
    QFETCH(int, dialogs);
    QFETCH(QString, surname);
    if (!saved.isEmpty()) {
        // The file holds the named declaration with the surname Петров, so a successful load shows
        // in the _f field.
        Declaration d = namedDeclaration();
        d.title.surname = u"Петров"_s;
        QVERIFY(saveDeclarationFile(f->path(saved), d, quillet::testing::testSystem()));
    }
    // The answer the sink gives to the question, if it is asked.
    f->messages.answers = {yes ? MessageAnswer::Yes : MessageAnswer::No};
    // An empty chosen name is passed on as an empty string, the cancelled dialog.
    f->chosenFile = chosen.isEmpty() ? QString() : f->path(chosen);
    QVERIFY(f->open());
    f->window->offerSavedDeclaration();

    const Message question{kLoadQuestion, u"Внимание"_s, MessageIcon::Information, MessageButtons::YesNo};
    // The question is asked once, with Yes and No, exactly when a declaration file is present.
    QCOMPARE(f->messages.shown, asked ? QList<Message>{question} : QList<Message>{});
    QCOMPARE(f->fileDialogs, dialogs);
    QCOMPARE(f->edit(u"_f"_s)->text(), surname);
}

void TestMainForm::questionsAndDialogsInRussian()
{
    // The start-up offer as the user sees it, in a real message box: answered "Да" or "Нет", and
    // Qt's own texts of the dialogs in Russian whatever the system's language.
    QVERIFY(installRussianTranslations(*qApp));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Отмена"_s);
    for (const char* context : {"QFileDialog", "QPrintDialog"}) {
        // A source text of each dialog must come back changed, showing that the dialog's
        // translations are loaded, not only the theme's.
        const char* source = context == QByteArrayView("QFileDialog") ? "Look in:" : "Print";
        QVERIFY2(QCoreApplication::translate(context, source) != QString::fromLatin1(source), context);
    }

    QVERIFY(saveDeclarationFile(f->path(u"saved.qlt"_s), namedDeclaration(), quillet::testing::testSystem()));
    MessageBoxSink boxes;
    const FormEnvironment recorded = f->environment();
    // The fixture's callbacks are reused with a real message-box sink. The braces list the members
    // in declaration order, so this follows the order of FormEnvironment's fields.
    TForm1 window(FormEnvironment{boxes, recorded.workingDirectory, recorded.today,
                                  recorded.chooseDeclarationFile, recorded.choosePrinter,
                                  recorded.defaultPrinterName, recorded.isWriteProtected,
                                  recorded.printStatement, recorded.showPreview,
                                  recorded.scanStatement});
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QStringList buttons;
    QString question;
    // offerSavedDeclaration blocks in a modal box. This lambda polls every 10 ms until the box is
    // the active modal widget, records its text and buttons, then presses No. It reschedules
    // itself through the captured std::function.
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
    // Queued before the blocking call, so it runs inside the box's own event loop.
    QTimer::singleShot(0, answer);
    window.offerSavedDeclaration();

    QCOMPARE(question, kLoadQuestion);
    // Sorted, because the platform decides the order of the buttons in the box.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{u"Да"_s, u"Нет"_s}));
    QCOMPARE(f->fileDialogs, 0); // answered No

    // The open-file dialog of the offer: its title and filters in Russian, declarations first.
    QString title;
    QStringList filters;
    QString selected;
    // Reads the file dialog's title and filters, then rejects it. A rejected dialog must give an
    // empty string from chooseDeclarationFile.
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
    QCOMPARE(filters, (QStringList{u"Все файлы (*)"_s, u"Справки (*.qlt)"_s}));
    QCOMPARE(selected, u"Справки (*.qlt)"_s);
}

void TestMainForm::nameKeys_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    // Latin keys are read by their place on the Russian layout: b, d, f, y, j, d give Иванов.
    // Capitals come from the field's rules, not from the Shift key.
    QTest::newRow("Latin keys") << "_f" << "" << "bdfyjd" << "Иванов";
    QTest::newRow("hyphen, Latin key") << "_f" << "Салтыков" << "-o" << "Салтыков-Щ";
    // After a hyphen the next letter is raised too, whether typed on the Latin or the Cyrillic
    // key.
    QTest::newRow("hyphen, Cyrillic key") << "_f" << "Салтыков" << "-щ" << "Салтыков-Щ";
    // Blanks and digits are dropped as they are typed, so the name keeps only its letters.
    QTest::newRow("blank and digit swallowed") << "_i" << "" << "Ив 1ан" << "Иван";
    QTest::newRow("upper-case Latin key") << "_o2" << "" << "B" << "И";
    QTest::newRow("the bracket key is х") << "_i2" << "" << "[" << "Х";
    QTest::newRow("ё typed as е") << "_f" << "" << "Королёв" << "Королев";
    QTest::newRow("Ё typed as Е") << "_o" << "" << "ёлкин" << "Елкин";
}

void TestMainForm::nameKeys()
{
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QVERIFY(f->open());
    QLineEdit* edit = f->edit(field);
    // Fills the field and puts the cursor at its end without a selection, so the typed keys add to
    // the text.
    edit->setText(before);
    edit->end(false);
    typeText(edit, typed);
    QCOMPARE(edit->text(), after);
}

void TestMainForm::nameExit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("left");
    QTest::newRow("first letter raised") << "мария" << "Мария";
    // Only the first letter is raised on leaving; the rest is kept as typed.
    QTest::newRow("only the first letter") << "мАРИЯ" << "МАРИЯ";
    QTest::newRow("already upper case") << "Мария" << "Мария";
}

void TestMainForm::nameExit()
{
    QFETCH(QString, text);
    QFETCH(QString, left);
    QVERIFY(f->open());
    for (const QString& name : {u"_i"_s, u"_i2"_s}) {
        QLineEdit* edit = f->edit(name);
        edit->setFocus(Qt::TabFocusReason);
        edit->setText(text);
        // Leaving the field runs its exit rule; the relative's first name follows the same rule as
        // the declarant's.
        f->leaveFor(f->edit(u"WorkPlace"_s));
        QCOMPARE(edit->text(), left);
    }
}

void TestMainForm::pastedNames_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message"); // empty: taken without a word
    // A pasted name is trimmed, and ё becomes е as when typed; a hyphen is kept.
    QTest::newRow("ё as е") << "_f" << "" << "Королёв" << "Королев" << "";
    QTest::newRow("double-barrelled") << "_f2" << "" << "Римский-Корсаков" << "Римский-Корсаков" << "";
    QTest::newRow("blanks and line end around") << "_i" << "" << " Николай\n" << "Николай" << "";
    // Pasting adds at the cursor after what is there, without raising the first pasted letter.
    QTest::newRow("after what is there, case kept") << "_o" << "Петр" << "ович" << "Петрович" << "";
    // A refused paste changes nothing and says why, naming the field and quoting the text.
    QTest::newRow("two words") << "_f" << "" << "Римский-Корсаков Николай" << ""
                               << "В поле \"Фамилия\" пишется одно слово, без пробелов, а вставляемый "
                                  "текст \"Римский-Корсаков Николай\" состоит из нескольких слов. "
                                  "Текст не вставлен.";
    // Each offending character is quoted once, in the order of first appearance: "an1a" gives "a",
    // "n", "1", the second "a" not repeated.
    QTest::newRow("Latin letters and a digit") << "_i2" << "Ив" << "an1a" << "Ив"
                                               << "В поле \"Имя\" пишутся только русские буквы и "
                                                  "дефис, а во вставляемом тексте \"an1a\" есть \"a\", "
                                                  "\"n\", \"1\". Текст не вставлен.";
    QTest::newRow("a bracket") << "_o2" << "" << "Ильич]" << ""
                               << "В поле \"Отчество\" пишутся только русские буквы и дефис, а во "
                                  "вставляемом тексте \"Ильич]\" есть \"]\". Текст не вставлен.";
}

void TestMainForm::pastedNames()
{
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    QVERIFY(f->open());
    // Chooses the relative, so the relative's name fields are shown and can take the paste.
    f->find<QRadioButton>(u"RadioButton2"_s)->click();
    QLineEdit* edit = f->edit(field);
    edit->setFocus(Qt::TabFocusReason);
    edit->setText(before);
    QGuiApplication::clipboard()->setText(pasted);
    edit->paste();

    QCOMPARE(edit->text(), stored);
    // The cursor ends after the stored text, wherever the paste began.
    QCOMPARE(edit->cursorPosition(), int(stored.size()));
    const TitlePage title = f->window->declaration().title;
    // Maps each field to its part of the title page, so the declaration must hold what the field
    // shows.
    const QMap<QString, QString> names{{u"_f"_s, title.surname},         {u"_i"_s, title.firstName},
                                       {u"_o"_s, title.patronymic},      {u"_f2"_s, title.relativeSurname},
                                       {u"_i2"_s, title.relativeFirstName}, {u"_o2"_s, title.relativePatronymic}};
    QCOMPARE(names.value(field), stored);
    if (message.isEmpty())
        QVERIFY(f->messages.shown.isEmpty());
    else
        QCOMPARE(f->messages.shown,
                 QList<Message>{(Message{message, kErrorCaption, MessageIcon::Error, MessageButtons::Ok})});
}

void TestMainForm::birthDate_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed"); // from the start of the field
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message"); // empty: accepted
    // An impossible or unfinished date gets this message. A date more than 100 years before today
    // gets the other one.
    const QString invalid = u"Ошибка в дате рождения!!!"_s;
    const QString tooOld =
        u"Дата рождения не может быть меньше текущей даты за вычетом 100 лет, измените ее."_s;
    for (const char* field : {"dr", "dr2"}) {
        const QString f = QString::fromLatin1(field);
        // The digits fill the mask around its points: 31021980 shows as 31.02.1980, a day February
        // never has.
        QTest::addRow("%s: no such day", field) << f << "31021980" << "31.02.1980" << invalid;
        // Three digits leave the rest of the mask blank: 12.0 and spaces.
        QTest::addRow("%s: typed in part", field) << f << "120" << "12.0 .    " << invalid;
        // The points jump over the blanks of the day and the month, which stay blank.
        QTest::addRow("%s: one-digit day and month", field) << f << "1.3.1975" << "1 .3 .1975" << invalid;
        QTest::addRow("%s: three digits of the year", field) << f << "1503197" << "15.03.197 " << invalid;
        // With today 30.04.2010, 30.04.1910 is exactly 100 years and accepted; a day earlier is
        // refused.
        QTest::addRow("%s: 101 years ago", field) << f << "30041909" << "30.04.1909" << tooOld;
        QTest::addRow("%s: a day over 100 years", field) << f << "29041910" << "29.04.1910" << tooOld;
        QTest::addRow("%s: exactly 100 years", field) << f << "30041910" << "30.04.1910" << "";
        // A date after today is not refused.
        QTest::addRow("%s: next year", field) << f << "30042011" << "30.04.2011" << "";
    }
}

void TestMainForm::birthDate()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    QVERIFY(f->open());
    // Shows the relative's panel, so dr2 is visible and can take the focus.
    f->find<QRadioButton>(u"RadioButton2"_s)->click();
    auto* edit = f->find<TMaskEdit>(field);
    edit->setFocus(Qt::TabFocusReason);
    // Typing starts at the first position of the mask.
    edit->setCursorPosition(0);
    typeText(edit, typed);
    f->leaveFor(f->edit(u"WorkPlace"_s));

    // The field keeps what was typed, accepted or to be corrected in place.
    const TitlePage title = f->window->declaration().title;
    // A refused date is still held in the declaration as shown, for the user to correct in place.
    QCOMPARE(field == u"dr"_s ? title.birthDate : title.relativeBirthDate, stored);
    if (message.isEmpty()) {
        QVERIFY(f->messages.shown.isEmpty());
        return;
    }
    QCOMPARE(f->messages.shown,
             QList<Message>{(Message{message, kErrorCaption, MessageIcon::Error, MessageButtons::Ok})});
    // The focus goes back to the field after the message, possibly after the event loop turns, so
    // QTRY waits for it.
    QTRY_VERIFY(edit->hasFocus());
}

void TestMainForm::birthDateColours()
{
    QVERIFY(f->open());
    auto* dr = f->find<TMaskEdit>(u"dr"_s);
    QLineEdit* workPlace = f->edit(u"WorkPlace"_s);
    QCOMPARE(dr->background(), kYellow);
    dr->setFocus(Qt::TabFocusReason);
    f->leaveFor(workPlace);
    // Entering and leaving an empty birth date leaves it yellow.
    QCOMPARE(dr->background(), kYellow);

    dr->setFocus(Qt::TabFocusReason);
    dr->setCursorPosition(0);
    typeText(dr, u"01021970"_s);
    f->leaveFor(workPlace);
    // Once a date has been entered the field turns white, and clearing it afterwards does not
    // bring the yellow back.
    QCOMPARE(dr->background(), QColor(Qt::white));
    dr->setFocus(Qt::TabFocusReason);
    dr->clear();
    f->leaveFor(workPlace);
    QCOMPARE(dr->background(), QColor(Qt::white));

    // The relative's birth date is never marked yellow.
    QCOMPARE(f->find<TMaskEdit>(u"dr2"_s)->background(), QColor(Qt::white));

    // A loaded birth date is entered as well.
    QVERIFY(f->open());
    Declaration d = namedDeclaration();
    d.title.birthDate = u"01.02.1970"_s;
    f->window->setDeclaration(d);
    QCOMPARE(f->find<TMaskEdit>(u"dr"_s)->background(), QColor(Qt::white));
}

void TestMainForm::relativeSwitch()
{
    QVERIFY(f->open());
    auto* panel = f->find<QWidget>(u"Panel2"_s);
    // The mouse click shows the relative's panel and sets aboutRelative.
    QTest::mouseClick(f->find<QRadioButton>(u"RadioButton2"_s), Qt::LeftButton);
    QVERIFY(panel->isVisible());
    QVERIFY(f->window->declaration().title.aboutRelative);
    typeText(f->edit(u"_f2"_s), u"Иванова"_s);

    QTest::mouseClick(f->find<QRadioButton>(u"RadioButton1"_s), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    const TitlePage title = f->window->declaration().title;
    QVERIFY(!title.aboutRelative);
    // Hiding the panel keeps what was typed in it; only aboutRelative changes.
    QCOMPARE(title.relativeSurname, u"Иванова"_s);
}

void TestMainForm::positionSwitch()
{
    QVERIFY(f->open());
    QLineEdit* recipient = f->edit(u"LabeledEdit1"_s);
    recipient->setText(u"Отдел кадров"_s);
    struct Step {
        const char* button;
        bool recipientShown;
        PositionType type;
    };
    // Button 5 hides the recipient field, and buttons 6 and 7 show it again. The declaration's
    // position type follows each click, and ComboBox1 stays hidden throughout.
    for (const Step& step : {Step{"RadioButton5", false, PositionType::GovernmentMember},
                             Step{"RadioButton6", true, PositionType::StatePosition},
                             Step{"RadioButton5", false, PositionType::GovernmentMember},
                             Step{"RadioButton7", true, PositionType::CivilServant}}) {
        QTest::mouseClick(f->find<QRadioButton>(QString::fromLatin1(step.button)), Qt::LeftButton);
        QCOMPARE(recipient->isVisible(), step.recipientShown);
        QCOMPARE(f->window->declaration().title.positionType, step.type);
        QVERIFY(f->find<QWidget>(u"ComboBox1"_s)->isHidden());
    }
    // Hiding the recipient field keeps its text.
    QCOMPARE(recipient->text(), u"Отдел кадров"_s);
    bool labelShown = false;
    // Holds the visibility of the last label with that text, after the final step (button 7).
    for (QLabel* label : f->window->findChildren<QLabel*>())
        if (label->text() == u"Справка в"_s)
            labelShown = label->isVisible();
    QVERIFY(labelShown);
}

void TestMainForm::requiredFields()
{
    QVERIFY(f->open());
    // Each required field is yellow while empty and changes as soon as text is set, without being
    // left.
    for (const char* name : {"_f", "_i", "_o", "Address", "LabeledEdit1", "Edit1"}) {
        QLineEdit* edit = f->edit(QString::fromLatin1(name));
        QVERIFY2(background(edit) == kYellow, name);
        edit->setText(u"1"_s);
        QVERIFY2(background(edit) != kYellow, name);
        edit->clear();
        QVERIFY2(background(edit) == kYellow, name);
    }
    // Optional fields are never yellow, not even when empty.
    for (const char* name : {"_f2", "_i2", "_o2", "WorkPlace", "Edit2"})
        QVERIFY2(background(f->edit(QString::fromLatin1(name))) != kYellow, name);
    QLineEdit* fillDate = f->edit(u"DateEdit1"_s);
    QVERIFY(background(fillDate) != kPink);
    // An emptied fill date is marked pink.
    fillDate->clear();
    QCOMPARE(background(fillDate), kPink);
}

void TestMainForm::amounts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("input");
    // False means typed key by key; true means pasted from the clipboard.
    QTest::addColumn<bool>("pasted"); // else typed key by key
    QTest::addColumn<QString>("stored");
    // Blanks are dropped: 12 345,67 is held as 12345,67.
    QTest::newRow("blanks") << "Edit3" << "12 345,67" << false << "12345,67";
    // Letters are dropped, even in a required field: 1о0р gives 10.
    QTest::newRow("letters, required field") << "Edit1" << "1о0р" << false << "10";
    // "a0.le2" is the amount field of the first other-income row (named a0). A point typed in
    // place of the comma becomes the comma in every amount field.
    for (const char* field : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "a0.le2"})
        QTest::addRow("%s: a point typed for the comma", field) << field << "1500.50" << false << "1500,50";
    QTest::newRow("other income") << "a0.le2" << "1 000,5 руб." << false << "1000,5";
    // With a comma present, points are read as thousands separators: 1.500,50 gives 1500,50.
    QTest::newRow("pasted with thousands") << "Edit2" << "1.500,50" << true << "1500,50";
    // Without a comma, the point is the decimal sign; blanks and letters go: 12 000.75 р. gives
    // 12000,75.
    QTest::newRow("pasted, other income") << "a0.le2" << "12 000.75 р." << true << "12000,75";
    // More than one point means thousands: 1.000.000 gives 1000000.
    QTest::newRow("typed with thousands points") << "Edit1" << "1.000.000" << false << "1000000";
    QTest::newRow("typed with thousands points, other income")
        << "a0.le2" << "1.500,50" << false << "1500,50";
}

void TestMainForm::amounts()
{
    QFETCH(QString, field);
    QFETCH(QString, input);
    QFETCH(bool, pasted);
    QFETCH(QString, stored);
    QVERIFY(f->open());
    QLineEdit* edit = nullptr;
    if (field.startsWith(u"a0."_s)) {
        // The first other-income row is added through the page, since none is there on start.
        TFrame1* row = f->window->incomePage()->addOtherIncome();
        QVERIFY(row);
        edit = row->amountEdit();
    } else {
        edit = f->edit(field);
    }
    edit->setFocus(Qt::TabFocusReason);
    if (pasted) {
        QGuiApplication::clipboard()->setText(input);
        edit->paste();
    } else {
        typeText(edit, input);
    }
    // The amount is held as it is read from the whole text, even while the field is still being
    // typed in; once the field is left it shows that amount too.
    const IncomeSection income = f->window->declaration().income;
    // For EditN, the text after "Edit" gives N, and amounts[N - 1] holds it: Edit3 gives 3 and
    // amounts[2].
    QCOMPARE(field.startsWith(u"a0."_s) ? income.otherIncomes.first().amount
                                        : income.amounts[field.mid(4).toInt() - 1],
             stored);
    // Tab leaves the field, and the field then shows the amount as held.
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(edit->text(), stored);
}

void TestMainForm::addOtherIncome_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("added");
    QTest::newRow("last row empty") << "" << "" << false;
    QTest::newRow("kind without amount") << "Пенсия" << "" << false;
    QTest::newRow("amount without kind") << "" << "1000" << false;
    QTest::newRow("complete") << "Пенсия" << "1000" << true;
}

void TestMainForm::addOtherIncome()
{
    QFETCH(QString, kind);
    QFETCH(QString, amount);
    QFETCH(bool, added);
    QVERIFY(f->open());
    auto* add = f->find<QPushButton>(u"BitBtn1"_s);
    QCOMPARE(add->text(), u"Добавить"_s);

    // The first press adds a row without any check.
    QTest::mouseClick(add, Qt::LeftButton);
    // Rows are counted and found from 1 but named from 0: the first row is a0.
    QCOMPARE(f->window->incomePage()->otherIncomeCount(), 1);
    TFrame1* first = f->window->incomePage()->otherIncome(1);
    QCOMPARE(first->objectName(), u"a0"_s);
    QVERIFY(first->field(1).isEmpty() && first->field(2).isEmpty());
    QVERIFY(f->messages.shown.isEmpty());

    // The second press checks the last row: it is added only when both kind and amount are filled.
    first->setField(1, kind);
    first->setField(2, amount);
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(f->window->incomePage()->otherIncomeCount(), added ? 2 : 1);
    if (added) {
        QCOMPARE(f->window->incomePage()->otherIncome(2)->objectName(), u"a1"_s);
        QVERIFY(f->messages.shown.isEmpty());
    } else {
        // An unfinished row keeps what was typed in it, and the user is told.
        QCOMPARE(f->messages.shown, QList<Message>{(Message{kUnfinishedRow, u"Внимание"_s,
                                                            MessageIcon::Information,
                                                            MessageButtons::Ok})});
        QCOMPARE(first->field(1), kind);
        QCOMPARE(first->field(2), amount);
    }
}

void TestMainForm::enterPressesButtonsAndMovesThroughRows()
{
    // Without the mouse: Enter on a focused button presses it; in an other-income row Enter goes
    // on to the amount, then to "Добавить"; Delete in an empty row takes it away again.
    f->chosenPrinter = u"Kitchen"_s;
    QVERIFY(f->open());
    auto* printerButton = f->find<QPushButton>(u"Button3"_s);
    printerButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(printerButton, Qt::Key_Return);
    QCOMPARE(f->edit(u"Edit7"_s)->text(), u"Kitchen"_s);

    f->clickTab(TForm1::kIncomePage);
    entry::IncomePageWidget* income = f->window->incomePage();
    auto* add = f->find<QPushButton>(u"BitBtn1"_s);
    add->setFocus(Qt::TabFocusReason);
    // Sends each key to whatever holds the focus now, as a user at the keyboard.
    auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    key(Qt::Key_Return);
    QCOMPARE(income->otherIncomeCount(), 1);
    QCOMPARE(QApplication::focusWidget(), income->otherIncome(1)->kindEdit());
    typeText(QApplication::focusWidget(), u"Пенсия"_s);
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), income->otherIncome(1)->amountEdit());
    typeText(QApplication::focusWidget(), u"1000"_s);
    // The keypad's Enter behaves as Return: from the amount it moves the focus to "Добавить".
    key(Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), add);
    key(Qt::Key_Return); // a row too many
    QCOMPARE(income->otherIncomeCount(), 2);
    // Delete in the empty new row removes it and puts the focus back on the button.
    key(Qt::Key_Delete);
    QCOMPARE(income->otherIncomeCount(), 1);
    QCOMPARE(QApplication::focusWidget(), add);
    key(Qt::Key_Return);
    // The row added after the removal is named a1 again, not a2.
    QCOMPARE(income->otherIncome(2)->objectName(), u"a1"_s);
    typeText(QApplication::focusWidget(), u"Клад"_s);
    key(Qt::Key_Delete); // not empty: stays
    QCOMPARE(income->otherIncomeCount(), 2);
    QVERIFY(f->messages.shown.isEmpty());

    f->clickTab(TForm1::kTitlePage);
    // The window holds no names, so the change of page saves to quillet.qlt. The unfinished Клад
    // row is saved with an empty amount.
    QCOMPARE(savedIn(*f, u"quillet.qlt"_s).income.otherIncomes,
             (QList<OtherIncomeRow>{{u"Пенсия"_s, u"1000"_s}, {u"Клад"_s, QString()}}));
}

void TestMainForm::otherIncomeLimit()
{
    QVERIFY(f->open());
    Declaration d;
    // Loads the most rows allowed; the count check expects 101.
    for (int i = 0; i < entry::IncomePageWidget::kMaxOtherIncomeRows; ++i)
        d.income.otherIncomes.append({u"Доход %1"_s.arg(i), u"1"_s});
    f->window->setDeclaration(d);
    QCOMPARE(f->window->incomePage()->otherIncomeCount(), 101);

    // At the limit, "Добавить" adds nothing and shows one message that names the limit.
    QTest::mouseClick(f->find<QPushButton>(u"BitBtn1"_s), Qt::LeftButton);
    QCOMPARE(f->window->incomePage()->otherIncomeCount(), 101);
    QCOMPARE(f->messages.shown.size(), 1);
    QVERIFY(f->messages.shown[0].text.contains(u"101"_s));
    // Refusing the row leaves the loaded rows as they were.
    QCOMPARE(f->window->declaration().income.otherIncomes, d.income.otherIncomes);
}

void TestMainForm::loadedRowsAreAllShown()
{
    // A file may hold more other incomes than "Добавить" makes; every one of them is shown, and
    // loading adds them to the rows already there.
    Declaration saved = namedDeclaration();
    // Loads 150 rows, more than "Добавить" would allow.
    for (int i = 0; i < 150; ++i)
        saved.income.otherIncomes.append({u"Доход %1"_s.arg(i), u"%1"_s.arg(i)});
    QVERIFY(saveDeclarationFile(f->path(u"many.qlt"_s), saved, quillet::testing::testSystem()));
    QVERIFY(f->open());
    // A row typed before loading. It must stay first, with the loaded rows after it.
    TFrame1* typed = f->window->incomePage()->addOtherIncome();
    typed->setField(1, u"Премия"_s);
    typed->setField(2, u"5"_s);

    QVERIFY(f->window->loadDeclaration(f->path(u"many.qlt"_s)));
    QCOMPARE(f->window->incomePage()->otherIncomeCount(), 151);
    const QList<OtherIncomeRow> rows = f->window->declaration().income.otherIncomes;
    QCOMPARE(rows.first(), (OtherIncomeRow{u"Премия"_s, u"5"_s}));
    QCOMPARE(rows.mid(1), saved.income.otherIncomes);
    // The 151st row is named a150, continuing the names past the loaded rows.
    QCOMPARE(f->window->incomePage()->otherIncome(151)->objectName(), u"a150"_s);
    QCOMPARE(f->edit(u"_f"_s)->text(), u"Иванов"_s);

    // A file that cannot be read changes nothing.
    const Declaration before = f->window->declaration();
    QVERIFY(!f->window->loadDeclaration(f->path(u"missing.qlt"_s)));
    // A file that cannot be read leaves the declaration as it was and shows one error.
    QCOMPARE(f->window->declaration(), before);
    QCOMPARE(f->messages.shown.size(), 1);
    QCOMPARE(f->messages.shown[0].caption, kErrorCaption);
}

void TestMainForm::unsafeCharacters_data()
{
    // "[" and "]" would end a field of the record text, a comma in the region would move the rest
    // of it into the address, and characters outside code page 1251 cannot be saved.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("work place") << "WorkPlace" << "ООО [Ромашка]" << "ООО Ромашка";
    QTest::newRow("address keeps commas") << "Address" << "ул. Ленина, д. [1]" << "ул. Ленина, д. 1";
    QTest::newRow("recipient") << "LabeledEdit1" << "Отдел] кадров" << "Отдел кадров";
    // ☺ is outside code page 1251 and is dropped; № stays, since code page 1251 holds it.
    QTest::newRow("relative's work place") << "WorkPlace2" << "школа №5 ☺" << "школа №5 ";
    QTest::newRow("fill date") << "DateEdit1" << "01.[05].2010" << "01.05.2010";
    // Only the region loses its comma; the address keeps commas, as the row above shows.
    QTest::newRow("region: no comma") << "ComboBox3" << "Край, [Новый]" << "Край Новый";
    QTest::newRow("relation") << "ComboBox2" << "супруг[а]" << "супруга";
    QTest::newRow("kind of other income") << "a0.le1" << "Пенсия [вдовья]" << "Пенсия вдовья";
}

void TestMainForm::unsafeCharacters()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QVERIFY(f->open());
    QLineEdit* edit = nullptr;
    // The kind field of a new other-income row, a combo box's own line edit, or a plain edit by
    // name.
    if (field == u"a0.le1"_s)
        edit = f->window->incomePage()->addOtherIncome()->kindEdit();
    else if (field.startsWith(u"ComboBox"_s))
        edit = f->find<QComboBox>(field)->lineEdit();
    else
        edit = f->edit(field);
    // Cleared first so the kept text is compared against the typed text alone.
    edit->clear();
    typeText(edit, typed);
    QCOMPARE(edit->text(), kept);
}

void TestMainForm::roundTrip_data()
{
    QTest::addColumn<Declaration>("declaration");
    QTest::newRow("every kind of row") << quillet::testing::fullDeclaration();
    // A full declaration under each of the twelve form codes that setFormCode knows.
    for (int code = 1; code <= 12; ++code) {
        Declaration d = quillet::testing::fullDeclaration();
        quillet::testing::setFormCode(d.title, code);
        QTest::addRow("form code %d", code) << d;
    }
    Declaration blank;
    blank.title.fillDate = u"01.01.2011"_s;
    blank.title.region = u"Край, которого нет"_s;
    blank.title.relation = u"сестры"_s;
    // A half-typed birth date, a region and a relation outside their lists: the window must keep
    // them as they are.
    blank.title.birthDate = u" 1.02.19  "_s;
    QTest::newRow("half-typed birth date, texts outside the lists") << blank;
}

void TestMainForm::roundTrip()
{
    QFETCH(Declaration, declaration);
    QVERIFY(f->open());
    // Showing then reading back must give the same declaration, with nothing lost or reformatted.
    f->window->setDeclaration(declaration);
    QCOMPARE(f->window->declaration(), declaration);
    // Shown again over a filled window, it replaces what was there.
    f->window->setDeclaration(declaration);
    QCOMPARE(f->window->declaration(), declaration);
}

// A declaration file as this machine writes it: the same record text with this system's fields.
QByteArray asWrittenHere(const QByteArray& file)
{
    // The record text of each line is rewritten so that this machine, saving the same declaration,
    // writes the same bytes.
    const SystemInfo here = currentSystemInfo();
    QByteArray out;
    for (const QString& line : decodeDeclarationFile(file)) {
        const QStringList person = splitFields(separateLine(line).personBlock);
        QString rewritten = line;
        // When the person block has the full field count, fields 16 and 17 (just before "]}") are
        // replaced by this system's OS version and framework versions. Lines with another count
        // are re-encoded unchanged.
        if (person.size() == kPersonFieldCount)
            rewritten.replace(u"["_s + person[16] + u"]["_s + person[17] + u"]}"_s,
                              u"["_s + here.osVersion + u"]["_s + here.frameworkVersions + u"]}"_s);
        // Each line is encoded to code page 1251, hex-encoded, and ended with CR LF.
        out += hexEncode(toCp1251(rewritten)) + "\r\n";
    }
    return out;
}

void TestMainForm::loadThenSaveIsByteForByte_data()
{
    QTest::addColumn<QByteArray>("file");
    // The example file shipped with the sources, rewritten to this machine's system fields.
    QFile sample(QStringLiteral(QUILLET_EXAMPLES_DIR "/sample.qlt"));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    QTest::newRow("the example declaration") << asWrittenHere(sample.readAll());
    // The remaining rows are written with this system's fields from the start.
    const SystemInfo here = currentSystemInfo();
    QTest::newRow("every kind of row")
        << declarationFileContent(quillet::testing::fullDeclaration(), here);
    for (int code : {2, 9, 12}) {
        Declaration d = quillet::testing::fullDeclaration();
        quillet::testing::setFormCode(d.title, code);
        QTest::addRow("form code %d", code) << declarationFileContent(d, here);
    }
    // Rows that typing would refuse: an opening date out of range and a wrong one, an account
    // number in no format, empty cells in earlier rows, a share without a number.
    Declaration refused = namedDeclaration();
    refused.table(TableKind::Accounts).rows = {
        {{u"044525225"_s, u"123"_s, u"01.01.1900"_s, u"вклад"_s, u""_s}},
        {{u"Банк"_s, u"40817810838160925982"_s, u"30.02.2001"_s, u""_s, u"1.5.5"_s}},
        {{u"Банк"_s, u""_s, u"31.12.2099"_s, u"Депозит"_s, u"abc"_s}}};
    refused.table(TableKind::Participation).rows = {
        {{u"ООО"_s, u""_s, u""_s, u"100*"_s, u""_s}}, {{u"АО"_s, u"-"_s, u"0"_s, u"250"_s, u"-"_s}}};
    refused.table(TableKind::Securities).rows = {{{u"Акции"_s, u""_s, u"2,5"_s, u"4"_s, u"11"_s}}};
    refused.table(TableKind::RealEstateInUse).rows = {{{u"Дом"_s, u"одно"_s, u""_s, u""_s, u""_s}}};
    QTest::newRow("rows that typing would refuse") << declarationFileContent(refused, here);
    // Objects of every kind, several of one kind, twins, an area with a point.
    Declaration many = namedDeclaration();
    // Real-estate kinds are added from the last to the first, so the file's kind-by-kind order
    // cannot come from the order they were added in.
    for (int kind = RealEstateSection::kKindCount; kind >= 1; --kind)
        many.realEstate.addObject(kind, {u"Объект %1"_s.arg(kind), u"инд."_s, u"Тверь"_s, u"%1.5"_s.arg(kind)});
    for (int i = 0; i < 3; ++i)
        many.realEstate.addObject(3, {u"Квартира"_s, u"инд."_s, u"Тверь"_s, u"54"_s});
    for (int kind = 1; kind <= VehicleSection::kKindCount; ++kind)
        many.vehicles.addObject(kind, {u"Марка %1"_s.arg(kind), u"инд."_s, u"ГИБДД"_s});
    // A second object of vehicle kind 1, so two rows of one kind must keep their order.
    many.vehicles.addObject(1, {u"ВАЗ 2107"_s, u"инд."_s, u"ГИБДД"_s});
    QTest::newRow("every kind of object") << declarationFileContent(many, here);
    QTest::newRow("nothing in the tables") << declarationFileContent(namedDeclaration(), here);
}

void TestMainForm::loadThenSaveIsByteForByte()
{
    // Everything a file holds reaches the pages and comes back out unchanged: the frames take
    // their objects and rows through their own way in, the record reader's.
    QFETCH(QByteArray, file);
    QFile in(f->path(u"in.qlt"_s));
    QVERIFY(in.open(QIODevice::WriteOnly));
    // Checks the whole file was written before the window reads it.
    QCOMPARE(in.write(file), file.size());
    in.close();

    QVERIFY(f->open());
    QVERIFY(f->window->loadDeclaration(in.fileName()));
    // A bare name is saved into the working directory.
    f->window->saveDeclaration(u"out.qlt"_s);
    QFile out(f->path(u"out.qlt"_s));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), file);
    QVERIFY(f->messages.shown.isEmpty());
}

void TestMainForm::pageRoundTrip_data()
{
    // Reuses every declaration of roundTrip_data and adds an empty one.
    roundTrip_data();
    QTest::newRow("nothing filled in") << Declaration{};
}

void TestMainForm::pageRoundTrip()
{
    // Every page shows its part of a declaration in place of what it held, and writes back
    // exactly that part, leaving the other pages' parts alone.
    QFETCH(Declaration, declaration);
    QVERIFY(f->open());
    const Declaration other = otherDeclaration();
    for (int index = 0; index < TForm1::kPageCount; ++index) {
        const auto& [name, copyPart] = kPageParts[index];
        // Each page starts from the other declaration, so anything it fails to replace shows in
        // what it writes.
        f->window->setDeclaration(other);
        entry::DeclarationPage* page = f->window->page(index);
        // Each page's own caption must equal its tab's text.
        QCOMPARE(page->caption(), f->pages()->tabText(index));
        page->showDeclaration(declaration);
        // Writing into a copy of the other declaration shows both that the page writes its part
        // and that it leaves the rest untouched.
        Declaration written = other;
        page->writeTo(written);
        Declaration expected = other;
        copyPart(declaration, expected);
        QVERIFY2(written == expected, name);
    }
}

void TestMainForm::loadMergesIntoEveryPage_data()
{
    QTest::addColumn<Declaration>("shown");
    QTest::addColumn<Declaration>("saved");
    const Declaration full = quillet::testing::fullDeclaration();
    Declaration aboutOneself = full;
    // Form code 7 makes a declaration about oneself; the relative already shown must then stay.
    quillet::testing::setFormCode(aboutOneself.title, 7);
    QTest::newRow("into an empty window") << Declaration{} << full;
    QTest::newRow("rows after the rows shown") << otherDeclaration() << full;
    QTest::newRow("the same declaration twice") << full << full;
    QTest::newRow("about oneself: the relative shown stays") << otherDeclaration() << aboutOneself;
}

void TestMainForm::loadMergesIntoEveryPage()
{
    // Each page takes in its own part of a loaded file; together they give what merging the file
    // into the declaration shown gives: the title page and the fixed amounts replaced, rows added
    // after those shown, each table's first row read written into its last row.
    QFETCH(Declaration, shown);
    QFETCH(Declaration, saved);
    // The window loads the saved file on top of what it shows.
    QVERIFY(saveDeclarationFile(f->path(u"saved.qlt"_s), saved, quillet::testing::testSystem()));
    QVERIFY(f->open());
    f->window->setDeclaration(shown);
    QVERIFY(f->window->loadDeclaration(f->path(u"saved.qlt"_s)));

    Declaration expected = shown;
    // The expected result is what the library's own loader gives when merging the file into a copy
    // of the shown declaration.
    QVERIFY(loadDeclarationFile(f->path(u"saved.qlt"_s), expected, f->messages).ok());
    QCOMPARE(f->window->declaration(), expected);
    // The other incomes that were shown stay first, in their order.
    QCOMPARE(f->window->declaration().income.otherIncomes.mid(0, shown.income.otherIncomes.size()),
             shown.income.otherIncomes);
    QVERIFY(f->messages.shown.isEmpty());
}

void TestMainForm::windowGrows()
{
    // The account column shows a whole account number with this platform's font; the grid takes
    // what a larger window gives, its columns in proportion, and the tabs need no more rows; a
    // column the user widens brings a sideways scroll bar; a cut cell shows its text as a tooltip.
    QVERIFY(f->open());
    f->window->setDeclaration(quillet::testing::fullDeclaration());
    f->clickTab(3);
    // The accounts table: column 1 holds the bank and column 2 the account.
    QTableWidget* grid = f->table(1)->grid();
    const QString account = u"408-17-810-4-38000012345"_s;
    QCOMPARE(grid->item(0, 2)->text(), account);
    // A formatted account number must fit whole, with at least 6 pixels to spare.
    QVERIFY(grid->columnWidth(2) >= grid->fontMetrics().horizontalAdvance(account) + 6);
    const auto* columns = entry::GridColumns::of(grid);
    QVERIFY(columns);
    const QList<int> designed = columns->designedWidths();
    // Sizes at the designed window size, compared after enlarging.
    const int smallHeight = grid->height();
    const int smallWidth = grid->columnWidth(1);
    const int tabRowsHeight = f->tabs()->height();

    // The window manager may apply the size later, so QTRY waits for it; processEvents then lets
    // the layouts settle.
    f->window->resize(1280, 960);
    QTRY_COMPARE(f->window->size(), QSize(1280, 960));
    QCoreApplication::processEvents();
    QVERIFY(grid->height() > smallHeight + 200);
    QVERIFY(grid->columnWidth(1) > smallWidth + 100);
    int total = 0;
    for (int c = 0; c < designed.size(); ++c)
        total += grid->columnWidth(c);
    // The columns together fill the viewport to within a pixel.
    QVERIFY(qAbs(total - grid->viewport()->width()) <= 1);
    // In proportion: the bank's column to the account's as designed (300 to 140), within rounding.
    QVERIFY(qAbs(double(grid->columnWidth(1)) / grid->columnWidth(2) - double(designed[1]) / designed[2]) < 0.05);
    QVERIFY(f->tabs()->height() <= tabRowsHeight);
    QVERIFY(!grid->horizontalScrollBar()->isVisible());

    // The bank's name, cut at the designed size, is shown whole on hovering.
    f->window->resize(954, 569);
    QTRY_COMPARE(f->window->size(), QSize(954, 569));
    const QString bank = grid->item(0, 1)->text();
    // At the designed size the bank's name is wider than its column, so its cell is cut.
    QVERIFY(grid->fontMetrics().horizontalAdvance(bank) > grid->columnWidth(1));
    const QRect cell = grid->visualItemRect(grid->item(0, 1));
    // A tooltip event at the cell's centre, with the point in viewport coordinates and its global
    // position, sent as the platform would send it on hovering.
    QHelpEvent help(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(grid->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), bank);
    // Hidden again so the tooltip does not stay over later steps.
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
    // Leaving the page saves. The file must still equal the declaration shown, whatever the sizes
    // did to the grid.
    QCOMPARE(savedIn(*f, u"2010_04_30_Иванова_Мария.qlt"_s), quillet::testing::fullDeclaration());
}

void TestMainForm::tabRows()
{
    // The nine captions do not fit side by side: the tabs wrap into rows inside the window, each
    // holding its whole caption at its weight, and a click on a tab turns to its page and saves.
    QVERIFY(f->open());
    TForm1& w = *f->window;
    Declaration d = quillet::testing::fullDeclaration();
    // Gives the 5.1 table a row with a first cell, which is what turns a table page bold
    // (tableAndTitlePageWeights). Every page can then turn bold.
    d.table(TableKind::RealEstateInUse).rows = {{{u"Квартира"_s, u"служебная"_s, u"найм"_s,
                                                  u"г. Москва"_s, u"60"_s}}};
    w.setDeclaration(d);
    const QString saved = u"2010_04_30_Иванова_Мария.qlt"_s;
    TabRows* bar = f->tabs();
    QTabWidget* pages = f->pages();
    // The tab widget's own bar is hidden; the tabs are drawn by TabRows.
    QVERIFY(pages->tabBar()->isHidden());
    QVERIFY(bar->rowCount() > 1);
    QVERIFY(bar->isVisible());
    QVERIFY(w.rect().contains(bar->geometry()));
    QList<QRect> before;
    // Tab rectangles at normal weight, compared after every caption has turned bold.
    for (int page = 0; page < 9; ++page)
        before.append(bar->tabRect(page));

    // Every page left with data turns bold; the pages are taken in turn, the title page last.
    for (int page : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
        // Removed before each click, so the file's presence afterwards proves that this change of
        // page saved.
        QFile::remove(f->path(saved));
        f->clickTab(page);
        QCOMPARE(pages->currentIndex(), page);
        QVERIFY(w.isTabHighlighted(page));
        QVERIFY2(QFile::exists(f->path(saved)), qPrintable(pages->tabText(page)));
    }
    // Leaving the title page as well, so all nine have been left with data.
    f->clickTab(0);
    for (int page = 0; page < 9; ++page) {
        QCOMPARE(w.TabFontWeight(page), 700);
        const QRect tab = bar->tabRect(page);
        QCOMPARE(tab, before[page]); // a caption turning bold moves no tab
        QVERIFY(bar->rect().contains(tab));
        const QFontMetrics metrics(bar->captionFont(page));
        // The caption's box at the bold font, placed at the caption's offset from the tab's
        // corner.
        const QRect caption(tab.topLeft() + TabRows::kCaptionOffset,
                            metrics.size(Qt::TextSingleLine, pages->tabText(page)));
        QVERIFY2(tab.contains(caption), qPrintable(pages->tabText(page)));
        QVERIFY(caption.bottom() < tab.bottom() - 2); // above the line along the tab's bottom
        // No tab overlaps any tab before it.
        for (int other = 0; other < page; ++other)
            QVERIFY(!tab.intersects(bar->tabRect(other)));
    }
}

void TestMainForm::tabKeys_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The page reached from the title page, which is current after open().
    QTest::addColumn<int>("page"); // turned to from the title page
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Ctrl+Tab from the last page wraps round to the first.
    QTest::newRow("Ctrl+Tab in a field: round to the first page") << "_f" << int(Qt::Key_Tab) << ctrl << 0;
    // Qt delivers Shift+Tab as Backtab, so the key is Backtab with Ctrl and Shift.
    QTest::newRow("Ctrl+Shift+Tab in a field") << "_f" << int(Qt::Key_Backtab) << ctrlShift << 7;
    QTest::newRow("Ctrl+Tab in the fill date") << "DateEdit1" << int(Qt::Key_Tab) << ctrl << 0;
    QTest::newRow("Ctrl+Shift+Tab on a command") << "BitBtn10" << int(Qt::Key_Backtab) << ctrlShift << 7;
    QTest::newRow("Ctrl+Tab on the tabs") << "pcAllTabs" << int(Qt::Key_Tab) << ctrl << 0;
    // On the tabs, Left from the title page goes to page 7.
    QTest::newRow("Left on the tabs") << "pcAllTabs" << int(Qt::Key_Left) << 0 << 7;
    QTest::newRow("Home on the tabs") << "pcAllTabs" << int(Qt::Key_Home) << 0 << 0;
}

void TestMainForm::tabKeys()
{
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, page);
    QVERIFY(f->open());
    f->window->setDeclaration(namedDeclaration());
    auto* target = f->find<QWidget>(focused);
    // The key is sent to the focused control, so every kind of control must pass the page keys on.
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f->pages()->currentIndex(), page);
    // The same change of page as a click: the page left turns bold, the one entered is
    // highlighted, and the declaration is saved.
    QCOMPARE(f->window->TabFontWeight(8), 700);
    QVERIFY(f->window->isTabHighlighted(page));
    // Exactly one file, named after the declarant, so the change saved once.
    QCOMPARE(f->declarationFiles(), QStringList{u"2010_04_30_Иванов_Иван_Иванович.qlt"_s});

    // Right and End turn on from the tabs as well.
    TabRows* bar = f->tabs();
    bar->setFocus(Qt::TabFocusReason);
    // Home first, so Right goes from the first page to the second.
    QTest::keyClick(bar, Qt::Key_Home);
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(f->pages()->currentIndex(), 1);
    QTest::keyClick(bar, Qt::Key_End);
    QCOMPARE(f->pages()->currentIndex(), 8);
}

void TestMainForm::focusChain_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("aboutRelative");
    QTest::addColumn<int>("otherIncomes");
    // The Tab stops of the page shown, between the tabs and the commands above them.
    QTest::addColumn<QStringList>("pageStops"); // in order, after the tabs
    const QStringList commands{u"DateEdit1"_s, u"Button3"_s, u"cbDisableAutoSave"_s,
                               u"previewButton"_s, u"BitBtn10"_s};
    QTest::newRow("title page") << 8 << false << 0
                                << QStringList{u"_f"_s, u"_i"_s, u"_o"_s, u"dr"_s, u"WorkPlace"_s,
                                               u"ComboBox3"_s, u"Address"_s, u"RadioButton1"_s,
                                               u"ComboBox2"_s, u"RadioButton4"_s, u"RadioButton5"_s,
                                               u"LabeledEdit1"_s};
    QTest::newRow("title page about a relative")
        << 8 << true << 0
        << QStringList{u"_f"_s, u"_i"_s, u"_o"_s, u"dr"_s, u"WorkPlace"_s, u"ComboBox3"_s,
                       u"Address"_s, u"RadioButton1"_s, u"ComboBox2"_s, u"_f2"_s, u"_i2"_s,
                       u"_o2"_s, u"dr2"_s, u"WorkPlace2"_s, u"RadioButton4"_s, u"RadioButton5"_s,
                       u"LabeledEdit1"_s};
    QTest::newRow("income with two other incomes")
        << 0 << false << 2
        << QStringList{u"Edit1"_s, u"Edit2"_s, u"Edit3"_s, u"Edit4"_s, u"Edit5"_s, u"Edit6"_s,
                       u"a0.le1"_s, u"a0.le2"_s, u"a1.le1"_s, u"a1.le2"_s, u"BitBtn1"_s};
    QTest::newRow("real estate")
        << 1 << false << 0
        << QStringList{u"ComboBox1"_s, u"LabeledEdit1"_s, u"LabeledEdit2"_s, u"LabeledEdit3"_s,
                       u"LabeledEdit4"_s, u"Button1"_s, u"StringGrid1"_s, u"Button2"_s};
    QTest::newRow("accounts") << 3 << false << 0
                              << QStringList{u"StringGrid1"_s, u"BitBtn1"_s, u"Button1"_s};
    QTest::newRow("shares, with the entry panel")
        << 4 << false << 0
        << QStringList{u"StringGrid1"_s, u"ComboBox1"_s, u"eName"_s, u"eAddress"_s, u"lePrice"_s,
                       u"leCount"_s, u"leUchastie"_s, u"leCapital"_s, u"BitBtn1"_s, u"Button1"_s};
}

void TestMainForm::focusChain()
{
    // Tab goes round the whole window: the section tabs, every control of the page shown, then
    // the commands above the tabs and back to the tabs; Shift+Tab goes the same way back. A group
    // of radio buttons is one stop, the arrow keys choosing within it.
    QFETCH(int, page);
    QFETCH(bool, aboutRelative);
    QFETCH(int, otherIncomes);
    QFETCH(QStringList, pageStops);
    QVERIFY(f->open());
    // Choosing the relative adds that panel's fields to the way round.
    if (aboutRelative)
        f->find<QRadioButton>(u"RadioButton2"_s)->click();
    f->clickTab(page);
    // Filled rows, each giving two stops (kind and amount) before "Добавить".
    for (int i = 0; i < otherIncomes; ++i) {
        TFrame1* row = f->window->incomePage()->addOtherIncome();
        row->setField(1, u"Пенсия"_s);
        row->setField(2, u"1"_s);
    }
    QCoreApplication::processEvents(); // the rows are shown

    // A field inside an other-income row is named after its row: "a0.le1", "a1.le2".
    auto name = [](QWidget* w) {
        if (!w)
            return u"(none)"_s;
        const auto* row = qobject_cast<TFrame1*>(w->parentWidget());
        return row ? row->objectName() + u'.' + w->objectName() : w->objectName();
    };
    // Starts from the tabs and presses Tab (or Shift+Tab) until the focus comes back to them, at
    // most 200 presses. Repeated names are collapsed, since Tab moves through a grid's cells while
    // the grid keeps the focus.
    auto walk = [&](bool forward) {
        QStringList stops;
        f->tabs()->setFocus(Qt::TabFocusReason);
        // A grid is one stop: Tab goes through its cells first, then on.
        for (int i = 0; i < 200; ++i) {
            QWidget* w = QApplication::focusWidget();
            if (stops.isEmpty() || stops.last() != name(w))
                stops.append(name(w));
            QTest::keyClick(w, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                            forward ? Qt::NoModifier : Qt::ShiftModifier);
            if (QApplication::focusWidget() == f->tabs())
                break;
        }
        // The tabs are recorded again at the end, closing the round.
        stops.append(name(QApplication::focusWidget()));
        return stops;
    };
    // The fixed commands follow every page's own stops, in the same order.
    const QStringList expected = QStringList{u"pcAllTabs"_s} + pageStops
        + QStringList{u"DateEdit1"_s, u"Button3"_s, u"cbDisableAutoSave"_s, u"helpButton"_s, u"newStatementButton"_s,
                      u"previewButton"_s, u"BitBtn10"_s, u"pcAllTabs"_s};
    QCOMPARE(walk(true), expected);
    QStringList back = expected;
    // Shift+Tab must visit the same stops exactly in reverse.
    std::reverse(back.begin(), back.end());
    QCOMPARE(walk(false), back);

    // Nothing the user can work with is left out of the way round.
    for (QWidget* w : f->window->findChildren<QWidget*>()) {
        // Only what the user could reach is checked: visible, enabled, taking Tab focus, with no
        // focus proxy. Radio buttons are left out because a group is reached through its checked
        // button.
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)
            || w->focusProxy() || qobject_cast<QRadioButton*>(w))
            continue;
        if (w->parentWidget() && qobject_cast<QComboBox*>(w->parentWidget()))
            continue; // a combo box's own line edit is the combo box's stop
        QVERIFY2(expected.contains(name(w)), qPrintable(name(w)));
    }
    // Within a group of radio buttons the arrows reach every button.
    for (const QString& first : {u"RadioButton5"_s, u"RadioButton4"_s}) {
        auto* button = f->find<QRadioButton>(first);
        button->setFocus(Qt::TabFocusReason);
        QStringList reached{first};
        // Three Down presses from the first button must reach every button in its group.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            reached.append(QApplication::focusWidget()->objectName());
        }
        for (QAbstractButton* other : button->group()->buttons())
            QVERIFY2(reached.contains(other->objectName()), qPrintable(other->objectName()));
    }
}

void TestMainForm::tabsForScreenReaders()
{
    QVERIFY(f->open());
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(f->tabs());
    QVERIFY(bar);
    // The tab row is presented as a page tab list with one page tab per page.
    QCOMPARE(bar->role(), QAccessible::PageTabList);
    QCOMPARE(bar->childCount(), 9);
    for (int i = 0; i < 9; ++i) {
        QAccessibleInterface* tab = bar->child(i);
        QVERIFY(tab);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->text(QAccessible::Name), f->pages()->tabText(i));
        // Only the current page, the title page on start, is selected.
        QCOMPARE(tab->state().selected, i == 8);
        QCOMPARE(tab->parent(), bar);
        QCOMPARE(bar->indexOfChild(tab), i);
        // Hit-testing the middle of each tab's rectangle finds that tab.
        QCOMPARE(bar->childAt(tab->rect().center().x(), tab->rect().center().y()), tab);
    }
    // Pressing a tab turns to its page, as a click does.
    bar->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(f->pages()->currentIndex(), 0);
    QVERIFY(bar->child(0)->state().selected);
    f->tabs()->setFocus(Qt::TabFocusReason);
    // Once the tab row has the focus, the current tab is the focused child.
    QCOMPARE(bar->focusChild(), bar->child(0));
}

void TestMainForm::controlsNamedForScreenReaders_data()
{
    QTest::addColumn<QString>("control"); // frame/name, or name; ".text" is a list's text part
    QTest::addColumn<QString>("name");
    QTest::newRow("printer") << u"Edit7"_s << u"Текущий принтер"_s;
    QTest::newRow("place of work") << u"WorkPlace"_s << u"Основное место работы или службы, занимаемая должность"_s;
    QTest::newRow("region") << u"ComboBox3"_s << u"Адрес места жительства: регион"_s;
    QTest::newRow("region, text part") << u"ComboBox3.text"_s << u"Адрес места жительства: регион"_s;
    QTest::newRow("address") << u"Address"_s << u"Адрес места жительства"_s;
    QTest::newRow("relation") << u"ComboBox2"_s << u"Я хочу сообщить о доходах"_s;
    QTest::newRow("relation, text part") << u"ComboBox2.text"_s << u"Я хочу сообщить о доходах"_s;
    QTest::newRow("relative's place of work") << u"WorkPlace2"_s
                                              << u"Основное место работы или службы супруги (супруга) или ребёнка"_s;
    QTest::newRow("birth date") << u"dr"_s << u"Дата рождения"_s;
    QTest::newRow("kinds of real estate") << u"land/ComboBox1"_s << u"Вид имущества"_s;
    QTest::newRow("kinds of vehicles") << u"tc/ComboBox1"_s << u"Вид ТС"_s;
}

void TestMainForm::controlsNamedForScreenReaders()
{
    // A screen reader names each control by its label, never by what it holds; an empty birth
    // date reads as empty.
    QFETCH(QString, control);
    QFETCH(QString, name);
    QVERIFY(f->open());
    // Shows the relative's panel, so WorkPlace2 and its other controls are visible.
    f->find<QRadioButton>(u"RadioButton2"_s)->click();
    QString path = control;
    const bool textPart = path.endsWith(u".text"_s);
    // ".text" is five characters; without it the path names the control itself.
    if (textPart)
        path.chop(5);
    // "frame/name" is looked up inside the property frame, since both frames reuse the name
    // ComboBox1.
    QWidget* w = path.contains(u'/') ? f->frameChild(path.section(u'/', 0, 0), path.section(u'/', 1))
                                     : f->find<QWidget>(path);
    QVERIFY(w);
    if (textPart)
        w = qobject_cast<QComboBox*>(w)->lineEdit();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    if (control == u"dr"_s) {
        // An empty birth date has no value, although its text shows the mask's placeholders.
        QCOMPARE(accessible->text(QAccessible::Value), QString());
        QCOMPARE(accessible->textInterface()->text(0, 10), u"__.__.____"_s);
        auto* date = qobject_cast<QLineEdit*>(w);
        date->setFocus(Qt::TabFocusReason);
        typeText(date, u"0102"_s);
        // After "0102" the value is the typed part with the mask's points and blanks.
        QCOMPARE(accessible->text(QAccessible::Value), u"01.02.    "_s);
    }
}

void TestMainForm::tabWeights()
{
    QVERIFY(f->open());
    QLineEdit* edit1 = f->edit(u"Edit1"_s);
    f->clickTab(0);
    QCOMPARE(f->pages()->currentIndex(), 0);
    // The title page was left with nothing in it, so its tab stays at normal weight.
    QCOMPARE(f->window->TabFontWeight(8), 400); // the title page was left empty

    // A value in Edit2 alone does not make the income page bold; the weight follows Edit1.
    typeText(f->edit(u"Edit2"_s), u"5"_s);
    f->clickTab(8);
    QCOMPARE(f->window->TabFontWeight(0), 400);

    f->clickTab(0);
    typeText(edit1, u"100"_s);
    f->clickTab(8);
    QCOMPARE(f->window->TabFontWeight(0), 700);

    f->clickTab(0);
    edit1->clear();
    f->clickTab(8);
    // A page once bold stays bold even when its first amount is cleared again.
    QCOMPARE(f->window->TabFontWeight(0), 700); // never back
}

void TestMainForm::tableAndTitlePageWeights_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<Declaration>("declaration");
    QTest::addColumn<int>("weight");
    Declaration title = namedDeclaration();
    // Without the patronymic, the title page stays at normal weight.
    title.title.patronymic.clear();
    QTest::newRow("title page without patronymic") << 8 << title << 400;
    QTest::newRow("title page with the three names") << 8 << namedDeclaration() << 700;
    Declaration table;
    table.table(TableKind::Accounts).rows = {{{QString(), u"408"_s, u"01.01.2000"_s, u"вклад"_s, u"1"_s}}};
    // A table row counts only when its first cell is filled, whatever the other cells hold.
    QTest::newRow("table whose first cell is empty") << 3 << table << 400;
    table.table(TableKind::Accounts).rows[0].cells[0] = u"Банк"_s;
    QTest::newRow("table with a first cell") << 3 << table << 700;
    Declaration vehicles;
    // One vehicle, of kind 8, is enough to make the vehicles page bold.
    vehicles.vehicles.addObject(8, {u"Снегоход Буран"_s, u"индивидуальная"_s, u"Гостехнадзор"_s});
    QTest::newRow("vehicles") << 2 << vehicles << 700;
}

void TestMainForm::tableAndTitlePageWeights()
{
    QFETCH(int, page);
    QFETCH(Declaration, declaration);
    QFETCH(int, weight);
    QVERIFY(f->open());
    f->window->setDeclaration(declaration);
    // The weight is set when a page is left, so the page is entered and then left for another
    // (page 1 from page 0, page 0 otherwise).
    f->clickTab(page);
    f->clickTab(page == 0 ? 1 : 0);
    QCOMPARE(f->window->TabFontWeight(page), weight);
}

void TestMainForm::highlightAndNextButtons()
{
    QVERIFY(f->open());
    TForm1& w = *f->window;
    // On start the title page is highlighted.
    QVERIFY(w.isTabHighlighted(8));
    f->clickTab(0);
    QVERIFY(w.isTabHighlighted(0));
    QVERIFY(!w.isTabHighlighted(8));

    // The hidden "next" buttons go on to the next page, the first after the last, and save; the
    // page they leave keeps its weight and its highlight.
    f->clickTab(8);
    // Set after returning to the title page, so the names are in the window when BitBtn11 saves.
    w.setDeclaration(namedDeclaration());
    // BitBtn11 on the last page goes round to the first.
    f->find<QPushButton>(u"BitBtn11"_s)->click();
    QCOMPARE(f->pages()->currentIndex(), 0);
    QVERIFY(w.isTabHighlighted(0));
    QVERIFY(w.isTabHighlighted(8));
    QCOMPARE(w.TabFontWeight(8), 400);
    QVERIFY(f->declarationFiles().contains(u"2010_04_30_Иванов_Иван_Иванович.qlt"_s));

    // Each page's next button goes on by one page.
    f->find<QPushButton>(u"BitBtn2"_s)->click();
    QCOMPARE(f->pages()->currentIndex(), 1);
    f->find<QPushButton>(u"BitBtn9"_s)->click();
    QCOMPARE(f->pages()->currentIndex(), 2);
}

void TestMainForm::scannedStatementFillsTheWindow_data()
{
    QTest::addColumn<QString>("scan"); // what the dialog gives back
    QTest::newRow("eight sections") << u"whole"_s;
    QTest::newRow("cancelled") << u"cancelled"_s;
    QTest::newRow("another declarant in one section") << u"two declarants"_s;
}

void TestMainForm::scannedStatementFillsTheWindow()
{
    // "Считать штрих-код" takes the eight section lines into the window as a declaration file
    // is loaded; a cancelled dialog or lines of two declarants change nothing.
    QFETCH(QString, scan);
    const Declaration scanned = quillet::testing::fullDeclaration();
    QStringList lines;
    // The eight section lines, as the scan would give them for the full declaration.
    for (Section section : kAllSections)
        lines.append(writeSectionLine(section, scanned, quillet::testing::testSystem()));
    if (scan == u"two declarants"_s) {
        Declaration other = scanned;
        other.title.surname = u"Петров"_s;
        // The accounts line, fourth of the eight, is written for another surname, so the lines
        // belong to two declarants.
        lines[3] = writeSectionLine(Section::Accounts, other, quillet::testing::testSystem());
    }
    // For a cancelled scan, scannedLines stays empty.
    if (scan != u"cancelled"_s)
        f->scannedLines = lines;
    // The key file makes the reading command visible.
    QFile key(f->path(u"private.key"_s));
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.close();
    QVERIFY(f->open());
    const Declaration before = f->window->declaration();
    QPushButton* button = f->find<QPushButton>(u"Button1"_s);
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    // The scan is given the working directory as the place of the key.
    QCOMPARE(f->scanKeyDirectories, QStringList{f->dir.path()});
    if (scan == u"whole"_s) {
        QVERIFY(f->messages.shown.isEmpty());
        QCOMPARE(f->window->declaration(), scanned);
    } else {
        QCOMPARE(f->window->declaration(), before);
        // A cancelled scan says nothing; mixed lines give one integrity message.
        QCOMPARE(f->messages.shown.size(), scan == u"cancelled"_s ? 0 : 1);
        if (scan != u"cancelled"_s)
            QCOMPARE(f->messages.shown[0].text, kIntegrityMessage);
    }
}

void TestMainForm::nextButtonSavesOnce()
{
    // A save that cannot be written says so each time it is tried: a "next" button tries once.
    QVERIFY(f->open());
    f->window->setDeclaration(namedDeclaration());
    // A folder under the declaration's file name makes the save fail.
    QVERIFY(QDir(f->dir.path()).mkdir(u"2010_04_30_Иванов_Иван_Иванович.qlt"_s));
    f->find<QPushButton>(u"BitBtn11"_s)->click();
    // The page still turns even though the save failed.
    QCOMPARE(f->pages()->currentIndex(), 0);
    // Only one error, so the click tried to save once.
    QCOMPARE(f->messages.shown.size(), 1);
    QCOMPARE(f->messages.shown[0].caption, kErrorCaption);
}

void TestMainForm::editCompletedBeforeSaving_data()
{
    QTest::addColumn<QString>("way"); // how the user moves on while typing the fill date
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("refused");
    for (const char* way : {"click on a tab", "Ctrl+Tab", "print"}) {
        // A six-digit date is completed on leaving: 150309 gives 15.03.2009.
        QTest::addRow("%s: short date", way) << way << "150309" << "15.03.2009" << false;
        // A refused date stays as typed, 310209, and is saved so; the message quotes it.
        QTest::addRow("%s: no such day", way) << way << "310209" << "310209" << true;
    }
}

void TestMainForm::editCompletedBeforeSaving()
{
    // The field being typed in is left first, so its exit rule runs (with its message) before the
    // declaration is saved: the file holds the date as the rule wrote it, never the raw keys.
    QFETCH(QString, way);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(bool, refused);
    // Printing reports success, so the print path goes on to the end.
    f->printResult.status = print::PrintResult::Status::Printed;
    QVERIFY(f->open());
    f->window->setDeclaration(namedDeclaration());
    QLineEdit* fillDate = f->edit(u"DateEdit1"_s);
    fillDate->setFocus(Qt::TabFocusReason);
    fillDate->clear();
    typeText(fillDate, typed);
    // Typing alone saves nothing; the save comes with moving on.
    QVERIFY(f->declarationFiles().isEmpty());

    if (way == u"click on a tab"_s)
        f->clickTab(TForm1::kIncomePage);
    else if (way == u"Ctrl+Tab"_s)
        QTest::keyClick(fillDate, Qt::Key_Tab, Qt::ControlModifier);
    else
        f->find<QPushButton>(u"BitBtn10"_s)->click(); // the button's own click moves no focus

    // The date rule's message, if any, comes before the save, so it is the only message.
    QCOMPARE(f->messages.shown.size(), refused ? 1 : 0);
    if (refused)
        QVERIFY(f->messages.shown[0].text.startsWith(u"Неверная дата: "_s + typed));
    Declaration file;
    // The file named after the declarant holds the fill date as the exit rule left it.
    QVERIFY(loadDeclarationFile(f->path(u"2010_04_30_Иванов_Иван_Иванович.qlt"_s), file, f->messages).ok());
    QCOMPARE(file.title.fillDate, saved);
    if (way == u"print"_s) {
        // Nothing is printed from a field that refused its text; it gets the focus back.
        QCOMPARE(f->printedDeclarations.size(), refused ? 0 : 1);
        if (!refused)
            QCOMPARE(f->printedDeclarations[0].title.fillDate, saved);
    } else {
        // For a tab click or Ctrl+Tab, the page turns even when the date is refused.
        QCOMPARE(f->pages()->currentIndex(), TForm1::kIncomePage);
    }
    if (refused)
        QTRY_VERIFY(fillDate->hasFocus());
}

void TestMainForm::automaticSave_data()
{
    QTest::addColumn<Declaration>("declaration");
    QTest::addColumn<QString>("file");
    // A declaration about oneself is saved under the date and the declarant's three names.
    QTest::newRow("about oneself") << namedDeclaration() << "2010_04_30_Иванов_Иван_Иванович.qlt";
    // The full sample is about a relative, and the file is named after the relative's surname and
    // first name.
    QTest::newRow("the relative's name wins") << quillet::testing::fullDeclaration()
                                              << "2010_04_30_Иванова_Мария.qlt";
    // With no names at all the file is quillet.qlt.
    QTest::newRow("no names") << Declaration{} << "quillet.qlt";
}

void TestMainForm::automaticSave()
{
    QFETCH(Declaration, declaration);
    QFETCH(QString, file);
    QVERIFY(f->open());
    f->window->setDeclaration(declaration);
    // Showing a declaration saves nothing.
    QVERIFY(f->declarationFiles().isEmpty());
    f->clickTab(0);
    // The first change of page writes exactly one file.
    QCOMPARE(f->declarationFiles(), QStringList{file});

    Declaration loaded;
    QVERIFY(loadDeclarationFile(f->path(file), loaded, f->messages).ok());
    // The file holds the whole declaration as the window shows it.
    QCOMPARE(loaded, f->window->declaration());
}

void TestMainForm::noSaveWhenSwitchedOff()
{
    QVERIFY(f->open());
    f->window->setDeclaration(namedDeclaration());
    // Checked, this box switches automatic saving off.
    QTest::mouseClick(f->find<QCheckBox>(u"cbDisableAutoSave"_s), Qt::LeftButton);
    f->clickTab(0);
    f->find<QPushButton>(u"BitBtn2"_s)->click();
    f->find<QPushButton>(u"BitBtn10"_s)->click();
    // Button4 is hidden, but click() still runs its command. With saving off it writes nothing
    // either.
    f->find<QPushButton>(u"Button4"_s)->click();
    // Printing still goes ahead with saving off.
    QCOMPARE(f->printRequests.size(), 1);
    QVERIFY(f->declarationFiles().isEmpty());
}

void TestMainForm::defaultFileButtons()
{
    QVERIFY(f->open());
    f->window->setDeclaration(namedDeclaration());
    // Button4 saves to quillet.qlt whatever the names.
    f->find<QPushButton>(u"Button4"_s)->click();
    QCOMPARE(f->declarationFiles(), QStringList{u"quillet.qlt"_s});
    f->edit(u"_f"_s)->setText(u"Петров"_s);
    // Button5 loads quillet.qlt back, replacing the surname typed since.
    f->find<QPushButton>(u"Button5"_s)->click();
    QCOMPARE(f->edit(u"_f"_s)->text(), u"Иванов"_s);
}

void TestMainForm::printCommand_data()
{
    QTest::addColumn<int>("page"); // shown when printing
    QTest::addColumn<PrePrintResult>("checks");
    QTest::addColumn<QString>("focused");
    QTest::newRow("printed") << 8 << PrePrintResult::Go << "";
    QTest::newRow("work place too short") << 8 << PrePrintResult::ShortWorkPlace << "WorkPlace";
    QTest::newRow("relative's too short") << 8 << PrePrintResult::ShortRelativeWorkPlace << "WorkPlace2";
    // The checks stop the print, but the title page is not shown, so no field takes the focus.
    QTest::newRow("too short, on another page") << 0 << PrePrintResult::ShortWorkPlace << "";
}

void TestMainForm::printCommand()
{
    QFETCH(int, page);
    QFETCH(PrePrintResult, checks);
    QFETCH(QString, focused);
    // Only Go prints; any other check result stops the run, and the result carries the check back
    // to the window.
    f->printResult.status = checks == PrePrintResult::Go ? print::PrintResult::Status::Printed
                                                         : print::PrintResult::Status::Stopped;
    f->printResult.checks = checks;
    QVERIFY(f->open());
    Declaration d = quillet::testing::fullDeclaration();
    f->window->setDeclaration(d);
    // Sets the page directly, without the save a tab click would make.
    f->pages()->setCurrentIndex(page);
    auto* print = f->find<QPushButton>(u"BitBtn10"_s);
    QCOMPARE(print->text(), u"Распечатать справку"_s);
    QTest::mouseClick(print, Qt::LeftButton);

    QCOMPARE(f->printRequests.size(), 1);
    const print::PrintRequest& request = f->printRequests.first();
    QCOMPARE(request.printerName, u"Office"_s);
    QCOMPARE(request.workingDirectory, f->dir.path());
    // The file name comes from the full sample's relative, as automaticSave shows.
    QCOMPARE(request.declarationFileName, u"2010_04_30_Иванова_Мария.qlt"_s);
    // Only the fixture's realPrint fills a PDF path; the window leaves it empty.
    QVERIFY(request.pdfPath.isEmpty());
    // Saved before the run began.
    QVERIFY(f->filesWhenPrinting.contains(request.declarationFileName));
    if (!focused.isEmpty())
        QVERIFY(f->edit(focused)->hasFocus());
    else
        QVERIFY(!f->edit(u"WorkPlace"_s)->hasFocus() && !f->edit(u"WorkPlace2"_s)->hasFocus());
}

void TestMainForm::partlyTypedTablesAreAskedAbout()
{
    // The checks before printing look at the last row of each table as the user left it.
    f->realPrint = true;
    QVERIFY(f->open());
    Declaration d = quillet::testing::fullDeclaration();
    // Every table starts with one empty row.
    for (TableSection& table : d.tables)
        table.rows = {TableRow{}};
    f->window->setDeclaration(d);
    f->clickTab(6);
    // Three of five cells of table 4 (section 5.1) typed.
    QVERIFY(f->typeRow(4, 1, {u"Квартира"_s, u"безвозмездное, бессрочное"_s, u"договор"_s}));
    f->clickTab(7);
    QVERIFY(f->typeRow(5, 1, {u"Кредит"_s, u"Банк"_s, u"договор"_s, u"1000"_s, u"12%"_s}));
    QTest::mouseClick(f->table(5)->findChild<QPushButton*>(u"BitBtn1"_s), Qt::LeftButton);
    // A second row in table 5 (section 5.2) with only its first cell.
    QVERIFY(f->typeIntoTable(5, 1, 2, u"Заем"_s));
    QVERIFY(f->messages.shown.isEmpty());

    // "No" to printing, so no PDF may be written.
    f->messages.answers = {MessageAnswer::No};
    QTest::mouseClick(f->find<QPushButton>(u"BitBtn10"_s), Qt::LeftButton);
    QCOMPARE(f->messages.shown.size(), 1);
    // Each partly filled section is listed on its own line, with CR LF between lines.
    QCOMPARE(f->messages.shown[0].text,
             u"У вас частично заполнены следующие разделы: "
             "\r\n    - \"Раздел 5.1. Объекты недвижимого имущества, находящиеся в пользовании\";"
             "\r\n    - \"Раздел 5.2. Прочие обязательства\";"
             "\r\nВы хотите напечатать справку?"_s);
    QVERIFY(!QFile::exists(f->path(u"statement.pdf"_s)));
}

void TestMainForm::printerChoice()
{
    QVERIFY(f->open());
    auto* choose = f->find<QPushButton>(u"Button3"_s);
    f->chosenPrinter = u"HP LaserJet"_s;
    // The chosen printer's name is shown in Edit7 and then used for printing.
    QTest::mouseClick(choose, Qt::LeftButton);
    QCOMPARE(f->edit(u"Edit7"_s)->text(), u"HP LaserJet"_s);
    QTest::mouseClick(f->find<QPushButton>(u"BitBtn10"_s), Qt::LeftButton);
    QCOMPARE(f->printRequests.last().printerName, u"HP LaserJet"_s);

    // Cancelled: the statement goes to the default printer of the moment.
    f->chosenPrinter.reset();
    QTest::mouseClick(choose, Qt::LeftButton);
    QVERIFY(f->edit(u"Edit7"_s)->text().isEmpty());
    QTest::mouseClick(f->find<QPushButton>(u"BitBtn10"_s), Qt::LeftButton);
    QVERIFY(f->printRequests.last().printerName.isEmpty());
}

void TestMainForm::preview_data()
{
    QTest::addColumn<Declaration>("declaration");
    QTest::addColumn<QStringList>("withoutBarcode"); // the sections listed for the preview
    QTest::addColumn<QString>("error");               // shown instead of a preview

    Declaration shortWorkPlace = quillet::testing::fullDeclaration();
    // The preview runs no checks, so even this declaration is shown.
    shortWorkPlace.title.workPlace = u"ОА"_s; // the print run's checks would stop here
    QTest::newRow("filled, work place too short to print") << shortWorkPlace << QStringList() << "";

    // Text that does not compress: the sealed section no longer fits one symbol, and is drawn as
    // several, so no section is listed.
    Declaration longObligations = quillet::testing::fullDeclaration();
    // A fixed seed gives the same rows on every run.
    QRandomGenerator random(42);
    QList<TableRow>& rows = longObligations.table(TableKind::Obligations).rows;
    rows.clear();
    // Forty rows of six base-36 numbers, text that hardly compresses.
    for (int i = 0; i < 40; ++i) {
        QString words;
        for (int w = 0; w < 6; ++w)
            words += QString::number(random.generate(), 36) + u' ';
        rows.append(TableRow{{words, words, words, u"100"_s, words}});
    }
    QTest::newRow("a section too long for one symbol") << longObligations << QStringList() << "";

    Declaration badShare = quillet::testing::fullDeclaration();
    badShare.table(TableKind::Participation).rows = {
        TableRow{{u"ОАО \"Ромашка\""_s, u"г. Москва"_s, u"4000"_s, u"10*сто"_s, u"покупка"_s}}};
    QTest::newRow("a share that cannot be computed") << badShare << QStringList()
                                                     << "Раздел 4.1, строка 1: значение \"сто\"";
}

void TestMainForm::preview()
{
    // The statement on screen as it would be printed, without the print run: nothing saved,
    // nothing checked, nothing written.
    QFETCH(Declaration, declaration);
    QFETCH(QStringList, withoutBarcode);
    QFETCH(QString, error);
    QVERIFY(f->open());
    f->window->setDeclaration(declaration);
    // The files present before the preview, compared after it.
    const QStringList files = QDir(f->dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    auto* button = f->find<QPushButton>(u"previewButton"_s);
    QCOMPARE(button->text(), u"Просмотр"_s);
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);

    // The preview writes no file and starts no print run.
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
    // Only the part of each entry before the first colon, the section's name, is compared.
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

void TestMainForm::typedSavedReloadedPrintedAndReadBack()
{
    // A declarant types the title page, the income section and the five tables, moves between
    // tabs, closes the program, loads the saved declaration at the next start and prints it;
    // every barcode on the statement reads back to what was typed.
    QVERIFY(f->open());
    // The names are typed on Latin keys and become Cyrillic, with capitals raised.
    typeText(f->edit(u"_f"_s), u"bdfyjd"_s); // Latin keys: Иванов
    typeText(f->edit(u"_i"_s), u"Bdfy"_s);
    typeText(f->edit(u"_o"_s), u"Bdfyjdbx"_s);
    typeText(f->edit(u"dr"_s), u"01021970"_s);
    typeText(f->edit(u"WorkPlace"_s), u"Минфин России, советник"_s);
    typeText(f->edit(u"Address"_s), u"ул. Ленина, д. 1"_s);
    typeText(f->edit(u"LabeledEdit1"_s), u"Отдел кадров"_s);
    f->clickTab(TForm1::kIncomePage);
    typeText(f->edit(u"Edit1"_s), u"120000,50"_s);
    QTest::mouseClick(f->find<QPushButton>(u"BitBtn1"_s), Qt::LeftButton);
    // The first other-income row is named a0; its kind and amount fields are le1 and le2.
    auto* row = f->window->findChild<TFrame1*>(u"a0"_s);
    QVERIFY(row);
    typeText(row->findChild<QLineEdit*>(u"le1"_s), u"Пенсия"_s);
    typeText(row->findChild<QLineEdit*>(u"le2"_s), u"1000"_s);
    // Objects typed into both property frames, not in the order of their kinds.
    f->clickTab(1);
    f->typeObject(u"land"_s, 3, {u"Квартира"_s, u"общая долевая, 1/2"_s, u"г. Тверь, ул. Мира, 5"_s, u"54"_s});
    f->typeObject(u"land"_s, 1, {u"Участок садовый"_s, u"индивидуальная"_s, u"д. Гать"_s, u"600,5"_s});
    f->clickTab(2);
    f->typeObject(u"tc"_s, 6, {u"Лодка Прогресс-4"_s, u"индивидуальная"_s, u"ГИМС г. Твери"_s});
    f->typeObject(u"tc"_s, 1, {u"ВАЗ 2107"_s, u"индивидуальная"_s, u"ГИБДД г. Твери"_s});

    // The five tables, each on its page: a bank found by its code and an account in its format;
    // shares composed in the entry panel; securities with their computed total; two obligations.
    f->clickTab(3);
    // A bank code, a bare account number and a date without points. The window must resolve the
    // bank's name, format the account and complete the date.
    QVERIFY(f->typeRow(1, 1, {u"044525225"_s, u"40817810938160925982"_s, u"15032005"_s,
                              u"Текущий, рубли"_s, u"15230,40"_s}));
    f->clickTab(4);
    entry::TAltTable* shares = f->table(2);
    for (const auto& [name, text] : {std::pair{"eName", u"ООО \"Ромашка\""_s},
                                     {"eAddress", u"г. Москва, ул. Тверская, 1"_s},
                                     {"lePrice", u"100"_s}, {"leCount", u"20"_s},
                                     {"leUchastie", u"Учредительный договор"_s},
                                     {"leCapital", u"10000"_s}}) {
        // The share panel's fields, which "Добавить" composes into one row: price 100 and count 20
        // give "100*20", capital 10000.
        auto* field = shares->findChild<QLineEdit*>(QString::fromLatin1(name));
        QVERIFY(field);
        field->setFocus(Qt::TabFocusReason);
        typeText(field, text);
    }
    QTest::mouseClick(shares->findChild<QPushButton*>(u"BitBtn1"_s), Qt::LeftButton);
    f->clickTab(5);
    QVERIFY(f->typeRow(3, 1, {u"Облигации"_s, u"Минфин России"_s, u"1000"_s, u"5"_s}));
    // Leaving the row fills the computed total: 1000 times 5 gives 5000 in the 4.2 record.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // into the total
    f->clickTab(6);
    QVERIFY(f->typeRow(4, 1, {u"Квартира"_s, u"безвозмездное, бессрочное"_s,
                              u"Фактическое предоставление"_s, u"г. Москва, ул. Ленина, 1"_s,
                              u"54,3"_s}));
    f->clickTab(7);
    QVERIFY(f->typeRow(5, 1, {u"Кредит"_s, u"Сбербанк России"_s, u"Кредитный договор"_s,
                              u"500000"_s, u"12% годовых"_s}));
    QTest::mouseClick(f->table(5)->findChild<QPushButton*>(u"BitBtn1"_s), Qt::LeftButton);
    QVERIFY(f->typeRow(5, 2, {u"Заем"_s, u"Петров П.П."_s, u"Расписка"_s, u"10000"_s,
                              u"беспроцентный"_s}));
    QVERIFY(f->messages.shown.isEmpty());
    f->clickTab(TForm1::kTitlePage);
    // Before reloading, the grids keep the order typed. The area 54 is shown as 54,00, while 600,5
    // stays as typed.
    QCOMPARE(f->gridRows(u"land"_s),
             (QStringList{u"Квартира|Квартира|общая долевая, 1/2|г. Тверь, ул. Мира, 5|54,00"_s,
                          u"Земельный участок|Участок садовый|индивидуальная|д. Гать|600,5"_s}));
    QCOMPARE(f->gridRows(u"tc"_s),
             (QStringList{u"Водный транспорт|Лодка Прогресс-4|индивидуальная|ГИМС г. Твери"_s,
                          u"Автомобиль легковой|ВАЗ 2107|индивидуальная|ГИБДД г. Твери"_s}));

    const Declaration typed = f->window->declaration();
    QCOMPARE(typed.title.surname, u"Иванов"_s);
    QCOMPARE(typed.title.firstName, u"Иван"_s);
    QCOMPARE(typed.title.patronymic, u"Иванович"_s);
    QCOMPARE(typed.title.birthDate, u"01.02.1970"_s);
    QCOMPARE(typed.income.amounts[0], u"120000,50"_s);
    QCOMPARE(typed.income.otherIncomes, (QList<OtherIncomeRow>{{u"Пенсия"_s, u"1000"_s}}));
    // The bank's name found from its code fills the record's first field.
    const QString bank = f->window->bankDirectory().lookUp(u"044525225"_s);
    QVERIFY(bank.startsWith(u"ОАО \"СБЕРБАНК РОССИИ\", "_s));
    const QStringList tableBodies{
        u"{3}{["_s + bank + u"][408-17-810-9-38160925982][15.03.2005][Текущий, рубли][15230,40]}"_s,
        u"{4.1}{[ООО \"Ромашка\"][г. Москва, ул. Тверская, 1][10000][100*20][Учредительный договор]}"_s,
        u"{4.2}{[Облигации][Минфин России][1000][5][5000]}"_s,
        u"{5.1}{[Квартира][безвозмездное, бессрочное][Фактическое предоставление][г. Москва, ул. Ленина, 1][54,3]}"_s,
        u"{5.2}{[Кредит][Сбербанк России][Кредитный договор][500000][12% годовых]"
        u"[Заем][Петров П.П.][Расписка][10000][беспроцентный]}"_s,
    };
    // The first three sections are the title page, real estate and vehicles, so the five tables
    // start at index 3.
    for (int t = 0; t < Declaration::kTableCount; ++t)
        QCOMPARE(writeSectionBody(kAllSections[3 + t], typed), tableBodies[t]);
    const QString saved = f->path(u"2010_04_30_Иванов_Иван_Иванович.qlt"_s);
    QVERIFY(QFile::exists(saved));

    // The next start offers the saved declaration.
    f->window.reset();
    f->messages.answers = {MessageAnswer::Yes};
    f->chosenFile = saved;
    QVERIFY(f->open());
    f->window->offerSavedDeclaration();
    // The saved declaration loads back exactly as typed.
    QCOMPARE(f->window->declaration(), typed);
    // The file keeps the objects kind by kind: the grids show the same rows in kind order.
    QCOMPARE(f->gridRows(u"land"_s),
             (QStringList{u"Земельный участок|Участок садовый|индивидуальная|д. Гать|600,5"_s,
                          u"Квартира|Квартира|общая долевая, 1/2|г. Тверь, ул. Мира, 5|54,00"_s}));
    QCOMPARE(f->gridRows(u"tc"_s),
             (QStringList{u"Автомобиль легковой|ВАЗ 2107|индивидуальная|ГИБДД г. Твери"_s,
                          u"Водный транспорт|Лодка Прогресс-4|индивидуальная|ГИМС г. Твери"_s}));

    // The print run now writes statement.pdf into the working directory.
    f->realPrint = true;
    QTest::mouseClick(f->find<QPushButton>(u"BitBtn10"_s), Qt::LeftButton);
    QCOMPARE(f->printedDeclarations.size(), 1);
    QCOMPARE(f->printedDeclarations.first(), typed);
    QFile pdf(f->path(u"statement.pdf"_s));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // The file begins with the PDF signature.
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
    // The title fields and the income record, with six fixed amounts (five empty) followed by the
    // other income.
    QVERIFY(read[0].contains(u"[Иванов][Иван][Иванович][01.02.1970]"_s));
    QVERIFY(read[0].contains(u"{1}{[120000,50][][][][][][Пенсия][1000]}"_s));
    // Six real-estate kinds, 211 to 216, in kind order, each empty kind as "[]". The area shown as
    // 54,00 is written as 54.
    QVERIFY(read[1].endsWith(u"{211}{[Участок садовый][индивидуальная][д. Гать][600,5]}{212}{[]}"
                             u"{213}{[Квартира][общая долевая, 1/2][г. Тверь, ул. Мира, 5][54]}"
                             u"{214}{[]}{215}{[]}{216}{[]}"_s));
    // Eight vehicle kinds, 221 to 228: the car under kind 1 and the boat under kind 6.
    QVERIFY(read[2].endsWith(u"{221}{[ВАЗ 2107][индивидуальная][ГИБДД г. Твери]}{222}{[]}{223}{[]}"
                             u"{224}{[]}{225}{[]}{226}{[Лодка Прогресс-4][индивидуальная][ГИМС г. Твери]}"
                             u"{227}{[]}{228}{[]}"_s));
    // Each table's body follows the closing "]}" of the block before it.
    for (int t = 0; t < Declaration::kTableCount; ++t)
        QVERIFY2(read[3 + t].endsWith(u"]}"_s + tableBodies[t]), qPrintable(tableBodies[t]));
}

void TestMainForm::loadAddsObjectsAfterThoseShown()
{
    Declaration saved = namedDeclaration();
    // Saved in kind order 3 then 5, whatever the order of adding.
    saved.realEstate.addObject(5, {u"Гараж"_s, u"инд."_s, u"Тверь"_s, u"18"_s});
    saved.realEstate.addObject(3, {u"Квартира"_s, u"инд."_s, u"Тверь"_s, u"54,3"_s});
    QVERIFY(saveDeclarationFile(f->path(u"objects.qlt"_s), saved, quillet::testing::testSystem()));
    QVERIFY(f->open());
    f->clickTab(1);
    // One object typed before loading, of kind 6.
    f->typeObject(u"land"_s, 6, {u"Сарай"_s, u"инд."_s, u"Гать"_s, u"9"_s});
    QVERIFY(f->window->loadDeclaration(f->path(u"objects.qlt"_s)));
    // The typed object stays first, and the loaded ones follow in kind order.
    QCOMPARE(f->gridRows(u"land"_s), (QStringList{u"Иное недвижимое имущество|Сарай|инд.|Гать|9,00"_s,
                                                 u"Квартира|Квартира|инд.|Тверь|54,3"_s,
                                                 u"Гараж|Гараж|инд.|Тверь|18,00"_s}));
    const RealEstateSection section = f->window->declaration().realEstate;
    // kinds is indexed from 0, so kind 3 is at index 2: each loaded object is in its own kind, and
    // the typed one at index 5.
    QCOMPARE(section.kinds[2], (QList<RealEstateRow>{{u"Квартира"_s, u"инд."_s, u"Тверь"_s, u"54,3"_s}}));
    QCOMPARE(section.kinds[4], (QList<RealEstateRow>{{u"Гараж"_s, u"инд."_s, u"Тверь"_s, u"18"_s}}));
    QCOMPARE(section.kinds[5], (QList<RealEstateRow>{{u"Сарай"_s, u"инд."_s, u"Гать"_s, u"9"_s}}));
    // No vehicles: the grid shows a single empty row.
    QCOMPARE(f->gridRows(u"tc"_s), QStringList{u"|||"_s});
}

namespace {

// The closing and new-statement question; it is recognised by its Yes/No/Cancel buttons.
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
    d.income.otherIncomes = {{u"Рента"_s, u"7"_s}};
    d.realEstate = RealEstateSection{};
    d.realEstate.addObject(RealEstateKind::Other, {u"Дача"_s, u"индивидуальная"_s, u"д. Липки"_s, u"30"_s});
    d.vehicles = VehicleSection{};
    d.table(TableKind::Accounts).rows = {{{u"Банк"_s, u"321"_s, u"01.01.2001"_s, u"вклад рубли"_s, u"9"_s}}};
    d.table(TableKind::Securities).rows = {{{u"Облигация"_s, u"Минфин"_s, u"1"_s, u"1"_s, u"1"_s}}};
    return d;
}

// The eight section lines the scan gives for a declaration, used as scannedLines.
QStringList lines(const Declaration& d)
{
    QStringList result;
    for (Section section : kAllSections)
        result.append(writeSectionLine(section, d, quillet::testing::testSystem()));
    return result;
}

// Reads with a sink of its own, so load errors do not join the fixture's recorded messages. On
// failure it warns and returns what was read so far, which then fails the comparison.
Declaration savedIn(const Fixture& f, const QString& name)
{
    Declaration file;
    RecordingMessages quiet;
    if (!loadDeclarationFile(f.path(name), file, quiet).ok())
        qWarning("%s could not be read", qPrintable(name));
    return file;
}

} // namespace

void TestMainForm::closingAsksAboutUnsavedChanges_data()
{
    QTest::addColumn<bool>("typed");        // a patronymic typed and still being edited
    QTest::addColumn<bool>("savingOff");    // "Запретить автоматическое сохранение" checked
    QTest::addColumn<bool>("cannotWrite");  // the file's name is taken by a folder
    QTest::addColumn<int>("answer");        // to "Сохранить изменения в справке?"
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    // -1 means no answer is set, for the case where nothing is asked.
    const int yes = int(MessageAnswer::Yes), no = int(MessageAnswer::No), cancel = int(MessageAnswer::Cancel);
    QTest::newRow("nothing typed: closes at once") << false << false << false << -1 << true << false;
    QTest::newRow("Да saves, then closes") << true << false << false << yes << true << true;
    QTest::newRow("Нет closes without saving") << true << false << false << no << true << false;
    QTest::newRow("Отмена stays") << true << false << false << cancel << false << false;
    QTest::newRow("saving off: Да saves all the same") << true << true << false << yes << true << true;
    QTest::newRow("a save that fails stays") << true << false << true << yes << false << false;
}

void TestMainForm::closingAsksAboutUnsavedChanges()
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
    // A folder under the file's name makes saving fail.
    if (cannotWrite)
        QVERIFY(QDir(f->dir.path()).mkdir(file));
    QVERIFY(f->open());
    if (savingOff)
        f->find<QCheckBox>(u"cbDisableAutoSave"_s)->click();
    if (typed) {
        for (const auto& [name, text] : {std::pair{u"_f"_s, u"Иванов"_s}, {u"_i"_s, u"Иван"_s}, {u"_o"_s, u"иванович"_s}}) {
            QLineEdit* field = f->edit(name);
            field->setFocus(Qt::TabFocusReason);
            typeText(QApplication::focusWidget(), text);
        }
        // The patronymic is still being edited in lower case, so closing must complete it.
        QCOMPARE(QApplication::focusWidget(), f->edit(u"_o"_s));
    }
    if (answer >= 0)
        f->messages.answers = {MessageAnswer(answer)};

    // close() returns whether the window closed, and the window's visibility must agree.
    QCOMPARE(f->window->close(), closes);
    QCOMPARE(f->window->isVisible(), !closes);
    QStringList questions;
    // Only questions with Yes, No and Cancel are counted, the closing question.
    for (const Message& m : f->messages.shown)
        if (m.buttons == MessageButtons::YesNoCancel)
            questions.append(m.text);
    QCOMPARE(questions, typed ? QStringList{kSaveQuestion} : QStringList{});
    QCOMPARE(QFileInfo(f->path(file)).isFile(), saved);
    if (saved) {
        const Declaration written = savedIn(*f, file);
        // The saved file holds the patronymic as the exit rule raised it.
        QCOMPARE(written.title.patronymic, u"Иванович"_s);
        QCOMPARE(written, f->window->declaration());
    }
    if (cannotWrite)
        QCOMPARE(f->messages.shown.last().caption, kErrorCaption);
    // Once saved, nothing is asked again.
    if (saved) {
        // Shown again and closed once more: with nothing unsaved, nothing is asked.
        f->window->show();
        f->messages.shown.clear();
        QVERIFY(f->window->close());
        QVERIFY(f->messages.shown.isEmpty());
    }
}

void TestMainForm::statementsReadOneAfterAnotherReplace()
{
    // The officer reads a husband's statement, then his wife's: the first is saved as it was read,
    // the second replaces it on every page, and what is saved under the wife's name is hers alone.
    QFile key(f->path(u"private.key"_s));
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.close();
    QVERIFY(f->open());
    const Declaration first = quillet::testing::fullDeclaration();
    const Declaration second = spouseDeclaration();
    QPushButton* read = f->find<QPushButton>(u"Button1"_s);

    f->scannedLines = lines(first);
    QTest::mouseClick(read, Qt::LeftButton);
    QCOMPARE(f->window->declaration(), first);
    // A read statement is not saved at once, but counts as unsaved.
    QVERIFY(f->declarationFiles().isEmpty());
    QVERIFY(f->window->hasUnsavedChanges());

    f->scannedLines = lines(second);
    QTest::mouseClick(read, Qt::LeftButton);
    QCOMPARE(f->window->declaration(), second);
    // Reading the second saves the first under its own name before replacing it.
    QCOMPARE(f->declarationFiles(), QStringList{u"2010_04_30_Иванова_Мария.qlt"_s});
    QCOMPARE(savedIn(*f, u"2010_04_30_Иванова_Мария.qlt"_s), first);

    // Leaving a page saves the second under the wife's name; the husband's file is left as read.
    f->clickTab(3);
    QCOMPARE(savedIn(*f, u"2010_04_30_Петрова_Анна.qlt"_s), second);
    QVERIFY(f->messages.shown.isEmpty());
}

void TestMainForm::newStatement_data()
{
    QTest::addColumn<bool>("savingOff");
    // -1 means no answer is set; with saving on, nothing is asked.
    QTest::addColumn<int>("answer"); // when saving is off
    QTest::addColumn<bool>("emptied");
    QTest::addColumn<bool>("saved");
    QTest::newRow("saved as a change of page saves") << false << -1 << true << true;
    QTest::newRow("saving off: asked, Да") << true << int(MessageAnswer::Yes) << true << true;
    QTest::newRow("saving off: asked, Нет") << true << int(MessageAnswer::No) << true << false;
    QTest::newRow("saving off: asked, Отмена") << true << int(MessageAnswer::Cancel) << false << false;
}

void TestMainForm::newStatement()
{
    // Ctrl+N, typed wherever the user is: the statement is saved (the field being typed in is
    // completed first) and every page is emptied for the next one, the fill date kept.
    QFETCH(bool, savingOff);
    QFETCH(int, answer);
    QFETCH(bool, emptied);
    QFETCH(bool, saved);
    QVERIFY(f->open());
    if (savingOff)
        f->find<QCheckBox>(u"cbDisableAutoSave"_s)->click();
    // What a new window shows, the state Ctrl+N must return to apart from the fill date.
    const Declaration blank = f->window->declaration();
    Declaration shown = quillet::testing::fullDeclaration();
    f->window->setDeclaration(shown);
    f->clickTab(TForm1::kIncomePage);
    f->messages.shown.clear();
    // The files from the change of page above are removed, so only Ctrl+N's own save can be found.
    for (const QString& file : f->declarationFiles())
        QVERIFY(QFile::remove(f->path(file)));
    QLineEdit* amount = f->edit(u"Edit2"_s);
    amount->setFocus(Qt::TabFocusReason);
    // Typed and not yet left, so Ctrl+N must complete the field before saving.
    typeText(amount, u"250"_s);
    if (answer >= 0)
        f->messages.answers = {MessageAnswer(answer)};

    QCOMPARE(QApplication::focusWidget(), amount);
    QTest::keyClick(amount, Qt::Key_N, Qt::ControlModifier);

    QCOMPARE(f->messages.shown.size(), savingOff ? 1 : 0);
    if (savingOff)
        QCOMPARE(f->messages.shown[0].text, kSaveQuestion);
    // The expected saved declaration holds the 250 typed into Edit2.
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
    // The new statement starts on the title page with the focus in the surname.
    QCOMPARE(f->pages()->currentIndex(), TForm1::kTitlePage);
    QVERIFY(f->edit(u"_f"_s)->hasFocus());
    // The birth date is marked yellow again, as in a new window.
    QCOMPARE(background(f->edit(u"dr"_s)), kYellow);
    QVERIFY(!f->window->hasUnsavedChanges());
}

// Builds the test's main function over TestMainForm.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
