#include "quillet/entry/PropertyFrame.h"
#include "quillet/entry/GridColumns.h"

#include "quillet/FieldRules.h"
#include "quillet/TypingRules.h"
#include "quillet/entry/FieldExit.h"
#include "quillet/entry/TypingFilter.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quillet::entry {

namespace {

QStringList kindNames(int count, QString (*name)(int))
{
    QStringList names;
    for (int kind = 1; kind <= count; ++kind)
        names.append(name(kind));
    return names;
}

} // namespace

QString shownArea(const QString& area)
{
    if (area.isEmpty() || area.contains(u',') || area.contains(u'.'))
        return area;
    return area + QStringLiteral(",00");
}

PropertyFrame::PropertyFrame(MessageSink& messages, QWidget* parent)
    : QFrame(parent)
    , m_messages(messages)
{
    buildControls();
    setKinds(kindNames(RealEstateSection::kKindCount, realEstateKindName));
}

void PropertyFrame::buildControls()
{
    StringGrid1 = new QTableWidget(1, 5, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the grid for the next control; the arrows move between its rows.
    StringGrid1->setTabKeyNavigation(false);
    StringGrid1->setWordWrap(false);
    StringGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    StringGrid1->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < int(kDefaultWidths.size()); ++c)
        StringGrid1->setColumnWidth(c, kDefaultWidths[c]);
    GridColumns::attach(StringGrid1);
    StringGrid1->setCurrentCell(0, 0);
    StringGrid1->installEventFilter(this);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this,
        [this](int row, int) { StringGrid1DblClick(row + 1); });

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Label1->setBuddy(ComboBox1);

    auto* fields = new QHBoxLayout;
    fields->setSpacing(8);
    auto* kindColumn = new QVBoxLayout;
    kindColumn->addWidget(ComboBox1);
    kindColumn->addWidget(Label1);
    kindColumn->addStretch(1);
    fields->addLayout(kindColumn);

    for (int i = 0; i < 4; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("LabeledEdit%1").arg(i + 1));
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("LabeledEdit%1Label").arg(i + 1));
        label->setBuddy(edit);
        // The area is an amount; the other fields take anything the record text can carry.
        if (i == 3)
            setAmountField(edit, AmountKind::Measure);
        else
            setTypingFilter(edit, recordSafeText);
        connect(edit, &QLineEdit::returnPressed, this, [this, i] {
            if (i + 1 >= fieldCount()) {
                if (Button1Click())
                    ComboBox1->setFocus(Qt::TabFocusReason);
            } else {
                m_edits[i + 1]->setFocus(Qt::TabFocusReason);
            }
        });
        m_edits[i] = edit;
        m_editLabels[i] = label;
        auto* column = new QVBoxLayout;
        column->addWidget(edit);
        column->addWidget(label);
        column->addStretch(1);
        fields->addLayout(column, i == 3 ? 1 : 3);
    }
    m_edits[0]->installEventFilter(this);
    // The area's label is the frame's own; the captions of the other three come from the window.
    m_editLabels[3]->setText(QStringLiteral("Площадь (кв.м)"));
    m_edits[3]->setAccessibleName(m_editLabels[3]->text());

    Button1 = new QPushButton(QStringLiteral("Добавить данные"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    Button2 = new QPushButton(QStringLiteral("Удалить выделенную строку"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button2, &QPushButton::clicked, this, &PropertyFrame::Button2Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StringGrid1, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    StringGrid1->setMinimumHeight(240);

    // A user on the keyboard composes an object first, then looks at the grid.
    setTabOrder(ComboBox1, m_edits[0]);
    for (int i = 0; i + 1 < 4; ++i)
        setTabOrder(m_edits[i], m_edits[i + 1]);
    setTabOrder(m_edits[3], Button1);
    setTabOrder(Button1, StringGrid1);
    setTabOrder(StringGrid1, Button2);
}

void PropertyFrame::setKinds(const QStringList& kinds)
{
    m_kinds = kinds;
    ComboBox1->clear();
    ComboBox1->addItems(kinds);
    ComboBox1->setCurrentIndex(0);
}

void PropertyFrame::setCaptions(const QString& c0, const QString& c1, const QString& c2, const QString& c3,
    const std::optional<QString>& c4)
{
    m_vehicles = !c4.has_value();
    const QStringList captions { c0, c1, c2, c3, c4.value_or(QString()) };
    StringGrid1->setColumnCount(m_vehicles ? 4 : 5);
    StringGrid1->setHorizontalHeaderLabels(captions.mid(0, StringGrid1->columnCount()));

    Label1->setText(c0);
    ComboBox1->setAccessibleName(c0);
    for (int i = 0; i < 3; ++i) {
        m_editLabels[i]->setText(captions[i + 1]);
        m_edits[i]->setAccessibleName(captions[i + 1]);
    }
    if (m_vehicles) {
        m_edits[3]->clear();
        m_edits[3]->hide();
        m_editLabels[3]->hide();
        setKinds(kindNames(VehicleSection::kKindCount, vehicleKindName));
    } else {
        m_edits[3]->show();
        m_editLabels[3]->show();
        setKinds(kindNames(RealEstateSection::kKindCount, realEstateKindName));
    }
    m_list = PropertyList(m_vehicles);
    resetLists();
}

void PropertyFrame::setWidths(int w0, int w1, int w2, int w3)
{
    const std::array<int, 4> widths { w0, w1, w2, w3 };
    for (int c = 0; c < 4; ++c)
        GridColumns::of(StringGrid1)->setDesignedWidth(c, widths[c]);
}

void PropertyFrame::setGridName(const QString& name)
{
    StringGrid1->setAccessibleName(name);
}

int PropertyFrame::kindCount() const
{
    return int(m_kinds.size());
}

QString PropertyFrame::kindName(int kind) const
{
    return m_kinds.value(kind - 1);
}

// ---------------------------------------------------------------------------------------------
// The kind lists

void PropertyFrame::resetLists()
{
    m_list.clear();
    StringGrid1->setRowCount(0);
    StringGrid1->setRowCount(1);
    StringGrid1->setCurrentCell(0, 0);
}

// ---------------------------------------------------------------------------------------------
// The grid

int PropertyFrame::gridRowCount() const
{
    return StringGrid1->rowCount();
}

QString PropertyFrame::cell(int column, int row) const
{
    const QTableWidgetItem* item = StringGrid1->item(row - 1, column);
    return item ? item->text() : QString();
}

int PropertyFrame::selectedRow() const
{
    return StringGrid1->currentRow() + 1;
}

void PropertyFrame::selectRow(int row)
{
    StringGrid1->setCurrentCell(row - 1, 0);
}

bool PropertyFrame::hasData() const
{
    return m_list.hasData();
}

void PropertyFrame::addToGrid(const Object& object)
{
    int row = gridRowCount();
    if (!cell(0, row).isEmpty()) {
        StringGrid1->insertRow(row);
        ++row;
    }
    const QStringList texts { kindName(object.kind), object.fields[0], object.fields[1], object.fields[2],
        shownArea(object.fields[3]) };
    for (int c = 0; c < StringGrid1->columnCount(); ++c)
        StringGrid1->setItem(row - 1, c, new QTableWidgetItem(texts[c]));
}

int PropertyFrame::kindOfRow(int row) const
{
    return row >= 1 && row <= m_list.count() ? m_list.at(row).kind : 0;
}

// ---------------------------------------------------------------------------------------------
// Commands

void PropertyFrame::clearEntryFields()
{
    ComboBox1->setCurrentIndex(0);
    for (QLineEdit* edit : m_edits)
        edit->clear();
}

bool PropertyFrame::Button1Click()
{
    Object object;
    object.kind = ComboBox1->currentIndex() + 1;
    for (int i = 0; i < fieldCount(); ++i)
        object.fields[i] = i == 3 ? amountValue(m_edits[i]) : m_edits[i]->text();
    const PropertyList::Added added = m_list.add(object);
    if (added.message)
        m_messages.show(*added.message);
    if (!added.added) {
        if (added.field > 0)
            returnFocus(m_edits[added.field - 1]);
        return false;
    }
    addToGrid(object);
    StringGrid1->setCurrentCell(gridRowCount() - 1, 0);
    StringGrid1->scrollToBottom();
    clearEntryFields();
    return true;
}

void PropertyFrame::Button2Click()
{
    const int rows = gridRowCount();
    const int s = selectedRow();
    if (s < 1 || s > rows)
        return;
    m_list.remove(s);
    if (rows > 1) {
        StringGrid1->removeRow(s - 1);
        StringGrid1->setCurrentCell(qMin(s, rows - 1) - 1, 0);
        return;
    }
    // The grid keeps one empty data row.
    for (int c = 0; c < StringGrid1->columnCount(); ++c)
        delete StringGrid1->takeItem(0, c);
}

void PropertyFrame::StringGrid1DblClick(int row)
{
    // The object's own texts come back, the area as it was typed rather than as the grid shows
    // it, so that adding again gives an identical object.
    const std::optional<Object> object = m_list.bringBack(row);
    if (!object)
        return;
    ComboBox1->setCurrentIndex(object->kind - 1);
    for (int i = 0; i < fieldCount(); ++i)
        m_edits[i]->setText(object->fields[i]);
}

void PropertyFrame::LabeledEdit1Exit()
{
    if (!m_vehicles)
        return;
    const QString make = m_edits[0]->text();
    if (hasTwoWords(make))
        return;
    m_messages.error(twoWordsMessage(m_editLabels[0]->text()));
    returnFocus(m_edits[0]);
}

bool PropertyFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edits[0] && event->type() == QEvent::FocusOut) {
        if (movesBetweenFields(static_cast<QFocusEvent*>(event)->reason()))
            LabeledEdit1Exit();
    } else if (watched == StringGrid1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            Button2Click();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            StringGrid1DblClick(selectedRow());
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// The section

void PropertyFrame::setData(
    int kind, const QString& field1, const QString& field2, const QString& field3, const QString& area)
{
    const Object object { kind, { field1, field2, field3, m_vehicles ? QString() : area } };
    if (m_list.insertRead(object))
        addToGrid(object);
}

RealEstateSection PropertyFrame::realEstate() const
{
    return m_list.realEstate();
}

VehicleSection PropertyFrame::vehicles() const
{
    return m_list.vehicles();
}

template <typename Section_> void PropertyFrame::merge(const Section_& section)
{
    for (int kind = 1; kind <= Section_::kKindCount; ++kind) {
        for (const auto& row : section.kinds[kind - 1]) {
            const PropertyList::Fields f = PropertyList::fieldsOf(row);
            setData(kind, f[0], f[1], f[2], f[3]);
        }
    }
}

void PropertyFrame::showSection(const RealEstateSection& section)
{
    if (m_vehicles)
        return;
    resetLists();
    merge(section);
}

void PropertyFrame::showSection(const VehicleSection& section)
{
    if (!m_vehicles)
        return;
    resetLists();
    merge(section);
}

void PropertyFrame::mergeSection(const RealEstateSection& section)
{
    if (!m_vehicles)
        merge(section);
}

void PropertyFrame::mergeSection(const VehicleSection& section)
{
    if (m_vehicles)
        merge(section);
}

// ---------------------------------------------------------------------------------------------

void configureRealEstateFrame(PropertyFrame* frame)
{
    frame->setObjectName(QStringLiteral("land"));
    frame->setCaptions(QStringLiteral("Вид имущества"), QStringLiteral("Наименование имущества"),
        QStringLiteral("Вид собственности"), QStringLiteral("Адрес"), QStringLiteral("Площадь"));
}

void configureVehicleFrame(PropertyFrame* frame)
{
    frame->setObjectName(QStringLiteral("tc"));
    frame->setCaptions(QStringLiteral("Вид ТС"), QStringLiteral("Марка ТС"),
        QStringLiteral("Вид собственности"), QStringLiteral("Место регистрации"));
    frame->setWidths(180, 150, 180, 280);
}

} // namespace quillet::entry
