/*
 * Tests PropertyFrame in both its configurations, real estate and vehicles, driving it as a user
 * would: the kind chosen with the keyboard, fields typed, the add and delete buttons pressed, grid
 * rows clicked and double-clicked. FrameWindow shows the configured frame beside a plain field,
 * finds its controls by object name and reads the frame back as joined strings: gridRows for the
 * grid, lists for the per-kind lists, so a case can compare a whole state at once. The frame keeps
 * both a grid of all objects and one list per kind, and the tests check that the two agree after
 * additions, deletions, copies back, reading sections in and the per-kind limit, ending with a
 * seeded random walk. A grid without objects still shows one blank row, "||||".
 */
#include "quillet/entry/GridColumns.h"
#include "quillet/entry/PropertyFrame.h"

#include "Typing.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

using namespace quillet;
using namespace quillet::entry;
using namespace Qt::StringLiterals;
using quillet::testing::typeText;

namespace {

// One object as the user composes it: kind 1-based, fields 1..3 and the area as typed.
struct Typed {
    // A 1-based position in the kind list; 1 is the first kind.
    int kind = 1;
    QString field1, field2, field3, area;
};

// "kind|name|ownership|address|area", the way the cases below write objects.
Typed parseTyped(const QString& text)
{
    // value() gives an empty string for a missing part and toInt gives 0 for a non-number, so
    // "3|Квартира||г. Тверь|54" yields kind 3 with an empty ownership.
    const QStringList p = text.split(u'|');
    return { p.value(0).toInt(), p.value(1), p.value(2), p.value(3), p.value(4) };
}

// A property frame configured as the window configures it, on screen, with a plain field to move
// the focus to.
struct FrameWindow {
    RecordingMessages messages;
    QWidget window;
    PropertyFrame* frame;
    QLineEdit* elsewhere;

