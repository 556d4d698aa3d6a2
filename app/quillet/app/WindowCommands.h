#pragma once

#include "quillet/Messages.h"

#include <QFont>
#include <QString>

#include <functional>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quillet::entry {
class DateEdit;
}

namespace quillet::app {

// The window's typeface: the 8-point "MS Sans Serif" it was drawn with, or the metric-compatible
// face that stands in for it.
QFont windowFont();

// The commands above the tabs: the fill date and automatic saving on the left, the printer and
// the statement's commands on the right. They are made on the window and laid out in `layout`;
// the window connects them.
struct WindowCommands {
    // On the left.
    QLabel* fillDateLabel = nullptr;
    entry::DateEdit* fillDateEdit = nullptr;
    QCheckBox* disableAutoSaveBox = nullptr;
    // Above the statement's commands.
    QLabel* printerLabel = nullptr;
    QLineEdit* printerField = nullptr;
    QPushButton* choosePrinterButton = nullptr;
    // The statement's commands, from the left.
    QPushButton* helpButton = nullptr; // the guide's page about the page shown (also F1)
    QPushButton* readBarcodeButton = nullptr;
    QPushButton* officeButton = nullptr; // the office's register and extract
    // Saves the statement shown and starts the next one.
    QPushButton* newStatementButton = nullptr;
    QPushButton* previewButton = nullptr; // the statement on screen, before it is printed
    QPushButton* printButton = nullptr;
    // Hidden: the statement loaded from, and saved as, "quillet.qlt".
    QPushButton* loadDefaultButton = nullptr;
    QPushButton* saveDefaultButton = nullptr;
    QGridLayout* layout = nullptr;
};

// `currentPage`: the page whose guide page the help button opens; `openStatement`: a statement
// opened from the office's register.
WindowCommands makeWindowCommands(QWidget* window, MessageSink& messages, const QString& workingDirectory,
    std::function<int()> currentPage, std::function<void(const QString&)> openStatement);

} // namespace quillet::app
