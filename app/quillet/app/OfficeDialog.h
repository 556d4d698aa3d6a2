#pragma once

#include "quillet/Messages.h"

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace quillet::app {

// The personnel department's own commands for an officer who does not use a terminal: the
// register of statements received, the extract for the official website, and the comparison
// with last year, over declaration files and folders chosen here, written to a file chosen here.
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

private:
    QString askOutput(const QString& suggestedName);
    void showProblems(const QStringList& lines, const QString& written);

    MessageSink& m_messages;
    QString m_workingDirectory;
    QListWidget* m_inputs = nullptr;
    QPlainTextEdit* m_report = nullptr;
};

// The button beside "Считать штрих-код" that opens the dialog.
QPushButton* makeOfficeButton(MessageSink& messages, const QString& workingDirectory, QWidget* parent);

} // namespace quillet::app
