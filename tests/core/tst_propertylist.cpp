/*
 * Checks PropertyList by driving it with scripted events and comparing the resulting state as
 * plain strings. step parses each event string into an add, an insert or a remove. objectsOf and
 * listsOf render the shown objects and the non-default kind lists so a data row can state them as
 * QStringLists. The data-driven events test replays each row against a fresh list. bringBack and
 * the per-kind limit are tested by calling the API directly.
 */
#include "quillet/PropertyList.h"

#include <QTest>

using namespace quillet;

namespace {

// "K:a|b|c|d" adds an object of kind K from the entry fields; "read K:a|b|c|d" inserts one as
// the reader does; "remove R" deletes row R.
bool step(PropertyList& list, const QString& event, QStringList& messages)
{
    // "remove " is seven characters, so mid(7) leaves the row number. Rows count from 1, as
    // objectsOf shows.
    if (event.startsWith(QStringLiteral("remove "))) {
        list.remove(event.mid(7).toInt());
        return true;
    }
    // "read " is five characters. Without the prefix the whole event is the object text.
    const bool read = event.startsWith(QStringLiteral("read "));
    const QString written = read ? event.mid(5) : event;
    const qsizetype colon = written.indexOf(u':');
    // A text without a colon is malformed. The false result makes QVERIFY2 in events() fail and
    // report the event.
    if (colon < 0)
        return false;
    PropertyList::Object object;
    // For example, "3:A|x|y|1" gives kind 3 and fields A, x, y and 1. A text with fewer than four
    // fields leaves the rest default, and any fields past the fourth are ignored.
    object.kind = written.left(colon).toInt();
    const QStringList fields = written.mid(colon + 1).split(u'|');
    for (int i = 0; i < 4 && i < fields.size(); ++i)
        object.fields[i] = fields[i];
    // insert gives no Added and no message. The row "objects read are taken as they are" expects
    // an object with an empty field to be kept, where add would refuse it.
    if (read) {
        list.insert(object);
        return true;
    }
    // Only add can report a message, and its text is what the messages column checks.
    const PropertyList::Added added = list.add(object);
    if (added.message)
        messages.append(added.message->text);
    return true;
}

// The kind lists as "kind:name|...;name|..." for every non-default list, and the objects in order.
QStringList listsOf(const PropertyList& list)
{
    QStringList out;
    // This is a generic lambda because the vehicle and real-estate sections are different types.
    // Both keep kind k's rows at kinds[k - 1].
    auto describe = [&](const auto& section) {
        for (int kind = 1; kind <= list.kindCount(); ++kind) {
            const auto& rows = section.kinds[kind - 1];
            // A list with no rows is not skipped and prints as "3:", as in the deletion rows.
            if (rows.size() == 1 && PropertyList::fieldsOf(rows.first())[0].isEmpty())
                continue; // as at the start
            QStringList texts;
            for (const auto& row : rows) {
                const PropertyList::Fields fields = PropertyList::fieldsOf(row);
                // Only the first fieldCount fields are joined, so the vehicle row expects three
                // fields where real estate has four.
                texts.append(QStringList(fields.begin(), fields.begin() + list.fieldCount()).join(u'|'));
            }
            out.append(QString::number(kind) + u':' + texts.join(u';'));
        }
    };
    if (list.holdsVehicles())
        describe(list.vehicles());
    else
        describe(list.realEstate());
    return out;
}

QStringList objectsOf(const PropertyList& list)
{
    QStringList out;
    for (int r = 1; r <= list.count(); ++r)
        out.append(QString::number(list.at(r).kind) + u':' + list.at(r).fields[0]);
    return out;
}

} // namespace

class TestPropertyList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void events_data();
    void events();
    void bringBack();
    void hundredthObjectOfAKind();
};

