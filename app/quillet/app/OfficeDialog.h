#pragma once

#include "quillet/Messages.h"
#include "quillet/ReportTable.h"
#include "quillet/Result.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace quillet::app {

// The personnel department's own commands for an officer who does not use a terminal: the
// register of statements received, the extract for the official website, and the comparison
// with last year, over declaration files and folders chosen here, written to a file chosen here;
// and the register itself shown as a table (all statements, or who has not handed in by the
// staff list), from which a statement is opened in the window and the table saved.
class OfficeDialog : public QDialog {
    Q_OBJECT
public:
    OfficeDialog(MessageSink& messages, const QString& workingDirectory, QWidget* parent = nullptr);

    // What the buttons do once their files are chosen; true when the file was written. What was
    // skipped, and where the file went, is shown in the dialog's report.
    void addInputs(const QStringList& filesOrFolders);
    QStringList inputs() const;
    bool writeRegister(const QString& output);
    bool writePublished(const QString& output);
    bool writeComparison(const QString& lastYear, const QString& output);
    QString reportText() const;

    // The register: where it is (kept in settings.ini), shown as the filter says, a staff list
    // loaded into it, the table shown saved, a row's statement opened in the window.
    QString registerLocation() const;
    bool setRegisterLocation(const QString& location);
    bool showRegister();
    bool loadStaff(const QString& file, int year);
    const ReportTable& shownTable() const;
    QString statementFileOf(int row) const;
    bool openStatement(int row);
    bool exportShownTable(const QString& output);
    void setStatementOpener(std::function<void(const QString&)> open);

private:
    QString askOutput(const QString& suggestedName, bool needsInputs);
    void showProblems(const QStringList& lines, const QString& written);
    void showLocation();
    QString shownLocation() const;
    QString calendarFile() const;
    void setShown(const ReportTable& table);

    MessageSink& m_messages;
    QString m_workingDirectory;
    QListWidget* m_statementList = nullptr;
    QPlainTextEdit* m_reportView = nullptr;
    QLabel* m_registerLocationLabel = nullptr;
    QComboBox* m_registerFilter = nullptr;
    QLabel* m_registerCaption = nullptr;
    QTableWidget* m_registerTable = nullptr;
    QString m_registerLocation; // as the officer set it; empty for the working directory's file
    ReportTable m_shown;
    std::function<void(const QString&)> m_openStatement;
};

// The button beside "Считать штрих-код" that opens the dialog.
// The register of the window working in `workingDirectory`: the one set in its settings, else
// "register.sqlite" there.
QString registerLocationOf(const QString& workingDirectory);
// Records a statement read in the window (its eight lines) in that register; the reason when it
// could not be.
Result<void> recordReadingIn(
    const QString& workingDirectory, const QStringList& lines, const QString& source);

// Notes in that register the declaration file saved for a statement read in the window.
Result<void> noteSavedReadingIn(const QString& workingDirectory, const QStringList& lines,
    const QByteArray& content, const QString& path);

// `openStatement` loads a declaration file into the window.
QPushButton* makeOfficeButton(MessageSink& messages, const QString& workingDirectory, QWidget* parent,
    std::function<void(const QString&)> openStatement = {});

} // namespace quillet::app
