#pragma once

#include "quillet/Declaration.h"
#include "quillet/RecordText.h"
#include "quillet/app/WindowEnvironment.h"

#include <QStringList>

#include <optional>

class QWidget;

namespace quillet::app {

// What the statement's life needs of the window that shows it: the statement as the pages hold
// it, and the pages told to show another one or to take in one read.
class StatementView {
public:
    virtual ~StatementView() = default;

    virtual Declaration declaration() const = 0;
    // Shows the declaration on every page, replacing what they held.
    virtual void setDeclaration(const Declaration& declaration) = 0;
    // Every page takes in its part of a declaration read: the title page and the fixed amounts
    // are replaced, rows are added to those shown.
    virtual void mergeRead(const RecordContent& content) = 0;
    // Shows `empty` with every page as at start-up.
    virtual void startAfresh(const Declaration& empty) = 0;
};

// The statement shown in the window, from its start to the window's closing: whether it is
// saved, saving it (automatically, or when the user asks), loading one, the question before it
// makes room for another, and a statement read from barcodes that takes its place. Messages and
// questions go through the window's MessageSink.
class StatementSession {
public:
    // `owner`: the window, whose dialogs (the choice of a saved statement) belong to it.
    StatementSession(const WindowEnvironment& env, StatementView& view, QWidget* owner);

    // Takes the statement shown as the empty one that a new statement and a reading start from,
    // and as saved. Once the pages are built.
    void begin();

    // "Запретить автоматическое сохранение": while set, nothing is saved but what the user asks
    // for in so many words.
    bool autoSaveOff() const { return m_autoSaveOff; }
    void setAutoSaveOff(bool off) { m_autoSaveOff = off; }
    // The user's choice, which the working directory's settings remember.
    void chooseAutoSaveOff(bool off);

    // Start-up: when the working directory holds a declaration file, asks whether to load one
    // and lets the user pick it.
    void offerSavedDeclaration();
    // Reads a declaration file and lets every page take in its part. A file that cannot be read,
    // or whose lines do not belong together, changes nothing.
    bool loadDeclaration(const QString& path);
    // A statement opened in place of the one shown, which is saved first (or the user chooses).
    void openInstead(const QString& path);
    // Writes the declaration into the working directory under `fileName`, unless automatic
    // saving is switched off.
    void saveDeclaration(const QString& fileName);
    // Saves under the name made of today's date and the declarant's or the relative's names.
    void automaticSave();
    QString automaticFileName() const;
    // Whether the window holds changes that no save has written yet (always after a statement
    // was read from barcodes, until it is saved).
    bool hasUnsavedChanges() const;

    // Before the statement shown makes room for another one: it is saved as on a change of page
    // (when `saveFirst`) and, when that leaves something unsaved (saving switched off, or failed),
    // the user is asked. False when the user chose to stay with it.
    bool settleUnsavedChanges(bool saveFirst);
    // "Новая справка": every page emptied for the next statement, which counts as saved; the
    // fill date stays. False when the user chose to go on with the statement shown.
    bool startNew();
    // Eight section lines read from barcodes: when their person blocks agree, the statement read
    // replaces the one shown, never mixes with it, and is not saved until it is. The office's
    // register records it.
    void takeReading(const QStringList& lines);

private:
    // Writes the declaration under `fileName` whatever automatic saving is; false (with the
    // message) when it could not be written.
    bool writeDeclaration(const QString& fileName);
    // Empties every page as at start-up, keeping the fill date shown.
    void emptyPages();

    const WindowEnvironment& m_env;
    StatementView& m_view;
    QWidget* m_owner;
    bool m_autoSaveOff = false;
    // The declaration as the window showed it at start-up (its fill date aside): what "Новая
    // справка" and a statement read back start from.
    Declaration m_blank;
    // The declaration as last saved, loaded or started: a window that differs from it has
    // changes that are not saved.
    Declaration m_saved;
    // A statement read with the scan dialog and recorded in the office's register, until its file
    // is first saved unchanged: the register then notes that file.
    struct ReadStatement {
        QStringList lines;
        Declaration declaration;
    };
    std::optional<ReadStatement> m_read;
};

} // namespace quillet::app
