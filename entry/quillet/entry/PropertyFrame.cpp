/*
 * Keeps a property section in a PropertyList and shows it as rows of a QTableWidget, with a kind
 * combo box and entry fields under the grid for composing one object. Adding passes the entry
 * fields to m_list.add, which may refuse with a message, and only an accepted object goes into the
 * grid through addToGrid. Deleting and bringing an object back both address m_list by the 1-based
 * grid row, so list order and grid rows must stay in step. setCaptions decides between real estate
 * and vehicles and resets both list and grid, so it comes before any data. Read data arrives
 * through setData, which uses insertRead instead of add, and showSection and mergeSection feed
 * setData kind by kind.
 */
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

// Kinds are numbered from 1, so names[0] is kind 1; kindName undoes this with kind - 1.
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
    // "45" becomes "45,00"; "45,5", "45.5" and an empty area are returned as they are.
    if (area.isEmpty() || area.contains(u',') || area.contains(u'.'))
        return area;
    return area + QStringLiteral(",00");
}

PropertyFrame::PropertyFrame(MessageSink& messages, QWidget* parent)
    : QFrame(parent)
    , m_messages(messages)
{
    buildControls();
    // Until setCaptions runs, the frame offers the real estate kinds.
    setKinds(kindNames(RealEstateSection::kKindCount, realEstateKindName));
}

void PropertyFrame::buildControls()
{
    m_grid = new QTableWidget(1, 5, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid cannot be edited in place; objects change only through the entry fields and the Add
    // button.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the grid for the next control; the arrows move between its rows.
    m_grid->setTabKeyNavigation(false);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_grid->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < int(kDefaultWidths.size()); ++c)
        m_grid->setColumnWidth(c, kDefaultWidths[c]);
    GridColumns::attach(m_grid);
    m_grid->setCurrentCell(0, 0);
    // The filter turns Delete and Enter on the grid into the delete and bring-back commands.
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this,
        [this](int row, int) { onRowDoubleClicked(row + 1); });

    m_kindLabel = new QLabel(this);
    m_kindLabel->setObjectName(QStringLiteral("kindLabel"));
    m_kindList = new QComboBox(this);
    m_kindList->setObjectName(QStringLiteral("kindList"));
    m_kindList->setEditable(false);
    m_kindList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_kindLabel->setBuddy(m_kindList);

    auto* fields = new QHBoxLayout;
    fields->setSpacing(8);
    auto* kindColumn = new QVBoxLayout;
    kindColumn->addWidget(m_kindList);
    kindColumn->addWidget(m_kindLabel);
    kindColumn->addStretch(1);
    fields->addLayout(kindColumn);

    const std::array<QString, 4> fieldNames { QStringLiteral("nameField"), QStringLiteral("ownershipField"),
        QStringLiteral("placeField"), QStringLiteral("areaField") };
    for (int i = 0; i < 4; ++i) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(fieldNames[i]);
        auto* label = new QLabel(this);
        label->setObjectName(fieldNames[i] + QStringLiteral("Label"));
        label->setBuddy(edit);
        // The area is an amount; the other fields take anything the record text can carry.
        if (i == 3)
            setAmountField(edit, AmountKind::Measure);
        else
            setTypingFilter(edit, recordSafeText);
        connect(edit, &QLineEdit::returnPressed, this, [this, i] {
            // fieldCount is 3 for vehicles, so Enter in the third field adds the object even
            // though a fourth (hidden) field exists. Focus returns to the kind list only when the
            // add succeeded.
            if (i + 1 >= fieldCount()) {
                if (onAddClicked())
                    m_kindList->setFocus(Qt::TabFocusReason);
            } else {
                m_fields[i + 1]->setFocus(Qt::TabFocusReason);
            }
        });
        m_fields[i] = edit;
        m_fieldLabels[i] = label;
        auto* column = new QVBoxLayout;
        column->addWidget(edit);
        column->addWidget(label);
        column->addStretch(1);
        fields->addLayout(column, i == 3 ? 1 : 3);
    }
    // Only the name field is watched for focus-out, for the vehicle make check in onNameFieldLeft.
    m_fields[0]->installEventFilter(this);
    // The area's label is the frame's own; the captions of the other three come from the window.
    m_fieldLabels[3]->setText(QStringLiteral("Площадь (кв.м)"));
    m_fields[3]->setAccessibleName(m_fieldLabels[3]->text());

    m_addButton = new QPushButton(QStringLiteral("Добавить данные"), this);
    m_addButton->setObjectName(QStringLiteral("addButton"));
    connect(m_addButton, &QPushButton::clicked, this, [this] { onAddClicked(); });
    m_deleteButton = new QPushButton(QStringLiteral("Удалить выделенную строку"), this);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    connect(m_deleteButton, &QPushButton::clicked, this, &PropertyFrame::onDeleteClicked);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    m_grid->setMinimumHeight(240);

    // A user on the keyboard composes an object first, then looks at the grid.
    setTabOrder(m_kindList, m_fields[0]);
    for (int i = 0; i + 1 < 4; ++i)
        setTabOrder(m_fields[i], m_fields[i + 1]);
    setTabOrder(m_fields[3], m_addButton);
    setTabOrder(m_addButton, m_grid);
    setTabOrder(m_grid, m_deleteButton);
}

