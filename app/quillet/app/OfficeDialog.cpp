/*
 * Gives the office one dialog over its statement files and its register: a list of .qlt files and
 * folders, commands that build the register, the published extract and the comparison with last
 * year, and a view of the register filtered by how statements were handed in. Every command
 * reaches the workbook module through workbookModule(), which loads it on first use, and puts its
 * problems and what it wrote into the read-only report view, replacing what was there. Two pieces
 * of state tie the commands together. One is the register location, read from the settings when
 * the dialog opens, where empty means register.sqlite in the working folder. The other is the
 * table last shown, which exporting and opening a statement read. The free functions at the end
 * let the main window record readings in the same register and put the dialog behind a button.
 */
#include "quillet/app/OfficeDialog.h"

#include "quillet/entry/PageControls.h"

#include "quillet/Comparison.h"
#include "quillet/Countries.h"
#include "quillet/Extract.h"
#include "quillet/Register.h"
#include "quillet/Settings.h"
#include "quillet/app/Modules.h"
#include "quillet/entry/PageControls.h"

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace quillet::app {

namespace {

// The accessible name drops the accelerator mark and the ellipsis, so "Добавить &файлы…" reads
// "Добавить файлы". With autoDefault off, a focused button does not become the dialog's default
// button that Enter presses.
QPushButton* button(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(QString(caption).remove(u'&').remove(u'…'));
    b->setAutoDefault(false);
    return b;
}

// Report files are written by the workbook module, loaded when the office first writes one.
bool isReportFileName(const QString& path)
{
    // This is also false when the module cannot be loaded, and askOutput then adds an extension of
    // its own.
    const Loaded<WorkbookModule>& loaded = workbookModule();
    return loaded.module && loaded.module->isReportFileName(path);
}

Result<QStringList> writeReportFile(const QString& path, const QList<ReportTable>& tables,
    const QString& title, const ReportFileOptions& options = {})
{
    const Loaded<WorkbookModule>& loaded = workbookModule();
    // The load failure becomes the write's error and carries the output path, like the module's
    // own errors.
    if (!loaded.module)
        return Error { u"Не удалось записать файл «%1»: %2"_s.arg(path, loaded.error), path };
    return loaded.module->writeReportFile(path, tables, title, options);
}

const WorkbookModule* officeModule(MessageSink& messages)
{
    const Loaded<WorkbookModule>& loaded = workbookModule();
    // The user is told here, so callers only need to stop on null.
    if (!loaded.module)
        messages.error(u"Реестр не открыт: %1"_s.arg(loaded.error));
    return loaded.module;
}

} // namespace

OfficeDialog::OfficeDialog(MessageSink& messages, const QString& workingDirectory, QWidget* parent)
    : QDialog(parent)
    , m_messages(messages)
    , m_workingDirectory(workingDirectory)
{
    setObjectName(u"officeDialog"_s);
    setWindowTitle(u"Реестр справок и сведения для сайта"_s);
    setProperty(entry::kGuidePageProperty, u"ru/register.md"_s);
    auto* listLabel = new QLabel(u"&Справки (файлы .qlt и папки с ними):"_s, this);
    m_statementList = new QListWidget(this);
    m_statementList->setObjectName(u"statementList"_s);
    m_statementList->setAccessibleName(u"Справки"_s);
    m_statementList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listLabel->setBuddy(m_statementList);
    QPushButton* addFiles = button(u"Добавить &файлы…"_s, u"addFilesButton"_s, this);
    QPushButton* addFolder = button(u"Добавить &папку…"_s, u"addFolderButton"_s, this);
    QPushButton* remove = button(u"&Убрать из списка"_s, u"removeButton"_s, this);
    QPushButton* reg = button(u"&Реестр справок…"_s, u"registerButton"_s, this);
    QPushButton* publish = button(u"Сведения для &сайта…"_s, u"publishButton"_s, this);
    QPushButton* compare = button(u"Сравнить с прошлым &годом…"_s, u"compareButton"_s, this);
    // The register: where it is kept, what of it is shown, and the table itself.
    m_registerLocationLabel = new QLabel(this);
    m_registerLocationLabel->setObjectName(u"registerLocationLabel"_s);
    m_registerLocationLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton* changeLocation = button(u"Где ре&естр…"_s, u"registerLocationButton"_s, this);
    auto* showLabel = new QLabel(u"Показ&ать:"_s, this);
    m_registerFilter = new QComboBox(this);
    m_registerFilter->setObjectName(u"registerFilter"_s);
    m_registerFilter->setAccessibleName(u"Показать"_s);
    m_registerFilter->addItems({ u"все справки"_s, u"сдачу по списку сотрудников"_s, u"не сдали"_s,
        u"неполные"_s, u"с опозданием"_s });
    showLabel->setBuddy(m_registerFilter);
    QPushButton* showRegister = button(u"Пока&зать реестр"_s, u"showRegisterButton"_s, this);
    QPushButton* staff = button(u"Список сотрудни&ков…"_s, u"staffButton"_s, this);
    m_registerTable = new QTableWidget(this);
    m_registerTable->setObjectName(u"registerTable"_s);
    m_registerTable->setAccessibleName(u"Реестр"_s);
    m_registerTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_registerTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_registerTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_registerTable->setTabKeyNavigation(false);
    m_registerTable->verticalHeader()->hide();
    m_registerCaption = new QLabel(this);
    m_registerCaption->setObjectName(u"registerCaption"_s);
    m_registerCaption->setWordWrap(true);
    m_registerCaption->setBuddy(m_registerTable);
    QPushButton* open = button(u"&Открыть справку"_s, u"openStatementButton"_s, this);
    QPushButton* exportShown = button(u"Сохранить &таблицу…"_s, u"exportButton"_s, this);
    auto* reportLabel = new QLabel(u"&Итог:"_s, this);
    m_reportView = new QPlainTextEdit(this);
    m_reportView->setObjectName(u"reportView"_s);
    m_reportView->setAccessibleName(u"Итог"_s);
    m_reportView->setReadOnly(true);
    m_reportView->setTabChangesFocus(true);
    reportLabel->setBuddy(m_reportView);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->button(QDialogButtonBox::Close)->setText(u"Закрыть"_s);
    close->button(QDialogButtonBox::Close)->setAccessibleName(u"Закрыть"_s);

    auto* inputButtons = new QHBoxLayout;
    inputButtons->addWidget(addFiles);
    inputButtons->addWidget(addFolder);
    inputButtons->addWidget(remove);
    inputButtons->addStretch(1);
    auto* commands = new QHBoxLayout;
    commands->addWidget(reg);
    commands->addWidget(publish);
    commands->addWidget(compare);
    commands->addStretch(1);
    auto* where = new QHBoxLayout;
    where->addWidget(m_registerLocationLabel, 1);
    where->addWidget(changeLocation);
    auto* view = new QHBoxLayout;
    view->addWidget(showLabel);
    view->addWidget(m_registerFilter);
    view->addWidget(showRegister);
    view->addWidget(staff);
    view->addStretch(1);
    auto* rowCommands = new QHBoxLayout;
    rowCommands->addWidget(open);
    rowCommands->addWidget(exportShown);
    rowCommands->addStretch(1);
    // The table gets three times the stretch of the statement list and of the report view.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listLabel);
    layout->addWidget(m_statementList, 1);
    layout->addLayout(inputButtons);
    layout->addLayout(commands);
    layout->addLayout(where);
    layout->addLayout(view);
    layout->addWidget(m_registerCaption);
    layout->addWidget(m_registerTable, 3);
    layout->addLayout(rowCommands);
    layout->addWidget(reportLabel);
    layout->addWidget(m_reportView, 1);
    layout->addWidget(close);
    resize(980, 720);
    // An empty setting is kept as empty; registerLocation() turns it into the default file each
    // time it is used.
    m_registerLocation = readRegisterLocation(m_workingDirectory);
    showLocation();

    connect(changeLocation, &QPushButton::clicked, this, [this] {
        bool ok = false;
        // The field starts with the stored setting, not the default path that an empty setting
        // stands for. Cancel leaves ok false and changes nothing, while an empty answer goes back
        // to the default file.
        const QString given = QInputDialog::getText(this, u"Где реестр"_s,
            u"Файл реестра (SQLite) или адрес сервера postgresql://пользователь@сервер:порт/база;\n"
            "пусто — файл register.sqlite в рабочей папке программы:"_s,
            QLineEdit::Normal, m_registerLocation, &ok);
        if (ok)
            setRegisterLocation(given.trimmed());
    });
    connect(showRegister, &QPushButton::clicked, this, [this] { this->showRegister(); });
    connect(m_registerFilter, &QComboBox::activated, this, [this] { this->showRegister(); });
    connect(staff, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, u"Список сотрудников"_s, m_workingDirectory,
            u"Список сотрудников (*.csv *.xlsx);;Все файлы (*)"_s);
        if (file.isEmpty())
            return;
        bool ok = false;
        // The year defaults to the one before the current year and is held within 2009 to 2100.
        const int year = QInputDialog::getInt(this, u"Список сотрудников"_s, u"Отчётный год списка:"_s,
            QDate::currentDate().year() - 1, 2009, 2100, 1, &ok);
        if (ok)
            loadStaff(file, year);
    });
    // With no current row, currentRow() is -1, which statementFileOf turns into the "no file"
    // notice.
    connect(open, &QPushButton::clicked, this, [this] { openStatement(m_registerTable->currentRow()); });
    connect(
        m_registerTable, &QTableWidget::cellActivated, this, [this](int row, int) { openStatement(row); });
    connect(exportShown, &QPushButton::clicked, this, [this] {
        // Only the table on screen is exported, so when nothing has been shown yet the export is
        // refused with a hint.
        if (m_shown.rows.isEmpty()) {
            m_messages.notice(u"Сначала покажите реестр: «Показать реестр»."_s);
            return;
        }
        // needsInputs is false because exporting the shown table does not read the statement list.
        const QString out = askOutput(u"реестр.xlsx"_s, false);
        if (!out.isEmpty())
            exportShownTable(out);
    });

    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(addFiles, &QPushButton::clicked, this, [this] {
        addInputs(
            QFileDialog::getOpenFileNames(this, u"Справки"_s, m_workingDirectory, u"Справки (*.qlt)"_s));
    });
    connect(addFolder, &QPushButton::clicked, this, [this] {
        const QString folder
            = QFileDialog::getExistingDirectory(this, u"Папка со справками"_s, m_workingDirectory);
        if (!folder.isEmpty())
            addInputs({ folder });
    });
    // Deleting a QListWidgetItem takes it out of the list; whatever was already recorded from it
    // stays in the register.
    connect(remove, &QPushButton::clicked, this, [this] { qDeleteAll(m_statementList->selectedItems()); });
    connect(reg, &QPushButton::clicked, this, [this] {
        const QString out = askOutput(u"реестр.xlsx"_s, true);
        if (!out.isEmpty())
            writeRegister(out);
    });
    connect(publish, &QPushButton::clicked, this, [this] {
        const QString out = askOutput(u"сведения для сайта.html"_s, true);
        if (!out.isEmpty())
            writePublished(out);
    });
    connect(compare, &QPushButton::clicked, this, [this] {
        // Last year is given as one folder, while this year comes from the list's files and
        // folders.
        const QString lastYear = QFileDialog::getExistingDirectory(
            this, u"Папка со справками прошлого года"_s, m_workingDirectory);
        if (lastYear.isEmpty())
            return;
        const QString out = askOutput(u"изменения.xlsx"_s, true);
        if (!out.isEmpty())
            writeComparison(lastYear, out);
    });
}

