// The scan dialog offscreen: symbols typed into scanField as a keyboard-wedge scanner types them,
// under either keyboard layout, each answered at once; the key looked for where the print run
// worked; the dialog's result.

#include "SampleDeclarations.h"
#include "ScanFixtures.h"

#include "quillet/TypingRules.h"
#include "quillet/scan/ScanDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace quillet;
using namespace quillet::scan;
using namespace quillet::testing;
using namespace Qt::StringLiterals;

namespace {

// What a scanner types under the Russian layout: the letter keys give Cyrillic letters (in the
// same case), the "/" key gives ".".
QString underRussianLayout(const QString& latin)
{
    QString typed;
    for (QChar c : latin) {
        if (c == u'/')
            typed += u'.';
        else if (c.isLetter())
            typed += c.isUpper() ? mapLatinKey(c).toUpper() : mapLatinKey(c);
        else
            typed += c;
    }
    return typed;
}

const QStringList kNumbers { u"1"_s, u"2.1"_s, u"2.2"_s, u"3"_s, u"4.1"_s, u"4.2"_s, u"5.1"_s, u"5.2"_s };

struct Symbols {
    QStringList lines = sectionLines(fullDeclaration());
    QList<QByteArray> sealed;
    QByteArray otherDeclarant = sealLine(sectionLines(declarantNamed(u"Петров"_s, 3))[1]);
    QByteArray stranger = sealLineForStranger(lines[0]);

    Symbols()
    {
        for (const QString& line : lines)
            sealed.append(sealLine(line));
    }

    // A step of a table row: a section number, or "ru:" and a number (typed under the Russian
    // layout), "cut:" and a number (the symbol cut short inside a block), "other:2.1", "stranger:1",
    // "junk" or "empty".
    QString text(const QString& step) const
    {
        const QString number = step.section(u':', -1);
        const QString symbol = QString::fromLatin1(sealed.value(kNumbers.indexOf(number)));
        if (step.startsWith(u"ru:"_s))
            return underRussianLayout(symbol);
        if (step.startsWith(u"cut:"_s))
            return symbol.left(symbol.size() / 2 + 7);
        if (step.startsWith(u"other:"_s))
            return QString::fromLatin1(otherDeclarant);
        if (step.startsWith(u"stranger:"_s))
            return QString::fromLatin1(stranger);
        if (step == u"junk"_s)
            return u"Привет, это не штрих-код"_s;
        if (step == u"empty"_s)
            return QString();
        return symbol;
    }
};

void typeScan(ScanDialog& scanDialog, const QString& text)
{
    // Key by key, each with the character it gives in the active layout.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, scanDialog.scanField, Qt::Key(c.toUpper().unicode()), QString(c),
            c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    QTest::keyClick(scanDialog.scanField, Qt::Key_Return);
}

} // namespace

class TestScanDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void scansAreAnsweredAtOnce_data();
    void scansAreAnsweredAtOnce();
    void dialogAsDesigned();
    void dialogGivesTheLinesInFormOrder_data();
    void dialogGivesTheLinesInFormOrder();
    void unusableKeyOpensNoDialog();
    void overlongPasteIsRefusedWithAMessage_data();
    void overlongPasteIsRefusedWithAMessage();
    void filesAreReadWhileTheDialogAnswers();
    void readingFilesShowsItsHeadway();

private:
    std::unique_ptr<Symbols> m_symbols;
};

void TestScanDialog::initTestCase()
{
    m_symbols = std::make_unique<Symbols>();
}

