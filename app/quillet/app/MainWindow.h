#pragma once

#include "quillet/Declaration.h"
#include "quillet/Directories.h"
#include "quillet/app/StatementSession.h"
#include "quillet/app/WindowCommands.h"
#include "quillet/app/WindowEnvironment.h"

#include <QFuture>
#include <QWidget>

#include <array>

class QCloseEvent;
class QPushButton;
class QTabWidget;

namespace quillet {
class FieldReturn;
}

namespace quillet::entry {
class DeclarationPage;
class IncomePageWidget;
class TitlePageWidget;
} // namespace quillet::entry

namespace quillet::app {

class TabRows;

// The main window: the commands above the tabs and one page per tab, the eight sections of the
// form and the title page last. The declaration lives in the pages' controls (and the fill date
// in the command row); declaration() reads it out as a value and setDeclaration() shows one,
// page by page, and everything that saves, loads or prints goes through that value. The section
// pages build their controls the first time they are shown or asked for, and hold their part
// until then as those controls would. The statement's life (saving, loading, the question about
// changes not saved) is the session's; the window wires its commands and pages to it. Creating
// the window runs the start-up steps in their order; the offer to load a saved declaration
// follows once the window is on screen (session().offerSavedDeclaration()).
class MainWindow : public QWidget, private StatementView {
    Q_OBJECT

public:
    static constexpr int kPageCount = 9;
    static constexpr int kIncomePage = 0;
    static constexpr int kTitlePage = 8;

    explicit MainWindow(WindowEnvironment environment, QWidget* parent = nullptr);
    ~MainWindow() override;

    Declaration declaration() const override;
    // Shows the declaration on every page, replacing what they held.
    void setDeclaration(const Declaration& declaration) override;

    // The statement's life: saving, loading, the question about changes not saved.
    StatementSession& session() { return m_session; }
    const StatementSession& session() const { return m_session; }

    // "Новая справка": the statement shown is saved as a change of page saves it, and every page
    // is emptied for the next one, starting on the title page; the fill date stays. False when
    // the user chose to go on with the statement shown.
    bool newStatement();

    int tabFontWeight(int page) const;
    bool isTabHighlighted(int page) const;

    // The page on tab 0..8 (a section page's frame is built when first asked for).
    entry::DeclarationPage* page(int index) const { return m_pages.at(index); }
    entry::IncomePageWidget* incomePage() const { return m_income; }

    const BankDirectory& bankDirectory() const { return m_banks; }
    const CurrencyClassifier& currencyClassifier() const { return m_currencies; }

protected:
    // Closing: the edit in progress is completed and, when something is not saved, the user
    // chooses to save it, to drop it or to stay.
    void closeEvent(QCloseEvent* event) override;
    // Enter on a button of the window presses it, as Space does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the controls, and wiring the commands to what they do.
    void connectCommands();
    // Puts a page on its tab, which is already there with its hidden "next" button.
    void placePage(int index, entry::DeclarationPage* page);
    // The pages of sections 2.1 to 5.2.
    void createSectionPages();
    QPushButton* makeNextButton(const QString& name, const QString& caption, QWidget* tab);

    // Start-up steps.
    void setUpAutoSave();
    void askDefaultPrinter();

    // What the session asks of the pages.
    void mergeRead(const RecordContent& content) override;
    void startAfresh(const Declaration& empty) override;

    // Handlers.
    void onReadBarcodeClicked();
    void onChoosePrinterClicked();
    void onPrintClicked();
    void onPreviewClicked();
    void onPageChanged(int page);
    void leavePage(int page);
    // Every tab bold exactly when its page holds data.
    void updateTabWeights();
    void enterPage(int page);
    void onNextPageClicked();
    // Turns to the page as a command does, which the user's change of page does not do.
    void selectPage(int page);

    WindowEnvironment m_env;
    MessageSink& m_messages;
    CurrencyClassifier m_currencies;
    BankDirectory m_banks;
    StatementSession m_session;
    // Which of the window's fields is taking the focus back after refusing what was typed.
    FieldReturn* m_fieldReturn = nullptr;

    bool m_writeProtected = false;
    // The system's answer about its default printer, and whether the user chose a printer before it
    // came (the choice stands).
    QFuture<QString> m_defaultPrinter;
    bool m_printerChosen = false;
    // The page shown before the current change of page.
    int m_shownPage = kTitlePage;
    // Set while a "next" button selects a page, which the user's change of page does not do.
    bool m_selectingPage = false;

    WindowCommands m_commands;

    QTabWidget* m_pageTabs = nullptr;
    TabRows* m_tabRows = nullptr;
    // The tabs, each holding its page and its hidden "next" button.
    std::array<QWidget*, kPageCount> m_tabs {};
    std::array<entry::DeclarationPage*, kPageCount> m_pages {};
    entry::TitlePageWidget* m_title = nullptr;
    entry::IncomePageWidget* m_income = nullptr;
};

} // namespace quillet::app
