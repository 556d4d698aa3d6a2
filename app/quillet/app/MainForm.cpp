/*
 * Runs the main form of the declaration: a tab widget of nine pages (the sections in order, the
 * title page last) under a row of commands for the fill date, automatic saving, the printer,
 * preview and printing. The constructor builds the commands, the title page and the income page,
 * then runs the numbered start-up steps and connects page changes only after the title page is
 * shown. The title and income pages are read into a Declaration by declaration() and written back
 * by setDeclaration(), while the property and table sections are held as loaded values. Each page
 * change the user makes goes through pageShown(), which marks the tabs and saves the declaration
 * into the working directory unless automatic saving is switched off. Printing, preview, printer
 * choice and file choice are handed to the callbacks of FormEnvironment.
 */
#include "quillet/app/MainForm.h"

#include "quillet/Calendar.h"
#include "quillet/DeclarationFile.h"
#include "quillet/ResourceExtractor.h"
#include "quillet/Settings.h"
#include "quillet/SystemInfo.h"
#include "quillet/TextRules.h"
#include "quillet/app/TabRows.h"
#include "quillet/app/WriteProtection.h"
#include "quillet/entry/DateEdit.h"
#include "quillet/entry/FieldExit.h"
#include "quillet/entry/KeyboardLayout.h"
#include "quillet/entry/LayoutEdit.h"
#include "quillet/entry/MaskEdit.h"
#include "quillet/entry/TwoPoleFrame.h"
#include "quillet/entry/TypingFilter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace quillet::app {

using entry::TDateEdit;
using entry::TFrame1;
using entry::TLayoutEdit;
using entry::TMaskEdit;
using entry::setTypingFilter;