void TestScanDialog::scansAreAnsweredAtOnce_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("answers"); // what reportLabel says after each step
    QTest::addColumn<QString>("firstMissing"); // the first section still missing at the end
    QTest::addColumn<QString>("missing"); // missingLabel at the end

    QStringList taken;
    for (const QString& n : kNumbers)
        taken.append(u"Считан раздел "_s + n + u'.');
    QTest::newRow("eight in print order") << kNumbers << taken << u"5.2"_s << u"Все разделы считаны."_s;
    QTest::newRow("any order") << QStringList { u"5.2"_s, u"1"_s, u"3"_s, u"2.2"_s, u"4.2"_s, u"2.1"_s,
        u"5.1"_s, u"4.1"_s }
                               << QStringList { taken[7], taken[0], taken[3], taken[2], taken[5], taken[1],
                                      taken[6], taken[4] }
                               << u"5.2"_s << u"Все разделы считаны."_s;
    QTest::newRow("under the Russian layout")
        << QStringList { u"ru:1"_s, u"ru:2.1"_s } << QStringList { taken[0], taken[1] } << u"2.2"_s
        << u"Не считаны разделы: 2.2, 3, 4.1, 4.2, 5.1, 5.2"_s;
    QTest::newRow("a section twice is taken once")
        << QStringList { u"2.1"_s, u"ru:2.1"_s, u"2.1"_s }
        << QStringList { taken[1], u"Раздел 2.1 уже считан"_s, u"Раздел 2.1 уже считан"_s } << u"1"_s
        << u"Не считаны разделы: 1, 2.2, 3, 4.1, 4.2, 5.1, 5.2"_s;
    QTest::newRow("empty Enter") << QStringList { u"empty"_s } << QStringList { u"пустая строка"_s } << u"1"_s
                                 << u"Не считаны разделы: 1, 2.1, 2.2, 3, 4.1, 4.2, 5.1, 5.2"_s;
    QTest::newRow("truncated, then whole")
        << QStringList { u"cut:3"_s, u"3"_s }
        << QStringList { u"считан не полностью или повреждён"_s, taken[3] } << u"1"_s
        << u"Не считаны разделы: 1, 2.1, 2.2, 4.1, 4.2, 5.1, 5.2"_s;
    QTest::newRow("not a statement's symbol")
        << QStringList { u"junk"_s } << QStringList { u"это не штрих-код справки"_s } << u"1"_s
        << u"Не считаны разделы: 1, 2.1, 2.2, 3, 4.1, 4.2, 5.1, 5.2"_s;
    QTest::newRow("sealed for another key")
        << QStringList { u"stranger:1"_s }
        << QStringList { u"зашифрован другим ключом, а не ключом «dev-private.key»: это не ключ отдела кадров"_s }
        << u"1"_s << u"Не считаны разделы: 1, 2.1, 2.2, 3, 4.1, 4.2, 5.1, 5.2"_s;
    QTest::newRow("another declarant keeps the sections read")
        << QStringList { u"1"_s, u"other:2.1"_s, u"2.1"_s }
        << QStringList { taken[0],
               u"раздел 2.1 из справки другого лица; считывается справка: Иванов Иван Иванович"_s, taken[1] }
        << u"2.2"_s << u"Не считаны разделы: 2.2, 3, 4.1, 4.2, 5.1, 5.2"_s;
}

void TestScanDialog::scansAreAnsweredAtOnce()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, answers);
    QFETCH(QString, firstMissing);
    QFETCH(QString, missing);

    ScanDialog scanDialog(developmentKey());
    scanDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scanDialog));
    for (qsizetype i = 0; i < steps.size(); ++i) {
        typeScan(scanDialog, m_symbols->text(steps[i]));
        QVERIFY2(scanDialog.reportLabel->text().contains(answers[i]),
            qPrintable(steps[i] + u": "_s + scanDialog.reportLabel->text()));
        QVERIFY(scanDialog.scanField->text().isEmpty());
        // The answer is what a screen reader reads out, and the field is named after the section
        // it waits for.
        QCOMPARE(QAccessible::queryAccessibleInterface(scanDialog.reportLabel)->text(QAccessible::Name),
            scanDialog.reportLabel->text());
        QCOMPARE(QAccessible::queryAccessibleInterface(scanDialog.scanField)->text(QAccessible::Name),
            u"Штрих-код с раздела № "_s + scanDialog.sectionNumberLabel->text());
    }
    QCOMPARE(scanDialog.sectionNumberLabel->text(), firstMissing);
    QCOMPARE(scanDialog.missingLabel->text(), missing);
    const bool complete = missing == u"Все разделы считаны."_s;
    QCOMPARE(scanDialog.fillButton->isEnabled(), complete);
    QCOMPARE(scanDialog.scanField->isEnabled(), !complete);
    QCOMPARE(scanDialog.complete(), complete);
    QCOMPARE(scanDialog.sectionLines(), complete ? m_symbols->lines : QStringList());
}