    // The flag picks the vehicle or the real-estate configuration for the same frame class.
    explicit FrameWindow(bool vehicles)
        : frame(new PropertyFrame(messages, &window))
        , elsewhere(new QLineEdit(&window))
    {
        if (vehicles)
            configureVehicleFrame(frame);
        else
            configureRealEstateFrame(frame);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(frame);
        layout->addWidget(elsewhere);
        // A fixed size makes the grid's geometry, and so the points clicked in it, the same on
        // each run.
        window.resize(960, 480);
        window.show();
        // The window is waited on until exposed and then until active, since clicks and focus
        // changes need both.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Looks a control up by object name among the frame's children.
    template <typename W = QWidget> W* child(const QString& name) const
    {
        W* w = frame->findChild<W*>(name);
        // A missing control aborts the whole test run at once instead of failing later on a null
        // pointer.
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    // Entry field 1..4: the name or make, the kind of ownership, the address or place, the area.
    static QString fieldName(int n)
    {
        const QStringList names { u"nameField"_s, u"ownershipField"_s, u"placeField"_s, u"areaField"_s };
        // Fields are numbered 1..4; any other number gives an empty name and so no control.
        return names.value(n - 1);
    }
    QLineEdit* edit(int n) const { return child<QLineEdit>(fieldName(n)); }
    QComboBox* kinds() const { return child<QComboBox>(u"kindList"_s); }
    QTableWidget* grid() const { return child<QTableWidget>(u"grid"_s); }
    QPushButton* addButton() const { return child<QPushButton>(u"addButton"_s); }
    QPushButton* deleteButton() const { return child<QPushButton>(u"deleteButton"_s); }

    // Chooses the kind with the keyboard, as a user without a mouse does.
    void chooseKind(int kind)
    {
        QComboBox* box = kinds();
        box->setFocus(Qt::TabFocusReason);
        // Home goes to the first kind and each Down moves one on: kind 3 is Home, Down, Down,
        // index 2.
        QTest::keyClick(box, Qt::Key_Home);
        for (int k = 1; k < kind; ++k)
            QTest::keyClick(box, Qt::Key_Down);
    }
    // Types an object into the entry fields, each field entered with Tab.
    void compose(const Typed& t)
    {
        // Only frame->fieldCount() fields are typed, so the vehicle frame's hidden area field is
        // left alone.
        chooseKind(t.kind);
        const QStringList texts { t.field1, t.field2, t.field3, t.area };
        // Each field is emptied with select-all and Delete before typing, so earlier text cannot
        // mix in.
        for (int i = 0; i < frame->fieldCount(); ++i) {
            QLineEdit* e = edit(i + 1);
            e->setFocus(Qt::TabFocusReason);
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
            typeText(e, texts[i]);
        }
    }
    // Types the object and presses the add button, as a user would.
    void add(const Typed& t)
    {
        compose(t);
        QTest::mouseClick(addButton(), Qt::LeftButton);
    }
    // Rows are 1-based; the row is scrolled into view first, so the click point lies inside the
    // viewport.
    void clickRow(int row)
    {
        QTableWidget* g = grid();
        // item(row - 1, 0) is the row's first cell in the table's 0-based indexing.
        g->scrollToItem(g->item(row - 1, 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rowPoint(row));
    }
    // A double-click on a row copies that object back into the entry fields.
    void doubleClickRow(int row)
    {
        QTableWidget* g = grid();
        g->scrollToItem(g->item(row - 1, 0));
        // The first click of a double-click is a click of its own.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, rowPoint(row));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, rowPoint(row));
    }
    // The centre of the row's second cell, in viewport coordinates.
    QPoint rowPoint(int row) const
    {
        QTableWidget* g = grid();
        // Column 1 rather than column 0, so the point is inside the row's cells.
        return g->visualRect(g->model()->index(row - 1, 1)).center();
    }
    // Selects a row by a click and presses the delete button.
    void deleteRow(int row)
    {
        clickRow(row);
        // A click that missed the row fails here, before anything is deleted.
        QCOMPARE(frame->selectedRow(), row);
        QTest::mouseClick(deleteButton(), Qt::LeftButton);
    }

    // The grid's data rows, "kind|name|ownership|address|area as shown".
    QStringList gridRows() const
    {
        // Five cells per row, read with cell(column, row), column 0-based and row 1-based; an
        // empty grid yields "||||".
        QStringList rows;
        for (int r = 1; r <= frame->gridRowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells.append(frame->cell(c, r));
            rows.append(cells.join(u'|'));
        }
        return rows;
    }
    // Every kind list, rows "name|ownership|address|area" joined by ";" (the empty row is
    // "|||"; a list without rows is "").
    QStringList lists() const
    {
        // Generic over both section types; a vehicle row has no area, so its fourth part is always
        // empty and both frames give four parts per row.
        QStringList result;
        auto describe = [&](const auto& section, auto fields) {
            for (const auto& list : section.kinds) {
                QStringList rows;
                for (const auto& row : list)
                    rows.append(fields(row).join(u'|'));
                result.append(rows.join(u';'));
            }
        };
        // Reads whichever section the frame holds; the other one is not looked at.
        if (frame->holdsVehicles())
            describe(frame->vehicles(), [](const VehicleRow& r) {
                return QStringList { r.make, r.ownership, r.registration, QString() };
            });
        else
            describe(frame->realEstate(), [](const RealEstateRow& r) {
                return QStringList { r.name, r.ownership, r.address, r.area };
            });
        return result;
    }
};

// The name a screen reader is given, taken from the widget's accessibility interface; empty when
// there is none.
QString accessibleName(QWidget* w)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

// One slot per behaviour of the frame; the `_data` slots supply the rows of their namesakes.
class TestPropertyFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void configuration_data();
    void configuration();
    void addObject_data();
    void addObject();
    void deleteRow_data();
    void deleteRow();
    void doubleClickThenAddMakesAnIdenticalObject();
    void makeNeedsTwoWords_data();
    void makeNeedsTwoWords();
    void unsafeTextNeverGetsIn_data();
    void unsafeTextNeverGetsIn();
    void keyboardOnly();
    void hundredthObjectOfAKindIsRefused();
    void readObjects();
    void randomWalkKeepsGridAndListsTogether_data();
    void randomWalkKeepsGridAndListsTogether();
};

// Per configuration: grid captions, label texts (the kind first, then fields 1..4, empty meaning
// the field is hidden), the kinds offered and the designed column widths.
void TestPropertyFrame::configuration_data()
{
    QTest::addColumn<bool>("vehicles");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("labels"); // the kind, then fields 1..4 (empty: hidden)
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QList<int>>("widths");

    QTest::newRow("real estate") << false << "realEstateFrame"
                                 << QStringList { u"Вид имущества"_s, u"Наименование имущества"_s,
                                        u"Вид собственности"_s, u"Адрес"_s, u"Площадь"_s }
                                 << QStringList { u"Вид имущества"_s, u"Наименование имущества"_s,
                                        u"Вид собственности"_s, u"Адрес"_s, u"Площадь (кв.м)"_s }
                                 << QStringList { u"Земельный участок"_s, u"Жилой дом"_s, u"Квартира"_s,
                                        u"Дача"_s, u"Гараж"_s, u"Иное недвижимое имущество"_s }
                                 << QList<int> { 129, 200, 141, 288, 64 };
    // Four captions and four widths: the vehicle grid has no area column, and its fourth field
    // label is empty.
    QTest::newRow("vehicles") << true << "vehicleFrame"
                              << QStringList { u"Вид ТС"_s, u"Марка ТС"_s, u"Вид собственности"_s,
                                     u"Место регистрации"_s }
                              << QStringList { u"Вид ТС"_s, u"Марка ТС"_s, u"Вид собственности"_s,
                                     u"Место регистрации"_s, QString() }
                              << QStringList { u"Автомобиль легковой"_s, u"Автомобиль грузовой"_s,
                                     u"Автоприцеп"_s, u"Мототранспортное средство"_s,
                                     u"Сельскохозяйственная техника"_s, u"Водный транспорт"_s,
                                     u"Воздушный транспорт"_s, u"Иное транспортное средство"_s }
                              << QList<int> { 180, 150, 180, 280 };
}

// Checks the grid's columns and widths, the labels and their buddies, the accessible names, the
// kinds offered and the empty starting state.
void TestPropertyFrame::configuration()
{
    QFETCH(bool, vehicles);
    QFETCH(QString, name);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, kinds);
    QFETCH(QList<int>, widths);
    FrameWindow w(vehicles);
    // The grid name becomes the grid's accessible name, checked below.
    w.frame->setGridName(u"Раздел"_s);

    QCOMPARE(w.frame->objectName(), name);
    QTableWidget* grid = w.grid();
    // Five columns for real estate and four for vehicles.
    QCOMPARE(grid->columnCount(), captions.size());
    for (int c = 0; c < captions.size(); ++c) {
        QCOMPARE(grid->horizontalHeaderItem(c)->text(), captions[c]);
        // As designed, scaled to the font and widened to the grid, never narrower.
        QCOMPARE(GridColumns::of(grid)->designedWidths().value(c), widths[c]);
        QVERIFY(grid->columnWidth(c) >= widths[c]);
    }
    // Even without objects the grid has one data row, the blank one.
    QCOMPARE(w.frame->gridRowCount(), 1); // one empty data row
    QCOMPARE(w.child<QLabel>(u"kindLabel"_s)->text(), labels[0]);
    // On this platform a combo box reads out its current item as its name; the label is its
    // given name and its buddy.
    QCOMPARE(w.kinds()->accessibleName(), labels[0]);
    QCOMPARE(w.child<QLabel>(u"kindLabel"_s)->buddy(), w.kinds());
    for (int i = 1; i <= 4; ++i) {
        // A field is visible exactly when its label text is given.
        QCOMPARE(w.edit(i)->isVisible(), !labels[i].isEmpty());
        if (labels[i].isEmpty())
            continue;
        QCOMPARE(w.child<QLabel>(FrameWindow::fieldName(i) + u"Label"_s)->text(), labels[i]);
        QCOMPARE(accessibleName(w.edit(i)), labels[i]);
        QCOMPARE(w.child<QLabel>(FrameWindow::fieldName(i) + u"Label"_s)->buddy(), w.edit(i));
    }
    QCOMPARE(accessibleName(w.addButton()), u"Добавить данные"_s);
    QCOMPARE(accessibleName(w.deleteButton()), u"Удалить выделенную строку"_s);
    QCOMPARE(accessibleName(grid), u"Раздел"_s);

    QStringList items;
    for (int i = 0; i < w.kinds()->count(); ++i)
        items.append(w.kinds()->itemText(i));
    QCOMPARE(items, kinds);
    // The frame starts on the first kind and reports no data.
    QCOMPARE(w.kinds()->currentIndex(), 0);
    QVERIFY(!w.frame->hasData());
}

// The grid shows a whole area with ",00" added, while the kind's list keeps it as typed. A missing
// field, or an area of letters only (which the filter empties), refuses the add with one message
// and leaves the empty row "|||" in the list.
void TestPropertyFrame::addObject_data()
{
    QTest::addColumn<bool>("vehicles");
    QTest::addColumn<QString>("typed"); // kind|field1|field2|field3|area, typed key by key
    QTest::addColumn<QString>("grid"); // the grid's first row, "" when nothing was added
    QTest::addColumn<QString>("listRow"); // row 1 of the kind's list
    QTest::addColumn<QString>("message");

    // The one message every incomplete object gives.
    const QString missing = u"Заполните, пожалуйста, все поля формы."_s;
    QTest::newRow("whole area gets ,00 in the grid only") << false << "3|Квартира|индивидуальная|г. Тверь|54"
                                                          << "Квартира|Квартира|индивидуальная|г. Тверь|54,00"
                                                          << "Квартира|индивидуальная|г. Тверь|54"
                                                          << "";
    QTest::newRow("area with a comma as typed") << false << "3|Квартира|индивидуальная|г. Тверь|54,3"
                                                << "Квартира|Квартира|индивидуальная|г. Тверь|54,3"
                                                << "Квартира|индивидуальная|г. Тверь|54,3"
                                                << "";
    // The letter is dropped as it is typed, so "5а4" arrives as 54 and shows as "54,00".
    QTest::newRow("a letter in the area is dropped") << false << "1|Участок|долевая|д. Гать|5а4"
                                                     << "Земельный участок|Участок|долевая|д. Гать|54,00"
                                                     << "Участок|долевая|д. Гать|54"
                                                     << "";
    QTest::newRow("ownership missing") << false << "3|Квартира||г. Тверь|54"
                                       << ""
                                       << "|||" << missing;
    QTest::newRow("area missing") << false << "3|Квартира|инд.|г. Тверь|"
                                  << ""
                                  << "|||" << missing;
    QTest::newRow("area of letters only") << false << "3|Квартира|инд.|г. Тверь|ab"
                                          << ""
                                          << "|||" << missing;
    // Kind 8 is the last vehicle kind; the area part stays empty in grid and list.
    QTest::newRow("vehicle, no area field")
        << true << "8|Снегоход Буран|индивидуальная|Гостехнадзор|"
        << "Иное транспортное средство|Снегоход Буран|индивидуальная|Гостехнадзор|"
        << "Снегоход Буран|индивидуальная|Гостехнадзор|"
        << "";
    QTest::newRow("vehicle, place missing") << true << "1|ВАЗ 2107|инд.||"
                                            << ""
                                            << "|||" << missing;
}

// Adds one typed object and checks the grid, the kind's list, hasData, and where the entry fields
// and the focus end up.
void TestPropertyFrame::addObject()
{
    QFETCH(bool, vehicles);
    QFETCH(QString, typed);
    QFETCH(QString, grid);
    QFETCH(QString, listRow);
    QFETCH(QString, message);
    FrameWindow w(vehicles);
    const Typed t = parseTyped(typed);
    w.add(t);

    // Either no message at all or exactly the one expected.
    QCOMPARE(w.messages.texts(), message.isEmpty() ? QStringList {} : QStringList { message });
    QCOMPARE(w.frame->gridRowCount(), 1);
    QCOMPARE(w.gridRows().first(), grid.isEmpty() ? u"||||"_s : grid);
    // The lists are indexed from 0, hence kind - 1.
    QCOMPARE(w.lists()[t.kind - 1], listRow);
    QCOMPARE(w.frame->hasData(), !grid.isEmpty());
    // On success the entry fields are cleared and the kind reset to the first.
    if (message.isEmpty()) {
        // Ready for the next object: the first kind, empty fields.
        QCOMPARE(w.kinds()->currentIndex(), 0);
        for (int i = 1; i <= 4; ++i)
            QVERIFY(w.edit(i)->text().isEmpty());
    } else {
        // What was typed stays, to be completed; the focus goes to the empty field.
        QCOMPARE(w.messages.shown[0].caption, kErrorCaption);
        QCOMPARE(w.messages.shown[0].icon, MessageIcon::Error);
        QCOMPARE(w.kinds()->currentIndex(), t.kind - 1);
        QCOMPARE(w.edit(1)->text(), t.field1);
        // The focus moves after the message, so the check retries; the add button must not be left
        // holding it.
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != w.addButton());
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text().isEmpty());
    }
}