void OfficeDialog::addInputs(const QStringList& filesOrFolders)
{
    QStringList added;
    for (const QString& path : filesOrFolders)
        if (!path.isEmpty() && inputs().indexOf(path) < 0) {
            m_statementList->addItem(path);
            added.append(path);
        }
    // What the office adds is received: the register records the statements it does not know.
    const Loaded<WorkbookModule>& loaded = workbookModule();
    // Only the newly added paths are recorded. Without the module, adding still works and nothing
    // is reported.
    if (added.isEmpty() || !loaded.module)
        return;
    QList<RegisterProblem> problems;
    const Result<int> recorded = loaded.module->recordFiles(registerLocation(), added, problems);
    QStringList lines = problemLines(problems, ProblemPath::FileName);
    if (!recorded.ok())
        lines.append(recorded.error().message);
    else if (recorded.value() > 0)
        lines.append(u"Записано в реестр справок: %1."_s.arg(recorded.value()));
    // This runs even when lines is empty, and then it clears the report view.
    showProblems(lines, QString());
}

QStringList OfficeDialog::inputs() const
{
    QStringList paths;
    for (int i = 0; i < m_statementList->count(); ++i)
        paths.append(m_statementList->item(i)->text());
    return paths;
}

QString OfficeDialog::reportText() const
{
    return m_reportView->toPlainText();
}

