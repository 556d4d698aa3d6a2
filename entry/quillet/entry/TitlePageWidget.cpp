/*
 * Builds the title page of the declaration and moves its contents to and from a TitlePage. The
 * page holds the declarant's name, birth date, work place and home address, a choice between a
 * statement about oneself or about a relative, the status and position type, and the recipient
 * department. title() reads every field and showTitle() writes them all back; writeTo keeps the
 * declaration's fill date, and merge folds a record's title into what is shown. The six name
 * fields are filtered key by key through eventFilter and nameKeyPress and are tidied when left.
 * Birth dates are checked when their field is left.
 */
#include "quillet/entry/TitlePageWidget.h"

#include "quillet/FieldRules.h"
#include "quillet/TypingRules.h"
#include "quillet/entry/FieldExit.h"
#include "quillet/entry/LayoutEdit.h"
#include "quillet/entry/MaskEdit.h"
#include "quillet/entry/PageControls.h"
#include "quillet/entry/TypingFilter.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quillet::entry {

namespace {

const QString kBadBirthDateMessage = QStringLiteral("Ошибка в дате рождения!!!");
const QString kTooOldBirthDateMessage
    = QStringLiteral("Дата рождения не может быть меньше текущей даты за вычетом 100 лет, измените ее.");
const QString kWorkPlaceHint = QStringLiteral(
    "(Основное место работы или службы, занимаемая должность; в случае отсутствия основного места "
    "работы или службы — род занятий, либо замещаемая должность)");
const QString kRelativeWorkPlaceHint = QStringLiteral(
    "(Основное место работы или службы, занимаемая должность; в случае отсутствия основного места "
    "работы или службы — род занятий)");
const QString kRelativeFieldsShown
    = QStringLiteral("Ниже появились поля родственника: фамилия, имя, отчество, дата рождения, место работы");
const QString kRecipientHint = QStringLiteral(
    "(указывается наименование кадрового подразделения федерального государственного органа)");

// Both birth date fields come from here; the declarant's gets the light yellow of a field still to
// fill, the relative's plain white.
MaskEdit* makeBirthDateField(const QString& name, const QColor& background, QWidget* parent)
{
    auto* field = new MaskEdit(parent);
    field->setObjectName(name);
    field->setBackground(background);
    field->setFixedWidth(80);
    return field;
}

// A person's surname, first name, patronymic and birth date side by side, each under its label.
// The relative's fields are heard apart from the declarant's of the same captions: a screen reader
// names a field by the label it is the buddy of before its own name, so they are named instead.
void addNameColumns(QGridLayout* grid, const std::array<QWidget*, 4>& fields, QWidget* parent, bool relative)
{
    const std::array<QString, 4> captions { QStringLiteral("Фамилия"), QStringLiteral("Имя"),
        QStringLiteral("Отчество"), QStringLiteral("Дата рождения") };
    // Captions and fields are paired by position, so fields must come as surname, first name,
    // patronymic, birth date; labels go in grid row 0, fields in row 1.
    for (int c = 0; c < int(fields.size()); ++c) {
        QLabel* label = makeLabel(captions[c], parent);
        if (relative)
            fields[c]->setAccessibleName(captions[c] + QStringLiteral(" родственника"));
        else
            label->setBuddy(fields[c]);
        grid->addWidget(label, 0, c);
        grid->addWidget(fields[c], 1, c);
    }
}

// A list of texts without icons given a fixed width: its size is not worked out from every item
// (which measures each text, and the regions are many), and no room is kept for an icon, so the
// list is as tall as one that measures its items.
void plainFixedWidthList(QComboBox* combo)
{
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setIconSize(QSize(0, 0));
}

// A text found in the list selects its item. Any other text is put into the line edit, so a region
// or relation that is not in the list is still shown. This relies on the list being editable, as
// both lists here are.
void selectText(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text);
    if (index >= 0)
        combo->setCurrentIndex(index);
    else
        combo->setEditText(text);
}

} // namespace