void PropertyFrame::setKinds(const QStringList& kinds)
{
    m_kinds = kinds;
    m_kindList->clear();
    m_kindList->addItems(kinds);
    m_kindList->setCurrentIndex(0);
}

void PropertyFrame::setCaptions(const QString& c0, const QString& c1, const QString& c2, const QString& c3,
    const std::optional<QString>& c4)
{
    // No area caption means vehicles; the empty fifth caption is then dropped by mid, because the
    // grid has only four columns.
    m_vehicles = !c4.has_value();
    const QStringList captions { c0, c1, c2, c3, c4.value_or(QString()) };
    m_grid->setColumnCount(m_vehicles ? 4 : 5);
    m_grid->setHorizontalHeaderLabels(captions.mid(0, m_grid->columnCount()));

    m_kindLabel->setText(c0);
    m_kindList->setAccessibleName(c0);
    for (int i = 0; i < 3; ++i) {
        m_fieldLabels[i]->setText(captions[i + 1]);
        m_fields[i]->setAccessibleName(captions[i + 1]);
    }
    if (m_vehicles) {
        m_fields[3]->clear();
        m_fields[3]->hide();
        m_fieldLabels[3]->hide();
        setKinds(kindNames(VehicleSection::kKindCount, vehicleKindName));
    } else {
        m_fields[3]->show();
        m_fieldLabels[3]->show();
        setKinds(kindNames(RealEstateSection::kKindCount, realEstateKindName));
    }
    // Replacing the list and resetting the grid discards any objects already held, so switching
    // kind of property never mixes the two.
    m_list = PropertyList(m_vehicles);
    resetLists();
}

void PropertyFrame::setWidths(int w0, int w1, int w2, int w3)
{
    const std::array<int, 4> widths { w0, w1, w2, w3 };
    for (int c = 0; c < 4; ++c)
        GridColumns::of(m_grid)->setDesignedWidth(c, widths[c]);
}

void PropertyFrame::setGridName(const QString& name)
{
    m_grid->setAccessibleName(name);
}

int PropertyFrame::kindCount() const
{
    return int(m_kinds.size());
}

QString PropertyFrame::kindName(int kind) const
{
    // QStringList::value returns an empty string for a kind outside 1..kindCount().
    return m_kinds.value(kind - 1);
}

// ---------------------------------------------------------------------------------------------
// The kind lists

void PropertyFrame::resetLists()
{
    m_list.clear();
    // Dropping to zero rows deletes every item; the single row added back is an empty data row.
    m_grid->setRowCount(0);
    m_grid->setRowCount(1);
    m_grid->setCurrentCell(0, 0);
}

// ---------------------------------------------------------------------------------------------
// The grid

int PropertyFrame::gridRowCount() const
{
    return m_grid->rowCount();
}

QString PropertyFrame::cell(int column, int row) const
{
    const QTableWidgetItem* item = m_grid->item(row - 1, column);
    return item ? item->text() : QString();
}

int PropertyFrame::selectedRow() const
{
    // With no current row, currentRow is -1, so this returns 0 and onDeleteClicked ignores it.
    return m_grid->currentRow() + 1;
}

void PropertyFrame::selectRow(int row)
{
    m_grid->setCurrentCell(row - 1, 0);
}

bool PropertyFrame::hasData() const
{
    return m_list.hasData();
}

void PropertyFrame::addToGrid(const Object& object)
{
    int row = gridRowCount();
    // The last row is reused while its kind cell is empty. A fresh grid has one empty row, so the
    // first object goes into row 1; the next one finds row 1 filled, inserts at index 1 and writes
    // row 2.
    if (!cell(0, row).isEmpty()) {
        m_grid->insertRow(row);
        ++row;
    }
    const QStringList texts { kindName(object.kind), object.fields[0], object.fields[1], object.fields[2],
        shownArea(object.fields[3]) };
    // Five texts are built, but a vehicle grid has four columns, so the area text is never written
    // there.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setItem(row - 1, c, new QTableWidgetItem(texts[c]));
}