QString OfficeDialog::askOutput(const QString& suggestedName, bool needsInputs)
{
    // Commands that read the list are refused before any dialog opens when the list is empty.
    if (needsInputs && m_statementList->count() == 0) {
        m_messages.notice(u"Добавьте справки: файлы .qlt или папки с ними."_s);
        return QString();
    }
    const QString xlsx = u"Книга Excel (*.xlsx)"_s;
    const QString html = u"Веб-страница (*.html)"_s;
    const QString csv = u"Таблица CSV (*.csv)"_s;
    // The suggested name picks the filter shown first, and the dialog writes the filter the user
    // ends on back into `filter`.
    QString filter = suggestedName.endsWith(u".html"_s) ? html : xlsx;
    QString out = QFileDialog::getSaveFileName(this, u"Сохранить как"_s,
        QDir(m_workingDirectory).filePath(suggestedName), QStringList { xlsx, html, csv }.join(u";;"_s),
        &filter);
    // A name the workbook module does not take as a report file gets the chosen filter's
    // extension: "реестр" saved under the CSV filter becomes "реестр.csv".
    if (!out.isEmpty() && !isReportFileName(out))
        out += filter == html ? u".html"_s : filter == csv ? u".csv"_s : u".xlsx"_s;
    return out;
}

void OfficeDialog::showProblems(const QStringList& lines, const QString& written)
{
    QStringList report = lines;
    // The written path goes last, after the problems and the writer's own lines.
    if (!written.isEmpty())
        report.append(u"Записано: "_s + written);
    m_reportView->setPlainText(report.join(u'\n'));
}

