// The help of the window: F1 and "Справка" open the guide's page about the page shown, from the
// copy built into the program, and the help window stays inside the guide.

#include "quillet/app/HelpWindow.h"
#include "quillet/app/MainWindow.h"
#include "quillet/app/OfficeDialog.h"
#include "quillet/entry/DeclarationPage.h"
#include "quillet/scan/ScanDialog.h"

#include "quillet/Messages.h"

#include "ScanFixtures.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <memory>

using namespace quillet;
using namespace quillet::app;
using namespace Qt::StringLiterals;

namespace {

struct Window {
    QTemporaryDir dir;
    RecordingMessages messages;
    std::unique_ptr<MainWindow> mainWindow;

    bool open()
    {
        mainWindow = std::make_unique<MainWindow>(WindowEnvironment {
            .messages = messages,
            .workingDirectory = dir.path(),
            .today = [] { return QDate(2010, 4, 30); },
            .chooseDeclarationFile = [](QWidget*, const QString&) { return QString(); },
            .choosePrinter = [](QWidget*) { return std::optional<QString>(); },
            .defaultPrinterName = [](QObject*) { return QtFuture::makeReadyFuture(QString()); },
            .isWriteProtected = [](const QString&) { return false; },
            .printStatement = [](const Declaration&, const print::PrintRequest&,
                                  MessageSink&) { return print::PrintResult {}; },
            .showPreview = [](QWidget*, const StatementPreview&) {},
            .scanStatement = {},
        });
        mainWindow->show();
        return QTest::qWaitForWindowActive(mainWindow.get());
    }
    HelpWindow* help() const { return mainWindow->findChild<HelpWindow*>(); }
};

// The pictures of the page shown that cannot be loaded.
QStringList missingImages(const QTextBrowser& browser, int* shown = nullptr)
{
    QStringList missing;
    const QTextDocument* document = browser.document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl image = browser.source().resolved(QUrl(format.toImageFormat().name()));
            if (shown != nullptr)
                ++*shown;
            if (!QFile::exists(u':' + image.path()))
                missing.append(image.toString());
        }
    return missing;
}

} // namespace

class TestHelpWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every page of the window has its page in the guide, headed with the page's own caption, and
    // F1 on the page opens it with its pictures.
    void f1OpensThePageOfTheWindowPage_data()
    {
        QTest::addColumn<int>("page");
        for (int page = 0; page < MainWindow::kPageCount; ++page)
            QTest::addRow("%s", qPrintable(guidePageFor(page))) << page;
    }
    void f1OpensThePageOfTheWindowPage()
    {
        QFETCH(int, page);
        Window w;
        QVERIFY(w.open());
        w.mainWindow->findChild<QTabWidget*>(u"pageTabs"_s)->setCurrentIndex(page);
        QVERIFY(w.help() == nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        HelpWindow* help = w.help();
        QVERIFY(help != nullptr);
        QVERIFY(help->isVisible());
        QCOMPARE(help->browser()->source(), guideUrl(guidePageFor(page)));
        const QString text = help->browser()->toPlainText();
        const QString caption = w.mainWindow->page(page)->caption();
        QVERIFY2(text.section(u'\n', 0, 0).contains(caption),
            qPrintable(
                u"the page opened is headed \"%1\", not \"%2\""_s.arg(text.section(u'\n', 0, 0), caption)));
        QCOMPARE(missingImages(*help->browser()), QStringList());
        QVERIFY(w.messages.shown.isEmpty());
    }

    // The button does what F1 does, and both use one help window, which follows the page shown.
    void buttonAndF1ShareOneWindow()
    {
        Window w;
        QVERIFY(w.open());
        auto* button = w.mainWindow->findChild<QPushButton*>(u"helpButton"_s);
        QVERIFY(button != nullptr);
        QCOMPARE(button->text(), u"Справка"_s);
        QVERIFY(button->isVisible());
        auto* tabs = w.mainWindow->findChild<QTabWidget*>(u"pageTabs"_s);
        tabs->setCurrentIndex(3);
        button->click();
        QCOMPARE(w.help()->browser()->source(), guideUrl(u"ru/section-3.md"_s));
        w.help()->close();
        tabs->setCurrentIndex(MainWindow::kTitlePage);
        w.mainWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.mainWindow.get()));
        QTest::keyClick(w.mainWindow.get(), Qt::Key_F1);
        QCOMPARE(w.mainWindow->findChildren<HelpWindow*>().size(), 1);
        QVERIFY(w.help()->isVisible());
        QCOMPARE(w.help()->browser()->source(), guideUrl(u"ru/title-page.md"_s));
    }

    // Links between the guide's pages are followed and can be gone back on; a link that leads
    // out of the guide (the README beside the sources) is not, and nothing else opens.
    void linksStayInTheGuide()
    {
        HelpWindow help;
        help.showPage(u"ru/README.md"_s);
        QTextBrowser* browser = help.browser();
        const QUrl contents = browser->source();
        Q_EMIT browser->anchorClicked(QUrl(u"section-3.md"_s));
        QCOMPARE(browser->source(), guideUrl(u"ru/section-3.md"_s));
        QVERIFY(browser->toPlainText().startsWith(u"Раздел 3."_s));
        Q_EMIT browser->anchorClicked(QUrl(u"../../README.ru.md"_s));
        QCOMPARE(browser->source(), guideUrl(u"ru/section-3.md"_s));
        Q_EMIT browser->anchorClicked(QUrl(u"https://example.org/"_s));
        QCOMPARE(browser->source(), guideUrl(u"ru/section-3.md"_s));
        browser->backward();
        QCOMPARE(browser->source(), contents);
        // Every page the contents links to opens with its text.
        const QStringList pages = QDir(u":/guide/ru"_s).entryList({ u"*.md"_s });
        QVERIFY(pages.size() >= MainWindow::kPageCount + 5);
        int images = 0;
        for (const QString& page : pages) {
            help.showPage(u"ru/"_s + page);
            QVERIFY2(browser->toPlainText().size() > 200, qPrintable(page));
            QCOMPARE(missingImages(*browser, &images), QStringList());
        }
        QVERIFY(images >= 8);
    }

    // A screen reader reads the guide line by line at a caret that the arrows move, and hears a
    // link reached by Tab: the text is a text of its own, and Tab selects the link's words.
    void guideIsReadLineByLine()
    {
        HelpWindow help;
        help.showPage(u"ru/README.md"_s);
        QVERIFY(QTest::qWaitForWindowActive(&help));
        QTextBrowser* browser = help.browser();
        QAccessibleInterface* guide = QAccessible::queryAccessibleInterface(browser);
        QVERIFY(guide);
        QCOMPARE(guide->text(QAccessible::Name), u"Руководство пользователя"_s);
        // A text read at a caret, not a label; its scroll bars are named too.
        QVERIFY(guide->role() != QAccessible::StaticText);
        for (QScrollBar* bar : { browser->verticalScrollBar(), browser->horizontalScrollBar() })
            QVERIFY(!QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name).isEmpty());
        QAccessibleTextInterface* text = guide->textInterface();
        QVERIFY(text);
        QCOMPARE(text->characterCount(), int(browser->toPlainText().size()));
        int start = -1;
        int end = -1;
        const QString firstLine = text->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(start, 0);
        QVERIFY(!firstLine.isEmpty());
        QTest::keyClick(browser, Qt::Key_Down);
        QVERIFY(text->cursorPosition() >= end);
        const QString secondLine
            = text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
        QCOMPARE(start, text->cursorPosition());
        QVERIFY(secondLine != firstLine);
        // Past the end of the page, every boundary has an answer.
        const int length = text->characterCount();
        for (const auto boundary : { QAccessible::CharBoundary, QAccessible::WordBoundary,
                 QAccessible::LineBoundary, QAccessible::ParagraphBoundary })
            for (const int offset : { 0, length, length + 1 })
                text->textAfterOffset(offset, boundary, &start, &end);

        QTest::keyClick(browser, Qt::Key_Tab);
        QVERIFY(browser->hasFocus());
        QVERIFY(browser->textCursor().hasSelection());
        QVERIFY(browser->textCursor().charFormat().isAnchor());
        QCOMPARE(text->selectionCount(), 1);
    }

    // A message the program showed is found by its words, typed as the user reads them: on its
    // page, then on the next page that has it; a text no page has is said so.
    void searchFindsAMessage()
    {
        HelpWindow help;
        help.showPage(u"ru/README.md"_s);
        QTextBrowser* browser = help.browser();
        QVERIFY(help.findText(u"  Проверьте правильность\nввода номера счета!!!"_s));
        QCOMPARE(browser->source(), guideUrl(u"ru/section-3.md"_s));
        QCOMPARE(browser->textCursor().selectedText(), u"Проверьте правильность ввода номера счета!!!"_s);

        const QString twice = u"Заполните, пожалуйста, все поля формы."_s;
        help.showPage(u"ru/section-2-1.md"_s);
        QVERIFY(help.findText(twice));
        QCOMPARE(browser->source(), guideUrl(u"ru/section-2-1.md"_s));
        QVERIFY(help.findText(twice));
        QCOMPARE(browser->source(), guideUrl(u"ru/section-2-2.md"_s));
        QVERIFY(help.findText(twice));
        QCOMPARE(browser->source(), guideUrl(u"ru/section-2-1.md"_s));

        QVERIFY(!help.findText(u"такого текста в руководстве нет"_s));
        QCOMPARE(browser->source(), guideUrl(u"ru/section-2-1.md"_s));
        QCOMPARE(help.findChild<QLabel*>(u"helpSearchResult"_s)->text(), u"Не найдено"_s);
        // Typed into the search field and Enter: the same.
        auto* field = help.findChild<QLineEdit*>(u"helpSearch"_s);
        QVERIFY(field != nullptr);
        field->setText(u"не является закрытым ключом"_s);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(browser->source(), guideUrl(u"ru/office-key.md"_s));
    }

    // F1 in the program's dialogs opens the guide's page about the dialog, in a help window that
    // the dialog's modality leaves usable, beside the dialog rather than over it.
    void f1InADialogOpensItsPage_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("page");
        QTest::newRow("Реестр и сайт") << u"office"_s << u"ru/register.md"_s;
        QTest::newRow("scan dialog") << u"scan"_s << u"ru/reading.md"_s;
    }
    void f1InADialogOpensItsPage()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, page);
        Window w;
        QVERIFY(w.open());
        std::unique_ptr<QDialog> shown;
        if (dialog == u"office"_s)
            shown = std::make_unique<OfficeDialog>(w.messages, w.dir.path(), w.mainWindow.get());
        else
            shown
                = std::make_unique<scan::ScanDialog>(quillet::testing::developmentKey(), w.mainWindow.get());
        shown->open(); // modal, as the window shows it
        QVERIFY(QTest::qWaitForWindowActive(shown.get()));
        // The key goes where the dialog's keyboard is, or to the dialog itself.
        QWidget* focus = shown->focusWidget();
        QTest::keyClick(focus != nullptr ? focus : shown.get(), Qt::Key_F1);
        auto* help = shown->findChild<HelpWindow*>();
        QVERIFY(help != nullptr);
        QVERIFY(help->isVisible());
        QCOMPARE(help->browser()->source(), guideUrl(page));
        QVERIFY(QTest::qWaitForWindowActive(help));
        QVERIFY(!help->frameGeometry().contains(shown->frameGeometry().topLeft()));
        QVERIFY(!help->frameGeometry().contains(w.mainWindow->frameGeometry().topLeft()));
        QVERIFY(w.messages.shown.isEmpty());
    }

    // The help goes beside the window where the screen has room for it, and never over the
    // window's top-left corner, where its first fields are.
    void helpGoesBesideItsOwner_data()
    {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("room on the right") << QRect(0, 0, 900, 700) << QRect(900, 0, 1010, 720);
        QTest::newRow("less room on the right than wanted")
            << QRect(0, 30, 1200, 700) << QRect(1200, 30, 720, 720);
        QTest::newRow("room on the left only") << QRect(1000, 0, 900, 700) << QRect(0, 0, 1000, 720);
        QTest::newRow("low on the screen") << QRect(100, 600, 800, 400) << QRect(900, 320, 1010, 720);
        QTest::newRow("no room beside: the right half") << QRect(0, 0, 1700, 1000) << QRect(960, 0, 960, 720);
    }
    void helpGoesBesideItsOwner()
    {
        QFETCH(QRect, owner);
        QFETCH(QRect, expected);
        const QRect screen(0, 0, 1920, 1040);
        const QRect place = helpGeometryBeside(owner, screen, QSize(1010, 720));
        QCOMPARE(place, expected);
        QVERIFY(screen.contains(place));
        QVERIFY(!place.contains(owner.topLeft()));
    }
};

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
