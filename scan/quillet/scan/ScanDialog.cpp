/*
 * Gathers a statement's sections into a StatementCollector from three sources: text a scanner
 * types into the scan field, symbols read from chosen image files, and pages taken straight from a
 * scanner. ScanEdit maps typed and committed text to Latin keys and raises its own signals for
 * Enter and for text too long to fit. File and scanner reading run the work on a worker thread
 * through runOnWorker, whose local event loop keeps the dialog answering, while progress comes
 * back as queued calls. The m_reading and m_stop flags tie the worker, the progress display and
 * the Stop, Cancel and close paths together. After every input showProgress recounts the missing
 * sections, and once none remain it locks input and enables the fill button.
 */
#include "quillet/scan/ScanDialog.h"

#include "quillet/Settings.h"

#include "quillet/TypingRules.h"
#include "quillet/platform/KeyboardLayout.h"
#include "quillet/scan/Reading.h"
#include "quillet/scan/ScanMessages.h"
#include "quillet/scan/ScannedFiles.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>

#include <limits>

namespace quillet::scan {

namespace {

// The Latin layout a scanner's text needs while the dialog is open.
const QString kLatinLayout = QStringLiteral("00000409");

// Qt tries the families in list order, so the second is used where the first is absent; the size
// is set in pixels to match the fixed pixel geometry the constructor gives every widget.
QFont dialogFont(bool bold = false)
{
    QFont font(QStringList { QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans") });
    font.setPixelSize(11);
    font.setBold(bold);
    return font;
}

// The bar's stretch for one file.
constexpr int kProgressSteps = 1000;

// Returns the same pointer typed as W, so the caller can store it straight into a member of that
// type.
template <typename W> W* place(W* widget, const QString& name, int left, int top, int width, int height)
{
    widget->setObjectName(name);
    widget->setGeometry(left, top, width, height);
    return widget;
}

} // namespace

// The checks run in order: an oversized paste, then Enter, then key mapping; anything left over
// takes QLineEdit's ordinary path.
void ScanEdit::keyPressEvent(QKeyEvent* event)
{
    // A paste longer than the field takes is refused whole, not cut at the limit.
    if (event->matches(QKeySequence::Paste)) {
        const QString pasted = QGuiApplication::clipboard()->text();
        // Length after the paste is the current text, minus the selection it replaces, plus the
        // clipboard; for example 10 characters with 4 selected and a 3000-character clipboard give
        // 3006, refused if the limit is 3000.
        if (pasted.size() + text().size() - selectedText().size() > maxLength()) {
            event->accept();
            Q_EMIT tooLong();
            return;
        }
    }
    // Accepting and returning here keeps Enter from reaching QLineEdit or the dialog, so a scan's
    // trailing Enter only submits the scan.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT enterPressed();
        return;
    }
    const QString typed = event->text();
    // Keys held with Ctrl or Alt are left unmapped, so shortcuts such as Ctrl+V reach QLineEdit
    // unchanged.
    if (!typed.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QString latin = mapToLatinKeys(typed);
        // Only text the mapping changed is inserted by hand; text that is already Latin goes
        // through QLineEdit, which keeps its own length limit and undo.
        if (latin != typed) {
            insert(latin);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void ScanEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Composition events that commit nothing pass through untouched, so preedit display works as
    // usual.
    if (event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The preedit text, attributes and replacement range are kept; only the committed text is
    // mapped.
    QInputMethodEvent latin(event->preeditString(), event->attributes());
    latin.setCommitString(
        mapToLatinKeys(event->commitString()), event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&latin);
}

ScanDialog::ScanDialog(PrivateKey key, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint)
    , m_collector(std::move(key), StatementCollector::Declarants::One)
{
    setObjectName(QStringLiteral("scanDialog"));
    setWindowTitle(QStringLiteral("Сканирование штрих-кода"));
    // The guide's page about this dialog, which F1 opens: the window's help reads the property
    // (entry::kGuidePageProperty) from any dialog of the program.
    setProperty("quilletGuidePage", QStringLiteral("ru/reading.md"));
    setFont(dialogFont());
    // Every widget below is placed at absolute pixel coordinates that fit inside this fixed size.
    setFixedSize(461, 163);
    setModal(true);

    sectionLabel = place(new QLabel(QStringLiteral("Штрих-код с раздела №"), this),
        QStringLiteral("sectionLabel"), 8, 25, 142, 13);
    sectionLabel->setFont(dialogFont(true));
    sectionNumberLabel
        = place(new QLabel(QStringLiteral("1"), this), QStringLiteral("sectionNumberLabel"), 152, 25, 22, 13);
    sectionNumberLabel->setFont(dialogFont(true));
    scanField = place(new ScanEdit(this), QStringLiteral("scanField"), 176, 21, 265, 21);
    // One scan is at most a whole section as a scanner that joins a sequence types it; a longer
    // text (a paste of anything) is not taken, and the field says why.
    scanField->setMaxLength(int(kScanFieldLimit));
    // Beside the two buttons the missing sections take two lines when they must.
    missingLabel = place(new QLabel(this), QStringLiteral("missingLabel"), 8, 47, 212, 28);
    missingLabel->setWordWrap(true);
    missingLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    readFilesButton = place(new QPushButton(QStringLiteral("Считать из файла…"), this),
        QStringLiteral("readFilesButton"), 226, 48, 105, 25);
    scanButton = place(new QPushButton(QStringLiteral("Сканировать…"), this), QStringLiteral("scanButton"),
        336, 48, 105, 25);
    // The report of a reading of files may run to a line a file: it scrolls, by the keyboard too,
    // within the place the dialog has for it.
    reportArea = place(new QScrollArea(this), QStringLiteral("reportArea"), 8, 78, 433, 46);
    reportArea->setFrameShape(QFrame::NoFrame);
    reportArea->setWidgetResizable(true);
    reportArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    reportArea->setFocusPolicy(Qt::TabFocus);
    reportArea->setAccessibleName(QStringLiteral("Итог чтения"));
    reportArea->verticalScrollBar()->setAccessibleName(QStringLiteral("Прокрутка итога чтения"));
    reportLabel = new QLabel(reportArea);
    reportLabel->setObjectName(QStringLiteral("reportLabel"));
    reportLabel->setWordWrap(true);
    reportLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    reportLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    reportArea->setWidget(reportLabel);
    reportArea->setBackgroundRole(QPalette::Window);
    reportLabel->setAutoFillBackground(false);
    // The progress label and bar occupy the report area's rectangle; showReading shows one set or
    // the other.
    progressLabel = place(new QLabel(this), QStringLiteral("progressLabel"), 8, 78, 340, 16);
    progressBar = place(new QProgressBar(this), QStringLiteral("progressBar"), 8, 98, 340, 18);
    progressBar->setTextVisible(false);
    progressBar->setAccessibleName(QStringLiteral("Чтение файла"));
    stopButton = place(
        new QPushButton(QStringLiteral("Остановить"), this), QStringLiteral("stopButton"), 356, 94, 85, 25);
    connect(stopButton, &QPushButton::clicked, this, &ScanDialog::stopReading);
    // Must come after every widget it touches exists: the report area, progress widgets, stop
    // button, scan field and both read buttons.
    showReading(false);
    cancelButton = place(
        new QPushButton(QStringLiteral("Отменить"), this), QStringLiteral("cancelButton"), 96, 131, 75, 25);
    fillButton = place(new QPushButton(QStringLiteral("Заполнить полученными данными"), this),
        QStringLiteral("fillButton"), 184, 131, 201, 25);
    // The caption keeps the form's own spelling; a screen reader says the words rightly.
    fillButton->setAccessibleName(QStringLiteral("Заполнить полученными данными"));
    fillButton->setEnabled(false);
    // Enter belongs to the scan field: no button is the dialog's default.
    for (QPushButton* button : { cancelButton, fillButton, readFilesButton, scanButton, stopButton }) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // The stop button and report area are not linked into this chain.
    setTabOrder(scanField, cancelButton);
    setTabOrder(cancelButton, fillButton);
    setTabOrder(fillButton, readFilesButton);
    setTabOrder(readFilesButton, scanButton);
    scanField->setFocus();

    connect(scanField, &ScanEdit::enterPressed, this, &ScanDialog::takeScan);
    // A keystroke QLineEdit refuses, for example past the maximum length, gives the same report as
    // a refused paste.
    connect(scanField, &QLineEdit::inputRejected, scanField, &ScanEdit::tooLong);
    connect(scanField, &ScanEdit::tooLong, this, [this] {
        report(QStringLiteral("Текст не принят: он длиннее, чем может быть штрих-код справки (%1 знаков).")
                   .arg(kScanFieldLimit),
            false);
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(fillButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(readFilesButton, &QPushButton::clicked, this, &ScanDialog::onReadFilesClicked);
    connect(scanButton, &QPushButton::clicked, this, &ScanDialog::onScanClicked);
    // Default scanner chooser; the working directory is where the chosen scanner's name is read
    // and written (see onScanClicked).
    chooseScanner = askForScanner;
    settingsDirectory = QDir::currentPath();

    chooseFiles = [](QWidget* owner) {
        QFileDialog dialog(owner, QStringLiteral("Считать штрих-коды из файла"));
        dialog.setObjectName(QStringLiteral("scannedFileDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setNameFilter(scannedFileFilter());
        // Cancelling yields an empty list, which onReadFilesClicked treats as nothing to read.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };
    // With the collector still empty this shows every section as missing and the first as the one
    // to scan.
    showProgress();
}

ScanDialog::~ScanDialog() = default;

bool ScanDialog::complete() const
{
    // Only the collector's first statement is ever considered, here and in missingSections.
    return !m_collector.statements().empty() && m_collector.statements().front().complete();
}

QStringList ScanDialog::sectionLines() const
{
    // Empty while incomplete, so a caller never gets part of a statement.
    return complete() ? m_collector.statements().front().orderedLines() : QStringList();
}

void ScanDialog::takeScan()
{
    // Once complete, further scans are ignored; the field is disabled by then anyway.
    if (complete())
        return;
    // Mapped again so that text which went through QLineEdit unmapped, such as a paste, is
    // converted too; the field is cleared before adding so the next scan starts empty whatever the
    // outcome.
    const QByteArray text = mapToLatinKeys(scanField->text()).toLatin1();
    scanField->clear();
    const ScanOutcome outcome = m_collector.add(text);
    report(outcomeText(outcome, m_collector), outcome.accepted());
    showProgress();
}

// Does nothing while a reading is in progress or when no paths are given.
void ScanDialog::readFiles(const QStringList& paths)
{
    if (m_reading || paths.isEmpty())
        return;
    // The files are read and their symbols collected on a worker thread; nothing else touches the
    // collector meanwhile, as the scan field and the buttons that read are disabled. This loop
    // keeps every window drawn and the dialog answering, "Остановить" and "Отменить" included.
    m_stop = false;
    showReading(true);
    // One report slot per path, filled by the worker by file index; slots past filesRead keep
    // their defaults.
    std::vector<ReadReport> reports(size_t(paths.size()));
    int filesRead = 0;
    runOnWorker([this, &paths, &reports, &filesRead] {
        FilesProgress progress;
        progress.stop = &m_stop;
        progress.onPage = [this, &paths](int file, int page, int pageCount) {
            // The file name is computed on the worker and copied into the queued call, so that
            // call never touches paths after readFiles has returned.
            QMetaObject::invokeMethod(
                this,
                [=, this, files = int(paths.size()), name = QFileInfo(paths[file]).fileName()] {
                    showPage(file + 1, files, name, page, pageCount);
                },
                Qt::QueuedConnection);
        };
        // Each file read moves the bar on and takes its sections off the list of those missing.
        // The collector is asked here, on the thread that fills it.
        const auto fileDone
            = [this, &reports, files = int(paths.size())](int file, const ReadReport& fileRead) {
                  // Written on the worker and read below only after runOnWorker has waited for the
                  // thread to end.
                  reports[size_t(file)] = fileRead;
                  QMetaObject::invokeMethod(
                      this,
                      [=, this, missing = missingSections()] {
                          // A queued call can arrive after the reading has ended; it is dropped
                          // then, leaving the final display alone.
                          if (!m_reading)
                              return;
                          progressBar->setRange(0, files * kProgressSteps);
                          // The bar jumps to the end of this file's stretch: with 3 files,
                          // finishing index 1 gives range 0 to 3000 and value 2000.
                          progressBar->setValue((file + 1) * kProgressSteps);
                          showMissing(missing);
                      },
                      Qt::QueuedConnection);
              };
        filesRead = readFilesInto(m_collector, paths, fileDone, progress);
    });

    QStringList lines;
    bool good = true;
    // Only files the reader reported on are summarised; the rest are counted on their own below.
    for (int f = 0; f < filesRead; ++f) {
        const ReadReport& fileRead = reports[size_t(f)];
        lines += fileRead.notes;
        // A file that could not be read gets its error line and no summary.
        if (!fileRead.error.isEmpty()) {
            lines.append(fileRead.error);
            good = false;
            continue;
        }
        QString line = QStringLiteral("%1: страниц %2, штрих-кодов %3")
                           .arg(QFileInfo(paths[f]).fileName())
                           .arg(fileRead.pages)
                           .arg(fileRead.symbols);
        if (!fileRead.taken.isEmpty())
            line += QStringLiteral("; считаны разделы ") + sectionList(fileRead.taken);
        if (!fileRead.again.isEmpty())
            line += QStringLiteral("; уже были считаны разделы ") + sectionList(fileRead.again);
        lines.append(line + u'.');
        if (fileRead.stopped)
            lines.append(QStringLiteral("Чтение остановлено после страницы %1; считанное сохранено.")
                             .arg(fileRead.pages));
        lines += fileRead.problems;
        good = good && fileRead.good();
    }
    // For example 5 paths with 3 reported add "Не прочитаны файлы: 2.".
    if (filesRead < paths.size())
        lines.append(QStringLiteral("Не прочитаны файлы: %1.").arg(paths.size() - filesRead));
    // With nothing to say, the previous report is left as it was.
    if (!lines.isEmpty())
        report(lines.join(u'\n'), good);
    showProgress();
}

// The flag is read by the worker between pages, so the page in progress finishes first.
void ScanDialog::stopReading()
{
    if (!m_reading)
        return;
    m_stop = true;
    stopButton->setEnabled(false);
    // showPage refuses updates once m_stop is set, so this suffix stays until the reading ends.
    progressLabel->setText(progressLabel->text() + QStringLiteral(" — остановка…"));
}

// Also the single place m_reading changes, so the guards in the queued callbacks follow it.
void ScanDialog::showReading(bool reading)
{
    m_reading = reading;
    reportArea->setVisible(!reading);
    progressLabel->setVisible(reading);
    progressBar->setVisible(reading);
    stopButton->setVisible(reading);
    stopButton->setEnabled(reading);
    if (reading) {
        progressLabel->setText(QStringLiteral("Открывается файл…"));
        // Equal minimum and maximum make Qt show a busy bar until the first page gives a real
        // range.
        progressBar->setRange(0, 0);
        // Nothing else is taken while the files are read; Escape and "Отменить" stop the reading.
        scanField->setEnabled(false);
        readFilesButton->setEnabled(false);
        scanButton->setEnabled(false);
        stopButton->setFocus();
    } else if (!complete()) {
        scanField->setEnabled(true);
        readFilesButton->setEnabled(true);
        scanButton->setEnabled(true);
        scanField->setFocus();
    }
}

// Here file counts from 1, since the caller adds 1 to the index.
void ScanDialog::showPage(int file, int files, const QString& name, int page, int pageCount)
{
    if (!m_reading || m_stop)
        return;
    QString text = QStringLiteral("Страница %1 из %2").arg(page).arg(pageCount);
    text += files > 1 ? QStringLiteral(" (файл %1 из %2: %3)").arg(file).arg(files).arg(name)
                      : QStringLiteral(" (%1)").arg(name);
    progressLabel->setText(text);
    // One stretch of the bar a file, shared out among its pages.
    progressBar->setRange(0, files * kProgressSteps);
    // For example file 2 of 2, page 3 of 4: range 0 to 2000, value 1000 + 2 × 1000 / 4 = 1500;
    // std::max guards a page count of zero.
    progressBar->setValue((file - 1) * kProgressSteps + (page - 1) * kProgressSteps / std::max(1, pageCount));
}

void ScanDialog::scanFromScanner(const ScanRequest& request)
{
    if (m_reading)
        return;
    // As for files: the scanning and the reading of each page run on a worker thread, each page's
    // symbols are taken here as it comes, and this loop keeps every window answering.
    m_stop = false;
    // Per-scan state, filled by takeScannedPage as each page's queued call runs on this thread.
    m_scanLines.clear();
    m_scanGood = true;
    showReading(true);
    progressLabel->setText(QStringLiteral("Сканирование страницы 1…"));
    ScanRequest scan = request;
    scan.onData = [this](int page, qint64 received, qint64 expected) {
        QMetaObject::invokeMethod(
            this,
            [=, this] {
                if (!m_reading || m_stop)
                    return;
                // With an unknown expected size the bar turns busy; otherwise it shows the percent
                // received, e.g. 300 of 1200 bytes gives 25.
                progressBar->setRange(0, expected > 0 ? 100 : 0);
                progressBar->setValue(expected > 0 ? int(received * 100 / expected) : 0);
                // Once a page has been taken, takeScannedPage owns the label, so the transfer only
                // labels the first page.
                if (m_scanLines.isEmpty())
                    progressLabel->setText(QStringLiteral("Сканирование страницы %1…").arg(page));
            },
            Qt::QueuedConnection);
    };
    ScanPagesResult result;
    runOnWorker([this, &scan, &result] {
        result = scanPages(
            scan,
            [this](int page, const QImage& image) {
                // Symbols are found on the worker, but collecting happens on the dialog's thread
                // in takeScannedPage, unlike file reading, which fills the collector on the
                // worker.
                PageSymbols found = findSymbols(image);
                QMetaObject::invokeMethod(
                    this,
                    [this, page, found = std::move(found), size = image.size()] {
                        takeScannedPage(page, found, size);
                    },
                    Qt::QueuedConnection);
            },
            &m_stop);
    });

    // Scanner notes come first, then one line per page and its problems.
    QStringList lines = result.notes + m_scanLines;
    bool good = m_scanGood && result.error.isEmpty();
    if (!result.error.isEmpty())
        lines.append(result.error);
    if (result.stopped)
        lines.append(QStringLiteral("Сканирование остановлено после страницы %1; считанное сохранено.")
                         .arg(result.pages));
    // Nothing was scanned and nothing explains why, so the report says so itself.
    if (result.pages == 0 && result.error.isEmpty() && !result.stopped)
        lines.append(QStringLiteral("Сканер не дал ни одной страницы."));
    // A scan that gave no page never counts as good, even when it was stopped.
    good = good && result.pages > 0;
    report(lines.join(u'\n'), good);
    showProgress();
}

void ScanDialog::takeScannedPage(int page, const PageSymbols& found, const QSize& pageSize)
{
    const ReadReport pageRead = collectScannedPage(m_collector, page, found, pageSize);
    QString line = QStringLiteral("Страница %1: штрих-кодов %2").arg(page).arg(pageRead.symbols);
    if (!pageRead.taken.isEmpty())
        line += QStringLiteral("; считаны разделы ") + sectionList(pageRead.taken);
    m_scanLines.append(line + u'.');
    m_scanLines += pageRead.problems;
    m_scanGood = m_scanGood && pageRead.good();
    // The label already announces the next page, whether or not the scanner has one.
    progressLabel->setText(line + QStringLiteral(". Сканирование страницы %1…").arg(page + 1));
    showProgress();
}

void ScanDialog::onScanClicked()
{
    // The name stored in the settings directory is offered as the starting choice.
    const ChosenScanner chosen = chooseScanner(this, readScannerName(settingsDirectory));
    if (!chosen.error.isEmpty())
        report(chosen.error, false);
    if (chosen.device.isEmpty())
        return;
    // The name is saved before scanning, and a failed save does not prevent the scan.
    if (!writeScannerName(settingsDirectory, chosen.device).ok())
        report(QStringLiteral("Выбранный сканер не запомнен: файл настроек не записан."), false);
    ScanRequest request;
    request.device = chosen.device;
    scanFromScanner(request);
}

void ScanDialog::onReadFilesClicked()
{
    const QStringList paths = chooseFiles(this);
    if (!paths.isEmpty())
        readFiles(paths);
}

void ScanDialog::report(const QString& text, bool good)
{
    reportLabel->setText(text);
    // Scrolls back to the top so a long report is read from its first line.
    reportArea->verticalScrollBar()->setValue(0);
    reportLabel->setToolTip(text);
    // The answer line is what the officer listens for after each scan.
    QAccessibleEvent changed(reportLabel, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    QPalette palette = reportLabel->palette();
    palette.setColor(QPalette::WindowText, good ? QColor(0x00, 0x60, 0x00) : QColor(0xb0, 0x00, 0x00));
    reportLabel->setPalette(palette);
    // Only failures beep, so a successful scan is silent.
    if (!good)
        QApplication::beep();
}

// Called from the worker during file reading as well as on the dialog's thread.
QList<Section> ScanDialog::missingSections() const
{
    if (m_collector.statements().empty())
        return QList<Section>(kAllSections.begin(), kAllSections.end());
    return m_collector.statements().front().missing();
}

void ScanDialog::showMissing(const QList<Section>& missing)
{
    if (missing.isEmpty()) {
        // With nothing missing, the number label shows Section::Obligations and the list line says
        // all are read.
        sectionNumberLabel->setText(sectionNumber(Section::Obligations));
        missingLabel->setText(QStringLiteral("Все разделы считаны."));
    } else {
        sectionNumberLabel->setText(sectionNumber(missing.first()));
        missingLabel->setText(QStringLiteral("Не считаны разделы: ") + sectionList(missing));
    }
    // The field's accessible name follows the section label and number, so a screen reader names
    // the section being asked for.
    scanField->setAccessibleName(sectionLabel->text() + u' ' + sectionNumberLabel->text());
}

// Only locks input; unlocking is left to showReading.
void ScanDialog::showProgress()
{
    const QList<Section> missing = missingSections();
    showMissing(missing);
    if (missing.isEmpty()) {
        scanField->setEnabled(false);
        readFilesButton->setEnabled(false);
        scanButton->setEnabled(false);
        fillButton->setEnabled(true);
        fillButton->setFocus();
    }
}

void ScanDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Switches once per opening; done switches back and clears the flag, so the next show switches
    // again.
    if (!m_layoutSwitched) {
        platform::switchKeyboardLayout(kLatinLayout);
        m_layoutSwitched = true;
    }
}

void ScanDialog::keyPressEvent(QKeyEvent* event)
{
    // No button is the dialog's default, so that a scan's Enter never presses one; Enter on a
    // button the user has moved to (as to "Заполнить полученными данными" once all eight
    // sections are in) presses that button, as Space does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        if (button != nullptr && button->isEnabled()) {
            event->accept();
            button->click();
            return;
        }
    }
    // Escape and other keys keep QDialog's handling; Escape rejects, which runs done and so stops
    // a reading.
    QDialog::keyPressEvent(event);
}

void ScanDialog::done(int result)
{
    // Closing while files are read stops the reading after the page being read.
    m_stop = true;
    if (m_layoutSwitched) {
        // The window's fields are typed in Russian.
        platform::switchKeyboardLayout(platform::kRussianLayout);
        m_layoutSwitched = false;
    }
    QDialog::done(result);
}

std::optional<QStringList> runScanDialog(
    QWidget* parent, const QString& printDirectory, MessageSink& messages)
{
    Result<PrivateKey> key = readPrivateKey(privateKeyPath(printDirectory));
    // A key that cannot be read is reported to messages and the dialog never opens.
    if (!key.ok()) {
        messages.error(key.error().message);
        return std::nullopt;
    }
    ScanDialog dialog(std::move(key).value(), parent);
    // Returns nothing unless the dialog was accepted with a complete statement.
    if (dialog.exec() != QDialog::Accepted || !dialog.complete())
        return std::nullopt;
    return dialog.sectionLines();
}

// Blocks the caller until the work ends, so the work may refer to the caller's locals by
// reference; the local loop keeps events, queued progress calls and Stop working meanwhile.
void ScanDialog::runOnWorker(const std::function<void()>& work)
{
    QEventLoop loop;
    QThread* worker = QThread::create(work);
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // After finished the thread may still be winding down; waiting makes the delete and the
    // caller's reads of the work's results follow its end.
    worker->wait();
    delete worker;
    showReading(false);
}

} // namespace quillet::scan
