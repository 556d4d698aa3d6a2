#include "quillet/app/MainWindow.h"

#include "quillet/DeclarationFile.h"
#include "quillet/FieldReturn.h"
#include "quillet/Settings.h"
#include "quillet/app/TabRows.h"
#include "quillet/app/WindowKeyboard.h"
#include "quillet/app/WriteProtection.h"
#include "quillet/entry/AccessibleControls.h"
#include "quillet/entry/DateEdit.h"
#include "quillet/entry/IncomePageWidget.h"
#include "quillet/entry/PropertyPage.h"
#include "quillet/entry/TablePage.h"
#include "quillet/entry/TitlePageWidget.h"
#include "quillet/platform/KeyboardLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace quillet::app {

namespace {

const QString kCaption = QStringLiteral("Норвест - ZIR \"Квиллет\" версия 1.06 E");
constexpr QSize kClientSize(954, 569);

const QString kPrivateKeyFile = QStringLiteral("private.key");

// The tabs in their order, the sections first and the title page last: each tab is named
// "<name>Tab", its "next" button "<name>NextButton".
const std::array<QString, MainWindow::kPageCount> kTabNames { QStringLiteral("income"),
    QStringLiteral("realEstate"), QStringLiteral("vehicles"), QStringLiteral("accounts"),
    QStringLiteral("participation"), QStringLiteral("securities"), QStringLiteral("realEstateInUse"),
    QStringLiteral("obligations"), QStringLiteral("title") };

} // namespace