// Objects are added in order and one row is selected for deletion. When other objects remain, a
// kind left without objects keeps no rows at all (""); when the last object of the grid goes,
// every list is back to its one empty row "|||".
void TestPropertyFrame::deleteRow_data()
{
    QTest::addColumn<QStringList>("objects"); // added in this order
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("grid"); // afterwards
    QTest::addColumn<QStringList>("lists"); // kinds 1..6 afterwards

    const QString a = u"3|Квартира А|инд.|Тверь|54"_s;
    const QString b = u"5|Гараж Б|инд.|Тверь|18"_s;
    const QString gridA = u"Квартира|Квартира А|инд.|Тверь|54,00"_s;
    const QString gridB = u"Гараж|Гараж Б|инд.|Тверь|18,00"_s;
    const QString fresh = u"|||"_s;

    // Deleting flat A empties kind 3's list entirely, while garage B stays in kind 5's list.
    QTest::newRow("first of two: its list keeps no rows")
        << QStringList { a, b } << 1 << QStringList { gridB }
        << QStringList { fresh, fresh, u""_s, fresh, u"Гараж Б|инд.|Тверь|18"_s, fresh };
    QTest::newRow("last of two: the other list untouched")
        << QStringList { a, b } << 2 << QStringList { gridA }
        << QStringList { fresh, fresh, u"Квартира А|инд.|Тверь|54"_s, fresh, u""_s, fresh };
    // The one object goes, and the grid is left with its blank row.
    QTest::newRow("the only row: emptied, kept as the one data row")
        << QStringList { a } << 1 << QStringList { u"||||"_s }
        << QStringList { fresh, fresh, fresh, fresh, fresh, fresh };
    // With no objects, row 1 is the blank row; deleting it changes nothing and shows no message.
    QTest::newRow("the empty row: nothing happens")
        << QStringList {} << 1 << QStringList { u"||||"_s }
        << QStringList { fresh, fresh, fresh, fresh, fresh, fresh };
    QTest::newRow("middle row: the rows below move up")
        << QStringList { a, b, u"3|Квартира В|долевая|Тверь|40"_s } << 2
        << QStringList { gridA, u"Квартира|Квартира В|долевая|Тверь|40,00"_s }
        << QStringList { fresh, fresh, u"Квартира А|инд.|Тверь|54;Квартира В|долевая|Тверь|40"_s, fresh,
               u""_s, fresh };
    // Two flats alike but for the area: the selected one goes, not the first that looks like it.
    QTest::newRow("twin with another area")
        << QStringList { a, u"3|Квартира А|инд.|Тверь|60,5"_s } << 2 << QStringList { gridA }
        << QStringList { fresh, fresh, u"Квартира А|инд.|Тверь|54"_s, fresh, fresh, fresh };
    // With twin flats, selecting row 1 removes the 54 one and keeps the 60,5 one.
    QTest::newRow("twin with another area, first selected")
        << QStringList { a, u"3|Квартира А|инд.|Тверь|60,5"_s } << 1
        << QStringList { u"Квартира|Квартира А|инд.|Тверь|60,5"_s }
        << QStringList { fresh, fresh, u"Квартира А|инд.|Тверь|60,5"_s, fresh, fresh, fresh };
}