int PropertyFrame::kindOfRow(int row) const
{
    return row >= 1 && row <= m_list.count() ? m_list.at(row).kind : 0;
}

// ---------------------------------------------------------------------------------------------
// Commands

void PropertyFrame::clearEntryFields()
{
    m_kindList->setCurrentIndex(0);
    for (QLineEdit* edit : m_fields)
        edit->clear();
}

bool PropertyFrame::onAddClicked()
{
    Object object;
    object.kind = m_kindList->currentIndex() + 1;
    for (int i = 0; i < fieldCount(); ++i)
        object.fields[i] = i == 3 ? amountValue(m_fields[i]) : m_fields[i]->text();
    const PropertyList::Added added = m_list.add(object);
    // A message may come back whether or not the object was added.
    if (added.message)
        m_messages.show(*added.message);
    if (!added.added) {
        // added.field is 1-based; 0 means the refusal belongs to no single field, so the focus
        // stays where it is.
        if (added.field > 0)
            returnFocus(m_fields[added.field - 1]);
        return false;
    }
    addToGrid(object);
    m_grid->setCurrentCell(gridRowCount() - 1, 0);
    m_grid->scrollToBottom();
    clearEntryFields();
    return true;
}

void PropertyFrame::onDeleteClicked()
{
    const int rows = gridRowCount();
    const int s = selectedRow();
    if (s < 1 || s > rows)
        return;
    m_list.remove(s);
    if (rows > 1) {
        m_grid->removeRow(s - 1);
        // With three rows and row 3 deleted, row 3 is removed and the selection moves to row 2;
        // deleting row 1 keeps the selection on the new row 1.
        m_grid->setCurrentCell(qMin(s, rows - 1) - 1, 0);
        return;
    }
    // The grid keeps one empty data row.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        delete m_grid->takeItem(0, c);
}

void PropertyFrame::onRowDoubleClicked(int row)
{
    // The object's own texts come back, the area as it was typed rather than as the grid shows
    // it, so that adding again gives an identical object.
    const std::optional<Object> object = m_list.bringBack(row);
    // bringBack yields nothing for a row with no object, such as the empty starting row.
    if (!object)
        return;
    m_kindList->setCurrentIndex(object->kind - 1);
    for (int i = 0; i < fieldCount(); ++i)
        m_fields[i]->setText(object->fields[i]);
}

void PropertyFrame::onNameFieldLeft()
{
    // The two-word check applies only to the vehicle make.
    if (!m_vehicles)
        return;
    const QString make = m_fields[0]->text();
    if (hasTwoWords(make))
        return;
    m_messages.error(twoWordsMessage(m_fieldLabels[0]->text()));
    // The error is shown and the user is sent back into the make field.
    returnFocus(m_fields[0]);
}

bool PropertyFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_fields[0] && event->type() == QEvent::FocusOut) {
        // Focus lost to another window or a popup does not trigger the make check.
        if (movesBetweenFields(this, static_cast<QFocusEvent*>(event)->reason()))
            onNameFieldLeft();
    } else if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            onDeleteClicked();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter on the grid acts like a double-click on the selected row.
            onRowDoubleClicked(selectedRow());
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
    // The vehicle frame drops the area before the object reaches the list.
    const Object object { kind, { field1, field2, field3, m_vehicles ? QString() : area } };
    // insertRead can refuse an object, such as one without its first field; only an accepted one
    // reaches the grid.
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
    // Kinds are merged in ascending order, each kind's rows in their list order, so a shown
    // section appears in the grid in kind order.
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
    // A section of the other kind of property is ignored before anything is cleared.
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
    // Merging adds after the shown objects without a reset.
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
    frame->setObjectName(QStringLiteral("realEstateFrame"));
    frame->setCaptions(QStringLiteral("Вид имущества"), QStringLiteral("Наименование имущества"),
        QStringLiteral("Вид собственности"), QStringLiteral("Адрес"), QStringLiteral("Площадь"));
}

void configureVehicleFrame(PropertyFrame* frame)
{
    frame->setObjectName(QStringLiteral("vehicleFrame"));
    frame->setCaptions(QStringLiteral("Вид ТС"), QStringLiteral("Марка ТС"),
        QStringLiteral("Вид собственности"), QStringLiteral("Место регистрации"));
    // Only the vehicle frame sets its own column widths; the real estate frame keeps
    // kDefaultWidths.
    frame->setWidths(180, 150, 180, 280);
}

} // namespace quillet::entry