void TestScanDialog::dialogAsDesigned()
{
    ScanDialog scanDialog(developmentKey());
    scanDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scanDialog));
    QCOMPARE(scanDialog.windowTitle(), u"Сканирование штрих-кода"_s);
    QCOMPARE(scanDialog.size(), QSize(461, 163));
    QVERIFY(scanDialog.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(scanDialog.sectionLabel->text(), u"Штрих-код с раздела №"_s);
    QVERIFY(scanDialog.sectionLabel->font().bold() && scanDialog.sectionNumberLabel->font().bold());
    QCOMPARE(scanDialog.sectionNumberLabel->text(), u"1"_s);
    QCOMPARE(scanDialog.cancelButton->text(), u"Отменить"_s);
    QCOMPARE(scanDialog.fillButton->text(), u"Заполнить полученными данными"_s);
    // The dialog's caption keeps its spelling; a screen reader is given the words spelt rightly.
    QCOMPARE(QAccessible::queryAccessibleInterface(scanDialog.fillButton)->text(QAccessible::Name),
        u"Заполнить полученными данными"_s);
    QCOMPARE(scanDialog.readFilesButton->text(), u"Считать из файла…"_s);
    QCOMPARE(scanDialog.scanField->geometry(), QRect(176, 21, 265, 21));
    QCOMPARE(scanDialog.sectionLabel->geometry(), QRect(8, 25, 142, 13));
    QCOMPARE(scanDialog.cancelButton->size(), QSize(75, 25));
    QCOMPARE(scanDialog.fillButton->size(), QSize(201, 25));
    QVERIFY(!scanDialog.fillButton->isEnabled());
    QCOMPARE(QApplication::focusWidget(), scanDialog.scanField);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), scanDialog.cancelButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // past the disabled fillButton
    QCOMPARE(QApplication::focusWidget(), scanDialog.readFilesButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), scanDialog.scanButton);
    QCOMPARE(scanDialog.scanButton->text(), u"Сканировать…"_s);
    scanDialog.scanField->setFocus();
    // Enter belongs to the scan field: it never presses a button.
    QTest::keyClick(scanDialog.scanField, Qt::Key_Return);
    QVERIFY(scanDialog.isVisible());
    QTest::keyClick(&scanDialog, Qt::Key_Escape);
    QCOMPARE(scanDialog.result(), int(QDialog::Rejected));

    // The open-file dialog speaks Russian.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"Считать штрих-коды из файла"_s);
        QCOMPARE(dialog->nameFilters(),
            (QStringList {
                u"Сканы и PDF (*.pdf *.png *.jpg *.jpeg *.tif *.tiff *.bmp)"_s, u"Все файлы (*)"_s }));
        dialog->reject();
    });
    QCOMPARE(scanDialog.chooseFiles(&scanDialog), QStringList());
}

void TestScanDialog::dialogGivesTheLinesInFormOrder_data()
{
    QTest::addColumn<bool>("fill");
    QTest::addColumn<bool>("byEnter"); // Enter on the button that has the focus, not a click
    QTest::newRow("filled with all eight") << true << false;
    QTest::newRow("filled by Enter on the focused button") << true << true;
    QTest::newRow("cancelled after three") << false << false;
    QTest::newRow("cancelled by Enter on the focused button") << false << true;
}

void TestScanDialog::dialogGivesTheLinesInFormOrder()
{
    QFETCH(bool, fill);
    QFETCH(bool, byEnter);
    // The key lies where the print run worked, not in the working directory.
    QTemporaryDir printDirectory;
    QVERIFY(QFile::copy(developmentKey().path, printDirectory.filePath(u"private.key"_s)));

    bool shown = false;
    QTimer::singleShot(0, this, [&] {
        auto* scanDialog = qobject_cast<ScanDialog*>(QApplication::activeModalWidget());
        QVERIFY(scanDialog);
        shown = true;
        // However the steps go, the dialog is closed in the end, so that the test ends.
        const auto close = qScopeGuard([scanDialog] {
            if (scanDialog->isVisible())
                scanDialog->reject();
        });
        QVERIFY(QTest::qWaitForWindowActive(scanDialog));
        for (int i = fill ? 7 : 2; i >= 0; --i)
            typeScan(*scanDialog, QString::fromLatin1(m_symbols->sealed[i]));
        QPushButton* button = fill ? scanDialog->fillButton : scanDialog->cancelButton;
        if (!byEnter) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
        // Once all eight are in, the focus is already on "Заполнить"; "Отменить" is tabbed to.
        if (!fill)
            QTest::keyClick(scanDialog->scanField, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Return);
        QVERIFY(!scanDialog->isVisible());
    });
    RecordingMessages messages;
    const std::optional<QStringList> lines = runScanDialog(nullptr, printDirectory.path(), messages);
    QVERIFY(shown);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(lines.has_value(), fill);
    if (fill)
        QCOMPARE(*lines, m_symbols->lines);
}

