/*
 * Checks the keyboard-layout helpers. xkbGroupLayouts reduces an XKB symbols string to its layout
 * names in group order, and xkbLayoutName turns a layout identifier into its XKB name or an empty
 * string.
 */
#include "quillet/platform/KeyboardLayout.h"

#include <QTest>

using namespace quillet::platform;
using namespace Qt::StringLiterals;

class TestKeyboardLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void xkbGroups_data();
    void xkbGroups();
    void layoutNames();
};

void TestKeyboardLayout::xkbGroups_data()
{
    QTest::addColumn<QString>("symbols");
    QTest::addColumn<QStringList>("groups");
    // Only layout tokens are kept: the pc model, the inet(...) and group(...) options and any :N
    // group index are dropped.
    QTest::newRow("us and ru") << "pc+us+ru:2+inet(evdev)+group(alt_shift_toggle)"
                               << QStringList { u"us"_s, u"ru"_s };
    QTest::newRow("ru first") << "pc+ru+us:2+inet(evdev)" << QStringList { u"ru"_s, u"us"_s };
    // Variants in parentheses are stripped, so each group gives only its base layout name.
    QTest::newRow("variants") << "pc+us(altgr-intl)+ru(phonetic):2+ua:3"
                              << QStringList { u"us"_s, u"ru"_s, u"ua"_s };
    QTest::newRow("no Russian") << "pc+de+inet(evdev)" << QStringList { u"de"_s };
    QTest::newRow("empty") << "" << QStringList {};
}

void TestKeyboardLayout::xkbGroups()
{
    QFETCH(QString, symbols);
    QFETCH(QStringList, groups);
    QCOMPARE(xkbGroupLayouts(symbols), groups);
}

void TestKeyboardLayout::layoutNames()
{
    QCOMPARE(xkbLayoutName(kRussianLayout), QStringLiteral("ru"));
    QCOMPARE(xkbLayoutName(QStringLiteral("00000409")), QStringLiteral("us"));
    QVERIFY(xkbLayoutName(QStringLiteral("0000041F")).isEmpty());
    // Where no layout can be switched (this platform), asking for one changes nothing and says
    // nothing.
    switchKeyboardLayout(kRussianLayout);
}

QTEST_MAIN(TestKeyboardLayout)
#include "tst_keyboardlayout.moc"