TitlePageWidget::TitlePageWidget(MessageSink& messages, std::function<QDate()> today, QWidget* parent)
    : DeclarationPage(parent)
    , m_messages(messages)
    , m_today(std::move(today))
{
    QWidget* page = this;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(10, 8, 10, 6);
    layout->setSpacing(3);

    // The declarant.
    auto* names = new QGridLayout;
    names->setHorizontalSpacing(8);
    names->setVerticalSpacing(1);
    // The name, address and recipient fields are LayoutEdits that report through the same message
    // sink as the page.
    m_surnameField = makeLayoutEdit(m_messages, QStringLiteral("surnameField"), page);
    m_firstNameField = makeLayoutEdit(m_messages, QStringLiteral("firstNameField"), page);
    m_patronymicField = makeLayoutEdit(m_messages, QStringLiteral("patronymicField"), page);
    m_birthDateField = makeBirthDateField(QStringLiteral("birthDateField"), LayoutEdit::kLightYellow, page);
    // Only the declarant's birth date is required; the relative's is left optional.
    m_birthDateField->setRequired(true);
    addNameColumns(
        names, { m_surnameField, m_firstNameField, m_patronymicField, m_birthDateField }, page, false);
    layout->addLayout(names);

    m_workPlaceField = new QLineEdit(page);
    m_workPlaceField->setObjectName(QStringLiteral("workPlaceField"));
    // Named by the hint under it, shortened; the hint in full is its description.
    m_workPlaceField->setAccessibleName(
        QStringLiteral("Основное место работы или службы, занимаемая должность"));
    m_workPlaceField->setAccessibleDescription(kWorkPlaceHint);
    layout->addSpacing(3);
    layout->addWidget(m_workPlaceField);
    layout->addWidget(makeHint(kWorkPlaceHint, page));

    auto* home = new QHBoxLayout;
    QLabel* homeLabel = makeLabel(QStringLiteral("Адрес места жительства"), page);
    m_regionList = new QComboBox(page);
    m_regionList->setObjectName(QStringLiteral("regionList"));
    m_regionList->setEditable(true);
    m_regionList->setInsertPolicy(QComboBox::NoInsert);
    // The first region is selected until a title is shown.
    m_regionList->addItems(regionNames());
    m_regionList->setCurrentIndex(0);
    m_regionList->setFixedWidth(230);
    // The width is fixed: the regions need not be measured for a width the list never takes.
    plainFixedWidthList(m_regionList);
    m_regionList->setMaxVisibleItems(20);
    homeLabel->setBuddy(m_regionList);
    m_regionList->setAccessibleName(QStringLiteral("Адрес места жительства: регион"));
    // The line edit of an editable list takes the focus itself, so it carries the same name as the
    // list for a screen reader.
    m_regionList->lineEdit()->setAccessibleName(m_regionList->accessibleName());
    m_addressField = makeLayoutEdit(m_messages, QStringLiteral("addressField"), page);
    m_addressField->setAccessibleName(homeLabel->text());
    home->addWidget(homeLabel);
    home->addWidget(m_regionList);
    home->addWidget(m_addressField, 1);
    layout->addLayout(home);

    // About whom.
    m_aboutSelfButton = new QRadioButton(QStringLiteral("Я хочу сообщить о своих доходах"), page);
    m_aboutSelfButton->setObjectName(QStringLiteral("aboutSelfButton"));
    // A statement about oneself is the default, which is why the relative panel below starts
    // hidden.
    m_aboutSelfButton->setChecked(true);
    m_aboutRelativeButton = new QRadioButton(QStringLiteral("Я хочу сообщить о доходах "), page);
    m_aboutRelativeButton->setObjectName(QStringLiteral("aboutRelativeButton"));
    // The caption ends in a blank before the list of relations beside it; the name does not.
    m_aboutRelativeButton->setAccessibleName(m_aboutRelativeButton->text().trimmed());
    auto* whom = new QButtonGroup(page);
    whom->addButton(m_aboutSelfButton);
    whom->addButton(m_aboutRelativeButton);
    keyboardRadioGroup(whom);
    m_relationList = new QComboBox(page);
    m_relationList->setObjectName(QStringLiteral("relationList"));
    m_relationList->setEditable(true);
    m_relationList->setInsertPolicy(QComboBox::NoInsert);
    m_relationList->addItems(relationNames());
    // The last relation is preselected; an empty list would give index -1, which selects nothing.
    m_relationList->setCurrentIndex(int(relationNames().size()) - 1);
    m_relationList->setFixedWidth(230);
    plainFixedWidthList(m_relationList);
    // The list finishes the caption of the button before it.
    m_relationList->setAccessibleName(m_aboutRelativeButton->text().trimmed());
    m_relationList->lineEdit()->setAccessibleName(m_relationList->accessibleName());
    auto* whomRow = new QHBoxLayout;
    whomRow->setSpacing(0);
    whomRow->addWidget(m_aboutSelfButton);
    whomRow->addSpacing(30);
    whomRow->addWidget(m_aboutRelativeButton);
    whomRow->addWidget(m_relationList);
    whomRow->addStretch(1);
    layout->addSpacing(2);
    layout->addLayout(whomRow);

    // The relative, shown only for a statement about a relative; the fields keep their text while
    // the panel is hidden.
    m_relativePanel = new QFrame(page);
    m_relativePanel->setObjectName(QStringLiteral("relativePanel"));
    m_relativePanel->setFrameShape(QFrame::StyledPanel);
    auto* relative = new QGridLayout(m_relativePanel);
    relative->setContentsMargins(6, 3, 6, 3);
    relative->setHorizontalSpacing(8);
    relative->setVerticalSpacing(1);
    m_relativeSurnameField
        = makeLayoutEdit(m_messages, QStringLiteral("relativeSurnameField"), m_relativePanel);
    m_relativeFirstNameField
        = makeLayoutEdit(m_messages, QStringLiteral("relativeFirstNameField"), m_relativePanel);
    m_relativePatronymicField
        = makeLayoutEdit(m_messages, QStringLiteral("relativePatronymicField"), m_relativePanel);
    m_relativeBirthDateField
        = makeBirthDateField(QStringLiteral("relativeBirthDateField"), Qt::white, m_relativePanel);
    addNameColumns(relative,
        { m_relativeSurnameField, m_relativeFirstNameField, m_relativePatronymicField,
            m_relativeBirthDateField },
        m_relativePanel, true);
    m_relativeWorkPlaceField = new QLineEdit(m_relativePanel);
    m_relativeWorkPlaceField->setObjectName(QStringLiteral("relativeWorkPlaceField"));
    m_relativeWorkPlaceField->setAccessibleName(
        QStringLiteral("Основное место работы или службы супруги (супруга) или ребёнка"));
    m_relativeWorkPlaceField->setAccessibleDescription(kRelativeWorkPlaceHint);
    relative->addWidget(m_relativeWorkPlaceField, 2, 0, 1, 4);
    relative->addWidget(makeHint(kRelativeWorkPlaceHint, m_relativePanel), 3, 0, 1, 4);
    // Hidden to match the default choice; the toggled handler below shows it whenever the relative
    // button is checked.
    m_relativePanel->hide();
    layout->addWidget(m_relativePanel);
    // The two buttons are exclusive, so checking the self button unchecks the relative one and
    // this handler runs with false, hiding the panel again.
    connect(m_aboutRelativeButton, &QRadioButton::toggled, m_relativePanel, [this](bool aboutRelative) {
        m_relativePanel->setVisible(aboutRelative);
        // A screen reader does not see the panel appear: the button that opened it says so, as
        // its description, heard with the button (or at once, when it changes under the focus).
        m_aboutRelativeButton->setAccessibleDescription(aboutRelative ? kRelativeFieldsShown : QString());
    });

    // Status and position type.
    m_statusPanel = new QFrame(page);
    m_statusPanel->setObjectName(QStringLiteral("statusPanel"));
    m_statusPanel->setFrameShape(QFrame::StyledPanel);
    auto* status = new QHBoxLayout(m_statusPanel);
    status->setContentsMargins(6, 3, 6, 3);
    auto* youColumn = new QVBoxLayout;
    youColumn->setSpacing(1);
    youColumn->addWidget(makeLabel(QStringLiteral("Вы"), m_statusPanel));
    // The two buttons under "Вы", a group of that name for a screen reader.
    auto* youGroup = new QFrame(m_statusPanel);
    youGroup->setAccessibleName(QStringLiteral("Вы"));
    auto* youButtons = new QVBoxLayout(youGroup);
    youButtons->setContentsMargins(0, 0, 0, 0);
    youButtons->setSpacing(1);
    m_holdingButton = new QRadioButton(QStringLiteral("Замещаете должность"), youGroup);
    m_holdingButton->setObjectName(QStringLiteral("holdingButton"));
    m_holdingButton->setChecked(true);
    m_applyingButton = new QRadioButton(QStringLiteral("Претендуете на должность"), youGroup);
    m_applyingButton->setObjectName(QStringLiteral("applyingButton"));
    auto* holding = new QButtonGroup(m_statusPanel);
    holding->addButton(m_holdingButton);
    holding->addButton(m_applyingButton);
    keyboardRadioGroup(holding);
    youButtons->addWidget(m_holdingButton);
    youButtons->addWidget(m_applyingButton);
    youColumn->addWidget(youGroup);
    youColumn->addStretch(1);
    status->addLayout(youColumn);
    status->addSpacing(30);

    auto* typeColumn = new QVBoxLayout;
    typeColumn->setSpacing(1);
    typeColumn->addWidget(makeLabel(QStringLiteral("Тип должности"), m_statusPanel));
    m_positionTypePanel = new QFrame(m_statusPanel);
    m_positionTypePanel->setObjectName(QStringLiteral("positionTypePanel"));
    m_positionTypePanel->setAccessibleName(QStringLiteral("Тип должности"));
    auto* types = new QVBoxLayout(m_positionTypePanel);
    types->setContentsMargins(0, 0, 0, 0);
    types->setSpacing(1);
    m_governmentMemberButton
        = new QRadioButton(positionTypeCaption(PositionType::GovernmentMember), m_positionTypePanel);
    m_governmentMemberButton->setObjectName(QStringLiteral("governmentMemberButton"));
    m_statePositionButton
        = new QRadioButton(positionTypeCaption(PositionType::StatePosition), m_positionTypePanel);
    m_statePositionButton->setObjectName(QStringLiteral("statePositionButton"));
    m_civilServantButton
        = new QRadioButton(positionTypeCaption(PositionType::CivilServant), m_positionTypePanel);
    m_civilServantButton->setObjectName(QStringLiteral("civilServantButton"));
    // Civil servant is the default, so the government member button starts unchecked and the
    // recipient field starts visible.
    m_civilServantButton->setChecked(true);
    auto* typeGroup = new QButtonGroup(m_positionTypePanel);
    for (QRadioButton* button : { m_governmentMemberButton, m_statePositionButton, m_civilServantButton }) {
        typeGroup->addButton(button);
        types->addWidget(button);
    }
    keyboardRadioGroup(typeGroup);
    typeColumn->addWidget(m_positionTypePanel);
    status->addLayout(typeColumn);
    status->addStretch(1);
    layout->addSpacing(2);
    layout->addWidget(m_statusPanel);

    // The personnel department the statement goes to. A member of the Government names none, so
    // the field is hidden (and not required) for one; it keeps its text meanwhile.
    auto* recipient = new QHBoxLayout;
    QLabel* recipientLabel = makeLabel(QStringLiteral("Справка в"), page);
    m_recipientField = makeLayoutEdit(m_messages, QStringLiteral("recipientField"), page);
    recipientLabel->setBuddy(m_recipientField);
    recipient->addWidget(recipientLabel);
    recipient->addWidget(m_recipientField, 1);
    layout->addSpacing(2);
    layout->addLayout(recipient);
    layout->addWidget(makeHint(kRecipientHint, page));
    // Only a change of the government member button runs this; it starts unchecked, so the field
    // starts visible without a call.
    connect(m_governmentMemberButton, &QRadioButton::toggled, m_recipientField,
        [this](bool governmentMember) { m_recipientField->setVisible(!governmentMember); });

    layout->addStretch(1);

    // Required fields are yellow until they are filled; the relative's are never coloured.
    m_nameFields = { m_surnameField, m_firstNameField, m_patronymicField, m_relativeSurnameField,
        m_relativeFirstNameField, m_relativePatronymicField };
    const std::array<QString, 3> nameCaptions { QStringLiteral("Фамилия"), QStringLiteral("Имя"),
        QStringLiteral("Отчество") };
    for (size_t k = 0; k < m_nameFields.size(); ++k) {
        LayoutEdit* field = m_nameFields[k];
        field->setCapitalizesFirstLetter(false);
        field->installEventFilter(this);
        // Typed keys go through the key filter (nameKeyPress); a pasted or dropped name is taken
        // whole or refused with the reason, never stored with letters taken out.
        setInsertionRule(
            field,
            [caption = nameCaptions[k % 3]](
                const QString& piece) { return nameFieldInsertion(piece, caption); },
            m_messages);
        // Each name field is tidied through onNameFieldLeft as it is left.
        connect(field, &LayoutEdit::exiting, this, [this, field] { onNameFieldLeft(field); });
    }
    // These five fields are the required ones and show light yellow while empty; the three name
    // fields appear again here only for their colour.
    for (LayoutEdit* field :
        { m_surnameField, m_firstNameField, m_patronymicField, m_addressField, m_recipientField }) {
        field->setCapitalizesFirstLetter(false);
        field->setEmptyColor(LayoutEdit::kLightYellow);
    }
    for (LayoutEdit* field : { m_relativeSurnameField, m_relativeFirstNameField, m_relativePatronymicField })
        field->setEmptyColor(field->filledColor());

    // Only the declarant's date is recoloured when left; the relative's keeps its white.
    connect(m_birthDateField, &MaskEdit::exited, this, [this] { onBirthDateLeft(m_birthDateField, true); });
    connect(m_relativeBirthDateField, &MaskEdit::exited, this,
        [this] { onBirthDateLeft(m_relativeBirthDateField, false); });
    // Free-text fields and the relation list's line edit take text through recordSafeText; the
    // region's line edit has a rule of its own.
    for (QLineEdit* field : { m_workPlaceField, m_relativeWorkPlaceField, m_relationList->lineEdit() })
        setTypingFilter(field, entry::recordSafeText);
    setTypingFilter(m_regionList->lineEdit(), entry::regionSafeText);
}

