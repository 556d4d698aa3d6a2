#pragma once

#include "PageFixture.h"

#include "quillet/Declaration.h"
#include "quillet/Messages.h"
#include "quillet/app/MainWindow.h"
#include "quillet/app/Preview.h"
#include "quillet/app/TabRows.h"
#include "quillet/app/WindowEnvironment.h"
#include "quillet/print/PrintRun.h"

#include <QDate>
#include <QDir>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class QLineEdit;
class QTabWidget;

namespace quillet::entry {
class TableFrame;
}

namespace quillet::testing {

// The window over a temporary working directory, with a fixed date (30 April 2010), recorded
// messages, and dialogs and a print run that answer what the test asks.
struct WindowFixture {
    QTemporaryDir dir;
    RecordingMessages messages;
    QDate today { 2010, 4, 30 };
    bool writeProtected = false;
    QString defaultPrinter = QStringLiteral("Office");
    // Set: the system's answer about its default printer waits until the test gives it here
    // (addResult, finish), or never comes (cancel).
    std::shared_ptr<QPromise<QString>> defaultPrinterLater;
    QString chosenFile;
    int fileDialogs = 0;
    std::optional<QString> chosenPrinter;
    print::PrintResult printResult;
    bool realPrint = false; // run the real print run, into statement.pdf in the directory
    QList<print::PrintRequest> printRequests;
    QList<Declaration> printedDeclarations;
    QStringList filesWhenPrinting;
    QList<app::StatementPreview> previews;
    // What the scan dialog gives back (nothing: the user cancelled), and where it looked for the key.
    std::optional<QStringList> scannedLines;
    QStringList scanKeyDirectories;
    std::unique_ptr<app::MainWindow> window;

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QStringList declarationFiles() const;

    app::WindowEnvironment environment();

    // Creates the window, shows it and makes it the active one (focus needs that).
    bool open();

    // A control of the window or of its title and income pages; the frames' own controls are
    // reached through their frame (frameChild, table()).
    template <typename T> T* find(const QString& name) const { return findControl<T>(window.get(), name); }
    // A control of the property frame "realEstateFrame" or "vehicleFrame".
    template <typename T = QWidget> T* frameChild(const QString& frame, const QString& name) const
    {
        QWidget* propertyFrame = frameNamed(frame);
        T* child = propertyFrame ? propertyFrame->findChild<T*>(name) : nullptr;
        if (!child)
            qWarning("no control %s in %s", qPrintable(name), qPrintable(frame));
        return child;
    }
    // The table frame "tableFrame1".."tableFrame5" of table section 1..5.
    entry::TableFrame* table(int number) const;
    QLineEdit* edit(const QString& name) const { return find<QLineEdit>(name); }
    QTabWidget* pages() const { return find<QTabWidget>(QStringLiteral("pageTabs")); }

    app::TabRows* tabs() const { return find<app::TabRows>(QStringLiteral("tabRows")); }
    // The user clicks the tab of a page.
    void clickTab(int page) const;
    // The user clicks a cell of a table and types into its editor.
    bool typeIntoTable(int number, int column, int row, const QString& text) const;
    bool typeRow(int number, int row, const QStringList& cells) const;
    // The user leaves the focused field for another one.
    void leaveFor(QWidget* other) const { other->setFocus(Qt::TabFocusReason); }

    // Types an object into the property frame "realEstateFrame" or "vehicleFrame" and adds it: the
    // kind chosen with the keyboard (1-based), the fields typed, "Добавить данные" clicked.
    void typeObject(const QString& frame, int kind, const QStringList& fields) const;
    // The rows of a frame's grid, cells joined by "|".
    QStringList gridRows(const QString& frame) const;

private:
    QWidget* frameNamed(const QString& frame) const;
};

// The base of the window's tests: before each test a fresh working directory and environment,
// into which the test puts what the window should find before it opens it (WindowFixture::open);
// after it, the window is closed and the directory removed.
class WindowTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<WindowFixture> f;

private Q_SLOTS:
    void init();
    void cleanup();
};

} // namespace quillet::testing
