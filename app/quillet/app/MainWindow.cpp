#include "quillet/app/MainWindow.h"

#include "quillet/DeclarationFile.h"
#include "quillet/Files.h"
#include "quillet/ResourceExtractor.h"
#include "quillet/Settings.h"
#include "quillet/SystemInfo.h"
#include "quillet/app/HelpWindow.h"
#include "quillet/app/OfficeDialog.h"
#include "quillet/app/TabRows.h"
#include "quillet/app/WriteProtection.h"
#include "quillet/entry/AccessibleControls.h"
#include "quillet/entry/DateEdit.h"
#include "quillet/entry/FieldExit.h"
#include "quillet/entry/IncomePageWidget.h"
#include "quillet/entry/PageControls.h"
#include "quillet/entry/PropertyPage.h"
#include "quillet/entry/TableFrame.h"
#include "quillet/entry/TablePage.h"
#include "quillet/entry/TitlePageWidget.h"
#include "quillet/platform/KeyboardLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace quillet::app {

using entry::DateEdit;

namespace {

const QString kCaption = QStringLiteral("Норвест - ZIR \"Квиллет\" версия 1.06 E");
constexpr QSize kClientSize(954, 569);

const QString kPrivateKeyFile = QStringLiteral("private.key");
const QString kLoadQuestion
    = QStringLiteral("Загрузить информацию из ранее сохраненной справки в программу?");
const QString kSaveQuestion = QStringLiteral("Сохранить изменения в справке?");

// The tabs in their order, the sections first and the title page last: each tab is named
// "<name>Tab", its "next" button "<name>NextButton".
const std::array<QString, MainWindow::kPageCount> kTabNames { QStringLiteral("income"),
    QStringLiteral("realEstate"), QStringLiteral("vehicles"), QStringLiteral("accounts"),
    QStringLiteral("participation"), QStringLiteral("securities"), QStringLiteral("realEstateInUse"),
    QStringLiteral("obligations"), QStringLiteral("title") };

} // namespace

// The first of the two faces the system has. A family the system lacks is not asked for at all:
// each font made from it would first search the system's fonts for substitutes, script by script,
// which costs more than building the window.
QFont windowFont()
{
    const QStringList families { QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans") };
    // The installed families as they are, without asking the system which family each name
    // stands for.
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : families)
        if (installed.contains(family, Qt::CaseInsensitive))
            return QFont(family, 8);
    return QFont(families, 8);
}