namespace {

const QString kCaption = QStringLiteral("Норвест - ZIR \"Квиллет\" версия 1.06 E");
// Fixed window size: setFixedSize in the constructor makes it the only size, so every page layout
// must fit inside it.
constexpr QSize kClientSize(954, 569);

// Tab captions by page index; pages are added in this order, so index kTitlePage is the title page
// at the end.
const std::array<QString, TForm1::kPageCount> kPageCaptions{
    QStringLiteral("1. Сведения о доходах"),
    QStringLiteral("2.1. Недвижимое имущество"),
    QStringLiteral("2.2. Транспортные средства"),
    QStringLiteral("3. Сведения о денежных средствах"),
    QStringLiteral("4.1. Акции и иное участие в коммерческих организациях"),
    QStringLiteral("4.2. Иные ценные бумаги"),
    QStringLiteral("5.1. Объекты недвижимого имущества, находящиеся в пользовании"),
    QStringLiteral("5.2. Прочие обязательства"),
    QStringLiteral("Титульная страница"),
};

// Captions of the fixed income rows, one per entry of m_amounts, in the same order.
const std::array<QString, IncomeSection::kFixedCount> kIncomeLabels{
    QStringLiteral("1. Доход по основному месту работы"),
    QStringLiteral("2. Доход от педагогической деятельности"),
    QStringLiteral("3. Доход от научной деятельности"),
    QStringLiteral("4. Доход от иной творческой деятельности"),
    QStringLiteral("5. Доход от вкладов в банках и иных кредитных организациях"),
    QStringLiteral("6. Доход от ценных бумаг и долей участия в коммерческих организациях"),
};

// Looked up in the working directory; the barcode button is shown only while this file exists
// there.
const QString kPrivateKeyFile = QStringLiteral("private.key");
const QString kLoadQuestion =
    QStringLiteral("Загрузить информацию из ранее сохраненной справки в программу?");
const QString kUnfinishedRowMessage =
    QStringLiteral("У вас не до конца заполнена предыдущая строка! Заполните сначало ее...");
const QString kTooManyRowsMessage = QStringLiteral(
    "В разделе \"7. Иные доходы\" может быть не больше 101 строки. Новая строка не добавлена.");
const QString kBadBirthDateMessage = QStringLiteral("Ошибка в дате рождения!!!");
const QString kTooOldBirthDateMessage = QStringLiteral(
    "Дата рождения не может быть меньше текущей даты за вычетом 100 лет, измените ее.");
const QString kWorkPlaceHint = QStringLiteral(
    "(Основное место работы или службы, занимаемая должность; в случае отсутствия основного места "
    "работы или службы - род занятий, либо замещаемая должность)");
const QString kRelativeWorkPlaceHint = QStringLiteral(
    "(Основное место работы или службы, занимаемая должность; в случае отсутствия основного места "
    "работы или службы - род занятий)");
const QString kRecipientHint = QStringLiteral(
    "(указывается наименование кадрового подразделения федерального государственного органа)");

// The object name is set only when one is given; other labels keep Qt's empty default.
QLabel* makeLabel(const QString& text, QWidget* parent, const QString& name = {})
{
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// A wrapped grey note placed under a field to say what belongs in it.
QLabel* makeHint(const QString& text, QWidget* parent)
{
    auto* hint = new QLabel(text, parent);
    hint->setWordWrap(true);
    QPalette p = hint->palette();
    p.setColor(QPalette::WindowText, QColor(80, 80, 80));
    hint->setPalette(p);
    return hint;
}

QFont boldFont(const QFont& base)
{
    QFont f = base;
    f.setBold(true);
    return f;
}

// An item with exactly this text is selected; a text not in the list is put into the edit line
// instead, so a loaded value outside the list is kept. This relies on the combo being editable, as
// ComboBox2 and ComboBox3 are.
void selectText(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    if (index >= 0)
        combo->setCurrentIndex(index);
    else
        combo->setEditText(text);
}

// A property section holds an object when any of its kind lists has a row with a first field.
template <typename Section>
bool holdsAnObject(const Section& section)
{
    // Stops at the first row whose first field has text, so an object anywhere in any kind list is
    // enough.
    for (const auto& list : section.kinds)
        for (const auto& row : list)
            if (!Section::firstField(row).isEmpty())
                return true;
    return false;
}

} // namespace

TForm1::TForm1(FormEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
    , m_messages(m_env.messages)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    // A title bar with minimize and close but no maximize button, in keeping with the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // The first family is used where the system has it, the second otherwise, both at 8 points.
    setFont(QFont(QStringList{QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")}, 8));
    setFixedSize(kClientSize);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    // Must follow the creation of the layout above: buildCommands adds its grid through layout(),
    // and the commands land above the tabs because they are added first.
    buildCommands();

    pcAll = new QTabWidget(this);
    pcAll->setObjectName(QStringLiteral("pcAll"));
    for (int i = 0; i < kPageCount; ++i) {
        // Created without a parent; addTab gives each page to pcAll.
        m_pages[i] = new QWidget;
        m_pages[i]->setObjectName(QStringLiteral("ts%1").arg(i + 1));
        pcAll->addTab(m_pages[i], kPageCaptions[i]);
    }
    // The tabs in rows above the pages, in place of the tab widget's own single row.
    m_tabRows = new TabRows(pcAll, this);
    m_tabRows->setObjectName(QStringLiteral("pcAllTabs"));
    auto* sections = new QVBoxLayout;
    sections->setSpacing(0);
    sections->addWidget(m_tabRows);
    sections->addWidget(pcAll, 1);
    layout->addLayout(sections, 1);
    // The title and income pages get their layouts here; the section pages get theirs later in
    // createSectionFrames.
    buildTitlePage();
    buildIncomePage();

    // Start-up, in order.
    // 1. Names are typed in Russian.
    entry::SwitchKeyboardLayout(entry::kRussianLayout);
    // 2. and 3. Automatic saving: off for good on a write-protected directory, else as the user
    // left it.
    m_writeProtected = m_env.isWriteProtected(m_env.workingDirectory);
    if (m_writeProtected) {
        m_messages.notice(writeProtectedMessage(m_env.workingDirectory));
        lockAutoSave();
    } else {
        // setChecked does not emit clicked, so restoring the stored setting does not write it
        // back.
        cbDisableAutoSave->setChecked(readAutosaveDisabled(m_env.workingDirectory));
    }
    // 4. The print run counts its own pages.
    // 5. Reading barcodes needs the office's private key.
    Button1->setVisible(QFile::exists(QDir(m_env.workingDirectory).filePath(kPrivateKeyFile)));
    // 6. The printer the statement goes to until the user chooses another.
    Edit7->setText(m_env.defaultPrinterName());
    // 7. Every tab starts in normal weight (the tab bar's own start).
    // 8. The statement is dated today.
    DateEdit1->setDate(m_env.today());
    // 9.
    loadDirectories();
    // 10. No other-income rows yet.
    // 11.
    createSectionFrames();

    // The first page is chosen before currentChanged is connected, so start-up raises no pageShown
    // and no automatic save; m_shownPage is set by hand to match.
    pcAll->setCurrentIndex(kTitlePage);
    m_shownPage = kTitlePage;
    m_tabRows->setHighlighted(kTitlePage, true);
    connect(pcAll, &QTabWidget::currentChanged, this, &TForm1::pageShown);
    // The keyboard takes the commands in reading order, then the section tabs, then the page.
    const std::array<QWidget*, 7> commandOrder{DateEdit1, Button3, cbDisableAutoSave, Button1,
                                               m_previewButton, BitBtn10, m_tabRows};
    // Chains each widget to the next, six calls for seven widgets, ending at the tab rows.
    for (size_t k = 1; k < commandOrder.size(); ++k)
        setTabOrder(commandOrder[k - 1], commandOrder[k]);
    // Typing starts in the surname field.
    _f->setFocus();

    // screen() can be null before the window is shown on a screen; the window is then left where
    // it is.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

TForm1::~TForm1() = default;

// ---------------------------------------------------------------------------------------------
// Controls

TLayoutEdit* TForm1::makeLayoutEdit(const QString& name, QWidget* parent)
{
    // Every layout edit reports through the form's message sink.
    auto* edit = new TLayoutEdit(m_messages, parent);
    edit->setObjectName(name);
    return edit;
}

// Next-page buttons start hidden; every one of them leads to nextPageClick.
QPushButton* TForm1::makeNextButton(const QString& name, const QString& caption, QWidget* page)
{
    auto* button = new QPushButton(caption, page);
    button->setObjectName(name);
    button->hide();
    connect(button, &QPushButton::clicked, this, &TForm1::nextPageClick);
    return button;
}

void TForm1::buildCommands()
{
    cbDisableAutoSave = new QCheckBox(QStringLiteral("Запретить автоматическое сохранение"), this);
    cbDisableAutoSave->setObjectName(QStringLiteral("cbDisableAutoSave"));
    // clicked, unlike toggled, fires only on a user click, so programmatic setChecked calls never
    // write the setting.
    connect(cbDisableAutoSave, &QCheckBox::clicked, this, &TForm1::cbDisableAutoSaveClick);

    // Loads from the default declaration file (Button5Click); hidden at start.
    Button5 = new QPushButton(QStringLiteral("Загрузить данные"), this);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->hide();
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    // Saves to the default declaration file (Button4Click); hidden at start.
    Button4 = new QPushButton(QStringLiteral("Сбросить данные"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->hide();
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);

    Button3 = new QPushButton(QStringLiteral("Выбрать принтер"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    Label28 = makeLabel(QStringLiteral("Текущий принтер:"), this, QStringLiteral("Label28"));
    Edit7 = new QLineEdit(this);
    Edit7->setObjectName(QStringLiteral("Edit7"));
    // Shows the printer name only; it is filled by the constructor and Button3Click and takes no
    // keyboard focus.
    Edit7->setReadOnly(true);
    Edit7->setFocusPolicy(Qt::NoFocus);
    Edit7->setMinimumWidth(260);

    Label23 = makeLabel(QStringLiteral("Дата заполнения справки"), this, QStringLiteral("Label23"));
    DateEdit1 = new TDateEdit(m_messages, this);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit1->setFixedWidth(80);
    // The buddy lets the label's mnemonic move focus to the date edit.
    Label23->setBuddy(DateEdit1);

    BitBtn10 = new QPushButton(QStringLiteral("Распечатать справку"), this);
    BitBtn10->setObjectName(QStringLiteral("BitBtn10"));
    QFont printFont = boldFont(font());
    BitBtn10->setFont(printFont);
    Button1 = new QPushButton(QStringLiteral("Считать штрих-код"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    BitBtn12 = new QPushButton(QStringLiteral("Распечатать справку"), this);
    BitBtn12->setObjectName(QStringLiteral("BitBtn12"));
    BitBtn12->hide();
    // Both print buttons run the same handler; BitBtn12 stays hidden.
    connect(BitBtn10, &QPushButton::clicked, this, &TForm1::BitBtn12Click);
    connect(BitBtn12, &QPushButton::clicked, this, &TForm1::BitBtn12Click);
    m_previewButton = new QPushButton(QStringLiteral("Просмотр"), this);
    m_previewButton->setObjectName(QStringLiteral("previewButton"));
    connect(m_previewButton, &QPushButton::clicked, this, &TForm1::previewClick);

    // Column 0 holds the date and the auto-save box, column 1 stretches, column 2 holds the
    // printer row and the print commands.
    auto* commands = new QGridLayout;
    commands->setHorizontalSpacing(6);
    commands->setVerticalSpacing(3);
    auto* dateRow = new QHBoxLayout;
    dateRow->setSpacing(6);
    dateRow->addWidget(Label23);
    dateRow->addWidget(DateEdit1);
    dateRow->addStretch(1);
    commands->addLayout(dateRow, 0, 0);
    commands->addWidget(cbDisableAutoSave, 1, 0);
    commands->setColumnStretch(1, 1);
    auto* printerRow = new QHBoxLayout;
    printerRow->setSpacing(6);
    printerRow->addWidget(Label28);
    printerRow->addWidget(Edit7, 1);
    printerRow->addWidget(Button3);
    commands->addLayout(printerRow, 0, 2);
    auto* printRow = new QHBoxLayout;
    printRow->setSpacing(6);
    printRow->addStretch(1);
    printRow->addWidget(Button1);
    printRow->addWidget(m_previewButton);
    printRow->addWidget(BitBtn10);
    commands->addLayout(printRow, 1, 2);
    // The constructor set a QVBoxLayout on the form before calling this, so the cast holds only
    // while that order is kept.
    static_cast<QVBoxLayout*>(layout())->addLayout(commands);
}

void TForm1::buildTitlePage()
{
    QWidget* page = m_pages[kTitlePage];
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 8, 10, 6);
    layout->setSpacing(3);

    // The declarant.
    auto* names = new QGridLayout;
    names->setHorizontalSpacing(8);
    names->setVerticalSpacing(1);
    _f = makeLayoutEdit(QStringLiteral("_f"), page);
    _i = makeLayoutEdit(QStringLiteral("_i"), page);
    _o = makeLayoutEdit(QStringLiteral("_o"), page);
    // Birth date with an input mask; the yellow background marks it as a field still to fill, and
    // birthDateExit or setDeclaration turn it white.
    dr = new TMaskEdit(page);
    dr->setObjectName(QStringLiteral("dr"));
    dr->setBackground(TLayoutEdit::kLightYellow);
    dr->setFixedWidth(80);
    const std::array<std::pair<QString, QWidget*>, 4> nameColumns{{
        {QStringLiteral("Фамилия"), _f},
        {QStringLiteral("Имя"), _i},
        {QStringLiteral("Отчество"), _o},
        {QStringLiteral("Дата рождения"), dr},
    }};
    // Row 0 carries the captions, row 1 the fields, one column per name part.
    for (int c = 0; c < int(nameColumns.size()); ++c) {
        QLabel* label = makeLabel(nameColumns[c].first, page);
        label->setBuddy(nameColumns[c].second);
        names->addWidget(label, 0, c);
        names->addWidget(nameColumns[c].second, 1, c);
    }
    layout->addLayout(names);

    WorkPlace = new QLineEdit(page);
    WorkPlace->setObjectName(QStringLiteral("WorkPlace"));
    layout->addSpacing(3);
    layout->addWidget(WorkPlace);
    layout->addWidget(makeHint(kWorkPlaceHint, page));

    auto* home = new QHBoxLayout;
    QLabel* homeLabel = makeLabel(QStringLiteral("Адрес места жительства"), page);
    ComboBox3 = new QComboBox(page);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setEditable(true);
    // Typing into the combo never adds entries to the region list.
    ComboBox3->setInsertPolicy(QComboBox::NoInsert);
    ComboBox3->addItems(regionNames());
    ComboBox3->setCurrentIndex(0);
    ComboBox3->setFixedWidth(230);
    ComboBox3->setMaxVisibleItems(20);
    homeLabel->setBuddy(ComboBox3);
    Address = makeLayoutEdit(QStringLiteral("Address"), page);
    home->addWidget(homeLabel);
    home->addWidget(ComboBox3);
    home->addWidget(Address, 1);
    layout->addLayout(home);

    // About whom.
    RadioButton1 = new QRadioButton(QStringLiteral("Я хочу сообщить о своих доходах"), page);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Я хочу сообщить о доходах "), page);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // Each pair of radio buttons gets its own group, so the choice of whom and the choice of
    // status are exclusive separately.
    auto* whom = new QButtonGroup(page);
    whom->addButton(RadioButton1);
    whom->addButton(RadioButton2);
    ComboBox2 = new QComboBox(page);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->addItems(relationNames());
    // The last relation in the list is preselected.
    ComboBox2->setCurrentIndex(int(relationNames().size()) - 1);
    ComboBox2->setFixedWidth(230);
    auto* whomRow = new QHBoxLayout;
    whomRow->setSpacing(0);
    whomRow->addWidget(RadioButton1);
    whomRow->addSpacing(30);
    whomRow->addWidget(RadioButton2);
    whomRow->addWidget(ComboBox2);
    whomRow->addStretch(1);
    layout->addSpacing(2);
    layout->addLayout(whomRow);

    // The relative, shown only for a statement about a relative; the fields keep their text while
    // the panel is hidden.
    Panel2 = new QFrame(page);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    auto* relative = new QGridLayout(Panel2);
    relative->setContentsMargins(6, 3, 6, 3);
    relative->setHorizontalSpacing(8);
    relative->setVerticalSpacing(1);
    _f2 = makeLayoutEdit(QStringLiteral("_f2"), Panel2);
    _i2 = makeLayoutEdit(QStringLiteral("_i2"), Panel2);
    _o2 = makeLayoutEdit(QStringLiteral("_o2"), Panel2);
    dr2 = new TMaskEdit(Panel2);
    dr2->setObjectName(QStringLiteral("dr2"));
    dr2->setBackground(Qt::white);
    dr2->setFixedWidth(80);
    const std::array<std::pair<QString, QWidget*>, 4> relativeColumns{{
        {QStringLiteral("Фамилия"), _f2},
        {QStringLiteral("Имя"), _i2},
        {QStringLiteral("Отчество"), _o2},
        {QStringLiteral("Дата рождения"), dr2},
    }};
    for (int c = 0; c < int(relativeColumns.size()); ++c) {
        QLabel* label = makeLabel(relativeColumns[c].first, Panel2);
        label->setBuddy(relativeColumns[c].second);
        relative->addWidget(label, 0, c);
        relative->addWidget(relativeColumns[c].second, 1, c);
    }
    WorkPlace2 = new QLineEdit(Panel2);
    WorkPlace2->setObjectName(QStringLiteral("WorkPlace2"));
    relative->addWidget(WorkPlace2, 2, 0, 1, 4);
    relative->addWidget(makeHint(kRelativeWorkPlaceHint, Panel2), 3, 0, 1, 4);
    Panel2->hide();
    layout->addWidget(Panel2);
    // RadioButton1 starts checked and the panel hidden, so panel visibility follows RadioButton2
    // from the start.
    connect(RadioButton2, &QRadioButton::toggled, Panel2, &QWidget::setVisible);

    // Status and position type.
    Panel3 = new QFrame(page);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    auto* status = new QHBoxLayout(Panel3);
    status->setContentsMargins(6, 3, 6, 3);
    auto* youColumn = new QVBoxLayout;
    youColumn->setSpacing(1);
    youColumn->addWidget(makeLabel(QStringLiteral("Вы"), Panel3));
    RadioButton4 = new QRadioButton(QStringLiteral("Замещаете должность"), Panel3);
    RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    RadioButton4->setChecked(true);
    RadioButton3 = new QRadioButton(QStringLiteral("Претендуете на должность"), Panel3);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    auto* holding = new QButtonGroup(Panel3);
    holding->addButton(RadioButton4);
    holding->addButton(RadioButton3);
    youColumn->addWidget(RadioButton4);
    youColumn->addWidget(RadioButton3);
    // The record texts of the position types. The radio buttons below choose the type; this list
    // only carries the texts and is never offered to the user, whose choice there would change
    // nothing.
    ComboBox1 = new QComboBox(Panel3);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (PositionType type : {PositionType::GovernmentMember, PositionType::StatePosition,
                              PositionType::CivilServant})
        ComboBox1->addItem(positionTypeText(type));
    ComboBox1->hide();
    youColumn->addStretch(1);
    status->addLayout(youColumn);
    status->addSpacing(30);

    auto* typeColumn = new QVBoxLayout;
    typeColumn->setSpacing(1);
    typeColumn->addWidget(makeLabel(QStringLiteral("Тип должности"), Panel3));
    Panel4 = new QFrame(Panel3);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* types = new QVBoxLayout(Panel4);
    types->setContentsMargins(0, 0, 0, 0);
    types->setSpacing(1);
    RadioButton5 = new QRadioButton(positionTypeCaption(PositionType::GovernmentMember), Panel4);
    RadioButton5->setObjectName(QStringLiteral("RadioButton5"));
    RadioButton6 = new QRadioButton(positionTypeCaption(PositionType::StatePosition), Panel4);
    RadioButton6->setObjectName(QStringLiteral("RadioButton6"));
    RadioButton7 = new QRadioButton(positionTypeCaption(PositionType::CivilServant), Panel4);
    RadioButton7->setObjectName(QStringLiteral("RadioButton7"));
    // The civil servant type is the default; titlePage() reads the type from these three buttons.
    RadioButton7->setChecked(true);
    auto* typeGroup = new QButtonGroup(Panel4);
    for (QRadioButton* button : {RadioButton5, RadioButton6, RadioButton7}) {
        typeGroup->addButton(button);
        types->addWidget(button);
    }
    typeColumn->addWidget(Panel4);
    status->addLayout(typeColumn);
    status->addStretch(1);
    layout->addSpacing(2);
    layout->addWidget(Panel3);

    // The personnel department the statement goes to. A member of the Government names none, so
    // the field is hidden (and not required) for one; it keeps its text meanwhile.
    auto* recipient = new QHBoxLayout;
    QLabel* recipientLabel = makeLabel(QStringLiteral("Справка в"), page);
    LabeledEdit1 = makeLayoutEdit(QStringLiteral("LabeledEdit1"), page);
    recipientLabel->setBuddy(LabeledEdit1);
    recipient->addWidget(recipientLabel);
    recipient->addWidget(LabeledEdit1, 1);
    layout->addSpacing(2);
    layout->addLayout(recipient);
    layout->addWidget(makeHint(kRecipientHint, page));
    // RadioButton7 starts checked and no toggle is emitted, so the field starts visible.
    connect(RadioButton5, &QRadioButton::toggled, LabeledEdit1,
            [this](bool governmentMember) { LabeledEdit1->setVisible(!governmentMember); });

    makeNextButton(QStringLiteral("BitBtn11"), QStringLiteral("Заполнить следующий пункт"), page);
    layout->addStretch(1);

    // Required fields are yellow until they are filled; the relative's are never coloured.
    m_nameFields = {_f, _i, _o, _f2, _i2, _o2};
    const std::array<QString, 3> nameCaptions{QStringLiteral("Фамилия"), QStringLiteral("Имя"),
                                              QStringLiteral("Отчество")};
    for (size_t k = 0; k < m_nameFields.size(); ++k) {
        TLayoutEdit* field = m_nameFields[k];
        field->setFirstUpperCase(false);
        // Routes key presses of this field through eventFilter to nameKeyPress.
        field->installEventFilter(this);
        // Typed keys go through the key filter (nameKeyPress); a pasted or dropped name is taken
        // whole or refused with the reason, never stored with letters taken out.
        entry::setInsertionRule(
            field,
            [caption = nameCaptions[k % 3]](const QString& piece) {
                return nameFieldInsertion(piece, caption);
            },
            m_messages);
        // exiting fires when focus leaves the field; the text is then tidied by nameFieldExit.
        connect(field, &TLayoutEdit::exiting, this, [this, field] { nameFieldExit(field); });
    }
    for (TLayoutEdit* field : {_f, _i, _o, Address, LabeledEdit1}) {
        field->setFirstUpperCase(false);
        // Required fields: the yellow colour shows while they are empty.
        field->setColorEmpty(TLayoutEdit::kLightYellow);
    }
    for (TLayoutEdit* field : {_f2, _i2, _o2})
        field->setColorEmpty(field->ColorFilled());

    connect(dr, &TMaskEdit::exited, this, [this] { birthDateExit(dr, true); });
    connect(dr2, &TMaskEdit::exited, this, [this] { birthDateExit(dr2, false); });
    // The editable line of the relation combo is filtered like the work places.
    for (QLineEdit* field : {WorkPlace, WorkPlace2, ComboBox2->lineEdit()})
        setTypingFilter(field, entry::recordSafeText);
    setTypingFilter(ComboBox3->lineEdit(), entry::regionSafeText);
}

void TForm1::buildIncomePage()
{
    QWidget* page = m_pages[kIncomePage];
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 8, 10, 8);

    auto* fixed = new QGridLayout;
    fixed->setHorizontalSpacing(8);
    fixed->setVerticalSpacing(4);
    // Only the first amount is a layout edit, and only it is coloured as required; the other
    // amounts are plain line edits.
    Edit1 = makeLayoutEdit(QStringLiteral("Edit1"), page);
    Edit1->setColorEmpty(TLayoutEdit::kLightYellow);
    m_amounts[0] = Edit1;
    for (int k = 1; k < IncomeSection::kFixedCount; ++k) {
        m_amounts[k] = new QLineEdit(page);
        // Named Edit2 onward, one past the index.
        m_amounts[k]->setObjectName(QStringLiteral("Edit%1").arg(k + 1));
    }
    for (int k = 0; k < IncomeSection::kFixedCount; ++k) {
        QLabel* label = makeLabel(kIncomeLabels[k], page);
        label->setFont(boldFont(font()));
        label->setBuddy(m_amounts[k]);
        m_amounts[k]->setFixedWidth(160);
        // Each amount, the first included, accepts typing only through filterIncomeAmount.
        setTypingFilter(m_amounts[k], filterIncomeAmount);
        fixed->addWidget(label, k, 0);
        fixed->addWidget(m_amounts[k], k, 1);
        fixed->addWidget(makeLabel(QStringLiteral("(руб.)"), page), k, 2);
    }
    fixed->setColumnStretch(3, 1);
    layout->addLayout(fixed);
    layout->addSpacing(6);

    GroupBox1 = new QGroupBox(QStringLiteral("7. Иные доходы"), page);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFont(boldFont(font()));
    // The group box title is bold, but its children would inherit that font, so the scroll area
    // and button are given a normal one.
    QFont normal = font();
    normal.setBold(false);
    auto* group = new QVBoxLayout(GroupBox1);
    ScrollBox1 = new QScrollArea(GroupBox1);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFont(normal);
    // The rows panel is resized with the area, so rows take the full width and the area scrolls
    // vertically as they grow.
    ScrollBox1->setWidgetResizable(true);
    // Tab goes from row to row; the area itself is no stop (it scrolls to the row in focus).
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    m_rowsLayout = new QVBoxLayout(Panel1);
    m_rowsLayout->setContentsMargins(2, 2, 2, 2);
    m_rowsLayout->setSpacing(1);
    // A trailing stretch keeps the rows packed at the top; createOtherIncomeRow inserts each row
    // before it.
    m_rowsLayout->addStretch(1);
    ScrollBox1->setWidget(Panel1);
    group->addWidget(ScrollBox1, 1);

    BitBtn1 = new QPushButton(QStringLiteral("Добавить"), GroupBox1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setFont(normal);
    // The returned row is dropped here; the handler also checks the previous row and the row
    // limit.
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::addOtherIncome);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addStretch(1);
    group->addLayout(buttons);
    layout->addWidget(GroupBox1, 1);

    makeNextButton(QStringLiteral("BitBtn2"), QStringLiteral("Перейти к следующему пункту"), page);
}

void TForm1::createSectionFrames()
{
    // Sections 2.1 and 2.2 get a property frame each, sections 3 to 5.2 a table frame each; the
    // frames are placed at the top of their pages and take over the held sections. Until they
    // exist the sections are kept as they were loaded (m_realEstate, m_vehicles, m_tables).
    for (int page = 1; page < kTitlePage; ++page) {
        // Section pages get a layout with only a stretch in it.
        auto* layout = new QVBoxLayout(m_pages[page]);
        layout->setContentsMargins(6, 6, 6, 6);
        layout->addStretch(1);
        // Page p gets the button named BitBtn(p + 2): page 1 gives BitBtn3, page 7 BitBtn9; it is
        // parented to the page but placed in no layout.
        makeNextButton(QStringLiteral("BitBtn%1").arg(page + 2),
                       QStringLiteral("Заполнить следующий пункт"), m_pages[page]);
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up

void TForm1::lockAutoSave()
{
    // Nothing can be saved here until the program ends, and the setting is not written either.
    disconnect(cbDisableAutoSave, &QCheckBox::clicked, this, &TForm1::cbDisableAutoSaveClick);
    // With the box checked saveDeclaration returns at once, so this also stops every automatic
    // save.
    cbDisableAutoSave->setChecked(true);
    cbDisableAutoSave->setEnabled(false);
}

void TForm1::loadDirectories()
{
    const QDir dir(m_env.workingDirectory);
    // A write-protected directory cannot take the directories' files: they are read from the
    // program itself instead, unless the directory already holds them.
    if (m_writeProtected && !QFile::exists(dir.filePath(kCurrencyClassifierFile)))
        m_currencies = CurrencyClassifier::fromText(resourceBytes(kCurrencyClassifierResource));
    else
        m_currencies = loadCurrencyClassifier(m_env.workingDirectory, m_messages);
    // The bank directory follows the same rule as the classifier.
    if (m_writeProtected && !QFile::exists(dir.filePath(kBankDirectoryFile)))
        m_banks = BankDirectory::fromText(resourceBytes(kBankDirectoryResource));
    else
        m_banks = loadBankDirectory(m_env.workingDirectory, m_messages);
}

void TForm1::offerSavedDeclaration()
{
    const QDir dir(m_env.workingDirectory);
    // Nothing is asked when no file in the working directory matches the declaration pattern.
    if (dir.entryList({kDeclarationFilePattern}, QDir::Files).isEmpty())
        return;
    const MessageAnswer answer = m_messages.show(
        {kLoadQuestion, kAttentionCaption, MessageIcon::Information, MessageButtons::YesNo});
    if (answer != MessageAnswer::Yes)
        return;
    const QString path = m_env.chooseDeclarationFile(this, dir.path());
    // An empty path means no file was chosen, and the form is left as it is.
    if (!path.isEmpty())
        loadDeclaration(path);
}

// ---------------------------------------------------------------------------------------------
// The declaration

TitlePage TForm1::titlePage() const
{
    TitlePage t;
    t.surname = _f->text();
    t.firstName = _i->text();
    t.patronymic = _o->text();
    // Birth dates are taken with their mask, as the masked edits show them.
    t.birthDate = dr->maskedText();
    t.workPlace = WorkPlace->text();
    t.region = ComboBox3->currentText();
    t.address = Address->text();
    t.aboutRelative = RadioButton2->isChecked();
    t.relation = ComboBox2->currentText();
    t.relativeSurname = _f2->text();
    t.relativeFirstName = _i2->text();
    t.relativePatronymic = _o2->text();
    t.relativeBirthDate = dr2->maskedText();
    t.relativeWorkPlace = WorkPlace2->text();
    t.applying = RadioButton3->isChecked();
    // Neither of the first two buttons checked means a civil servant.
    t.positionType = RadioButton5->isChecked()   ? PositionType::GovernmentMember
        : RadioButton6->isChecked()              ? PositionType::StatePosition
                                                 : PositionType::CivilServant;
    t.recipient = LabeledEdit1->text();
    t.fillDate = DateEdit1->text();
    return t;
}

Declaration TForm1::declaration() const
{
    Declaration d;
    d.title = titlePage();
    for (int k = 0; k < IncomeSection::kFixedCount; ++k)
        d.income.amounts[k] = m_amounts[k]->text();
    // Field 1 of a row is the kind of income, field 2 the amount.
    for (const TFrame1* row : m_otherIncomes)
        d.income.otherIncomes.append({row->field(1), row->field(2)});
    // The held sections are copied as they were loaded or last set.
    d.realEstate = m_realEstate;
    d.vehicles = m_vehicles;
    d.tables = m_tables;
    return d;
}

void TForm1::setDeclaration(const Declaration& declaration)
{
    const TitlePage& t = declaration.title;
    _f->setText(t.surname);
    _i->setText(t.firstName);
    _o->setText(t.patronymic);
    dr->setMaskedText(t.birthDate);
    // A birth date that is there is no longer a field to fill.
    if (checkBirthDate(dr->maskedText(), m_env.today()) != BirthDateCheck::Blank)
        dr->setBackground(Qt::white);
    WorkPlace->setText(t.workPlace);
    selectText(ComboBox3, t.region);
    Address->setText(t.address);
    (t.aboutRelative ? RadioButton2 : RadioButton1)->setChecked(true);
    selectText(ComboBox2, t.relation);
    _f2->setText(t.relativeSurname);
    _i2->setText(t.relativeFirstName);
    _o2->setText(t.relativePatronymic);
    dr2->setMaskedText(t.relativeBirthDate);
    WorkPlace2->setText(t.relativeWorkPlace);
    (t.applying ? RadioButton3 : RadioButton4)->setChecked(true);
    // Checking RadioButton5 or leaving it also hides or shows the recipient field through its
    // toggled connection.
    switch (t.positionType) {
    case PositionType::GovernmentMember:
        RadioButton5->setChecked(true);
        break;
    case PositionType::StatePosition:
        RadioButton6->setChecked(true);
        break;
    case PositionType::CivilServant:
        RadioButton7->setChecked(true);
        break;
    }
    LabeledEdit1->setText(t.recipient);
    DateEdit1->setText(t.fillDate);

    for (int k = 0; k < IncomeSection::kFixedCount; ++k)
        m_amounts[k]->setText(declaration.income.amounts[k]);
    // All rows are rebuilt from the loaded list; these rows do not go through the unfinished-row
    // and row-count checks of addOtherIncome.
    removeOtherIncomeRows();
    for (const OtherIncomeRow& income : declaration.income.otherIncomes) {
        TFrame1* row = createOtherIncomeRow();
        row->setField(1, income.kind);
        row->setField(2, income.amount);
    }

    m_realEstate = declaration.realEstate;
    m_vehicles = declaration.vehicles;
    m_tables = declaration.tables;
}

bool TForm1::loadDeclaration(const QString& path)
{
    // The current declaration is the starting value handed to the file reader; the form changes
    // only when the result reports filled().
    Declaration loaded = declaration();
    if (!loadDeclarationFile(path, loaded, m_messages).filled())
        return false;
    setDeclaration(loaded);
    return true;
}

void TForm1::saveDeclaration(const QString& fileName)
{
    // While automatic saving is off, including for good on a write-protected directory, nothing is
    // written by any caller.
    if (cbDisableAutoSave->isChecked())
        return;
    // The file goes into the working directory together with the system info; a failure is only
    // reported.
    const FileResult result = saveDeclarationFile(QDir(m_env.workingDirectory).filePath(fileName),
                                                  declaration(), currentSystemInfo());
    if (!result)
        m_messages.error(result.error);
}

QString TForm1::automaticFileName() const
{
    // The name is derived from the title page and today's date, so renaming the declarant changes
    // the file saved to.
    return quillet::automaticFileName(titlePage(), m_env.today());
}

void TForm1::automaticSave()
{
    saveDeclaration(automaticFileName());
}

// ---------------------------------------------------------------------------------------------
// Other incomes

TFrame1* TForm1::createOtherIncomeRow()
{
    auto* row = new TFrame1(Panel1);
    // Named before it is appended, so the first row is a0 and the row at position n is a(n-1).
    row->setObjectName(QStringLiteral("a%1").arg(m_otherIncomes.size()));
    row->setLabels(QStringLiteral("Вид Дохода"), QStringLiteral("Величина дохода"));
    // Tab order runs from the last fixed amount to the first row, and from each row's amount to
    // the next row's kind.
    QWidget* previous = m_otherIncomes.isEmpty() ? m_amounts.back()
                                                 : m_otherIncomes.back()->amountEdit();
    setTabOrder(previous, row->kindEdit());
    setTabOrder(row->kindEdit(), row->amountEdit());
    // Inserted before the trailing stretch, the last item of the layout.
    m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row);
    m_otherIncomes.append(row);
    return row;
}

void TForm1::removeOtherIncomeRows()
{
    // std::as_const keeps the list from detaching while it is walked; deleting a row also removes
    // it as a child of Panel1.
    for (TFrame1* row : std::as_const(m_otherIncomes)) {
        m_rowsLayout->removeWidget(row);
        delete row;
    }
    m_otherIncomes.clear();
}

TFrame1* TForm1::addOtherIncome()
{
    // A new row is refused while the last one lacks either its kind or its amount.
    if (!m_otherIncomes.isEmpty()) {
        const TFrame1* last = m_otherIncomes.back();
        if (last->field(1).isEmpty() || last->field(2).isEmpty()) {
            m_messages.notice(kUnfinishedRowMessage);
            return nullptr;
        }
    }
    if (m_otherIncomes.size() >= kMaxOtherIncomeRows) {
        m_messages.notice(kTooManyRowsMessage);
        return nullptr;
    }
    TFrame1* row = createOtherIncomeRow();
    row->kindEdit()->setFocus();
    // Deferred so the layout has placed the new row before scrolling to it; with the row as
    // context the call is dropped if the row is deleted first.
    QTimer::singleShot(0, row, [this, row] { ScrollBox1->ensureWidgetVisible(row); });
    return row;
}

TFrame1* TForm1::otherIncome(int position) const
{
    // Positions count from 1; position 0 or one past the last row gives nullptr.
    return m_otherIncomes.value(position - 1, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Pages

int TForm1::TabFontWeight(int page) const
{
    return m_tabRows->fontWeight(page);
}

bool TForm1::isTabHighlighted(int page) const
{
    return m_tabRows->isHighlighted(page);
}

// Decides per page whether it holds data, as used for bold tabs: the income page by its first
// amount only, the title page by all three names.
bool TForm1::pageHasData(const Declaration& d, int page)
{
    switch (page) {
    case 0:
        return !d.income.amounts[0].isEmpty();
    case 1:
        return holdsAnObject(d.realEstate);
    case 2:
        return holdsAnObject(d.vehicles);
    case kTitlePage:
        return !d.title.surname.isEmpty() && !d.title.firstName.isEmpty()
            && !d.title.patronymic.isEmpty();
    default: {
        // Pages 3 to 7 map to tables 0 to 4: page 3 reads tables[0], page 7 reads tables[4]; a
        // table counts as filled when its first row's first cell has text.
        const TableSection& table = d.tables.at(page - 3);
        return !table.rows.isEmpty() && !table.rows.first().cells[0].isEmpty();
    }
    }
}

void TForm1::finishEditing(QWidget* next)
{
    // Focus moves only when it is inside this window and not already on `next`, so the field's
    // exit handlers run before the form is read.
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && focused != next && isAncestorOf(focused))
        next->setFocus(Qt::OtherFocusReason);
}

void TForm1::pageShown(int page)
{
    // Set by nextPageClick around its own page change, which does its marking itself.
    if (m_selectingPage)
        return;
    // A click on a tab takes the focus and so leaves the field being typed in; a key that turns
    // the page (Ctrl+Tab in the fill date) does not, and the field is left here, before the page
    // left is looked at and the declaration saved.
    finishEditing(m_tabRows);
    // The page left is looked at through m_shownPage before it is replaced by the new index.
    pcAllChanging(m_shownPage);
    m_shownPage = page;
    pcAllChange(page);
}

void TForm1::pcAllChanging(int page)
{
    // Only the page shown is highlighted.
    m_tabRows->setHighlighted(page, false);
    // A page once left with data stays bold, whatever happens to it later.
    if (pageHasData(declaration(), page))
        m_tabRows->setFontWeight(page, TabRows::kBoldWeight);
}

void TForm1::pcAllChange(int page)
{
    m_tabRows->setHighlighted(page, true);
    // Every page change by the user saves the declaration automatically.
    automaticSave();
}

void TForm1::nextPageClick()
{
    // The next page, the first after the last. The page left keeps its weight and highlight: only
    // the user's own change of page looks at them.
    finishEditing(m_tabRows);
    // Wraps round: from the title page, the last index, it goes to page 0.
    const int next = (pcAll->currentIndex() + 1) % kPageCount;
    m_selectingPage = true;
    pcAll->setCurrentIndex(next);
    m_selectingPage = false;
    m_shownPage = next;
    pcAllChange(next);
    automaticSave();
}

// ---------------------------------------------------------------------------------------------
// Title page

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the six name fields are taken over; every other event goes to the base
    // class.
    if (event->type() == QEvent::KeyPress) {
        for (TLayoutEdit* field : m_nameFields)
            if (watched == field)
                return nameKeyPress(field, static_cast<QKeyEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm1::nameKeyPress(QLineEdit* field, QKeyEvent* event)
{
    const QString typed = event->text();
    // Editing keys, navigation and shortcuts work as usual; only typed characters are filtered.
    if (typed.size() != 1 || !typed.front().isPrint()
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // The filter gives the character to insert, possibly changed, or nothing; the key is consumed
    // either way, so a typed character never reaches the field unfiltered.
    if (const std::optional<QChar> kept = filterNameKey(field->text(), typed.front()))
        field->insert(QString(*kept));
    return true;
}

void TForm1::nameFieldExit(TLayoutEdit* field)
{
    // The text is replaced only when tidying changes it, since setText also resets the cursor and
    // undo history.
    const QString text = nameExitText(field->text());
    if (text != field->text())
        field->setText(text);
}

void TForm1::birthDateExit(TMaskEdit* field, bool recolour)
{
    const BirthDateCheck check = checkBirthDate(field->maskedText(), m_env.today());
    // An empty date raises no message and keeps its colour.
    if (check == BirthDateCheck::Blank)
        return;
    // The declarant's birth date was entered: it is no longer shown as a field to fill.
    if (recolour)
        field->setBackground(Qt::white);
    if (check == BirthDateCheck::Invalid) {
        m_messages.error(kBadBirthDateMessage);
        // Focus is sent back so the wrong date is corrected before the user goes on; the same
        // holds for a date too far back.
        entry::returnFocus(field);
    } else if (check == BirthDateCheck::TooOld) {
        m_messages.error(kTooOldBirthDateMessage);
        entry::returnFocus(field);
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

void TForm1::cbDisableAutoSaveClick(bool checked)
{
    // A failed write is reported with the settings file's path in native separators; the check box
    // keeps its new state.
    if (!writeAutosaveDisabled(m_env.workingDirectory, checked))
        m_messages.error(QStringLiteral("Не удалось записать настройку в файл \"%1\".")
                             .arg(QDir::toNativeSeparators(settingsPath(m_env.workingDirectory))));
}

void TForm1::BitBtn12Click()
{
    // The edit in progress is completed first, then the declaration is saved before anything is
    // checked, so a refused print loses nothing. A field that refused what was typed into it is
    // corrected before anything is printed.
    finishEditing(BitBtn10);
    automaticSave();
    // A field that is taking focus back has refused its text, so printing stops until it is
    // corrected.
    if (entry::fieldTakingFocusBack() != nullptr)
        return;
    print::PrintRequest request;
    request.printerName = Edit7->text();
    request.workingDirectory = m_env.workingDirectory;
    request.declarationFileName = automaticFileName();
    const print::PrintResult result = m_env.printStatement(declaration(), request, m_messages);
    // Only a print stopped by the checks leads to the focus step below.
    if (result.status != print::PrintResult::Status::Stopped)
        return;
    // A work place too short to print: the field to lengthen, if it is on the page shown.
    QLineEdit* field = result.checks == PrePrintResult::ShortWorkPlace       ? WorkPlace
        : result.checks == PrePrintResult::ShortRelativeWorkPlace          ? WorkPlace2
                                                                             : nullptr;
    // WorkPlace2 is hidden with the relative's panel, and either field is hidden on another page;
    // focus is moved only to a field the user can see.
    if (field != nullptr && field->isVisible() && field->isEnabled())
        field->setFocus(Qt::OtherFocusReason);
}

void TForm1::previewClick()
{
    // Only looked at: the declaration is neither saved nor checked, so a statement still being
    // filled in can be seen as it stands.
    if (const std::optional<StatementPreview> preview = previewStatement(declaration(), m_messages))
        m_env.showPreview(this, *preview);
}

void TForm1::Button3Click()
{
    // Without a chosen printer the optional is empty and the printer field is cleared.
    Edit7->setText(m_env.choosePrinter(this).value_or(QString()));
}

void TForm1::Button4Click()
{
    // Writes the default file, subject to the auto-save check box like every save.
    saveDeclaration(kDefaultDeclarationFile);
}

void TForm1::Button5Click()
{
    // Loads the default file from the working directory; a failed load leaves the form unchanged.
    loadDeclaration(QDir(m_env.workingDirectory).filePath(kDefaultDeclarationFile));
}

} // namespace quillet::app