// Deletes by clicking a row and the delete button, then checks both grid and lists.
void TestPropertyFrame::deleteRow()
{
    QFETCH(QStringList, objects);
    QFETCH(int, selected);
    QFETCH(QStringList, grid);
    QFETCH(QStringList, lists);
    FrameWindow w(false);
    for (const QString& object : objects)
        w.add(parseTyped(object));
    // The grid has one row per object, and at least the blank row.
    QCOMPARE(w.frame->gridRowCount(), qMax(1, int(objects.size())));

    w.deleteRow(selected);
    QCOMPARE(w.gridRows(), grid);
    QCOMPARE(w.lists(), lists);
    QVERIFY(w.messages.shown.isEmpty());
    // hasData is false exactly when only the blank row is left.
    QCOMPARE(w.frame->hasData(), grid.first() != u"||||"_s);
    // After a deletion the selection still points at an existing row.
    QVERIFY(w.frame->selectedRow() >= 1 && w.frame->selectedRow() <= w.frame->gridRowCount());
}

// Copies row 1 back into the fields, adds it again and checks that the duplicate is taken as a
// second object.
void TestPropertyFrame::doubleClickThenAddMakesAnIdenticalObject()
{
    FrameWindow w(false);
    w.add(parseTyped(u"4|Дача|совместная|СНТ Луч|600"_s));
    w.add(parseTyped(u"1|Участок|индивидуальная|д. Гать|1200"_s));

    w.doubleClickRow(1);
    QCOMPARE(w.kinds()->currentText(), u"Дача"_s);
    QCOMPARE(w.edit(1)->text(), u"Дача"_s);
    QCOMPARE(w.edit(2)->text(), u"совместная"_s);
    QCOMPARE(w.edit(3)->text(), u"СНТ Луч"_s);
    // The double-click restores the area as typed, "600", not the grid's "600,00".
    QCOMPARE(w.edit(4)->text(), u"600"_s); // the area as typed, not as the grid shows it
    QCOMPARE(w.frame->gridRowCount(), 2); // the row stays

    // The copy is appended at the end of the grid, not next to its original.
    QTest::mouseClick(w.addButton(), Qt::LeftButton);
    QCOMPARE(w.gridRows(),
        (QStringList { u"Дача|Дача|совместная|СНТ Луч|600,00"_s,
            u"Земельный участок|Участок|индивидуальная|д. Гать|1200,00"_s,
            u"Дача|Дача|совместная|СНТ Луч|600,00"_s }));
    // lists()[3] is kind 4; a duplicate object is kept as a second row in its list.
    QCOMPARE(w.lists()[3], u"Дача|совместная|СНТ Луч|600;Дача|совместная|СНТ Луч|600"_s);

    // A double-click on the empty row of an empty grid brings nothing back.
    FrameWindow empty(true);
    // The vehicle frame with no objects: double-clicking its blank row fills nothing in.
    empty.doubleClickRow(1);
    QCOMPARE(empty.edit(1)->text(), QString());
    QCOMPARE(empty.kinds()->currentIndex(), 0);
}