QString TitlePageWidget::caption() const
{
    return QStringLiteral("Титульная страница");
}

// onBirthDateLeft and showTitle turn the declarant's birth date white and nothing else turns it
// back, so a fresh start restores its yellow here.
void TitlePageWidget::startAfresh()
{
    m_birthDateField->setBackground(LayoutEdit::kLightYellow);
}

void TitlePageWidget::focusFirstField()
{
    m_surnameField->setFocus();
}

QLineEdit* TitlePageWidget::workPlaceField(bool relative) const
{
    return relative ? m_relativeWorkPlaceField : m_workPlaceField;
}

TitlePage TitlePageWidget::title() const
{
    TitlePage t;
    t.surname = m_surnameField->text();
    t.firstName = m_firstNameField->text();
    t.patronymic = m_patronymicField->text();
    // Dates are read with their mask, as checkBirthDate takes them.
    t.birthDate = m_birthDateField->maskedText();
    t.workPlace = m_workPlaceField->text();
    // The text of an editable list, which may be a region or relation typed in that is not one of
    // the items.
    t.region = m_regionList->currentText();
    t.address = m_addressField->text();
    t.aboutRelative = m_aboutRelativeButton->isChecked();
    t.relation = m_relationList->currentText();
    t.relativeSurname = m_relativeSurnameField->text();
    t.relativeFirstName = m_relativeFirstNameField->text();
    t.relativePatronymic = m_relativePatronymicField->text();
    t.relativeBirthDate = m_relativeBirthDateField->maskedText();
    t.relativeWorkPlace = m_relativeWorkPlaceField->text();
    t.applying = m_applyingButton->isChecked();
    // The three buttons are exclusive; civil servant is taken whenever neither of the other two is
    // checked.
    t.positionType = m_governmentMemberButton->isChecked() ? PositionType::GovernmentMember
        : m_statePositionButton->isChecked()               ? PositionType::StatePosition
                                                           : PositionType::CivilServant;
    t.recipient = m_recipientField->text();
    return t;
}