MainWindow::MainWindow(WindowEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
    , m_messages(m_env.messages)
    , m_session(m_env, *this, this)
    , m_fieldReturn(new FieldReturn(this))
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
    m_commands = makeWindowCommands(
        this, m_messages, m_env.workingDirectory, [this] { return m_pageTabs->currentIndex(); },
        // A statement opened from the register takes the place of the one shown, which is saved
        // first.
        [this](const QString& path) { m_session.openInstead(path); });
    layout->addLayout(m_commands.layout);
    connectCommands();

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
    platform::switchKeyboardLayout(platform::kRussianLayout);
    m_writeProtected = m_env.isWriteProtected(m_env.workingDirectory);
    setUpAutoSave();
    // Reading barcodes needs the office's private key.
    m_commands.readBarcodeButton->setVisible(
        QFile::exists(QDir(m_env.workingDirectory).filePath(kPrivateKeyFile)));
    // So does the office's register, which only the office keeps.
    m_commands.officeButton->setVisible(!m_commands.readBarcodeButton->isHidden());
    // The printer the statement goes to until the user chooses another. The system is asked
    // away from the window: a printer on the network can keep it waiting, and the window shows
    // the answer when it comes (a statement printed before then goes to the default printer all
    // the same). The question starts once the window is up: starting the helper takes the
    // processor from the window's first paint.
    QTimer::singleShot(0, this, &MainWindow::askDefaultPrinter);
    // The statement is dated today.
    m_commands.fillDateEdit->setDate(m_env.today());
    // The currency classifier and the bank directory, which the account table looks banks up in.
    loadDirectories(m_env.workingDirectory, m_writeProtected, m_messages, m_currencies, m_banks);
    // The pages of sections 2.1 to 5.2, on their tabs; each builds its frame when first shown.
    createSectionPages();

    m_pageTabs->setCurrentIndex(kTitlePage);
    m_shownPage = kTitlePage;
    m_tabRows->setHighlighted(kTitlePage, true);
    connect(m_pageTabs, &QTabWidget::currentChanged, this, &MainWindow::onPageChanged);
    // The keyboard takes the commands in reading order, then the section tabs, then the page.
    const std::array<QWidget*, 10> commandOrder { m_commands.fillDateEdit, m_commands.choosePrinterButton,
        m_commands.disableAutoSaveBox, m_commands.helpButton, m_commands.readBarcodeButton,
        m_commands.officeButton, m_commands.newStatementButton, m_commands.previewButton,
        m_commands.printButton, m_tabRows };
    for (size_t k = 1; k < commandOrder.size(); ++k)
        setTabOrder(commandOrder[k - 1], commandOrder[k]);
    m_title->focusFirstField();
    m_session.begin();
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
            m_commands.printerField->setText(name);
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

void MainWindow::connectCommands()
{
    const WindowCommands& c = m_commands;
    connect(c.loadDefaultButton, &QPushButton::clicked, this, [this] {
        m_session.loadDeclaration(QDir(m_env.workingDirectory).filePath(kDefaultDeclarationFile));
    });
    connect(c.saveDefaultButton, &QPushButton::clicked, this,
        [this] { m_session.saveDeclaration(kDefaultDeclarationFile); });
    connect(c.choosePrinterButton, &QPushButton::clicked, this, &MainWindow::onChoosePrinterClicked);
    connect(c.readBarcodeButton, &QPushButton::clicked, this, &MainWindow::onReadBarcodeClicked);
    connect(c.printButton, &QPushButton::clicked, this, &MainWindow::onPrintClicked);
    connect(c.previewButton, &QPushButton::clicked, this, &MainWindow::onPreviewClicked);
    connect(c.newStatementButton, &QPushButton::clicked, this, &MainWindow::newStatement);
    // Ctrl+N from anywhere in the window, at once (a button's own shortcut clicks it a moment later).
    auto* newShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    connect(newShortcut, &QShortcut::activated, this, &MainWindow::newStatement);
}

void MainWindow::createSectionPages()
{
    // Sections 2.1 and 2.2: a property frame each, "realEstateFrame" and "vehicleFrame".
    for (Section section : { Section::RealEstate, Section::Vehicles }) {
        const int index = int(section);
        placePage(index, new entry::PropertyPage(section, m_messages, m_tabs[index]));
    }
    const int firstTable = int(Section::Accounts);
    // Sections 3 to 5.2: a table frame each, "tableFrame1" to "tableFrame5"; the accounts table looks banks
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

void MainWindow::setUpAutoSave()
{
    // Off for good on a write-protected directory, where nothing can be saved until the program
    // ends and the setting is not written either; else as the user left it.
    if (m_writeProtected) {
        m_messages.notice(writeProtectedMessage(m_env.workingDirectory));
        m_session.setAutoSaveOff(true);
        m_commands.disableAutoSaveBox->setEnabled(false);
    } else {
        m_session.setAutoSaveOff(readAutosaveDisabled(m_env.workingDirectory));
        connect(m_commands.disableAutoSaveBox, &QCheckBox::clicked, this,
            [this](bool off) { m_session.chooseAutoSaveOff(off); });
    }
    m_commands.disableAutoSaveBox->setChecked(m_session.autoSaveOff());
}

// ---------------------------------------------------------------------------------------------
// The declaration

Declaration MainWindow::declaration() const
{
    Declaration d;
    for (const entry::DeclarationPage* page : m_pages)
        page->writeTo(d);
    d.title.fillDate = m_commands.fillDateEdit->text();
    return d;
}

void MainWindow::setDeclaration(const Declaration& declaration)
{
    for (entry::DeclarationPage* page : m_pages)
        page->showDeclaration(declaration);
    m_commands.fillDateEdit->setText(declaration.title.fillDate);
    updateTabWeights();
}

void MainWindow::mergeRead(const RecordContent& content)
{
    for (entry::DeclarationPage* page : m_pages)
        page->merge(content);
    m_commands.fillDateEdit->setText(content.title.fillDate);
    updateTabWeights();
}

void MainWindow::startAfresh(const Declaration& empty)
{
    setDeclaration(empty);
    m_title->startAfresh();
}

bool MainWindow::newStatement()
{
    const FieldInUse field = fieldInUse(this);
    finishEditing(this, m_commands.newStatementButton);
    if (!m_session.startNew()) {
        giveFieldBack(field);
        return false;
    }
    // The next statement starts where the first one did, on the title page; turning to it saves
    // nothing, as there is nothing yet.
    m_tabRows->setHighlighted(m_shownPage, false);
    selectPage(kTitlePage);
    m_tabRows->setHighlighted(kTitlePage, true);
    m_title->focusFirstField();
    return true;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    return takeWindowEvent(this, watched, event) || QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    const FieldInUse field = fieldInUse(this);
    finishEditing(this, m_tabRows);
    if (m_session.settleUnsavedChanges(false)) {
        event->accept();
    } else {
        event->ignore();
        giveFieldBack(field);
    }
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

void MainWindow::onPageChanged(int page)
{
    if (m_selectingPage)
        return;
    // A click on a tab takes the focus and so leaves the field being typed in; a key that turns
    // the page (Ctrl+Tab in the fill date) does not, and the field is left here, before the page
    // left is looked at and the declaration saved.
    finishEditing(this, m_tabRows);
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
    m_session.automaticSave();
}

void MainWindow::onNextPageClicked()
{
    // The next page, the first after the last, saved once as every change of page is. The page
    // left keeps its weight and highlight: only the user's own change of page looks at them.
    finishEditing(this, m_tabRows);
    const int next = (m_pageTabs->currentIndex() + 1) % kPageCount;
    selectPage(next);
    enterPage(next);
}

void MainWindow::selectPage(int page)
{
    m_selectingPage = true;
    m_pageTabs->setCurrentIndex(page);
    m_selectingPage = false;
    m_shownPage = page;
}

// ---------------------------------------------------------------------------------------------
// Commands

void MainWindow::onPrintClicked()
{
    // The edit in progress is completed first, then the declaration is saved before anything is
    // checked, so a refused print loses nothing. A field that refused what was typed into it is
    // corrected before anything is printed.
    finishEditing(this, m_commands.printButton);
    m_session.automaticSave();
    if (m_fieldReturn->fieldTakingFocusBack() != nullptr)
        return;
    print::PrintRequest request;
    request.printerName = m_commands.printerField->text();
    request.workingDirectory = m_env.workingDirectory;
    request.declarationFileName = m_session.automaticFileName();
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
    finishEditing(this, m_commands.readBarcodeButton);
    if (!m_session.settleUnsavedChanges(true))
        return;
    // The office's key lies where the statements are printed from: this window's folder.
    if (const std::optional<QStringList> lines
        = m_env.scanStatement(this, m_env.workingDirectory, m_messages))
        m_session.takeReading(*lines);
}

void MainWindow::onChoosePrinterClicked()
{
    m_commands.printerField->setText(m_env.choosePrinter(this).value_or(QString()));
    m_printerChosen = true;
}

} // namespace quillet::app
