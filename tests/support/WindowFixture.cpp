/*
 * Gives the main window an environment whose callbacks answer from fixture fields or record what
 * the window asked for. A test sets answers, opens the window, drives it with QTest key and mouse
 * events, then inspects the recorded lists. The lambdas capture the fixture and read its fields on
 * each call, so answers can change after the window opens; the working directory is fixed when the
 * environment is built. The helpers find pages, frames and controls and act on them as the user
 * would. WindowTest gives each test a new fixture and destroys it afterwards.
 */
#include "WindowFixture.h"

#include "Typing.h"

#include "quillet/entry/PropertyFrame.h"
#include "quillet/entry/PropertyPage.h"
#include "quillet/entry/TableFrame.h"
#include "quillet/entry/TablePage.h"
#include "quillet/scan/SymbolCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace quillet::testing {

QStringList WindowFixture::declarationFiles() const
{
    // File names only, without the directory.
    return QDir(dir.path()).entryList({ QStringLiteral("*.qlt") }, QDir::Files);
}

app::WindowEnvironment WindowFixture::environment()
{
    return app::WindowEnvironment {
        .messages = messages,
        .workingDirectory = dir.path(),
        .today = [this] { return today; },
        .chooseDeclarationFile =
            [this](QWidget*, const QString&) {
                // Counts every opening of the file dialog, whatever its title, and always gives
                // chosenFile.
                ++fileDialogs;
                return chosenFile;
            },
        .choosePrinter = [this](QWidget*) { return chosenPrinter; },
        .defaultPrinterName =
            [this](QObject*) {
                // The future stays unfinished until the test gives a result through the promise.
                if (defaultPrinterLater)
                    return defaultPrinterLater->future();
                return QtFuture::makeReadyFuture(defaultPrinter);
            },
        .isWriteProtected = [this](const QString&) { return writeProtected; },
        .printStatement =
            [this](const Declaration& declaration, const print::PrintRequest& request, MessageSink& sink) {
                printRequests.append(request);
                printedDeclarations.append(declaration);
                // The declaration files as they stand at the moment printing starts.
                filesWhenPrinting = declarationFiles();
                if (realPrint) {
                    // The request is copied, then sent to statement.pdf in the working directory
                    // with the scanner's symbol reader; otherwise the canned printResult comes
                    // back.
                    print::PrintRequest toFile = request;
                    toFile.pdfPath = path(QStringLiteral("statement.pdf"));
                    toFile.readSymbol = scan::readDrawnSymbol;
                    return print::runPrint(declaration, toFile, sink);
                }
                return printResult;
            },
        .showPreview = [this](QWidget*, const app::StatementPreview& preview) { previews.append(preview); },
        .scanStatement =
            [this](QWidget*, const QString& keyDirectory, MessageSink&) {
                scanKeyDirectories.append(keyDirectory);
                return scannedLines;
            },
    };
}

bool WindowFixture::open()
{
    window = std::make_unique<app::MainWindow>(environment());
    window->show();
    // False when the window did not become active within QTest's wait.
    return QTest::qWaitForWindowActive(window.get());
}

entry::TableFrame* WindowFixture::table(int number) const
{
    // The page is built when asked for, as when its tab is first shown.
    auto* page = qobject_cast<entry::TablePage*>(window->page(int(Section::Accounts) + number - 1));
    // Null when the page at that index is not a table page; table 1 is the Accounts page.
    return page ? page->frame() : nullptr;
}

QWidget* WindowFixture::frameNamed(const QString& frame) const
{
    // Any name other than "vehicleFrame" selects the real-estate frame.
    const Section section = frame == QLatin1String("vehicleFrame") ? Section::Vehicles : Section::RealEstate;
    auto* page = qobject_cast<entry::PropertyPage*>(window->page(int(section)));
    return page ? page->frame() : nullptr;
}

void WindowFixture::clickTab(int page) const
{
    app::TabRows* bar = tabs();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
}

bool WindowFixture::typeIntoTable(int number, int column, int row, const QString& text) const
{
    // The row is 1-based, the grid's row index 0-based. The column passes unchanged, with column 0
    // being the number column.
    QTableWidget* grid = table(number)->grid();
    grid->setFocus(Qt::MouseFocusReason);
    grid->setCurrentCell(row - 1, column);
    // The grid may refuse the cell, for instance when a cell left keeps the focus.
    if (grid->currentRow() != row - 1 || grid->currentColumn() != column)
        return false;
    QTest::keyClick(grid, Qt::Key_F2);
    // F2 must have opened a line editor inside this grid; anything else means the cell is not
    // editable. The typed text stays in the open editor until focus moves.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor || editor->parent() != grid->viewport())
        return false;
    typeText(editor, text);
    return true;
}

bool WindowFixture::typeRow(int number, int row, const QStringList& cells) const
{
    // cells[0] goes into column 1; typing stops at the first cell that fails.
    for (int c = 0; c < cells.size(); ++c)
        if (!typeIntoTable(number, c + 1, row, cells[c]))
            return false;
    return true;
}

void WindowFixture::typeObject(const QString& frame, int kind, const QStringList& fields) const
{
    auto* kinds = frameChild<QComboBox>(frame, QStringLiteral("kindList"));
    kinds->setFocus(Qt::TabFocusReason);
    QTest::keyClick(kinds, Qt::Key_Home);
    // Home then Down kind−1 times: kind 3 presses Down twice.
    for (int k = 1; k < kind; ++k)
        QTest::keyClick(kinds, Qt::Key_Down);
    const QStringList names { QStringLiteral("nameField"), QStringLiteral("ownershipField"),
        QStringLiteral("placeField"), QStringLiteral("areaField") };
    // Fields are typed by position into name, ownership, place and area; fields not given are left
    // as they were.
    for (int i = 0; i < fields.size(); ++i) {
        auto* field = frameChild<QLineEdit>(frame, names.value(i));
        field->setFocus(Qt::TabFocusReason);
        typeText(field, fields[i]);
    }
    QTest::mouseClick(frameChild<QPushButton>(frame, QStringLiteral("addButton")), Qt::LeftButton);
}

QStringList WindowFixture::gridRows(const QString& frame) const
{
    auto* propertyFrame = static_cast<entry::PropertyFrame*>(frameNamed(frame));
    QStringList rows;
    for (int r = 1; r <= propertyFrame->gridRowCount(); ++r) {
        QStringList cells;
        // Vehicle grids are read over four columns and the others over five, number column
        // included.
        for (int c = 0; c < (propertyFrame->holdsVehicles() ? 4 : 5); ++c)
            cells.append(propertyFrame->cell(c, r));
        rows.append(cells.join(u'|'));
    }
    return rows;
}

void WindowTest::init()
{
    f = std::make_unique<WindowFixture>();
    // A temporary directory that could not be created fails the test before it runs.
    QVERIFY(f->dir.isValid());
}

void WindowTest::cleanup()
{
    // The window is a later member than the directory, so it is destroyed before the directory is
    // removed.
    f.reset();
}

} // namespace quillet::testing
