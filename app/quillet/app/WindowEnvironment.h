#pragma once

#include "quillet/Declaration.h"
#include "quillet/Messages.h"
#include "quillet/app/Preview.h"
#include "quillet/print/PrintRun.h"

#include <QDate>
#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace quillet::app {

// What the main window takes from its surroundings: where it works, what day it is, how it asks
// the user, and the system's dialogs. The program passes the desktop's; tests pass their own, so
// that the window runs without a screen, a printer or anyone to answer a dialog.
struct WindowEnvironment {
    // Every message box and question.
    MessageSink& messages;
    // Where declaration files, "settings.ini", the directories and "private.key" are.
    QString workingDirectory;
    std::function<QDate()> today;
    // The open-file dialog of the start-up offer; the chosen file, or empty when cancelled.
    std::function<QString(QWidget* owner, const QString& directory)> chooseDeclarationFile;
    // The print dialog; the chosen printer's name, or nothing when cancelled.
    std::function<std::optional<QString>(QWidget* owner)> choosePrinter;
    // The system's default printer, "" when there is none, answered when the system answers; a
    // cancelled future when it cannot be told. The question ends with `owner`.
    std::function<QFuture<QString>(QObject* owner)> defaultPrinterName;
    // Whether declaration files and settings cannot be written into the working directory.
    std::function<bool(const QString& directory)> isWriteProtected;
    // The print run after the window's automatic save: checks, then the statement on paper.
    std::function<print::PrintResult(const Declaration&, const print::PrintRequest&, MessageSink&)>
        printStatement;
    // Shows the preview of the statement ("Просмотр") and returns at once; the window goes on
    // being used while the preview is open.
    std::function<void(QWidget* owner, const StatementPreview& preview)> showPreview;
    // The scan dialog ("Считать штрих-код") with the office's key from `keyDirectory`: the eight
    // section lines read from the barcodes, or nothing when the key is missing or the user
    // cancelled. Without it the button reads nothing.
    std::function<std::optional<QStringList>(
        QWidget* owner, const QString& keyDirectory, MessageSink& messages)>
        scanStatement;
};

// The desktop's start-up dialog for choosing a saved statement in `directory`: the statements
// listed with their dates, the newest selected and the list holding the keyboard, so that Enter
// loads it. The chosen file, or empty when cancelled.
QString chooseDeclarationFile(QWidget* owner, const QString& directory);

// The desktop's: the process's working directory, the local date, the system's dialogs and
// printers, the file system's own answer about write protection, the real print run, and the
// preview in a window of its own.
WindowEnvironment desktopEnvironment(MessageSink& messages);

} // namespace quillet::app
