#include "quillet/Declaration.h"
#include "quillet/app/MainWindow.h"
#include "quillet/app/TabRows.h"

#include "SampleDeclarations.h"
#include "Typing.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace quillet;
using namespace quillet::app;
using namespace Qt::StringLiterals;
using quillet::testing::namedDeclaration;
using quillet::testing::typeText;

// The section tabs in the window: wrapped into rows that hold every caption whole, turned by a
// click, by the keys and by a screen reader, bold once a page is left with data in it, and the
// page just entered highlighted.
class TestTabRows : public quillet::testing::WindowTest {
    Q_OBJECT
private Q_SLOTS:
    void tabRows();
    void tabKeys_data();
    void tabKeys();
    void tabsForScreenReaders();
    void tabWeights();
    void weightsFollowNewAndLoadedStatements();
    void tableAndTitlePageWeights_data();
    void tableAndTitlePageWeights();
    void highlightAndNextButtons();
    void remeasuredOnChange_data();
    void remeasuredOnChange();
};

void TestTabRows::tabRows()
{
    // The nine captions do not fit side by side: the tabs wrap into rows inside the window, each
    // holding its whole caption at its weight, and a click on a tab turns to its page and saves.
    QVERIFY(f->open());
    MainWindow& w = *f->window;
    Declaration d = quillet::testing::fullDeclaration();
    d.table(TableKind::RealEstateInUse).rows
        = { { { u"Квартира"_s, u"служебная"_s, u"найм"_s, u"г. Москва"_s, u"60"_s } } };
    w.setDeclaration(d);
    const QString saved = u"2010_04_30_Иванова_Мария.qlt"_s;
    TabRows* bar = f->tabs();
    QTabWidget* pages = f->pages();
    QVERIFY(pages->tabBar()->isHidden());
    QVERIFY(bar->rowCount() > 1);
    QVERIFY(bar->isVisible());
    QVERIFY(w.rect().contains(bar->geometry()));
    QList<QRect> before;
    for (int page = 0; page < 9; ++page)
        before.append(bar->tabRect(page));

    // Every page left with data turns bold; the pages are taken in turn, the title page last.
    for (int page : { 0, 1, 2, 3, 4, 5, 6, 7, 8 }) {
        QFile::remove(f->path(saved));
        f->clickTab(page);
        QCOMPARE(pages->currentIndex(), page);
        QVERIFY(w.isTabHighlighted(page));
        QVERIFY2(QFile::exists(f->path(saved)), qPrintable(pages->tabText(page)));
    }
    f->clickTab(0);
    for (int page = 0; page < 9; ++page) {
        QCOMPARE(w.tabFontWeight(page), 700);
        const QRect tab = bar->tabRect(page);
        QCOMPARE(tab, before[page]); // a caption turning bold moves no tab
        QVERIFY(bar->rect().contains(tab));
        const QFontMetrics metrics(bar->captionFont(page));
        const QRect caption(
            tab.topLeft() + TabRows::kCaptionOffset, metrics.size(Qt::TextSingleLine, pages->tabText(page)));
        QVERIFY2(tab.contains(caption), qPrintable(pages->tabText(page)));
        QVERIFY(caption.bottom() < tab.bottom() - 2); // above the line along the tab's bottom
        for (int other = 0; other < page; ++other)
            QVERIFY(!tab.intersects(bar->tabRect(other)));
    }
}

void TestTabRows::tabKeys_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("page"); // turned to from the title page
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("Ctrl+Tab in a field: round to the first page")
        << "surnameField" << int(Qt::Key_Tab) << ctrl << 0;
    QTest::newRow("Ctrl+Shift+Tab in a field") << "surnameField" << int(Qt::Key_Backtab) << ctrlShift << 7;
    QTest::newRow("Ctrl+Tab in the fill date") << "fillDateEdit" << int(Qt::Key_Tab) << ctrl << 0;
    QTest::newRow("Ctrl+Shift+Tab on a command") << "printButton" << int(Qt::Key_Backtab) << ctrlShift << 7;
    QTest::newRow("Ctrl+Tab on the tabs") << "tabRows" << int(Qt::Key_Tab) << ctrl << 0;
    QTest::newRow("Left on the tabs") << "tabRows" << int(Qt::Key_Left) << 0 << 7;
    QTest::newRow("Home on the tabs") << "tabRows" << int(Qt::Key_Home) << 0 << 0;
}