void TitlePageWidget::showTitle(const TitlePage& t)
{
    m_surnameField->setText(t.surname);
    m_firstNameField->setText(t.firstName);
    m_patronymicField->setText(t.patronymic);
    m_birthDateField->setMaskedText(t.birthDate);
    // A birth date that is there is no longer a field to fill.
    if (checkBirthDate(m_birthDateField->maskedText(), m_today()) != BirthDateCheck::Blank)
        m_birthDateField->setBackground(Qt::white);
    m_workPlaceField->setText(t.workPlace);
    selectText(m_regionList, t.region);
    m_addressField->setText(t.address);
    (t.aboutRelative ? m_aboutRelativeButton : m_aboutSelfButton)->setChecked(true);
    selectText(m_relationList, t.relation);
    m_relativeSurnameField->setText(t.relativeSurname);
    m_relativeFirstNameField->setText(t.relativeFirstName);
    m_relativePatronymicField->setText(t.relativePatronymic);
    m_relativeBirthDateField->setMaskedText(t.relativeBirthDate);
    m_relativeWorkPlaceField->setText(t.relativeWorkPlace);
    (t.applying ? m_applyingButton : m_holdingButton)->setChecked(true);
    // Checking the government member button hides the recipient field through its toggled handler;
    // checking another button shows it again.
    switch (t.positionType) {
    case PositionType::GovernmentMember:
        m_governmentMemberButton->setChecked(true);
        break;
    case PositionType::StatePosition:
        m_statePositionButton->setChecked(true);
        break;
    case PositionType::CivilServant:
        m_civilServantButton->setChecked(true);
        break;
    }
    m_recipientField->setText(t.recipient);
}

