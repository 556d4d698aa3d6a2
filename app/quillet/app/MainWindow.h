#pragma once

#include "quillet/Declaration.h"
#include "quillet/Directories.h"
#include "quillet/RecordText.h"
#include "quillet/app/FormEnvironment.h"

#include <QFont>
#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <optional>

#include <array>

class QCheckBox;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace quillet::entry {
class DeclarationPage;
class IncomePageWidget;
class TableFrame;
class DateEdit;
class TitlePageWidget;
} // namespace quillet::entry

namespace quillet::app {

// The window's typeface: the 8-point "MS Sans Serif" it was drawn with, or the metric-compatible
// face that stands in for it.
QFont windowFont();

class TabRows;

// The main window: the commands above the tabs and one page per tab, the eight sections of the
// form and the title page last. The declaration lives in the pages' controls (and the fill date
// in the command row); declaration() reads it out as a value and setDeclaration() shows one,
// page by page, and everything that saves, loads or prints goes through that value. The section
// pages build their controls the first time they are shown or asked for, and hold their part
// until then as those controls would. Creating the
// window runs the start-up steps in their order; the offer to load a saved declaration follows
// once the window is on screen (offerSavedDeclaration).
class MainWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPageCount = 9;
    static constexpr int kIncomePage = 0;
    static constexpr int kTitlePage = 8;

    explicit MainWindow(FormEnvironment environment, QWidget* parent = nullptr);
    ~MainWindow() override;

    Declaration declaration() const;
    // Shows the declaration on every page, replacing what they held.
    void setDeclaration(const Declaration& declaration);

    // Start-up: when the working directory holds a declaration file, asks whether to load one
    // and lets the user pick it.
    void offerSavedDeclaration();
    // Reads a declaration file and lets every page take in its part: the title page and the
    // fixed amounts are replaced, rows are added to those shown. A file that cannot be read, or
    // whose lines do not belong together, changes nothing.
    bool loadDeclaration(const QString& path);
    // Writes the declaration into the working directory under `fileName`, unless automatic
    // saving is switched off.
    void saveDeclaration(const QString& fileName);
    // Saves under the name made of today's date and the declarant's or the relative's names.
    void automaticSave();
    QString automaticFileName() const;
    // Whether the window holds changes that no save has written yet (always after a statement
    // was read from barcodes, until it is saved).
    bool hasUnsavedChanges() const;

    // "Новая справка": the statement shown is saved as a change of page saves it, and every page
    // is emptied for the next one; the fill date stays. False when the user chose to go on with
    // the statement shown.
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
    // Building the controls.
    void buildCommands();
    // Puts a page on its tab, which is already there with its hidden "next" button.
    void placePage(int index, entry::DeclarationPage* page);
    // The pages of sections 2.1 to 5.2.
    void createSectionPages();
    QPushButton* makeNextButton(const QString& name, const QString& caption, QWidget* tab);

    // Start-up steps.
    void lockAutoSave();
    void askDefaultPrinter();
    void loadDirectories();

    // Handlers.
    void onDisableAutoSaveClicked(bool checked);
    void onReadBarcodeClicked();
    void onChoosePrinterClicked();
    // Takes a declaration read from record text into every page, as the record reader fills the
    // window.
    void mergeRead(const RecordContent& content);
    // Writes the declaration under `fileName` whatever the check box says; false (with the
    // message) when it could not be written.
    bool writeDeclaration(const QString& fileName);
    // Before the statement shown makes room for another one: it is saved as on a change of page
    // and, when that leaves something unsaved (saving switched off, or failed), the user is asked.
    // False when the user chose to stay with it.
    bool settleUnsavedChanges(bool saveFirst);
    // Empties every page as at start-up, keeping the fill date shown.
    void emptyPages();
    void onSaveDefaultClicked();
    void onLoadDefaultClicked();
    void onPrintClicked();
    void onPreviewClicked();
    void onPageChanged(int page);
    void leavePage(int page);
    // Every tab bold exactly when its page holds data.
    void updateTabWeights();
    void enterPage(int page);
    void onNextPageClicked();
    // Completes the edit in progress: the field that has the focus is left for `next`, so that
    // its exit rule runs (with its message, if any) before the declaration is read.
    void finishEditing(QWidget* next);
    // Where the keyboard is when a command begins, and, in a table, the table: a command the
    // user calls off ("Отмена" on the question whether to save) gives the field back, so that
    // his next keys go on into it.
    struct FieldInUse {
        QPointer<QWidget> widget;
        QPointer<entry::TableFrame> table;
    };
    FieldInUse fieldInUse() const;
    void giveFieldBack(const FieldInUse& field);

    FormEnvironment m_env;
    MessageSink& m_messages;
    CurrencyClassifier m_currencies;
    BankDirectory m_banks;

    bool m_writeProtected = false;
    // The system's answer about its default printer, and whether the user chose a printer before it
    // came (the choice stands).
    QFuture<QString> m_defaultPrinter;
    bool m_printerChosen = false;
    // The declaration as the window showed it at start-up (its fill date aside): what "Новая
    // справка" and a statement read back start from.
    Declaration m_blank;
    // The declaration as last saved, loaded or started: a window that differs from it has
    // changes that are not saved.
    Declaration m_saved;
    // A statement read with the scan dialog and recorded in the office's register, until its file
    // is first saved unchanged: the register then notes that file.
    struct ReadStatement {
        QStringList lines;
        Declaration declaration;
    };
    std::optional<ReadStatement> m_read;
    // The page shown before the current change of page.
    int m_shownPage = kTitlePage;
    // Set while a "next" button selects a page, which the user's change of page does not do.
    bool m_selectingPage = false;

    // Commands above the tabs.
    QCheckBox* m_disableAutoSaveBox = nullptr;
    QPushButton* m_saveDefaultButton = nullptr;
    QPushButton* m_loadDefaultButton = nullptr;
    QPushButton* m_choosePrinterButton = nullptr;
    QLabel* m_printerLabel = nullptr;
    QLineEdit* m_printerField = nullptr;
    QLabel* m_fillDateLabel = nullptr;
    entry::DateEdit* m_fillDateEdit = nullptr;
    QPushButton* m_printButton = nullptr;
    // Beside the print command: the statement on screen, before it is printed.
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_officeButton = nullptr; // the office's register and extract, beside the read button
    // The guide's page about the page shown (also F1).
    QPushButton* m_helpButton = nullptr;
    // Beside the preview: saves the statement shown and starts the next one.
    QPushButton* m_newStatementButton = nullptr;
    QPushButton* m_readBarcodeButton = nullptr;

    QTabWidget* m_pageTabs = nullptr;
    TabRows* m_tabRows = nullptr;
    // The tabs, each holding its page and its hidden "next" button.
    std::array<QWidget*, kPageCount> m_tabs {};
    std::array<entry::DeclarationPage*, kPageCount> m_pages {};
    entry::TitlePageWidget* m_title = nullptr;
    entry::IncomePageWidget* m_income = nullptr;
};

} // namespace quillet::app