void TestTabRows::tabKeys()
{
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, page);
    QVERIFY(f->open());
    f->window->setDeclaration(namedDeclaration());
    auto* target = f->find<QWidget>(focused);
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f->pages()->currentIndex(), page);
    // The same change of page as a click: the page left turns bold, the one entered is
    // highlighted, and the declaration is saved.
    QCOMPARE(f->window->tabFontWeight(8), 700);
    QVERIFY(f->window->isTabHighlighted(page));
    QCOMPARE(f->declarationFiles(), QStringList { u"2010_04_30_Иванов_Иван_Иванович.qlt"_s });

    // Right and End turn on from the tabs as well.
    TabRows* bar = f->tabs();
    bar->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar, Qt::Key_Home);
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(f->pages()->currentIndex(), 1);
    QTest::keyClick(bar, Qt::Key_End);
    QCOMPARE(f->pages()->currentIndex(), 8);
}

void TestTabRows::tabsForScreenReaders()
{
    QVERIFY(f->open());
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(f->tabs());
    QVERIFY(bar);
    QCOMPARE(bar->role(), QAccessible::PageTabList);
    QCOMPARE(bar->childCount(), 9);
    for (int i = 0; i < 9; ++i) {
        QAccessibleInterface* tab = bar->child(i);
        QVERIFY(tab);
        QCOMPARE(tab->role(), QAccessible::PageTab);
        QCOMPARE(tab->text(QAccessible::Name), f->pages()->tabText(i));
        QCOMPARE(tab->state().selected, i == 8);
        QCOMPARE(tab->parent(), bar);
        QCOMPARE(bar->indexOfChild(tab), i);
        QCOMPARE(bar->childAt(tab->rect().center().x(), tab->rect().center().y()), tab);
    }
    // Pressing a tab turns to its page, as a click does.
    bar->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(f->pages()->currentIndex(), 0);
    QVERIFY(bar->child(0)->state().selected);
    f->tabs()->setFocus(Qt::TabFocusReason);
    QCOMPARE(bar->focusChild(), bar->child(0));
}

void TestTabRows::tabWeights()
{
    QVERIFY(f->open());
    QLineEdit* edit1 = f->edit(u"mainIncomeField"_s);
    f->clickTab(0);
    QCOMPARE(f->pages()->currentIndex(), 0);
    QCOMPARE(f->window->tabFontWeight(8), 400); // the title page was left empty

    typeText(f->edit(u"teachingIncomeField"_s), u"5"_s);
    f->clickTab(8);
    QCOMPARE(f->window->tabFontWeight(0), 400);

    f->clickTab(0);
    typeText(edit1, u"100"_s);
    f->clickTab(8);
    QCOMPARE(f->window->tabFontWeight(0), 700);

    // Emptied, the page is no longer bold: the weight tells what the section holds now.
    f->clickTab(0);
    edit1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit1, Qt::Key_Delete);
    f->clickTab(8);
    QCOMPARE(f->window->tabFontWeight(0), 400);

    // A field left is enough, with no change of page.
    f->clickTab(0);
    edit1->setFocus(Qt::TabFocusReason);
    typeText(edit1, u"7"_s);
    QCOMPARE(f->window->tabFontWeight(0), 400);
    QTest::keyClick(edit1, Qt::Key_Tab);
    QCOMPARE(f->window->tabFontWeight(0), 700);
}

void TestTabRows::weightsFollowNewAndLoadedStatements()
{
    // "Новая справка" empties every page, and every tab goes back to normal; a statement loaded
    // makes exactly its filled sections bold, the page shown included.
    QVERIFY(f->open());
    f->window->setDeclaration(quillet::testing::fullDeclaration());
    f->clickTab(0);
    f->clickTab(8);
    // The full sample leaves section 5.1 empty.
    for (int page = 0; page < 9; ++page)
        QCOMPARE(f->window->tabFontWeight(page), page == 6 ? 400 : 700);
    f->find<QCheckBox>(u"disableAutoSaveBox"_s)->click();
    f->messages.answers = { MessageAnswer::No };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    for (int page = 0; page < 9; ++page)
        QCOMPARE(f->window->tabFontWeight(page), 400);

    Declaration some = namedDeclaration();
    some.income.amounts[0] = u"100"_s;
    some.table(TableKind::Obligations).rows
        = { { { u"Кредит"_s, u"Банк"_s, u"Договор"_s, u"10"_s, u"5 лет"_s } } };
    f->window->setDeclaration(some);
    for (int page = 0; page < 9; ++page)
        QCOMPARE(f->window->tabFontWeight(page), page == 0 || page == 7 || page == 8 ? 700 : 400);
}