// A vehicle make must be two words, split by a blank, hyphen, slash or backslash; an empty make
// passes this check, and the real-estate name has no such rule.
void TestPropertyFrame::makeNeedsTwoWords_data()
{
    QTest::addColumn<bool>("vehicles");
    QTest::addColumn<QString>("make");
    QTest::addColumn<bool>("refused");
    QTest::newRow("one word") << true << "Лада" << true;
    QTest::newRow("blank") << true << "ВАЗ 2107" << false;
    QTest::newRow("hyphen") << true << "ВАЗ-2107" << false;
    QTest::newRow("slash") << true << "ВАЗ/2107" << false;
    QTest::newRow("backslash") << true << "ВАЗ\\2107" << false;
    QTest::newRow("empty") << true << "" << false;
    QTest::newRow("real estate has no such rule") << false << "Дом" << false;
}

// The rule is checked when Tab leaves field 1: a pass moves the focus on, a refusal brings it
// back.
void TestPropertyFrame::makeNeedsTwoWords()
{
    QFETCH(bool, vehicles);
    QFETCH(QString, make);
    QFETCH(bool, refused);
    FrameWindow w(vehicles);
    w.edit(1)->setFocus(Qt::TabFocusReason);
    typeText(w.edit(1), make);
    // Tab leaves the field, which is when the two-word check runs.
    QTest::keyClick(w.edit(1), Qt::Key_Tab);

    if (!refused) {
        QVERIFY(w.messages.shown.isEmpty());
        quillet::testing::settle();
        QVERIFY(w.edit(2)->hasFocus());
        return;
    }
    QCOMPARE(w.messages.shown,
        (QList<Message> { { u"В поле \"Марка ТС\" обязательно должно быть два слова, разделённые "
                            u"пробелом, косой чертой или дефисом."_s,
            kErrorCaption, MessageIcon::Error, MessageButtons::Ok } }));
    // After the Error message the focus returns to the make field, whose text is kept.
    QTRY_VERIFY(w.edit(1)->hasFocus());
    QCOMPARE(w.edit(1)->text(), make);
}

