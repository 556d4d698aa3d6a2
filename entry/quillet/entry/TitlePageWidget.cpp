#include "quillet/entry/TitlePageWidget.h"

#include "quillet/FieldRules.h"
#include "quillet/TypingRules.h"
#include "quillet/entry/DateEdit.h"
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
    _f = makeLayoutEdit(m_messages, QStringLiteral("_f"), page);
    _i = makeLayoutEdit(m_messages, QStringLiteral("_i"), page);
    _o = makeLayoutEdit(m_messages, QStringLiteral("_o"), page);
    dr = makeBirthDateField(QStringLiteral("dr"), LayoutEdit::kLightYellow, page);
    dr->setRequired(true);
    addNameColumns(names, { _f, _i, _o, dr }, page, false);
    layout->addLayout(names);

    WorkPlace = new QLineEdit(page);
    WorkPlace->setObjectName(QStringLiteral("WorkPlace"));
    // Named by the hint under it, shortened; the hint in full is its description.
    WorkPlace->setAccessibleName(QStringLiteral("Основное место работы или службы, занимаемая должность"));
    WorkPlace->setAccessibleDescription(kWorkPlaceHint);
    layout->addSpacing(3);
    layout->addWidget(WorkPlace);
    layout->addWidget(makeHint(kWorkPlaceHint, page));

    auto* home = new QHBoxLayout;
    QLabel* homeLabel = makeLabel(QStringLiteral("Адрес места жительства"), page);
    ComboBox3 = new QComboBox(page);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setEditable(true);
    ComboBox3->setInsertPolicy(QComboBox::NoInsert);
    ComboBox3->addItems(regionNames());
    ComboBox3->setCurrentIndex(0);
    ComboBox3->setFixedWidth(230);
    // The width is fixed: the regions need not be measured for a width the list never takes.
    plainFixedWidthList(ComboBox3);
    ComboBox3->setMaxVisibleItems(20);
    homeLabel->setBuddy(ComboBox3);
    ComboBox3->setAccessibleName(QStringLiteral("Адрес места жительства: регион"));
    ComboBox3->lineEdit()->setAccessibleName(ComboBox3->accessibleName());
    Address = makeLayoutEdit(m_messages, QStringLiteral("Address"), page);
    Address->setAccessibleName(homeLabel->text());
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
    // The caption ends in a blank before the list of relations beside it; the name does not.
    RadioButton2->setAccessibleName(RadioButton2->text().trimmed());
    auto* whom = new QButtonGroup(page);
    whom->addButton(RadioButton1);
    whom->addButton(RadioButton2);
    keyboardRadioGroup(whom);
    ComboBox2 = new QComboBox(page);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(true);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->addItems(relationNames());
    ComboBox2->setCurrentIndex(int(relationNames().size()) - 1);
    ComboBox2->setFixedWidth(230);
    plainFixedWidthList(ComboBox2);
    // The list finishes the caption of the button before it.
    ComboBox2->setAccessibleName(RadioButton2->text().trimmed());
    ComboBox2->lineEdit()->setAccessibleName(ComboBox2->accessibleName());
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
    _f2 = makeLayoutEdit(m_messages, QStringLiteral("_f2"), Panel2);
    _i2 = makeLayoutEdit(m_messages, QStringLiteral("_i2"), Panel2);
    _o2 = makeLayoutEdit(m_messages, QStringLiteral("_o2"), Panel2);
    // A plain date field for the relative, kept hidden: the masked dr2 takes the date, and dr22
    // carries nothing.
    dr22 = new DateEdit(m_messages, Panel2);
    dr22->setObjectName(QStringLiteral("dr22"));
    dr22->setColorEmpty(Qt::white);
    dr22->hide();
    dr2 = makeBirthDateField(QStringLiteral("dr2"), Qt::white, Panel2);
    addNameColumns(relative, { _f2, _i2, _o2, dr2 }, Panel2, true);
    WorkPlace2 = new QLineEdit(Panel2);
    WorkPlace2->setObjectName(QStringLiteral("WorkPlace2"));
    WorkPlace2->setAccessibleName(
        QStringLiteral("Основное место работы или службы супруги (супруга) или ребёнка"));
    WorkPlace2->setAccessibleDescription(kRelativeWorkPlaceHint);
    relative->addWidget(WorkPlace2, 2, 0, 1, 4);
    relative->addWidget(makeHint(kRelativeWorkPlaceHint, Panel2), 3, 0, 1, 4);
    Panel2->hide();
    layout->addWidget(Panel2);
    connect(RadioButton2, &QRadioButton::toggled, Panel2, [this](bool aboutRelative) {
        Panel2->setVisible(aboutRelative);
        // A screen reader does not see the panel appear: the button that opened it says so, as
        // its description, heard with the button (or at once, when it changes under the focus).
        RadioButton2->setAccessibleDescription(aboutRelative ? kRelativeFieldsShown : QString());
    });

    // Status and position type.
    Panel3 = new QFrame(page);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    auto* status = new QHBoxLayout(Panel3);
    status->setContentsMargins(6, 3, 6, 3);
    auto* youColumn = new QVBoxLayout;
    youColumn->setSpacing(1);
    youColumn->addWidget(makeLabel(QStringLiteral("Вы"), Panel3));
    // The two buttons under "Вы", a group of that name for a screen reader.
    auto* youGroup = new QFrame(Panel3);
    youGroup->setAccessibleName(QStringLiteral("Вы"));
    auto* youButtons = new QVBoxLayout(youGroup);
    youButtons->setContentsMargins(0, 0, 0, 0);
    youButtons->setSpacing(1);
    RadioButton4 = new QRadioButton(QStringLiteral("Замещаете должность"), youGroup);
    RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    RadioButton4->setChecked(true);
    RadioButton3 = new QRadioButton(QStringLiteral("Претендуете на должность"), youGroup);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    auto* holding = new QButtonGroup(Panel3);
    holding->addButton(RadioButton4);
    holding->addButton(RadioButton3);
    keyboardRadioGroup(holding);
    youButtons->addWidget(RadioButton4);
    youButtons->addWidget(RadioButton3);
    youColumn->addWidget(youGroup);
    // The record texts of the position types. The radio buttons below choose the type; this list
    // only carries the texts and is never offered to the user, whose choice there would change
    // nothing.
    ComboBox1 = new QComboBox(Panel3);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (PositionType type :
        { PositionType::GovernmentMember, PositionType::StatePosition, PositionType::CivilServant })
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
    Panel4->setAccessibleName(QStringLiteral("Тип должности"));
    auto* types = new QVBoxLayout(Panel4);
    types->setContentsMargins(0, 0, 0, 0);
    types->setSpacing(1);
    RadioButton5 = new QRadioButton(positionTypeCaption(PositionType::GovernmentMember), Panel4);
    RadioButton5->setObjectName(QStringLiteral("RadioButton5"));
    RadioButton6 = new QRadioButton(positionTypeCaption(PositionType::StatePosition), Panel4);
    RadioButton6->setObjectName(QStringLiteral("RadioButton6"));
    RadioButton7 = new QRadioButton(positionTypeCaption(PositionType::CivilServant), Panel4);
    RadioButton7->setObjectName(QStringLiteral("RadioButton7"));
    RadioButton7->setChecked(true);
    auto* typeGroup = new QButtonGroup(Panel4);
    for (QRadioButton* button : { RadioButton5, RadioButton6, RadioButton7 }) {
        typeGroup->addButton(button);
        types->addWidget(button);
    }
    keyboardRadioGroup(typeGroup);
    typeColumn->addWidget(Panel4);
    status->addLayout(typeColumn);
    status->addStretch(1);
    layout->addSpacing(2);
    layout->addWidget(Panel3);

    // The personnel department the statement goes to. A member of the Government names none, so
    // the field is hidden (and not required) for one; it keeps its text meanwhile.
    auto* recipient = new QHBoxLayout;
    QLabel* recipientLabel = makeLabel(QStringLiteral("Справка в"), page);
    LabeledEdit1 = makeLayoutEdit(m_messages, QStringLiteral("LabeledEdit1"), page);
    recipientLabel->setBuddy(LabeledEdit1);
    recipient->addWidget(recipientLabel);
    recipient->addWidget(LabeledEdit1, 1);
    layout->addSpacing(2);
    layout->addLayout(recipient);
    layout->addWidget(makeHint(kRecipientHint, page));
    connect(RadioButton5, &QRadioButton::toggled, LabeledEdit1,
        [this](bool governmentMember) { LabeledEdit1->setVisible(!governmentMember); });

    layout->addStretch(1);

    // Required fields are yellow until they are filled; the relative's are never coloured.
    m_nameFields = { _f, _i, _o, _f2, _i2, _o2 };
    const std::array<QString, 3> nameCaptions { QStringLiteral("Фамилия"), QStringLiteral("Имя"),
        QStringLiteral("Отчество") };
    for (size_t k = 0; k < m_nameFields.size(); ++k) {
        LayoutEdit* field = m_nameFields[k];
        field->setFirstUpperCase(false);
        field->installEventFilter(this);
        // Typed keys go through the key filter (nameKeyPress); a pasted or dropped name is taken
        // whole or refused with the reason, never stored with letters taken out.
        setInsertionRule(
            field,
            [caption = nameCaptions[k % 3]](
                const QString& piece) { return nameFieldInsertion(piece, caption); },
            m_messages);
        connect(field, &LayoutEdit::exiting, this, [this, field] { nameFieldExit(field); });
    }
    for (LayoutEdit* field : { _f, _i, _o, Address, LabeledEdit1 }) {
        field->setFirstUpperCase(false);
        field->setColorEmpty(LayoutEdit::kLightYellow);
    }
    for (LayoutEdit* field : { _f2, _i2, _o2 })
        field->setColorEmpty(field->ColorFilled());

    connect(dr, &MaskEdit::exited, this, [this] { birthDateExit(dr, true); });
    connect(dr2, &MaskEdit::exited, this, [this] { birthDateExit(dr2, false); });
    for (QLineEdit* field : { WorkPlace, WorkPlace2, ComboBox2->lineEdit() })
        setTypingFilter(field, entry::recordSafeText);
    setTypingFilter(ComboBox3->lineEdit(), entry::regionSafeText);
}