void TitlePageWidget::showDeclaration(const Declaration& declaration)
{
    showTitle(declaration.title);
}

void TitlePageWidget::writeTo(Declaration& declaration) const
{
    // title() never reads the fill date, so the declaration's own is saved first and put back
    // after the title is replaced.
    const QString fillDate = declaration.title.fillDate;
    declaration.title = title();
    declaration.title.fillDate = fillDate;
}

bool TitlePageWidget::hasData() const
{
    return !m_surnameField->text().isEmpty() && !m_firstNameField->text().isEmpty()
        && !m_patronymicField->text().isEmpty();
}

void TitlePageWidget::merge(const RecordContent& content)
{
    // The record's title is merged into a copy of what is shown, then the whole result is shown,
    // so fields the record leaves alone keep what the page had.
    TitlePage shown = title();
    mergeTitle(content.title, shown);
    showTitle(shown);
}

// Only key presses on the six name fields are intercepted; the result of nameKeyPress decides
// whether the key stops here.
bool TitlePageWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        for (LayoutEdit* field : m_nameFields)
            if (watched == field)
                return nameKeyPress(field, static_cast<QKeyEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}

bool TitlePageWidget::nameKeyPress(QLineEdit* field, QKeyEvent* event)
{
    const QString typed = event->text();
    // Editing keys, navigation and shortcuts work as usual; only typed characters are filtered.
    if (typed.size() != 1 || !typed.front().isPrint()
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // filterNameKey sees the field's whole text and the typed character and gives the character to
    // insert or none. The key is taken either way, so a refused character never reaches the field;
    // insert replaces any selected text.
    if (const std::optional<QChar> kept = filterNameKey(field->text(), typed.front()))
        field->insert(QString(*kept));
    return true;
}

void TitlePageWidget::onNameFieldLeft(LayoutEdit* field)
{
    // The text is written only when tidying changed it, so a field left unchanged keeps its cursor
    // and undo history.
    const QString text = nameExitText(field->text());
    if (text != field->text())
        field->setText(text);
}

void TitlePageWidget::onBirthDateLeft(MaskEdit* field, bool recolour)
{
    // m_today() is asked on each check, so the range of accepted dates follows the current date.
    const BirthDateCheck check = checkBirthDate(field->maskedText(), m_today());
    // A blank date gives no message and keeps the declarant's yellow, marking the field as still
    // to fill.
    if (check == BirthDateCheck::Blank)
        return;
    // The declarant's birth date was entered: it is no longer shown as a field to fill.
    if (recolour)
        field->setBackground(Qt::white);
    // An invalid or too old date is reported and the focus returned to the field; any other result
    // passes silently.
    if (check == BirthDateCheck::Invalid) {
        m_messages.error(kBadBirthDateMessage);
        entry::returnFocus(field);
    } else if (check == BirthDateCheck::TooOld) {
        m_messages.error(kTooOldBirthDateMessage);
        entry::returnFocus(field);
    }
}

} // namespace quillet::entry