// Field 4 is the area: letters are dropped, a single point becomes the decimal comma, and several
// points, or points beside a comma, are thousands marks and dropped.
void TestPropertyFrame::unsafeTextNeverGetsIn_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::newRow("brackets in a name") << 1 << "Дом [1]"
                                        << "Дом 1";
    QTest::newRow("outside code page 1251") << 3 << "ул. Мира 中 5"
                                            << "ул. Мира  5";
    QTest::newRow("letters in the area") << 4 << "12 кв.м,5"
                                         << "12,5";
    QTest::newRow("a point in the area is the decimal comma") << 4 << "54.3"
                                                              << "54,3";
    // Unlike an income amount, where "2.500" becomes 2500, an area keeps three decimals: "2,500".
    QTest::newRow("an area keeps its thousandths") << 4 << "2.500"
                                                   << "2,500";
    QTest::newRow("thousands points in the area") << 4 << "1.000.000"
                                                  << "1000000";
    QTest::newRow("thousands points and a decimal comma") << 4 << "1.500,50"
                                                          << "1500,50";
}

// Typing and pasting must give the same text once the field is left.
void TestPropertyFrame::unsafeTextNeverGetsIn()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    FrameWindow w(false);
    QLineEdit* e = w.edit(field);
    // What a field holds once it is left (an amount shows what is typed until then).
    e->setFocus(Qt::TabFocusReason);
    typeText(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
    QCOMPARE(e->text(), kept);

    // The same input again, this time pasted from the clipboard.
    e->clear();
    e->setFocus(Qt::TabFocusReason);
    QGuiApplication::clipboard()->setText(text);
    e->paste();
    QTest::keyClick(e, Qt::Key_Tab);
    QCOMPARE(e->text(), kept);
}

// Tab order runs kind list, fields 1..4, add button, grid, delete button.
void TestPropertyFrame::keyboardOnly()
{
    // Kind, fields, Enter in the last field adds; Tab to the grid, Delete removes the row.
    FrameWindow w(false);
    w.chooseKind(3);
    QTest::keyClick(w.kinds(), Qt::Key_Tab);
    QVERIFY(w.edit(1)->hasFocus());
    typeText(w.edit(1), u"Квартира"_s);
    // Return in a field before the last moves the focus to the next field.
    QTest::keyClick(w.edit(1), Qt::Key_Return); // Enter moves on while fields remain
    QVERIFY(w.edit(2)->hasFocus());
    typeText(w.edit(2), u"инд."_s);
    QTest::keyClick(w.edit(2), Qt::Key_Tab);
    typeText(w.edit(3), u"Тверь"_s);
    QTest::keyClick(w.edit(3), Qt::Key_Tab);
    typeText(w.edit(4), u"33"_s);
    // Return in the last field adds the object and puts the focus back on the kind list.
    QTest::keyClick(w.edit(4), Qt::Key_Return);
    QCOMPARE(w.gridRows(), QStringList { u"Квартира|Квартира|инд.|Тверь|33,00"_s });
    QVERIFY(w.kinds()->hasFocus()); // ready for the next object

    w.chooseKind(5);
    // Each Tab goes from the current focus to the next field, starting from the kind list; fields
    // 1..3 get "Г1".."Г3" and the area "18".
    for (int i = 1; i <= 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        typeText(w.edit(i), i < 4 ? u"Г%1"_s.arg(i) : u"18"_s);
    }
    QTest::keyClick(w.edit(4), Qt::Key_Return);
    QCOMPARE(w.frame->gridRowCount(), 2);

    // On to the grid: past the add button.
    QTest::keyClick(w.kinds(), Qt::Key_Tab);
    // From field 1, five more Tabs pass fields 2..4 and the add button and reach the grid.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(w.grid()->hasFocus());
    // Up from the current row selects row 1, the flat.
    QTest::keyClick(w.grid(), Qt::Key_Up);
    QCOMPARE(w.frame->selectedRow(), 1);
    QTest::keyClick(w.grid(), Qt::Key_Delete);
    QCOMPARE(w.gridRows(), QStringList { u"Гараж|Г1|Г2|Г3|18,00"_s });

    // Enter on a row brings it back into the fields; Tab reaches the delete button.
    QTest::keyClick(w.grid(), Qt::Key_Return);
    // Return on the remaining row copies the garage back into the fields.
    QCOMPARE(w.edit(1)->text(), u"Г1"_s);
    QTest::keyClick(w.grid(), Qt::Key_Tab);
    QVERIFY(w.deleteButton()->hasFocus());
    // Space presses the delete button, removing the last object and leaving the blank row.
    QTest::keyClick(w.deleteButton(), Qt::Key_Space);
    QCOMPARE(w.gridRows(), QStringList { u"||||"_s });
    QVERIFY(w.messages.shown.isEmpty());
}