QString TitlePageWidget::caption() const
{
    return QStringLiteral("Титульная страница");
}

void TitlePageWidget::startAfresh()
{
    dr->setBackground(LayoutEdit::kLightYellow);
}

void TitlePageWidget::focusFirstField()
{
    _f->setFocus();
}

QLineEdit* TitlePageWidget::workPlaceField(bool relative) const
{
    return relative ? WorkPlace2 : WorkPlace;
}

TitlePage TitlePageWidget::title() const
{
    TitlePage t;
    t.surname = _f->text();
    t.firstName = _i->text();
    t.patronymic = _o->text();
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
    t.positionType = RadioButton5->isChecked() ? PositionType::GovernmentMember
        : RadioButton6->isChecked()            ? PositionType::StatePosition
                                               : PositionType::CivilServant;
    t.recipient = LabeledEdit1->text();
    return t;
}

void TitlePageWidget::showTitle(const TitlePage& t)
{
    _f->setText(t.surname);
    _i->setText(t.firstName);
    _o->setText(t.patronymic);
    dr->setMaskedText(t.birthDate);
    // A birth date that is there is no longer a field to fill.
    if (checkBirthDate(dr->maskedText(), m_today()) != BirthDateCheck::Blank)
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
}

void TitlePageWidget::showDeclaration(const Declaration& declaration)
{
    showTitle(declaration.title);
}