MainWindow::MainWindow(FormEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
    , m_messages(m_env.messages)
{
    setObjectName(QStringLiteral("mainWindow"));
    // Lists named by their labels, date fields that read as empty until typed in.
    entry::installAccessibleControls();
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(windowFont());
    // Opens at its designed size and grows with the user: the pages, the grids and the fields
    // take the room.
    // (The designed size is also the smallest, as the pages were laid out for it.)
    setMinimumSize(kClientSize);
    resize(kClientSize);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    buildCommands();

    // The tabs, each with its hidden "next" button; their pages follow.
    m_pageTabs = new QTabWidget(this);
    m_pageTabs->setObjectName(QStringLiteral("pageTabs"));
    for (int i = 0; i < kPageCount; ++i) {
        m_tabs[i] = new QWidget;
        m_tabs[i]->setObjectName(kTabNames[i] + u"Tab");
        m_pageTabs->addTab(m_tabs[i], QString());
        auto* tabLayout = new QVBoxLayout(m_tabs[i]);
        tabLayout->setContentsMargins(0, 0, 0, 0);
        tabLayout->setSpacing(0);
        makeNextButton(kTabNames[i] + u"NextButton",
            i == kIncomePage ? QStringLiteral("Перейти к следующему пункту")
                             : QStringLiteral("Заполнить следующий пункт"),
            m_tabs[i]);
    }
    // The tabs in rows above the pages, in place of the tab widget's own single row.
    m_tabRows = new TabRows(m_pageTabs, this);
    m_tabRows->setObjectName(QStringLiteral("tabRows"));
    m_tabRows->setAccessibleName(QStringLiteral("Разделы справки"));
    auto* sections = new QVBoxLayout;
    sections->setSpacing(0);
    sections->addWidget(m_tabRows);
    sections->addWidget(m_pageTabs, 1);
    layout->addLayout(sections, 1);
    m_title = new entry::TitlePageWidget(m_messages, m_env.today, m_tabs[kTitlePage]);
    placePage(kTitlePage, m_title);
    m_income = new entry::IncomePageWidget(m_messages, m_tabs[kIncomePage]);
    placePage(kIncomePage, m_income);

    // Start-up, in order. (The print run counts its own pages, and the tab bar starts every tab
    // in normal weight: neither needs a step here.)
    // Names are typed in Russian: the keyboard starts in the Russian layout.
    platform::SwitchKeyboardLayout(platform::kRussianLayout);
    // Automatic saving: off for good on a write-protected directory, else as the user left it.
    m_writeProtected = m_env.isWriteProtected(m_env.workingDirectory);
    if (m_writeProtected) {
        m_messages.notice(writeProtectedMessage(m_env.workingDirectory));
        lockAutoSave();
    } else {
        m_disableAutoSaveBox->setChecked(readAutosaveDisabled(m_env.workingDirectory));
    }
    // Reading barcodes needs the office's private key.
    m_readBarcodeButton->setVisible(QFile::exists(QDir(m_env.workingDirectory).filePath(kPrivateKeyFile)));
    // So does the office's register, which only the office keeps.
    m_officeButton->setVisible(!m_readBarcodeButton->isHidden());
    // The printer the statement goes to until the user chooses another. The system is asked
    // away from the window: a printer on the network can keep it waiting, and the window shows
    // the answer when it comes (a statement printed before then goes to the default printer all
    // the same). The question starts once the window is up: starting the helper takes the
    // processor from the window's first paint.
    QTimer::singleShot(0, this, &MainWindow::askDefaultPrinter);
    // The statement is dated today.
    m_fillDateEdit->setDate(m_env.today());
    // The currency classifier and the bank directory, which the account table looks banks up in.
    loadDirectories();
    // The pages of sections 2.1 to 5.2, on their tabs; each builds its frame when first shown.
    createSectionPages();

    m_pageTabs->setCurrentIndex(kTitlePage);
    m_shownPage = kTitlePage;
    m_tabRows->setHighlighted(kTitlePage, true);
    connect(m_pageTabs, &QTabWidget::currentChanged, this, &MainWindow::onPageChanged);
    // The keyboard takes the commands in reading order, then the section tabs, then the page.
    const std::array<QWidget*, 10> commandOrder { m_fillDateEdit, m_choosePrinterButton, m_disableAutoSaveBox,
        m_helpButton, m_readBarcodeButton, m_officeButton, m_newStatementButton, m_previewButton,
        m_printButton, m_tabRows };
    for (size_t k = 1; k < commandOrder.size(); ++k)
        setTabOrder(commandOrder[k - 1], commandOrder[k]);
    m_title->focusFirstField();
    m_blank = declaration();
    m_saved = m_blank;
    // Buttons of the pages' frames and rows come and go: Enter is looked at before any of them.
    qApp->installEventFilter(this);
    // A field left may have given its page data or taken it away: the tabs say so at once.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
        if (old != nullptr && isAncestorOf(old))
            updateTabWeights();
    });

    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow()
{
    // The pages go before the focus leaves them: no tab is weighed on the way out.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void MainWindow::askDefaultPrinter()
{
    // The question belongs to the window: closing it ends the question, and no answer comes after.
    m_defaultPrinter = m_env.defaultPrinterName(this);
    m_defaultPrinter.then(this, [this](const QString& name) {
        if (!m_printerChosen)
            m_printerField->setText(name);
    });
}

// ---------------------------------------------------------------------------------------------
// Controls

QPushButton* MainWindow::makeNextButton(const QString& name, const QString& caption, QWidget* tab)
{
    auto* button = new QPushButton(caption, tab);
    button->setObjectName(name);
    button->hide();
    connect(button, &QPushButton::clicked, this, &MainWindow::onNextPageClicked);
    return button;
}

void MainWindow::placePage(int index, entry::DeclarationPage* page)
{
    m_pages[index] = page;
    static_cast<QVBoxLayout*>(m_tabs[index]->layout())->insertWidget(0, page, 1);
    m_pageTabs->setTabText(index, page->caption());
    m_tabRows->updateGeometry();
}

void MainWindow::buildCommands()
{
    m_disableAutoSaveBox = new QCheckBox(QStringLiteral("Запретить автоматическое сохранение"), this);
    m_disableAutoSaveBox->setObjectName(QStringLiteral("disableAutoSaveBox"));
    connect(m_disableAutoSaveBox, &QCheckBox::clicked, this, &MainWindow::onDisableAutoSaveClicked);

    m_loadDefaultButton = new QPushButton(QStringLiteral("Загрузить данные"), this);
    m_loadDefaultButton->setObjectName(QStringLiteral("loadDefaultButton"));
    m_loadDefaultButton->hide();
    connect(m_loadDefaultButton, &QPushButton::clicked, this, &MainWindow::onLoadDefaultClicked);
    m_saveDefaultButton = new QPushButton(QStringLiteral("Сбросить данные"), this);
    m_saveDefaultButton->setObjectName(QStringLiteral("saveDefaultButton"));
    m_saveDefaultButton->hide();
    connect(m_saveDefaultButton, &QPushButton::clicked, this, &MainWindow::onSaveDefaultClicked);

    m_choosePrinterButton = new QPushButton(QStringLiteral("Выбрать принтер"), this);
    m_choosePrinterButton->setObjectName(QStringLiteral("choosePrinterButton"));
    connect(m_choosePrinterButton, &QPushButton::clicked, this, &MainWindow::onChoosePrinterClicked);
    m_printerLabel
        = entry::makeLabel(QStringLiteral("Текущий принтер:"), this, QStringLiteral("printerLabel"));
    m_printerField = new QLineEdit(this);
    m_printerField->setObjectName(QStringLiteral("printerField"));
    m_printerField->setReadOnly(true);
    m_printerField->setFocusPolicy(Qt::NoFocus);
    m_printerField->setMinimumWidth(260);
    m_printerField->setAccessibleName(QStringLiteral("Текущий принтер"));

    m_fillDateLabel
        = entry::makeLabel(QStringLiteral("Дата заполнения справки"), this, QStringLiteral("fillDateLabel"));
    m_fillDateEdit = new DateEdit(m_messages, this);
    m_fillDateEdit->setObjectName(QStringLiteral("fillDateEdit"));
    m_fillDateEdit->setFixedWidth(80);
    m_fillDateLabel->setBuddy(m_fillDateEdit);

    m_printButton = new QPushButton(QStringLiteral("Распечатать справку"), this);
    m_printButton->setObjectName(QStringLiteral("printButton"));
    QFont printFont = entry::boldFont(font());
    m_printButton->setFont(printFont);
    m_readBarcodeButton = new QPushButton(QStringLiteral("Считать штрих-код"), this);
    m_readBarcodeButton->setObjectName(QStringLiteral("readBarcodeButton"));
    connect(m_readBarcodeButton, &QPushButton::clicked, this, &MainWindow::onReadBarcodeClicked);
    connect(m_printButton, &QPushButton::clicked, this, &MainWindow::onPrintClicked);
    m_previewButton = new QPushButton(QStringLiteral("Просмотр"), this);
    m_previewButton->setObjectName(QStringLiteral("previewButton"));
    connect(m_previewButton, &QPushButton::clicked, this, &MainWindow::onPreviewClicked);
    m_newStatementButton = new QPushButton(QStringLiteral("Новая справка"), this);
    m_newStatementButton->setObjectName(QStringLiteral("newStatementButton"));
    m_newStatementButton->setToolTip(QStringLiteral("Сохранить справку и начать следующую (Ctrl+N)"));
    connect(m_newStatementButton, &QPushButton::clicked, this, &MainWindow::newStatement);
    // Ctrl+N from anywhere in the window, at once (a button's own shortcut clicks it a moment later).
    auto* newShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    connect(newShortcut, &QShortcut::activated, this, &MainWindow::newStatement);

    auto* commands = new QGridLayout;
    commands->setHorizontalSpacing(6);
    commands->setVerticalSpacing(3);
    auto* dateRow = new QHBoxLayout;
    dateRow->setSpacing(6);
    dateRow->addWidget(m_fillDateLabel);
    dateRow->addWidget(m_fillDateEdit);
    dateRow->addStretch(1);
    commands->addLayout(dateRow, 0, 0);
    commands->addWidget(m_disableAutoSaveBox, 1, 0);
    commands->setColumnStretch(1, 1);
    auto* printerRow = new QHBoxLayout;
    printerRow->setSpacing(6);
    printerRow->addWidget(m_printerLabel);
    printerRow->addWidget(m_printerField, 1);
    printerRow->addWidget(m_choosePrinterButton);
    commands->addLayout(printerRow, 0, 2);
    auto* printRow = new QHBoxLayout;
    printRow->setSpacing(6);
    printRow->addStretch(1);
    m_helpButton = addHelpCommand(this, [this] { return m_pageTabs->currentIndex(); });
    printRow->addWidget(m_helpButton);
    printRow->addWidget(m_readBarcodeButton);
    // A statement opened from the register takes the place of the one shown, which is saved first.
    m_officeButton = makeOfficeButton(m_messages, m_env.workingDirectory, this, [this](const QString& path) {
        if (settleUnsavedChanges(true))
            loadDeclaration(path);
    });
    printRow->addWidget(m_officeButton);
    printRow->addWidget(m_newStatementButton);
    printRow->addWidget(m_previewButton);
    printRow->addWidget(m_printButton);
    commands->addLayout(printRow, 1, 2);
    static_cast<QVBoxLayout*>(layout())->addLayout(commands);
}

void MainWindow::createSectionPages()
{
    // Sections 2.1 and 2.2: a property frame each, "land" and "tc".
    for (Section section : { Section::RealEstate, Section::Vehicles }) {
        const int index = int(section);
        placePage(index, new entry::PropertyPage(section, m_messages, m_tabs[index]));
    }
    const int firstTable = int(Section::Accounts);
    // Sections 3 to 5.2: a table frame each, "bank1" to "bank5"; the accounts table looks banks
    // and currencies up in the window's directories.
    for (int index = firstTable; index < kTitlePage; ++index) {
        auto* page = new entry::TablePage(kAllSections[index], m_messages, m_env.today, m_tabs[index]);
        if (page->kind() == TableKind::Accounts)
            page->setDirectories(&m_banks, &m_currencies);
        placePage(index, page);
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up

void MainWindow::lockAutoSave()
{
    // Nothing can be saved here until the program ends, and the setting is not written either.
    disconnect(m_disableAutoSaveBox, &QCheckBox::clicked, this, &MainWindow::onDisableAutoSaveClicked);
    m_disableAutoSaveBox->setChecked(true);
    m_disableAutoSaveBox->setEnabled(false);
}

void MainWindow::loadDirectories()
{
    const QDir dir(m_env.workingDirectory);
    // A write-protected directory cannot take the directories' files: they are read from the
    // program itself instead, unless the directory already holds them.
    if (m_writeProtected && !QFile::exists(dir.filePath(kCurrencyClassifierFile)))
        m_currencies = CurrencyClassifier::fromText(resourceBytes(kCurrencyClassifierResource));
    else
        m_currencies = loadCurrencyClassifier(m_env.workingDirectory, m_messages);
    if (m_writeProtected && !QFile::exists(dir.filePath(kBankDirectoryFile)))
        m_banks = BankDirectory::fromText(resourceBytes(kBankDirectoryResource));
    else
        m_banks = loadBankDirectory(m_env.workingDirectory, m_messages);
}

void MainWindow::offerSavedDeclaration()
{
    const QDir dir(m_env.workingDirectory);
    if (dir.entryList({ kDeclarationFilePattern }, QDir::Files).isEmpty())
        return;
    const MessageAnswer answer = m_messages.show(
        { kLoadQuestion, kAttentionCaption, MessageIcon::Information, MessageButtons::YesNo });
    if (answer != MessageAnswer::Yes)
        return;
    const QString path = m_env.chooseDeclarationFile(this, dir.path());
    if (!path.isEmpty())
        loadDeclaration(path);
}

// ---------------------------------------------------------------------------------------------
// The declaration

Declaration MainWindow::declaration() const
{
    Declaration d;
    for (const entry::DeclarationPage* page : m_pages)
        page->writeTo(d);
    d.title.fillDate = m_fillDateEdit->text();
    return d;
}

void MainWindow::setDeclaration(const Declaration& declaration)
{
    for (entry::DeclarationPage* page : m_pages)
        page->showDeclaration(declaration);
    m_fillDateEdit->setText(declaration.title.fillDate);
    updateTabWeights();
}

bool MainWindow::loadDeclaration(const QString& path)
{
    const Result<RecordContent, LoadFailure> loaded = loadDeclarationFile(path, m_messages);
    if (!loaded.ok())
        return false;
    mergeRead(loaded.value());
    // What the file holds is saved.
    m_saved = declaration();
    return true;
}

void MainWindow::mergeRead(const RecordContent& content)
{
    for (entry::DeclarationPage* page : m_pages)
        page->merge(content);
    m_fillDateEdit->setText(content.title.fillDate);
    updateTabWeights();
}

void MainWindow::saveDeclaration(const QString& fileName)
{
    if (m_disableAutoSaveBox->isChecked())
        return;
    writeDeclaration(fileName);
}

bool MainWindow::writeDeclaration(const QString& fileName)
{
    const Declaration shown = declaration();
    const QString path = QDir(m_env.workingDirectory).filePath(fileName);
    const Result<void> result = saveDeclarationFile(path, shown, currentSystemInfo());
    if (!result.ok()) {
        m_messages.error(result.error().message);
        return false;
    }
    m_saved = shown;
    // The statement read, saved as it was read: the register learns which file holds it. Once: a
    // register that cannot be reached is told once, not at every change of page.
    if (m_read) {
        if (shown == m_read->declaration)
            if (const Result<void> noted = noteSavedReadingIn(m_env.workingDirectory, m_read->lines,
                    declarationFileContent(shown, currentSystemInfo()), path);
                !noted.ok())
                m_messages.error(noted.error().message);
        m_read.reset();
    }
    return true;
}

bool MainWindow::hasUnsavedChanges() const
{
    return declaration() != m_saved;
}

bool MainWindow::settleUnsavedChanges(bool saveFirst)
{
    if (saveFirst && hasUnsavedChanges())
        automaticSave();
    if (!hasUnsavedChanges())
        return true;
    switch (m_messages.show(
        { kSaveQuestion, kAttentionCaption, MessageIcon::Question, MessageButtons::YesNoCancel })) {
    case MessageAnswer::Yes:
        // Asked for in so many words: written even with automatic saving switched off. A save
        // that fails keeps the statement on screen.
        return writeDeclaration(automaticFileName());
    case MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

void MainWindow::emptyPages()
{
    Declaration empty = m_blank;
    empty.title.fillDate = m_fillDateEdit->text();
    setDeclaration(empty);
    m_title->startAfresh();
}

bool MainWindow::newStatement()
{
    const FieldInUse field = fieldInUse();
    finishEditing(m_newStatementButton);
    if (!settleUnsavedChanges(true)) {
        giveFieldBack(field);
        return false;
    }
    emptyPages();
    m_saved = declaration();
    // The next statement starts where the first one did, on the title page; turning to it saves
    // nothing, as there is nothing yet.
    m_tabRows->setHighlighted(m_shownPage, false);
    m_selectingPage = true;
    m_pageTabs->setCurrentIndex(kTitlePage);
    m_selectingPage = false;
    m_shownPage = kTitlePage;
    m_tabRows->setHighlighted(kTitlePage, true);
    m_title->focusFirstField();
    return true;
}

MainWindow::FieldInUse MainWindow::fieldInUse() const
{
    FieldInUse field;
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || !isAncestorOf(focused))
        return field;
    field.widget = focused;
    for (QWidget* w = focused; w != nullptr && w != this; w = w->parentWidget()) {
        if (auto* table = qobject_cast<entry::TableFrame*>(w)) {
            field.table = table;
            break;
        }
    }
    return field;
}

void MainWindow::giveFieldBack(const FieldInUse& field)
{
    // A cell's editor was closed when the command completed the edit; its table opens it anew.
    if (field.widget && field.widget->isVisible() && field.widget->isEnabled())
        field.widget->setFocus(Qt::OtherFocusReason);
    else if (field.table && field.table->isVisible())
        field.table->focusCurrentCell();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The pages and their frames come and go with their scroll bars; each is named as it shows.
    if (event->type() == QEvent::Show) {
        if (auto* bar = qobject_cast<QScrollBar*>(watched); bar != nullptr && isAncestorOf(bar))
            entry::nameScrollBar(bar);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QPushButton*>(watched);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && button != nullptr
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && button->isEnabled()
            && button->isVisible() && isAncestorOf(button)) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    const FieldInUse field = fieldInUse();
    finishEditing(m_tabRows);
    if (settleUnsavedChanges(false)) {
        event->accept();
    } else {
        event->ignore();
        giveFieldBack(field);
    }
}

QString MainWindow::automaticFileName() const
{
    return quillet::automaticFileName(
        declaration().title, m_env.today(), fileNameByteLimit(m_env.workingDirectory));
}

void MainWindow::automaticSave()
{
    saveDeclaration(automaticFileName());
}

// ---------------------------------------------------------------------------------------------
// Pages

int MainWindow::tabFontWeight(int page) const
{
    return m_tabRows->fontWeight(page);
}

bool MainWindow::isTabHighlighted(int page) const
{
    return m_tabRows->isHighlighted(page);
}

void MainWindow::finishEditing(QWidget* next)
{
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && focused != next && isAncestorOf(focused))
        next->setFocus(Qt::OtherFocusReason);
}

void MainWindow::onPageChanged(int page)
{
    if (m_selectingPage)
        return;
    // A click on a tab takes the focus and so leaves the field being typed in; a key that turns
    // the page (Ctrl+Tab in the fill date) does not, and the field is left here, before the page
    // left is looked at and the declaration saved.
    finishEditing(m_tabRows);
    leavePage(m_shownPage);
    m_shownPage = page;
    enterPage(page);
}

void MainWindow::leavePage(int page)
{
    m_tabRows->setHighlighted(page, false);
    updateTabWeights();
}

void MainWindow::updateTabWeights()
{
    // A bold tab says that its section holds data: after a new statement, a load or a reading as
    // much as after typing.
    for (int page = 0; page < kPageCount; ++page)
        m_tabRows->setFontWeight(
            page, m_pages[page]->hasData() ? TabRows::kBoldWeight : TabRows::kNormalWeight);
}

void MainWindow::enterPage(int page)
{
    m_tabRows->setHighlighted(page, true);
    automaticSave();
}

void MainWindow::onNextPageClicked()
{
    // The next page, the first after the last, saved once as every change of page is. The page
    // left keeps its weight and highlight: only the user's own change of page looks at them.
    finishEditing(m_tabRows);
    const int next = (m_pageTabs->currentIndex() + 1) % kPageCount;
    m_selectingPage = true;
    m_pageTabs->setCurrentIndex(next);
    m_selectingPage = false;
    m_shownPage = next;
    enterPage(next);
}

// ---------------------------------------------------------------------------------------------
// Commands

void MainWindow::onDisableAutoSaveClicked(bool checked)
{
    if (!writeAutosaveDisabled(m_env.workingDirectory, checked).ok())
        m_messages.error(QStringLiteral("Не удалось записать настройку в файл \"%1\".")
                             .arg(QDir::toNativeSeparators(settingsPath(m_env.workingDirectory))));
}

void MainWindow::onPrintClicked()
{
    // The edit in progress is completed first, then the declaration is saved before anything is
    // checked, so a refused print loses nothing. A field that refused what was typed into it is
    // corrected before anything is printed.
    finishEditing(m_printButton);
    automaticSave();
    if (entry::fieldTakingFocusBack() != nullptr)
        return;
    print::PrintRequest request;
    request.printerName = m_printerField->text();
    request.workingDirectory = m_env.workingDirectory;
    request.declarationFileName = automaticFileName();
    const print::PrintResult result = m_env.printStatement(declaration(), request, m_messages);
    if (result.status != print::PrintResult::Status::Stopped)
        return;
    // A work place too short to print: the field to lengthen, if it is on the page shown.
    QLineEdit* field = result.checks == PrePrintResult::ShortWorkPlace ? m_title->workPlaceField(false)
        : result.checks == PrePrintResult::ShortRelativeWorkPlace      ? m_title->workPlaceField(true)
                                                                       : nullptr;
    if (field != nullptr && field->isVisible() && field->isEnabled())
        field->setFocus(Qt::OtherFocusReason);
}

void MainWindow::onPreviewClicked()
{
    // Only looked at: the declaration is neither saved nor checked, so a statement still being
    // filled in can be seen as it stands.
    if (const std::optional<StatementPreview> preview = previewStatement(declaration(), m_messages))
        m_env.showPreview(this, *preview);
}

void MainWindow::onReadBarcodeClicked()
{
    if (!m_env.scanStatement)
        return;
    // A statement read takes the place of the one shown, which is saved first.
    finishEditing(m_readBarcodeButton);
    if (!settleUnsavedChanges(true))
        return;
    // The office's key lies where the statements are printed from: this window's folder.
    const std::optional<QStringList> lines = m_env.scanStatement(this, m_env.workingDirectory, m_messages);
    if (!lines)
        return;
    // The person blocks must agree; the statement read then replaces the one shown, never mixes
    // with it. It is not saved until it is: closing the window asks about it.
    const Result<RecordContent, RecordFailure> read = readRecord(*lines, m_messages);
    if (!read.ok())
        return;
    emptyPages();
    mergeRead(read.value());
    // The office's register records what was received; a register that cannot be written is
    // told, and the statement read stays in the window all the same.
    if (const Result<void> recorded = recordReadingIn(m_env.workingDirectory, *lines, u"окно программы"_s);
        !recorded.ok())
        m_messages.error(recorded.error().message);
    else
        m_read = ReadStatement { *lines, declaration() };
}

void MainWindow::onChoosePrinterClicked()
{
    m_printerField->setText(m_env.choosePrinter(this).value_or(QString()));
    m_printerChosen = true;
}

void MainWindow::onSaveDefaultClicked()
{
    saveDeclaration(kDefaultDeclarationFile);
}

void MainWindow::onLoadDefaultClicked()
{
    loadDeclaration(QDir(m_env.workingDirectory).filePath(kDefaultDeclarationFile));
}

} // namespace quillet::app