// Follows the same rule as registerLocation(), but reads the settings on every call, so the main
// window follows a change made in the dialog.
QString registerLocationOf(const QString& workingDirectory)
{
    const QString set = readRegisterLocation(workingDirectory);
    return set.isEmpty() ? QDir(workingDirectory).filePath(u"register.sqlite"_s) : set;
}

Result<void> recordReadingIn(const QString& workingDirectory, const QStringList& lines, const QString& source)
{
    const Loaded<WorkbookModule>& loaded = workbookModule();
    // Without the module, the error names the load failure and gives no path.
    if (!loaded.module)
        return Error { u"Справка не записана в реестр: %1"_s.arg(loaded.error), QString() };
    return loaded.module->recordReading(registerLocationOf(workingDirectory), lines, source);
}

Result<void> noteSavedReadingIn(
    const QString& workingDirectory, const QStringList& lines, const QByteArray& content, const QString& path)
{
    const Loaded<WorkbookModule>& loaded = workbookModule();
    if (!loaded.module)
        return Error { u"Файл справки не отмечен в реестре: %1"_s.arg(loaded.error), QString() };
    return loaded.module->noteSavedReading(registerLocationOf(workingDirectory), lines, content, path);
}

QString OfficeDialog::registerLocation() const
{
    return m_registerLocation.isEmpty() ? QDir(m_workingDirectory).filePath(u"register.sqlite"_s)
                                        : m_registerLocation;
}

void OfficeDialog::showLocation()
{
    m_registerLocationLabel->setText(u"Реестр: "_s + shownLocation());
    m_registerLocationLabel->setAccessibleName(m_registerLocationLabel->text());
}

QString OfficeDialog::shownLocation() const
{
    // Never the password of a server's address.
    QString shown = registerLocation();
    shown.replace(QRegularExpression(u"^(postgres(?:ql)?://[^:@/]*):[^@/]*@"_s), u"\\1@"_s);
    return shown;
}