void TestScanDialog::overlongPasteIsRefusedWithAMessage_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a whole section joined") << kScanFieldLimit << true;
    QTest::newRow("one past") << kScanFieldLimit + 1 << false;
    QTest::newRow("16 MiB") << qsizetype(16 * 1024 * 1024) << false;
}

void TestScanDialog::overlongPasteIsRefusedWithAMessage()
{
    QFETCH(qsizetype, length);
    QFETCH(bool, taken);
    ScanDialog scanDialog(developmentKey());
    scanDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scanDialog));
    QGuiApplication::clipboard()->setText(QString(length, u'A'));
    QTest::keySequence(scanDialog.scanField, QKeySequence::Paste);
    QCOMPARE(scanDialog.scanField->text().size(), taken ? length : 0);
    QCOMPARE(scanDialog.reportLabel->text().startsWith(u"Текст не принят: он длиннее"_s), !taken);
    // Typing past the limit is refused with the same message.
    if (taken) {
        QTest::keyClick(scanDialog.scanField, Qt::Key_A);
        QCOMPARE(scanDialog.scanField->text().size(), length);
        QVERIFY2(scanDialog.reportLabel->text().startsWith(u"Текст не принят: он длиннее"_s),
            qPrintable(scanDialog.reportLabel->text()));
    }
    // Enter still answers at once.
    QTest::keyClick(scanDialog.scanField, Qt::Key_Return);
    QVERIFY(scanDialog.scanField->text().isEmpty());
}

void TestScanDialog::unusableKeyOpensNoDialog()
{
    QTemporaryDir printDirectory;
    // Should a dialog open all the same, it is closed so that the test ends.
    bool opened = false;
    QTimer guard;
    connect(&guard, &QTimer::timeout, this, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            qobject_cast<QDialog*>(modal)->reject();
        }
    });
    guard.start(50);
    RecordingMessages messages;
    QVERIFY(!runScanDialog(nullptr, printDirectory.path(), messages));
    QVERIFY(!opened);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().caption, u"Ошибка"_s);
    QVERIFY2(messages.shown.first().text.contains(printDirectory.filePath(u"private.key"_s)),
        qPrintable(messages.shown.first().text));
}

void TestScanDialog::filesAreReadWhileTheDialogAnswers()
{
    // A statement printed to PDF, read from the dialog: while its pages are read the dialog shows
    // which one and goes on answering; "Остановить" during page 2 keeps what pages 1 and 2 gave.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"statement.pdf"_s);
    QVERIFY(printToPdf(fullDeclaration(), pdf));
    ScanDialog scanDialog(developmentKey());
    scanDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scanDialog));
    QVERIFY(!scanDialog.progressBar->isVisible() && !scanDialog.stopButton->isVisible());

    QStringList seen;
    int ticks = 0;
    bool controlsShown = false;
    int barAtPageTwo = -1;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        ++ticks;
        const QString text = scanDialog.progressLabel->text();
        if (scanDialog.reading() && (seen.isEmpty() || seen.last() != text))
            seen.append(text);
        controlsShown = controlsShown
            || (scanDialog.progressBar->isVisible() && scanDialog.stopButton->isVisible()
                && !scanDialog.reportLabel->isVisible() && !scanDialog.readFilesButton->isEnabled());
        if (text.startsWith(u"Страница 2 из"_s) && scanDialog.stopButton->isEnabled()) {
            barAtPageTwo = scanDialog.progressBar->value();
            QTest::mouseClick(scanDialog.stopButton, Qt::LeftButton);
        }
    });
    watch.start(1);
    scanDialog.readFiles({ pdf });
    watch.stop();

    QVERIFY(ticks > 1);
    QVERIFY(controlsShown);
    // Before its first page the file is being opened (by the page reader), which may be seen too.
    if (!seen.isEmpty() && seen[0].startsWith(u"Открывается файл"_s))
        seen.removeFirst();
    QVERIFY2(seen.size() >= 2 && seen[0].startsWith(u"Страница 1 из "_s)
            && seen[1].startsWith(u"Страница 2 из "_s),
        qPrintable(seen.join(u" | "_s)));
    const int pageCount = seen[0].section(u' ', 3, 3).toInt();
    QVERIFY(pageCount > 2);
    // The bar has moved on by the first page of the file's pages.
    QCOMPARE(barAtPageTwo, scanDialog.progressBar->maximum() / pageCount);
    // Stopped: some sections in, not all, and the dialog takes scans and files again.
    QVERIFY2(scanDialog.reportLabel->text().contains(u"считаны разделы"_s),
        qPrintable(scanDialog.reportLabel->text()));
    QVERIFY2(scanDialog.reportLabel->text().contains(u"Чтение остановлено после страницы"_s),
        qPrintable(scanDialog.reportLabel->text()));
    QVERIFY(!scanDialog.complete());
    QVERIFY(scanDialog.reportLabel->isVisible() && !scanDialog.stopButton->isVisible());
    QVERIFY(scanDialog.scanField->isEnabled() && scanDialog.readFilesButton->isEnabled());

    // Read again to the end, the rest comes in.
    scanDialog.readFiles({ pdf });
    QVERIFY2(scanDialog.complete(), qPrintable(scanDialog.reportLabel->text()));
}

