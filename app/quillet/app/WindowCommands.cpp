/*
 * Builds the commands shown above the tabs on a given window and hands them back with the grid
 * layout that places them; it also picks the window's typeface. makeWindowCommands creates each
 * widget as a child of the window with an object name, hides the two default-data buttons, and
 * then arranges everything in one grid. Column 0 holds the fill-date row above the auto-save box.
 * An empty, stretching column 1 pushes column 2 to the right, where the printer row sits above the
 * statement buttons. The help and office buttons come from helpers that take the moved-in
 * callbacks.
 */
#include "quillet/app/WindowCommands.h"

#include "quillet/app/HelpWindow.h"
#include "quillet/app/OfficeDialog.h"
#include "quillet/entry/DateEdit.h"
#include "quillet/entry/PageControls.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quillet::app {

namespace {

// Parented to the window so the window owns it. The object name lets the button be found with
// findChild.
QPushButton* makeButton(const QString& caption, const QString& name, QWidget* window)
{
    auto* button = new QPushButton(caption, window);
    button->setObjectName(name);
    return button;
}

} // namespace

// The first of the two faces the system has. A family the system lacks is not asked for at all:
// each font made from it would first search the system's fonts for substitutes, script by script,
// which costs more than building the window.
QFont windowFont()
{
    const QStringList families { QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans") };
    // The installed families as they are, without asking the system which family each name
    // stands for.
    const QStringList installed = QFontDatabase::families();
    // Names are compared ignoring case, so an installed family that is spelled with different
    // capitals still matches.
    for (const QString& family : families)
        if (installed.contains(family, Qt::CaseInsensitive))
            return QFont(family, 8);
    // When neither family is installed, the whole list is handed to QFont, and Qt resolves the
    // face itself.
    return QFont(families, 8);
}

WindowCommands makeWindowCommands(QWidget* window, MessageSink& messages, const QString& workingDirectory,
    std::function<int()> currentPage, std::function<void(const QString&)> openStatement)
{
    WindowCommands c;
    c.disableAutoSaveBox = new QCheckBox(QStringLiteral("Запретить автоматическое сохранение"), window);
    c.disableAutoSaveBox->setObjectName(QStringLiteral("disableAutoSaveBox"));

    c.loadDefaultButton
        = makeButton(QStringLiteral("Загрузить данные"), QStringLiteral("loadDefaultButton"), window);
    // The button is made and hidden: the window still gets the pointer to connect it, but the user
    // never sees it.
    c.loadDefaultButton->hide();
    c.saveDefaultButton
        = makeButton(QStringLiteral("Сбросить данные"), QStringLiteral("saveDefaultButton"), window);
    c.saveDefaultButton->hide();

    c.choosePrinterButton
        = makeButton(QStringLiteral("Выбрать принтер"), QStringLiteral("choosePrinterButton"), window);
    c.printerLabel
        = entry::makeLabel(QStringLiteral("Текущий принтер:"), window, QStringLiteral("printerLabel"));
    c.printerField = new QLineEdit(window);
    c.printerField->setObjectName(QStringLiteral("printerField"));
    c.printerField->setReadOnly(true);
    // NoFocus keeps the read-only field out of the Tab order. Its accessible name then names it
    // for screen readers, since the label is not its buddy.
    c.printerField->setFocusPolicy(Qt::NoFocus);
    c.printerField->setMinimumWidth(260);
    c.printerField->setAccessibleName(QStringLiteral("Текущий принтер"));

    c.fillDateLabel = entry::makeLabel(
        QStringLiteral("Дата заполнения справки"), window, QStringLiteral("fillDateLabel"));
    c.fillDateEdit = new entry::DateEdit(messages, window);
    c.fillDateEdit->setObjectName(QStringLiteral("fillDateEdit"));
    c.fillDateEdit->setFixedWidth(80);
    c.fillDateLabel->setBuddy(c.fillDateEdit);

    c.printButton = makeButton(QStringLiteral("Распечатать справку"), QStringLiteral("printButton"), window);
    // The print button's caption is drawn bold, taken from the window's font, so it stands out
    // among the commands.
    c.printButton->setFont(entry::boldFont(window->font()));
    c.readBarcodeButton
        = makeButton(QStringLiteral("Считать штрих-код"), QStringLiteral("readBarcodeButton"), window);
    c.previewButton = makeButton(QStringLiteral("Просмотр"), QStringLiteral("previewButton"), window);
    c.newStatementButton
        = makeButton(QStringLiteral("Новая справка"), QStringLiteral("newStatementButton"), window);
    c.newStatementButton->setToolTip(QStringLiteral("Сохранить справку и начать следующую (Ctrl+N)"));

    c.layout = new QGridLayout;
    c.layout->setHorizontalSpacing(6);
    c.layout->setVerticalSpacing(3);
    auto* dateRow = new QHBoxLayout;
    dateRow->setSpacing(6);
    dateRow->addWidget(c.fillDateLabel);
    dateRow->addWidget(c.fillDateEdit);
    dateRow->addStretch(1);
    c.layout->addLayout(dateRow, 0, 0);
    c.layout->addWidget(c.disableAutoSaveBox, 1, 0);
    // Column 1 holds nothing and takes all the spare width, which keeps column 0 on the left and
    // column 2 on the right.
    c.layout->setColumnStretch(1, 1);
    auto* printerRow = new QHBoxLayout;
    printerRow->setSpacing(6);
    printerRow->addWidget(c.printerLabel);
    // A stretch of 1 gives the printer row's spare width to the field rather than to the button.
    printerRow->addWidget(c.printerField, 1);
    printerRow->addWidget(c.choosePrinterButton);
    c.layout->addLayout(printerRow, 0, 2);
    auto* printRow = new QHBoxLayout;
    printRow->setSpacing(6);
    // The leading stretch pushes the statement buttons to the right end of the row.
    printRow->addStretch(1);
    // currentPage is moved here and must not be used afterwards in this function.
    c.helpButton = addHelpCommand(window, std::move(currentPage));
    printRow->addWidget(c.helpButton);
    printRow->addWidget(c.readBarcodeButton);
    c.officeButton = makeOfficeButton(messages, workingDirectory, window, std::move(openStatement));
    printRow->addWidget(c.officeButton);
    printRow->addWidget(c.newStatementButton);
    printRow->addWidget(c.previewButton);
    printRow->addWidget(c.printButton);
    c.layout->addLayout(printRow, 1, 2);
    // The grid has no parent, so the caller must install it in a layout or on a widget.
    return c;
}

} // namespace quillet::app