bool OfficeDialog::setRegisterLocation(const QString& location)
{
    // The setting is written first; if that fails, the location in use and the label stay as they
    // were.
    if (const Result<void> saved = writeRegisterLocation(m_workingDirectory, location); !saved.ok()) {
        m_messages.error(u"Не удалось запомнить, где реестр: %1"_s.arg(saved.error().message));
        return false;
    }
    m_registerLocation = location;
    showLocation();
    return true;
}

QString OfficeDialog::calendarFile() const
{
    // The holidays file is always looked for in the working folder, whatever the register
    // location.
    return QDir(m_workingDirectory).filePath(u"holidays.txt"_s);
}

bool OfficeDialog::showRegister()
{
    const WorkbookModule* module = officeModule(m_messages);
    if (!module)
        return false;
    // The filter's items in order are 0 all statements (no restriction), 1 every hand-in state of
    // the staff list, 2 missing, 3 incomplete and 4 late.
    const int shown = m_registerFilter->currentIndex();
    QList<HandIn> only;
    if (shown == 2)
        only = { HandIn::Missing };
    else if (shown == 3)
        only = { HandIn::Incomplete };
    else if (shown == 4)
        only = { HandIn::Late };
    else if (shown == 1)
        only = { HandIn::Missing, HandIn::Incomplete, HandIn::Late, HandIn::OnTime, HandIn::Ambiguous };
    QList<RegisterProblem> problems;
    const Result<QList<ReportTable>> tables
        = module->registerTables(registerLocation(), inputs(), only, calendarFile(), problems);
    // On failure, the problems found so far are still shown before the error.
    if (!tables.ok()) {
        showProblems(problemLines(problems, ProblemPath::FileName), QString());
        m_messages.error(tables.error().message);
        return false;
    }
    // The statements' table, or the staff tables of every year as one, a column for the year.
    ReportTable table;
    // With no restriction, the first table is shown only when it is not a hand-in sheet; otherwise
    // an empty table is shown.
    if (shown == 0) {
        if (!tables.value().isEmpty() && !tables.value().first().sheetName.startsWith(u"Сдача"_s))
            table = tables.value().first();
    } else {
        QStringList captions;
        // Every sheet whose name starts with "Сдача" is merged into one table. The first such
        // sheet gives the columns, with a leading "Год" column added. Each row gets the sheet
        // name's second word in front, so a sheet named "Сдача 2023" puts "2023" before its cells.
        for (const ReportTable& year : tables.value()) {
            if (!year.sheetName.startsWith(u"Сдача"_s))
                continue;
            captions.append(year.caption);
            if (table.columns.isEmpty()) {
                table.sheetName = u"Сдача справок"_s;
                table.columns = year.columns;
                table.columns.prepend({ u"Год"_s, {}, false, 0 });
            }
            const QString number = year.sheetName.section(u' ', 1);
            for (ReportRow row : year.rows) {
                row.cells.prepend(ReportCell::of(number));
                table.rows.append(row);
            }
        }
        table.caption = captions.join(u'\n');
        // No hand-in sheet at all is reported through the problem lines as a hint to load the
        // staff list.
        if (captions.isEmpty())
            problems.append({ QString(),
                u"в реестре нет списка сотрудников: загрузите его кнопкой «Список сотрудников…»"_s, false });
    }
    setShown(table);
    showProblems(problemLines(problems, ProblemPath::FileName), QString());
    return true;
}