// kMaxObjectsPerKind flats are placed with setData, bypassing typing; one more flat is refused,
// but another kind is still accepted, and a deletion makes room again.
void TestPropertyFrame::hundredthObjectOfAKindIsRefused()
{
    FrameWindow w(false);
    // setData takes the kind and the four field texts, like a typed object.
    for (int i = 1; i <= PropertyFrame::kMaxObjectsPerKind; ++i)
        w.frame->setData(3, u"Квартира %1"_s.arg(i), u"инд."_s, u"Тверь"_s, u"30"_s);
    const QStringList gridBefore = w.gridRows();
    const QStringList listsBefore = w.lists();

    // The refused add leaves grid, lists and the typed text exactly as they were.
    w.add(parseTyped(u"3|Квартира 100|инд.|Тверь|30"_s));
    QCOMPARE(w.messages.shown,
        (QList<Message> { { u"Объектов вида \"Квартира\" можно указать не более 99."_s, kAttentionCaption,
            MessageIcon::Information, MessageButtons::Ok } }));
    QCOMPARE(w.gridRows(), gridBefore);
    QCOMPARE(w.lists(), listsBefore);
    QCOMPARE(w.edit(1)->text(), u"Квартира 100"_s); // kept, nothing lost silently

    // Another kind still takes objects, and a deletion makes room again.
    w.add(parseTyped(u"5|Гараж|инд.|Тверь|18"_s));
    // The full set of flats plus one garage makes 100 rows.
    QCOMPARE(w.frame->gridRowCount(), 100);
    w.deleteRow(1);
    // Row 1 was a flat, so deleting it frees one place, and the new flat is taken.
    w.add(parseTyped(u"3|Квартира 100|инд.|Тверь|30"_s));
    QCOMPARE(w.frame->gridRowCount(), 100);
    QCOMPARE(w.frame->cell(1, 100), u"Квартира 100"_s);
    // kinds[2] is kind 3: still at the limit, with the new flat last.
    QCOMPARE(w.frame->realEstate().kinds[2].size(), 99);
    QCOMPARE(w.frame->realEstate().kinds[2].last().name, u"Квартира 100"_s);
    QCOMPARE(w.messages.shown.size(), 1);
}

// showSection replaces the frame's objects and shows them in kind order; mergeSection appends
// those read in; neither touches the object being composed.
void TestPropertyFrame::readObjects()
{
    FrameWindow w(false);
    // What the user is composing is not touched by objects read in.
    w.compose(parseTyped(u"2|Дом недостроен|инд.||"_s));

    RealEstateSection shown;
    shown.addObject(5, { u"Гараж"_s, u"инд."_s, u"Тверь"_s, u"18"_s });
    shown.addObject(1, { u"Участок"_s, u"инд."_s, u"Гать"_s, u"1200"_s });
    // Garage (kind 5) was added before the plot (kind 1), but the plot is shown first.
    w.frame->showSection(shown);
    // Shown in kind order, whatever order the objects were added in.
    QCOMPARE(w.gridRows(),
        (QStringList {
            u"Земельный участок|Участок|инд.|Гать|1200,00"_s, u"Гараж|Гараж|инд.|Тверь|18,00"_s }));
    QCOMPARE(w.frame->realEstate(), shown);
    QVERIFY(w.frame->hasData());

    RealEstateSection read;
    read.addObject(3, { u"Квартира"_s, u"долевая"_s, u"Москва"_s, u"54.3"_s });
    read.addObject(5, { u"Гараж 2"_s, QString(), u"Тверь"_s, QString() }); // written without them
    read.addObject(6, { QString(), u"инд."_s, u"Тверь"_s, u"5"_s }); // no name: not in the section
    // Merged objects follow the existing ones; the flat's "54.3" is shown as given, with its point
    // and without ",00".
    w.frame->mergeSection(read);
    QCOMPARE(w.gridRows(),
        (QStringList { u"Земельный участок|Участок|инд.|Гать|1200,00"_s, u"Гараж|Гараж|инд.|Тверь|18,00"_s,
            u"Квартира|Квартира|долевая|Москва|54.3"_s, u"Гараж|Гараж 2||Тверь|"_s }));
    // lists()[4] is kind 5: the merged garage follows the one already there.
    QCOMPARE(w.lists()[4], u"Гараж|инд.|Тверь|18;Гараж 2||Тверь|"_s);
    // The nameless object of kind 6 is not taken, so that list keeps its empty row.
    QCOMPARE(w.lists()[5], u"|||"_s);
    QVERIFY(w.messages.shown.isEmpty());

    QCOMPARE(w.kinds()->currentText(), u"Жилой дом"_s);
    QCOMPARE(w.edit(1)->text(), u"Дом недостроен"_s);
    QCOMPARE(w.edit(2)->text(), u"инд."_s);

    // Showing an empty section leaves the empty grid row; the vehicle frame ignores real estate.
    w.frame->showSection(RealEstateSection {});
    // The vehicle frame takes nothing from a real-estate section and still reports no data.
    QCOMPARE(w.gridRows(), QStringList { u"||||"_s });
    QVERIFY(!w.frame->hasData());
    FrameWindow vehicles(true);
    vehicles.frame->mergeSection(shown);
    QCOMPARE(vehicles.frame->vehicles(), VehicleSection {});
    QVERIFY(!vehicles.frame->hasData());
}

// Fixed seeds make every run take the same steps, so a failure can be repeated.
void TestPropertyFrame::randomWalkKeepsGridAndListsTogether_data()
{
    QTest::addColumn<bool>("vehicles");
    QTest::addColumn<quint32>("seed");
    QTest::newRow("real estate") << false << 20091u;
    QTest::newRow("vehicles") << true << 5582009u;
}

