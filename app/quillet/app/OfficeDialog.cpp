#include "quillet/app/OfficeDialog.h"

#include "quillet/Countries.h"
#include "quillet/Register.h"
#include "quillet/app/Modules.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace quillet::app {

namespace {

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
    const Loaded<WorkbookModule>& loaded = workbookModule();
    return loaded.module && loaded.module->isReportFileName(path);
}

Result<QStringList> writeReportFile(
    const QString& path, const QList<ReportTable>& tables, const QString& title)
{
    const Loaded<WorkbookModule>& loaded = workbookModule();
    if (!loaded.module)
        return Error { u"Не удалось записать файл \"%1\": %2"_s.arg(path, loaded.error), path };
    return loaded.module->writeReportFile(path, tables, title);
}

QStringList problemLines(const QList<RegisterProblem>& problems)
{
    QStringList lines;
    for (const RegisterProblem& p : problems)
        lines.append(
            QFileInfo(p.path).fileName() + u": "_s + (p.skipped ? u"пропущен: "_s : QString()) + p.text);
    return lines;
}

} // namespace

OfficeDialog::OfficeDialog(MessageSink& messages, const QString& workingDirectory, QWidget* parent)
    : QDialog(parent)
    , m_messages(messages)
    , m_workingDirectory(workingDirectory)
{
    setObjectName(u"OfficeDialog"_s);
    setWindowTitle(u"Реестр справок и сведения для сайта"_s);
    auto* listLabel = new QLabel(u"&Справки (файлы .qlt и папки с ними):"_s, this);
    m_inputs = new QListWidget(this);
    m_inputs->setObjectName(u"statementList"_s);
    m_inputs->setAccessibleName(u"Справки"_s);
    m_inputs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listLabel->setBuddy(m_inputs);
    QPushButton* addFiles = button(u"Добавить &файлы…"_s, u"addFilesButton"_s, this);
    QPushButton* addFolder = button(u"Добавить &папку…"_s, u"addFolderButton"_s, this);
    QPushButton* remove = button(u"&Убрать из списка"_s, u"removeButton"_s, this);
    QPushButton* reg = button(u"&Реестр справок…"_s, u"registerButton"_s, this);
    QPushButton* publish = button(u"Сведения для &сайта…"_s, u"publishButton"_s, this);
    QPushButton* compare = button(u"Сравнить с прошлым &годом…"_s, u"compareButton"_s, this);
    auto* reportLabel = new QLabel(u"&Итог:"_s, this);
    m_report = new QPlainTextEdit(this);
    m_report->setObjectName(u"reportView"_s);
    m_report->setAccessibleName(u"Итог"_s);
    m_report->setReadOnly(true);
    m_report->setTabChangesFocus(true);
    reportLabel->setBuddy(m_report);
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
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listLabel);
    layout->addWidget(m_inputs, 2);
    layout->addLayout(inputButtons);
    layout->addLayout(commands);
    layout->addWidget(reportLabel);
    layout->addWidget(m_report, 1);
    layout->addWidget(close);
    resize(720, 480);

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
    connect(remove, &QPushButton::clicked, this, [this] { qDeleteAll(m_inputs->selectedItems()); });
    connect(reg, &QPushButton::clicked, this, [this] {
        const QString out = askOutput(u"реестр.xlsx"_s);
        if (!out.isEmpty())
            writeRegister(out);
    });
    connect(publish, &QPushButton::clicked, this, [this] {
        const QString out = askOutput(u"сведения для сайта.html"_s);
        if (!out.isEmpty())
            writePublished(out);
    });
    connect(compare, &QPushButton::clicked, this, [this] {
        const QString lastYear = QFileDialog::getExistingDirectory(
            this, u"Папка со справками прошлого года"_s, m_workingDirectory);
        if (lastYear.isEmpty())
            return;
        const QString out = askOutput(u"изменения.xlsx"_s);
        if (!out.isEmpty())
            writeComparison(lastYear, out);
    });
}

void OfficeDialog::addInputs(const QStringList& filesOrFolders)
{
    for (const QString& path : filesOrFolders)
        if (!path.isEmpty() && inputs().indexOf(path) < 0)
            m_inputs->addItem(path);
}

QStringList OfficeDialog::inputs() const
{
    QStringList paths;
    for (int i = 0; i < m_inputs->count(); ++i)
        paths.append(m_inputs->item(i)->text());
    return paths;
}