void OfficeDialog::setShown(const ReportTable& table)
{
    // m_shown keeps the table as built, so export and opening a statement read the model and not
    // the on-screen texts, which may be copied from rows above.
    m_shown = table;
    m_registerCaption->setText(table.caption);
    // clear() also drops the header labels, which are set again just below.
    m_registerTable->clear();
    m_registerTable->setColumnCount(int(table.columns.size()));
    m_registerTable->setRowCount(int(table.rows.size()));
    QStringList headers;
    for (const ReportColumn& column : table.columns)
        headers.append(column.group.isEmpty() ? column.title : column.group + u": "_s + column.title);
    m_registerTable->setHorizontalHeaderLabels(headers);
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const ReportRow& row = table.rows[r];
        for (qsizetype c = 0; c < table.columns.size(); ++c) {
            // A cell that spans rows stands in the first of them; the others repeat it faintly,
            // so that a row read alone (by a screen reader, or sorted) still says whose it is.
            const ReportCell cell = row.cells.value(c);
            QString text = cell.text;
            // A spanned-over cell with empty text walks upward to the nearest cell in this column
            // that starts a span and takes its text. Every spanned-over cell is drawn in the
            // disabled text colour.
            if (cell.rowSpan == 0)
                for (qsizetype above = r - 1; above >= 0 && text.isEmpty(); --above)
                    if (table.rows[above].cells.value(c).rowSpan > 0)
                        text = table.rows[above].cells.value(c).text;
            auto* item = new QTableWidgetItem(text);
            if (cell.number)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (cell.rowSpan == 0)
                item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            m_registerTable->setItem(int(r), int(c), item);
        }
    }
    m_registerTable->resizeColumnsToContents();
    // Columns fit their contents but are never wider than 320 pixels.
    for (int c = 0; c < m_registerTable->columnCount(); ++c)
        m_registerTable->setColumnWidth(c, std::min(m_registerTable->columnWidth(c), 320));
    // Selecting the first cell lets "Открыть справку" work without a click on the table first.
    if (m_registerTable->rowCount() > 0)
        m_registerTable->setCurrentCell(0, 0);
}

const ReportTable& OfficeDialog::shownTable() const
{
    return m_shown;
}

QString OfficeDialog::statementFileOf(int row) const
{
    if (row < 0 || row >= m_shown.rows.size())
        return QString();
    // A table without a "Файл" column, or a row outside the table, gives "", which openStatement
    // reports to the user.
    for (qsizetype c = 0; c < m_shown.columns.size(); ++c)
        if (m_shown.columns[c].title == u"Файл"_s)
            return m_shown.rows[row].cells.value(c).text;
    return QString();
}

bool OfficeDialog::openStatement(int row)
{
    const QString file = statementFileOf(row);
    if (file.isEmpty()) {
        m_messages.notice(u"У этой строки нет файла справки: выберите строку справки."_s);
        return false;
    }
    // Without an opener, the row is not opened and nothing is said.
    if (!m_openStatement)
        return false;
    m_openStatement(file);
    // The dialog closes once the statement has been handed to the opener.
    accept();
    return true;
}

bool OfficeDialog::loadStaff(const QString& file, int year)
{
    const WorkbookModule* module = officeModule(m_messages);
    if (!module)
        return false;
    QStringList problems;
    // The module puts the year's list into the register; its problems are shown even when it
    // fails.
    const Result<int> kept = module->loadStaffList(registerLocation(), year, file, problems);
    if (!kept.ok()) {
        showProblems(problems, QString());
        m_messages.error(kept.error().message);
        return false;
    }
    problems.append(
        u"Список сотрудников за %1 год записан в реестр: человек — %2."_s.arg(year).arg(kept.value()));
    showProblems(problems, QString());
    // Switching the filter to the staff view shows the list just loaded, and the result of showing
    // becomes the result of loading.
    m_registerFilter->setCurrentIndex(1);
    return showRegister();
}

bool OfficeDialog::exportShownTable(const QString& output)
{
    // The shown table is written on its own, with default options.
    const Result<QStringList> written = writeReportFile(output, { m_shown }, u"Реестр принятых справок"_s);
    if (!written.ok()) {
        m_messages.error(written.error().message);
        return false;
    }
    showProblems(written.value(), output);
    return true;
}

bool OfficeDialog::writeRegister(const QString& output)
{
    const WorkbookModule* module = officeModule(m_messages);
    if (!module)
        return false;
    QList<RegisterProblem> problems;
    const Result<QList<ReportTable>> tables
        = module->registerTables(registerLocation(), inputs(), {}, calendarFile(), problems);
    if (!tables.ok() || tables.value().isEmpty()) {
        showProblems(problemLines(problems, ProblemPath::FileName), QString());
        m_messages.error(tables.ok() ? u"Ни одной справки не прочитано."_s : tables.error().message);
        return false;
    }
    const Result<QStringList> written = writeReportFile(output, tables.value(), u"Реестр принятых справок"_s);
    if (!written.ok()) {
        showProblems(problemLines(problems, ProblemPath::FileName), QString());
        m_messages.error(written.error().message);
        return false;
    }
    showProblems(problemLines(problems, ProblemPath::FileName) + written.value(), output);
    return true;
}