void TestScanDialog::readingFilesShowsItsHeadway()
{
    // A statement scanned page by page into files of its own, as an office's scanner gives them:
    // while they are read, the bar moves file by file and the sections still missing shrink;
    // the report, a line a file, scrolls within the dialog, from the keyboard too.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"statement.pdf"_s);
    QVERIFY(printToPdf(fullDeclaration(), pdf));
    const QList<QImage> pages = scanPdf(pdf, ScanStyle { .dotsPerInch = 200 });
    QVERIFY(pages.size() > 2);
    QStringList files;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        files.append(dir.filePath(u"scan%1.jpg"_s.arg(i + 1)));
        QVERIFY(pages[i].save(files.last(), "JPG", 95));
    }
    ScanDialog scanDialog(developmentKey());
    scanDialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scanDialog));

    QList<int> bar;
    QStringList missing;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!scanDialog.reading())
            return;
        if (bar.isEmpty() || bar.last() != scanDialog.progressBar->value())
            bar.append(scanDialog.progressBar->value());
        if (missing.isEmpty() || missing.last() != scanDialog.missingLabel->text())
            missing.append(scanDialog.missingLabel->text());
    });
    watch.start(1);
    scanDialog.readFiles(files);
    watch.stop();

    QVERIFY2(scanDialog.complete(), qPrintable(scanDialog.reportLabel->text()));
    QVERIFY2(bar.size() >= int(files.size()),
        qPrintable(u"%1 bar values for %2 files"_s.arg(bar.size()).arg(files.size())));
    QVERIFY(std::is_sorted(bar.begin(), bar.end()));
    QVERIFY(bar.last() > 0);
    // The list of missing sections seen while reading: it started full and shrank before the end.
    QVERIFY2(missing.size() >= 2, qPrintable(missing.join(u" | "_s)));
    QVERIFY(missing.first().startsWith(u"Не считаны разделы: 1, 2.1"_s));
    QVERIFY2(missing.size() > 2 || missing.last() == u"Все разделы считаны."_s,
        qPrintable(missing.join(u" | "_s)));

    // Every file has its line, and the lines that do not fit are reached by scrolling.
    QCOMPARE(scanDialog.reportLabel->text().count(u".jpg: страниц"_s), files.size());
    QScrollBar* scroll = scanDialog.reportArea->verticalScrollBar();
    QTRY_VERIFY(scroll->maximum() > 0);
    QVERIFY(!scroll->accessibleName().isEmpty());
    QCOMPARE(scroll->value(), 0);
    scanDialog.reportArea->setFocus(Qt::TabFocusReason);
    QTest::keyClick(scanDialog.reportArea, Qt::Key_Down);
    QVERIFY(scroll->value() > 0);
}

QTEST_MAIN(TestScanDialog)
#include "tst_scandialog.moc"