QString OfficeDialog::reportText() const
{
    return m_report->toPlainText();
}

QString OfficeDialog::askOutput(const QString& suggestedName)
{
    if (m_inputs->count() == 0) {
        m_messages.notice(u"Добавьте справки: файлы .qlt или папки с ними."_s);
        return QString();
    }
    const QString xlsx = u"Книга Excel (*.xlsx)"_s;
    const QString html = u"Веб-страница (*.html)"_s;
    const QString csv = u"Таблица CSV (*.csv)"_s;
    QString filter = suggestedName.endsWith(u".html"_s) ? html : xlsx;
    QString out = QFileDialog::getSaveFileName(this, u"Сохранить как"_s,
        QDir(m_workingDirectory).filePath(suggestedName), QStringList { xlsx, html, csv }.join(u";;"_s),
        &filter);
    if (!out.isEmpty() && !isReportFileName(out))
        out += filter == html ? u".html"_s : filter == csv ? u".csv"_s : u".xlsx"_s;
    return out;
}

void OfficeDialog::showProblems(const QStringList& lines, const QString& written)
{
    QStringList report = lines;
    if (!written.isEmpty())
        report.append(u"Записано: "_s + written);
    m_report->setPlainText(report.join(u'\n'));
}

bool OfficeDialog::writeRegister(const QString& output)
{
    const StatementRegister reg = readRegister(inputs());
    if (reg.statements.isEmpty()) {
        showProblems(problemLines(reg.problems), QString());
        m_messages.error(u"Ни одной справки не прочитано."_s);
        return false;
    }
    const Result<QStringList> written
        = writeReportFile(output, { registerTable(reg) }, u"Реестр принятых справок"_s);
    if (!written.ok()) {
        showProblems(problemLines(reg.problems), QString());
        m_messages.error(written.error().message);
        return false;
    }
    showProblems(problemLines(reg.problems) + written.value(), output);
    return true;
}

bool OfficeDialog::writePublished(const QString& output)
{
    const Result<CountryNames>& countries = CountryNames::installed();
    if (!countries.ok()) {
        m_messages.error(countries.error().message);
        return false;
    }
    const StatementRegister reg = readRegister(inputs());
    QList<RegisterProblem> problems = reg.problems;
    const QList<ReportTable> tables = publishedTables(reg, countries.value(), problems);
    if (tables.isEmpty()) {
        showProblems(problemLines(problems), QString());
        m_messages.error(u"Нечего публиковать: ни одной справки служащего не прочитано."_s);
        return false;
    }
    const QString title = u"Сведения о доходах, об имуществе и обязательствах имущественного характера"_s;
    const Result<QStringList> written = writeReportFile(output, tables, title);
    if (!written.ok()) {
        showProblems(problemLines(problems), QString());
        m_messages.error(written.error().message);
        return false;
    }
    showProblems(problemLines(problems) + written.value(), output);
    return true;
}

bool OfficeDialog::writeComparison(const QString& lastYear, const QString& output)
{
    const StatementRegister older = readRegister({ lastYear });
    const StatementRegister newer = readRegister(inputs());
    const QStringList problems = problemLines(older.problems) + problemLines(newer.problems);
    const QList<StatementComparison> comparisons = compareRegisters(older, newer);
    if (comparisons.isEmpty()) {
        showProblems(problems, QString());
        m_messages.error(u"Ни одной справки не прочитано."_s);
        return false;
    }
    const Result<QStringList> written = writeReportFile(
        output, { comparisonTable(comparisons) }, u"Изменения по сравнению с прошлым годом"_s);
    if (!written.ok()) {
        showProblems(problems, QString());
        m_messages.error(written.error().message);
        return false;
    }
    showProblems(problems + written.value(), output);
    return true;
}

QPushButton* makeOfficeButton(MessageSink& messages, const QString& workingDirectory, QWidget* parent)
{
    QPushButton* b = button(u"Реестр и сайт…"_s, u"officeButton"_s, parent);
    QObject::connect(b, &QPushButton::clicked, parent, [&messages, workingDirectory, parent] {
        OfficeDialog dialog(messages, workingDirectory, parent);
        dialog.exec();
    });
    return b;
}

} // namespace quillet::app