void TestPropertyFrame::randomWalkKeepsGridAndListsTogether()
{
    // Random additions, deletions and copies back, with few distinct texts so that objects alike
    // in every field or in all but the area keep turning up. After every step the grid must show
    // what was done to it, and the grid's rows of each kind, in grid order, must be that kind's
    // list: the grid taken kind by kind is the kind lists read in kind order.
    QFETCH(bool, vehicles);
    QFETCH(quint32, seed);
    FrameWindow w(vehicles);
    // Seeded per row, so the sequence of actions is the same on each run.
    QRandomGenerator random(seed);
    const QStringList names
        = vehicles ? QStringList { u"ВАЗ 2107"_s, u"ГАЗ 24"_s } : QStringList { u"Дом"_s, u"Дом у реки"_s };
    const QStringList places { u"Тверь"_s, u"Москва"_s };
    const QStringList areas { u"54"_s, u"60,5"_s };
    const int kinds = w.frame->kindCount();

    QList<Typed> model; // the objects in the order the grid should show them
    // bounded(n) gives 0..n-1, so each pick is one of the list's texts.
    auto pick = [&](const QStringList& from) { return from[random.bounded(int(from.size()))]; };
    // Maps a kind name as the grid shows it to its number; 0 for the blank row's empty name.
    auto kindOf = [&](const QString& name) {
        for (int k = 1; k <= kinds; ++k)
            if (w.frame->kindName(k) == name)
                return k;
        return 0;
    };

    // Actions 0..4 add, 5..7 delete and 8..9 copy a row back; with no objects, only adding is
    // possible, so it is forced.
    for (int step = 0; step < 300; ++step) {
        const int action = random.bounded(10);
        if (action < 5 || model.isEmpty()) {
            // 1 + r * (kinds - 1) / 2 with r in 0..2 picks the first, a middle and the last kind:
            // 1, 3 and 6 for six kinds, 1, 4 and 8 for eight.
            const Typed t { 1 + int(random.bounded(3)) * (kinds - 1) / 2, pick(names), u"инд."_s,
                pick(places), vehicles ? QString() : pick(areas) };
            w.add(t);
            model.append(t);
        } else if (action < 8) {
            // A 1-based row among the current objects.
            const int row = 1 + random.bounded(int(model.size()));
            w.deleteRow(row);
            model.removeAt(row - 1);
        } else {
            const int row = 1 + random.bounded(int(model.size()));
            w.doubleClickRow(row);
            QTest::mouseClick(w.addButton(), Qt::LeftButton);
            // A copy back followed by add appends an identical object at the end.
            model.append(model[row - 1]);
        }
        QVERIFY2(w.messages.shown.isEmpty(), qPrintable(w.messages.texts().join(u'\n')));

        // The grid shows the objects as they were added, less those deleted.
        QStringList expected;
        for (const Typed& t : model)
            expected.append(
                QStringList { w.frame->kindName(t.kind), t.field1, t.field2, t.field3, shownArea(t.area) }
                    .join(u'|'));
        // With no objects the grid shows its blank row.
        if (expected.isEmpty())
            expected.append(u"||||"_s);
        QCOMPARE(w.gridRows(), expected);

        // The grid, taken kind by kind in its own order, is the kind lists in kind order.
        QStringList gridByKind;
        QStringList grid = w.gridRows();
        // A stable sort by kind number keeps the grid's own order within each kind; the kind
        // column is then dropped.
        std::stable_sort(grid.begin(), grid.end(), [&](const QString& a, const QString& b) {
            return kindOf(a.section(u'|', 0, 0)) < kindOf(b.section(u'|', 0, 0));
        });
        for (const QString& row : grid)
            if (row != u"||||"_s)
                gridByKind.append(row.section(u'|', 1));
        QStringList listsInKindOrder;
        const QStringList lists = w.lists();
        for (int k = 0; k < kinds; ++k) {
            // A kind emptied by a deletion has no rows at all.
            if (lists[k].isEmpty())
                continue; // emptied by a deletion
            const QStringList rows = lists[k].split(u';');
            if (rows == QStringList { u"|||"_s })
                continue; // the empty row of a kind never used, or whose only object went
            for (const QString& row : rows) {
                // A row with an empty name would mean an object without one.
                QVERIFY2(!row.startsWith(u'|'), "a list row without an object");
                const QStringList f = row.split(u'|');
                // The list keeps the area as typed, so it is passed through shownArea to compare
                // in the form the grid shows it.
                listsInKindOrder.append(QStringList { f[0], f[1], f[2], shownArea(f[3]) }.join(u'|'));
            }
        }
        QCOMPARE(gridByKind, listsInKindOrder);
        // hasData must agree with whether any object remains.
        QCOMPARE(w.frame->hasData(), !model.isEmpty());
    }
}

// QTEST_MAIN provides main(); the .moc include is needed for the Q_OBJECT class declared in this
// file.
QTEST_MAIN(TestPropertyFrame)

#include "tst_propertyframe.moc"
