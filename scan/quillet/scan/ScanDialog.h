#pragma once

#include "pack/Pack.h"
#include "quillet/Messages.h"
#include "quillet/scan/Collector.h"
#include "quillet/scan/Scanner.h"
#include "quillet/scan/ScannerChoice.h"
#include "quillet/scan/SymbolFinder.h"
#include "quillet/scan/Unseal.h"

#include <QDialog>
#include <QLineEdit>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;

namespace quillet::scan {

// The scan field. A keyboard-wedge scanner types a symbol's text as key presses and ends it
// with Enter; whatever layout is active, every key is taken as the Latin character on that key,
// so a scan under the Russian layout gives the same text as under the Latin one.
// The longest text one scan can be: a whole section joined from its symbols (a scanner that
// gathers a Macro PDF417 sequence types it at once), with the longest line reading back takes.
inline constexpr qsizetype kScanFieldLimit = qsizetype(pack::kMaxSealedTextSize);

class ScanEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

Q_SIGNALS:
    void enterPressed();
    // A paste, or typing, past the field's limit: nothing of it was taken.
    void tooLong();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

// "Сканирование штрих-кода": collects the symbols of one printed statement, each opened at Enter
// and put in its section's place in any order, until all eight sections are in.
class ScanDialog : public QDialog {
    Q_OBJECT
public:
    ScanDialog(PrivateKey key, QWidget* parent = nullptr);
    ~ScanDialog() override;

    ScanEdit* scanField = nullptr;
    QLabel* sectionLabel = nullptr;
    QLabel* sectionNumberLabel = nullptr; // the first section still missing
    QLabel* reportLabel = nullptr; // what became of the last scan or file
    QScrollArea* reportArea = nullptr; // reportLabel, scrolled when the report is long
    QLabel* missingLabel = nullptr; // every section still missing
    QPushButton* cancelButton = nullptr; // "Отменить"
    QPushButton* fillButton = nullptr; // "Заполнить полученными данными"
    QPushButton* readFilesButton = nullptr; // "Считать из файла…"
    QPushButton* scanButton = nullptr; // "Сканировать…"
    // Shown while files are read, in place of reportLabel: the page being read ("Страница 3 из 9"),
    // how far the file is, and "Остановить", which keeps what was read so far.
    QLabel* progressLabel = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* stopButton = nullptr;

    // The eight section lines in the order 1, 2.1, 2.2, 3, 4.1, 4.2, 5.1, 5.2; empty until all
    // eight are in.
    QStringList sectionLines() const;
    bool complete() const;

    // Takes the text of scanField as one scanned symbol.
    void takeScan();
    // Reads every symbol of the files, as if each had been scanned. The files are read on a
    // worker thread while the dialog (and every window) goes on being drawn and answering; the
    // call returns when they are read or the reading was stopped.
    void readFiles(const QStringList& paths);
    bool reading() const { return m_reading; }
    // "Остановить": no page after the one being read is read.
    void stopReading();
    // Asks for files and reads them.
    void onReadFilesClicked();
    // Scans pages from the scanner on a worker thread and reads each as it comes, as a file's
    // page would be; "Остановить" ends the scan and keeps what was read.
    void scanFromScanner(const ScanRequest& request);
    // Asks for the scanner (the one chosen last time offered first, and remembered) and scans.
    void onScanClicked();

    // Asks for the scanner, `last` offered first: its device name, empty when none is chosen, or
    // why none can be. Tests put their own in its place.
    std::function<ChosenScanner(QWidget* parent, const QString& last)> chooseScanner;
    // Where "settings.ini" remembers the scanner chosen: the working directory.
    QString settingsDirectory;

    // The open-file dialog; tests put their own in its place.
    std::function<QStringList(QWidget* parent)> chooseFiles;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void report(const QString& text, bool good);
    void showProgress();
    // The sections still missing, and their numbers shown (with no change to the controls).
    QList<Section> missingSections() const;
    void showMissing(const QList<Section>& missing);
    void showReading(bool reading);
    // Runs `work` (reading files, scanning) on a worker thread while a local loop keeps every
    // window drawn and the dialog answering; returns once it is over and the dialog shows so.
    void runOnWorker(const std::function<void()>& work);
    void showPage(int file, int files, const QString& name, int page, int pageCount);
    void takeScannedPage(int page, const PageSymbols& found, const QSize& pageSize);

    QStringList m_scanLines; // what became of each page scanned
    bool m_scanGood = true; // every page scanned so far read without a problem

    StatementCollector m_collector;
    bool m_layoutSwitched = false;
    bool m_reading = false;
    std::atomic<bool> m_stop = false;
};

// The main window's "Считать штрих-код": looks for "private.key" where the last print run worked (or in
// the working directory), tells the user when it is missing or unusable, and otherwise runs the
// dialog. Returns the eight section lines for the record text reader, or nothing when the key is
// missing or the dialog was cancelled.
std::optional<QStringList> runScanDialog(
    QWidget* parent, const QString& printDirectory, MessageSink& messages);

} // namespace quillet::scan
