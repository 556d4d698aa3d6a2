#pragma once

#include "quillet/Declaration.h"
#include "quillet/Directories.h"
#include "quillet/app/FormEnvironment.h"

#include <QList>
#include <QWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class QVBoxLayout;

namespace quillet::entry {
class TDateEdit;
class TFrame1;
class TLayoutEdit;
class TMaskEdit;
} // namespace quillet::entry

namespace quillet::app {

class TabRows;

// The main window: the commands above the tabs, the title page, the income section and the pages
// of the other sections. The declaration lives in its controls; declaration() reads it out as a
// value and setDeclaration() shows one, and everything that saves, loads or prints goes through
// that value. Creating the window runs the start-up steps in their order; the offer to load a
// saved declaration follows once the window is on screen (offerSavedDeclaration).
class TForm1 : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPageCount = 9;
    static constexpr int kIncomePage = 0;
    static constexpr int kTitlePage = 8;
    // "Добавить" makes at most this many other-income rows; a loaded declaration may hold more.
    static constexpr int kMaxOtherIncomeRows = 101;

    explicit TForm1(FormEnvironment environment, QWidget* parent = nullptr);
    ~TForm1() override;

    Declaration declaration() const;
    // Shows the declaration: every field, every other-income row it holds (however many), and
    // the sections that have no frames of their own yet.
    void setDeclaration(const Declaration& declaration);

    // Start-up: when the working directory holds a declaration file, asks whether to load one
    // and lets the user pick it.
    void offerSavedDeclaration();
    // Reads a declaration file into the window the way the record reader does: the title page
    // and the fixed amounts are replaced, rows are added to those shown. A file that cannot be
    // read, or whose lines do not belong together, changes nothing.
    bool loadDeclaration(const QString& path);
    // Writes the declaration into the working directory under `fileName`, unless automatic
    // saving is switched off.
    void saveDeclaration(const QString& fileName);
    // Saves under the name made of today's date and the declarant's or the relative's names.
    void automaticSave();
    QString automaticFileName() const;

    int TabFontWeight(int page) const;
    bool isTabHighlighted(int page) const;

    // Adds an empty other-income row after checking that the last one is complete ("Добавить");
    // the new row, or nullptr when it was refused with a message.
    entry::TFrame1* addOtherIncome();
    int otherIncomeCount() const { return int(m_otherIncomes.size()); }
    // Rows by their position 1..count.
    entry::TFrame1* otherIncome(int position) const;

    const BankDirectory& bankDirectory() const { return m_banks; }
    const CurrencyClassifier& currencyClassifier() const { return m_currencies; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the controls.
    void buildCommands();
    void buildTitlePage();
    void buildIncomePage();
    // The pages of sections 2.1 to 5.2 and the place of their frames (start-up step 11).
    void createSectionFrames();
    entry::TLayoutEdit* makeLayoutEdit(const QString& name, QWidget* parent);
    QPushButton* makeNextButton(const QString& name, const QString& caption, QWidget* page);

    // Start-up steps.
    void lockAutoSave();
    void loadDirectories();

    // Handlers.
    void cbDisableAutoSaveClick(bool checked);
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void BitBtn12Click();
    void previewClick();
    void pageShown(int page);
    void pcAllChanging(int page);
    void pcAllChange(int page);
    void nextPageClick();
    // Completes the edit in progress: the field that has the focus is left for `next`, so that
    // its exit rule runs (with its message, if any) before the declaration is read.
    void finishEditing(QWidget* next);
    void nameFieldExit(entry::TLayoutEdit* field);
    void birthDateExit(entry::TMaskEdit* field, bool recolour);
    bool nameKeyPress(QLineEdit* field, QKeyEvent* event);

    TitlePage titlePage() const;
    entry::TFrame1* createOtherIncomeRow();
    void removeOtherIncomeRows();
    static bool pageHasData(const Declaration& declaration, int page);

    FormEnvironment m_env;
    MessageSink& m_messages;
    CurrencyClassifier m_currencies;
    BankDirectory m_banks;
    // Sections 2.1 to 5.2 until their frames take them over: what was loaded is kept as it is
    // and saved again, so that no row read from a file is lost by the next automatic save.
    RealEstateSection m_realEstate;
    VehicleSection m_vehicles;
    std::array<TableSection, Declaration::kTableCount> m_tables;

    QList<entry::TFrame1*> m_otherIncomes;
    bool m_writeProtected = false;
    // The page shown before the current change of page.
    int m_shownPage = kTitlePage;
    // Set while a "next" button selects a page, which the user's change of page does not do.
    bool m_selectingPage = false;

    // Commands above the tabs.
    QCheckBox* cbDisableAutoSave = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button3 = nullptr;
    QLabel* Label28 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLabel* Label23 = nullptr;
    entry::TDateEdit* DateEdit1 = nullptr;
    QPushButton* BitBtn10 = nullptr;
    // Beside the print command: the statement on screen, before it is printed.
    QPushButton* m_previewButton = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* BitBtn12 = nullptr;

    QTabWidget* pcAll = nullptr;
    TabRows* m_tabRows = nullptr;
    std::array<QWidget*, kPageCount> m_pages{};

    // Title page.
    entry::TLayoutEdit* _f = nullptr;
    entry::TLayoutEdit* _i = nullptr;
    entry::TLayoutEdit* _o = nullptr;
    entry::TMaskEdit* dr = nullptr;
    QLineEdit* WorkPlace = nullptr;
    QComboBox* ComboBox3 = nullptr;
    entry::TLayoutEdit* Address = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QFrame* Panel2 = nullptr;
    entry::TLayoutEdit* _f2 = nullptr;
    entry::TLayoutEdit* _i2 = nullptr;
    entry::TLayoutEdit* _o2 = nullptr;
    entry::TMaskEdit* dr2 = nullptr;
    QLineEdit* WorkPlace2 = nullptr;
    QFrame* Panel3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QFrame* Panel4 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    QRadioButton* RadioButton6 = nullptr;
    QRadioButton* RadioButton7 = nullptr;
    entry::TLayoutEdit* LabeledEdit1 = nullptr;
    std::array<entry::TLayoutEdit*, 6> m_nameFields{};

    // Income section.
    entry::TLayoutEdit* Edit1 = nullptr;
    std::array<QLineEdit*, IncomeSection::kFixedCount> m_amounts{};
    QGroupBox* GroupBox1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QWidget* Panel1 = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QPushButton* BitBtn1 = nullptr;
};

} // namespace quillet::app