void TestTabRows::tableAndTitlePageWeights_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<Declaration>("declaration");
    QTest::addColumn<int>("weight");
    Declaration title = namedDeclaration();
    title.title.patronymic.clear();
    QTest::newRow("title page without patronymic") << 8 << title << 400;
    QTest::newRow("title page with the three names") << 8 << namedDeclaration() << 700;
    Declaration table;
    table.table(TableKind::Accounts).rows
        = { { { QString(), u"408"_s, u"01.01.2000"_s, u"вклад"_s, u"1"_s } } };
    QTest::newRow("table whose first cell is empty") << 3 << table << 400;
    table.table(TableKind::Accounts).rows[0].cells[0] = u"Банк"_s;
    QTest::newRow("table with a first cell") << 3 << table << 700;
    Declaration vehicles;
    vehicles.vehicles.addObject(8, { u"Снегоход Буран"_s, u"индивидуальная"_s, u"Гостехнадзор"_s });
    QTest::newRow("vehicles") << 2 << vehicles << 700;
}

void TestTabRows::tableAndTitlePageWeights()
{
    QFETCH(int, page);
    QFETCH(Declaration, declaration);
    QFETCH(int, weight);
    QVERIFY(f->open());
    f->window->setDeclaration(declaration);
    f->clickTab(page);
    f->clickTab(page == 0 ? 1 : 0);
    QCOMPARE(f->window->tabFontWeight(page), weight);
}

void TestTabRows::highlightAndNextButtons()
{
    QVERIFY(f->open());
    MainWindow& w = *f->window;
    QVERIFY(w.isTabHighlighted(8));
    f->clickTab(0);
    QVERIFY(w.isTabHighlighted(0));
    QVERIFY(!w.isTabHighlighted(8));

    // The hidden "next" buttons go on to the next page, the first after the last, and save; the
    // page they leave keeps its weight and its highlight.
    f->clickTab(8);
    w.setDeclaration(namedDeclaration());
    f->find<QPushButton>(u"titleNextButton"_s)->click();
    QCOMPARE(f->pages()->currentIndex(), 0);
    QVERIFY(w.isTabHighlighted(0));
    QVERIFY(w.isTabHighlighted(8));
    QCOMPARE(w.tabFontWeight(8), 700);
    QVERIFY(f->declarationFiles().contains(u"2010_04_30_Иванов_Иван_Иванович.qlt"_s));

    f->find<QPushButton>(u"incomeNextButton"_s)->click();
    QCOMPARE(f->pages()->currentIndex(), 1);
    f->find<QPushButton>(u"obligationsNextButton"_s)->click();
    QCOMPARE(f->pages()->currentIndex(), 2);
}

void TestTabRows::remeasuredOnChange_data()
{
    QTest::addColumn<int>("pointSize"); // 0: the font stays
    QTest::addColumn<QString>("caption"); // of the first tab; empty: the captions stay
    QTest::newRow("a larger font") << 14 << QString();
    QTest::newRow("a longer caption")
        << 0
        << u"1. Сведения о доходах, полученных за отчетный период от всех источников, включая доходы по основному месту работы"_s;
}

void TestTabRows::remeasuredOnChange()
{
    // The bar measures its captions once, and again when a caption or its font changes: every
    // caption still fits its tab, and the bar is as tall as its rows.
    QFETCH(int, pointSize);
    QFETCH(QString, caption);
    QVERIFY(f->open());
    TabRows* bar = f->tabs();
    QTabWidget* pages = f->pages();
    QCOMPARE(bar->height(), bar->heightForWidth(bar->width()));
    if (pointSize > 0) {
        QFont larger = bar->font();
        larger.setPointSize(pointSize);
        bar->setFont(larger);
    }
    if (!caption.isEmpty())
        pages->setTabText(0, caption);
    bar->updateGeometry();
    QCoreApplication::processEvents();
    QCOMPARE(bar->height(), bar->heightForWidth(bar->width()));
    for (int page = 0; page < pages->count(); ++page) {
        QFont bold = bar->font();
        bold.setWeight(QFont::Bold);
        const QRect tab = bar->tabRect(page);
        const QRect text(tab.topLeft() + TabRows::kCaptionOffset,
            QFontMetrics(bold).size(Qt::TextSingleLine, pages->tabText(page)));
        QVERIFY2(tab.contains(text), qPrintable(pages->tabText(page)));
    }
}

QTEST_MAIN(TestTabRows)
#include "tst_tabrows.moc"