void TestPropertyList::events_data()
{
    QTest::addColumn<bool>("vehicles");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("objects"); // in the order shown
    QTest::addColumn<QStringList>("lists"); // kind lists that are not as at the start
    QTest::addColumn<QStringList>("messages");

    // The area keeps the exact text typed, with no reformatting.
    QTest::newRow("a flat, area as typed")
        << false << QStringList { QStringLiteral("3:Квартира|Индивидуальная|Москва|54") }
        << QStringList { QStringLiteral("3:Квартира") }
        << QStringList { QStringLiteral("3:Квартира|Индивидуальная|Москва|54") } << QStringList {};
    // The empty second field makes add refuse the object. Nothing is added, and the one message is
    // kMissingFieldsMessage.
    QTest::newRow("a field missing") << false << QStringList { QStringLiteral("3:Квартира||Москва|54") }
                                     << QStringList {} << QStringList {}
                                     << QStringList { kMissingFieldsMessage };
    QTest::newRow("vehicles have no area")
        << true << QStringList { QStringLiteral("1:Лада Калина|Индивидуальная|Москва|") }
        << QStringList { QStringLiteral("1:Лада Калина") }
        << QStringList { QStringLiteral("1:Лада Калина|Индивидуальная|Москва") } << QStringList {};
    // Removing the only kind-3 object leaves that kind's list with no rows. It prints as "3:"
    // because it differs from the start, which is one empty row.
    QTest::newRow("deleting the first of two kinds")
        << false
        << QStringList { QStringLiteral("3:A|x|y|1"), QStringLiteral("5:B|x|y|2"),
               QStringLiteral("remove 1") }
        << QStringList { QStringLiteral("5:B") }
        << QStringList { QStringLiteral("3:"), QStringLiteral("5:B|x|y|2") } << QStringList {};
    QTest::newRow("deleting the last object keeps the other's list")
        << false
        << QStringList { QStringLiteral("3:A|x|y|1"), QStringLiteral("5:B|x|y|2"),
               QStringLiteral("remove 2") }
        << QStringList { QStringLiteral("3:A") }
        << QStringList { QStringLiteral("3:A|x|y|1"), QStringLiteral("5:") } << QStringList {};
    QTest::newRow("deleting the only object leaves its list one empty row")
        << false << QStringList { QStringLiteral("3:A|x|y|1"), QStringLiteral("remove 1") } << QStringList {}
        << QStringList {} << QStringList {};
    // Row 3 is the second "A". The first "A", equal to it, stays, so removal goes by row and not
    // by value.
    QTest::newRow("the object of the row goes, not an equal one before it")
        << false
        << QStringList { QStringLiteral("3:A|x|y|1"), QStringLiteral("3:B|x|y|1"),
               QStringLiteral("3:A|x|y|1"), QStringLiteral("remove 3") }
        << QStringList { QStringLiteral("3:A"), QStringLiteral("3:B") }
        << QStringList { QStringLiteral("3:A|x|y|1;B|x|y|1") } << QStringList {};
    QTest::newRow("objects read are taken as they are")
        << false << QStringList { QStringLiteral("read 2:Дом|Долевая||54.3") }
        << QStringList { QStringLiteral("2:Дом") } << QStringList { QStringLiteral("2:Дом|Долевая||54.3") }
        << QStringList {};
}

void TestPropertyList::events()
{
    QFETCH(bool, vehicles);
    QFETCH(QStringList, events);
    QFETCH(QStringList, objects);
    QFETCH(QStringList, lists);
    QFETCH(QStringList, messages);

    // The flag picks which section the list holds, and listsOf renders that one.
    PropertyList list(vehicles);
    QStringList shown;
    for (const QString& event : events)
        QVERIFY2(step(list, event, shown), qPrintable(event));
    QCOMPARE(objectsOf(list), objects);
    QCOMPARE(listsOf(list), lists);
    QCOMPARE(shown, messages);
}

void TestPropertyList::bringBack()
{
    PropertyList list(false);
    QVERIFY(list
                .add({ 3,
                    { QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("54") } })
                .added);
    QVERIFY(list.add({ 6,
                         { QStringLiteral("B"), QStringLiteral("x"), QStringLiteral("y"),
                             QStringLiteral("7,5") } })
                .added);
    // Row 2 is the kind-6 object, and its area "7,5" comes back exactly as entered.
    const std::optional<PropertyList::Object> back = list.bringBack(2);
    QVERIFY(back);
    QCOMPARE(back->kind, 6);
    QCOMPARE(back->fields[3], QStringLiteral("7,5"));
    // With two objects, row 3 is past the end and gives an empty optional.
    QVERIFY(!list.bringBack(3));
    // Added again, it is a second, identical object.
    QVERIFY(list.add(*back).added);
    // kinds[5] holds kind 6. Two rows after one re-add mean bringBack left the original in the
    // list.
    QCOMPARE(list.realEstate().kinds[5].size(), 2);
    QCOMPARE(list.realEstate().kinds[5][0], list.realEstate().kinds[5][1]);
}

void TestPropertyList::hundredthObjectOfAKind()
{
    PropertyList list(true);
    const PropertyList::Object car { 1,
        { QStringLiteral("Лада"), QStringLiteral("x"), QStringLiteral("y"), QString() } };
    // This fills kind 1 up to exactly kMaxObjectsPerKind objects.
    for (int i = 0; i < PropertyList::kMaxObjectsPerKind; ++i)
        QVERIFY(list.add(car).added);
    const PropertyList::Added refused = list.add(car);
    QVERIFY(!refused.added);
    QVERIFY(refused.message);
    // The refusal message names the kind whose limit was reached.
    QCOMPARE(refused.message->text, objectLimitMessage(QStringLiteral("Автомобиль легковой")));
    // Another kind still takes objects.
    QVERIFY(list.add({ 2, car.fields }).added);
}

// This runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestPropertyList)
#include "tst_propertylist.moc"