void TitlePageWidget::writeTo(Declaration& declaration) const
{
    const QString fillDate = declaration.title.fillDate;
    declaration.title = title();
    declaration.title.fillDate = fillDate;
}

bool TitlePageWidget::hasData() const
{
    return !_f->text().isEmpty() && !_i->text().isEmpty() && !_o->text().isEmpty();
}

void TitlePageWidget::merge(const RecordContent& content)
{
    TitlePage shown = title();
    mergeTitle(content.title, shown);
    showTitle(shown);
}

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
    if (const std::optional<QChar> kept = filterNameKey(field->text(), typed.front()))
        field->insert(QString(*kept));
    return true;
}

void TitlePageWidget::nameFieldExit(LayoutEdit* field)
{
    const QString text = nameExitText(field->text());
    if (text != field->text())
        field->setText(text);
}

void TitlePageWidget::birthDateExit(MaskEdit* field, bool recolour)
{
    const BirthDateCheck check = checkBirthDate(field->maskedText(), m_today());
    if (check == BirthDateCheck::Blank)
        return;
    // The declarant's birth date was entered: it is no longer shown as a field to fill.
    if (recolour)
        field->setBackground(Qt::white);
    if (check == BirthDateCheck::Invalid) {
        m_messages.error(kBadBirthDateMessage);
        entry::returnFocus(field);
    } else if (check == BirthDateCheck::TooOld) {
        m_messages.error(kTooOldBirthDateMessage);
        entry::returnFocus(field);
    }
}

} // namespace quillet::entry