bool OfficeDialog::writePublished(const QString& output)
{
    const WorkbookModule* module = officeModule(m_messages);
    if (!module)
        return false;
    QList<RegisterProblem> problems;
    PublishOptions options;
    Result<QList<ReportTable>> tables
        = module->publishedTables(registerLocation(), inputs(), options, problems);
    // A country the program cannot tell is never published as a guess: the officer sees which
    // objects they are and decides whether the extract goes out with "страна не указана".
    const auto blocked = [&problems] {
        // The count is taken afresh on each call, so the question gives the count from the first
        // pass.
        return std::count_if(
            problems.begin(), problems.end(), [](const RegisterProblem& p) { return p.blocks; });
    };
    if (tables.ok() && blocked() > 0) {
        showProblems(problemLines(problems, ProblemPath::FileName), QString());
        if (!m_messages.askYesNo(u"Страна не определена по адресу у объектов: %1 (они перечислены в окне). "
                                 u"Опубликовать их со словами «страна не указана»?"_s.arg(blocked())))
            return false;
        // The second pass starts from an empty problem list, so the first pass's blocking objects
        // are not reported twice. countryUnknownWarn lets those objects through.
        problems.clear();
        options.countryUnknownWarn = true;
        tables = module->publishedTables(registerLocation(), inputs(), options, problems);
    }
    // A failure of the first pass reaches this point without any question being asked.
    if (!tables.ok() || tables.value().isEmpty()) {
        showProblems(problemLines(problems, ProblemPath::FileName), QString());
        m_messages.error(tables.ok() ? u"Нечего публиковать: ни одной справки служащего не прочитано."_s
                                     : tables.error().message);
        return false;
    }
    const QString title = u"Сведения о доходах, об имуществе и обязательствах имущественного характера"_s;
    // Published files are written with FileAccess::Public, unlike the office's other reports,
    // which use default options.
    const Result<QStringList> written
        = writeReportFile(output, tables.value(), title, { FileAccess::Public });
    if (!written.ok()) {
        showProblems(problemLines(problems, ProblemPath::FileName), QString());
        m_messages.error(written.error().message);
        return false;
    }
    showProblems(problemLines(problems, ProblemPath::FileName) + written.value(), output);
    return true;
}

bool OfficeDialog::writeComparison(const QString& lastYear, const QString& output)
{
    const WorkbookModule* module = officeModule(m_messages);
    if (!module)
        return false;
    QList<RegisterProblem> problems;
    // The folder given is read as last year, and the list's files and folders as this year.
    const Result<ReportTable> table
        = module->comparisonTable(registerLocation(), lastYear, inputs(), problems);
    if (!table.ok()) {
        showProblems(problemLines(problems, ProblemPath::FileName), QString());
        m_messages.error(table.error().message);
        return false;
    }
    const Result<QStringList> written
        = writeReportFile(output, { table.value() }, u"Изменения по сравнению с прошлым годом"_s);
    if (!written.ok()) {
        showProblems(problemLines(problems, ProblemPath::FileName), QString());
        m_messages.error(written.error().message);
        return false;
    }
    showProblems(problemLines(problems, ProblemPath::FileName) + written.value(), output);
    return true;
}

// Replaces any opener set before; an empty function leaves every row unopenable.
void OfficeDialog::setStatementOpener(std::function<void(const QString&)> open)
{
    m_openStatement = std::move(open);
}

QPushButton* makeOfficeButton(MessageSink& messages, const QString& workingDirectory, QWidget* parent,
    std::function<void(const QString&)> openStatement)
{
    QPushButton* b = button(u"Реестр и сайт…"_s, u"officeButton"_s, parent);
    // messages is captured by reference, so it must outlive the button. Each click builds a new
    // modal dialog, so the statement list starts empty every time and the register location is
    // read again from the settings.
    QObject::connect(b, &QPushButton::clicked, parent, [&messages, workingDirectory, parent, openStatement] {
        OfficeDialog dialog(messages, workingDirectory, parent);
        dialog.setStatementOpener(openStatement);
        dialog.exec();
    });
    return b;
}

} // namespace quillet::app
