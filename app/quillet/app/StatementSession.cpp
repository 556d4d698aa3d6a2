/*
 * Tracks the statement shown in the window against two snapshots. m_blank is the empty statement
 * that begin() takes once the pages are built; m_saved is the statement as last saved, loaded or
 * started. Each decision about saving compares the view's current declaration with m_saved, and
 * settleUnsavedChanges is the gate before the statement shown is replaced. A reading from barcodes
 * is kept in m_read after its register entry, so that the first successful write of it unchanged
 * can note its file. begin() has to run before startNew or takeReading, which both copy m_blank.
 */
#include "quillet/app/StatementSession.h"

#include "quillet/DeclarationFile.h"
#include "quillet/Files.h"
#include "quillet/Settings.h"
#include "quillet/SystemInfo.h"
#include "quillet/app/OfficeDialog.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace quillet::app {

namespace {

const QString kLoadQuestion
    = QStringLiteral("Загрузить информацию из ранее сохраненной справки в программу?");
const QString kSaveQuestion = QStringLiteral("Сохранить изменения в справке?");

} // namespace

StatementSession::StatementSession(const WindowEnvironment& env, StatementView& view, QWidget* owner)
    : m_env(env)
    , m_view(view)
    , m_owner(owner)
{ }

void StatementSession::begin()
{
    // Both snapshots start equal, so a window not yet touched reports no unsaved changes.
    m_blank = m_view.declaration();
    m_saved = m_blank;
}

void StatementSession::chooseAutoSaveOff(bool off)
{
    m_autoSaveOff = off;
    // The choice takes effect for this run even when writing it to the settings fails.
    if (!writeAutosaveDisabled(m_env.workingDirectory, off).ok())
        m_env.messages.error(QStringLiteral("Не удалось записать настройку в файл \"%1\".")
                                 .arg(QDir::toNativeSeparators(settingsPath(m_env.workingDirectory))));
}

void StatementSession::offerSavedDeclaration()
{
    const QDir dir(m_env.workingDirectory);
    // With no declaration file in the working directory the question is not asked.
    if (dir.entryList({ kDeclarationFilePattern }, QDir::Files).isEmpty())
        return;
    const MessageAnswer answer = m_env.messages.show(
        { kLoadQuestion, kAttentionCaption, MessageIcon::Information, MessageButtons::YesNo });
    if (answer != MessageAnswer::Yes)
        return;
    // An empty path means the choice was cancelled.
    const QString path = m_env.chooseDeclarationFile(m_owner, dir.path());
    if (!path.isEmpty())
        loadDeclaration(path);
}

bool StatementSession::loadDeclaration(const QString& path)
{
    const Result<RecordContent, LoadFailure> loaded = loadDeclarationFile(path, m_env.messages);
    // loadDeclarationFile reports its own failures through the message sink, so nothing more is
    // said here and the view is left untouched.
    if (!loaded.ok())
        return false;
    // mergeRead adds rows to those already shown, so the snapshot that follows is what the view
    // holds after the merge, not the file alone.
    m_view.mergeRead(loaded.value());
    // What the file holds is saved.
    m_saved = m_view.declaration();
    return true;
}

void StatementSession::openInstead(const QString& path)
{
    // A Cancel leaves the shown statement in place and opens nothing.
    if (settleUnsavedChanges(true))
        loadDeclaration(path);
}

void StatementSession::saveDeclaration(const QString& fileName)
{
    // With saving switched off the save is skipped silently, so the changes stay unsaved and
    // settleUnsavedChanges will ask about them.
    if (m_autoSaveOff)
        return;
    writeDeclaration(fileName);
}

bool StatementSession::writeDeclaration(const QString& fileName)
{
    const Declaration shown = m_view.declaration();
    // fileName is taken relative to the working directory kept in the environment, not the
    // process's current directory.
    const QString path = QDir(m_env.workingDirectory).filePath(fileName);
    const Result<void> result = saveDeclarationFile(path, shown, currentSystemInfo());
    if (!result.ok()) {
        m_env.messages.error(result.error().message);
        return false;
    }
    // m_saved moves only after a successful write, so a failed save still counts as unsaved.
    m_saved = shown;
    // The statement read, saved as it was read: the register learns which file holds it. Once: a
    // register that cannot be reached is told once, not at every change of page.
    if (m_read) {
        // Only an unchanged reading is noted, but m_read is dropped after the first successful
        // write either way, so the register is tried at most once per reading.
        if (shown == m_read->declaration)
            if (const Result<void> noted = noteSavedReadingIn(m_env.workingDirectory, m_read->lines,
                    declarationFileContent(shown, currentSystemInfo()), path);
                !noted.ok())
                m_env.messages.error(noted.error().message);
        m_read.reset();
    }
    return true;
}

QString StatementSession::automaticFileName() const
{
    // The name depends on the title page, today's date from the environment and the working
    // directory's byte limit for file names.
    return quillet::automaticFileName(
        m_view.declaration().title, m_env.today(), fileNameByteLimit(m_env.workingDirectory));
}

void StatementSession::automaticSave()
{
    saveDeclaration(automaticFileName());
}

bool StatementSession::hasUnsavedChanges() const
{
    // Equality of declarations decides, so a statement edited back to its saved form counts as
    // saved.
    return m_view.declaration() != m_saved;
}

bool StatementSession::settleUnsavedChanges(bool saveFirst)
{
    // The first check avoids saving when nothing changed; the second tells whether that save
    // happened, since it is skipped with saving off and may fail.
    if (saveFirst && hasUnsavedChanges())
        automaticSave();
    if (!hasUnsavedChanges())
        return true;
    switch (m_env.messages.show(
        { kSaveQuestion, kAttentionCaption, MessageIcon::Question, MessageButtons::YesNoCancel })) {
    case MessageAnswer::Yes:
        // Asked for in so many words: written even with automatic saving switched off. A save
        // that fails keeps the statement on screen.
        return writeDeclaration(automaticFileName());
    // No discards the changes and lets the caller go on.
    case MessageAnswer::No:
        return true;
    // Cancel, or any other answer such as closing the box, keeps the statement shown.
    default:
        return false;
    }
}

void StatementSession::emptyPages()
{
    // Only the fill date is carried over from the statement shown.
    Declaration empty = m_blank;
    empty.title.fillDate = m_view.declaration().title.fillDate;
    m_view.startAfresh(empty);
}

bool StatementSession::startNew()
{
    if (!settleUnsavedChanges(true))
        return false;
    emptyPages();
    // The emptied pages become the saved state, so a new statement has nothing to save until it is
    // edited.
    m_saved = m_view.declaration();
    return true;
}

void StatementSession::takeReading(const QStringList& lines)
{
    const Result<RecordContent, RecordFailure> read = readRecord(lines, m_env.messages);
    // readRecord reports its own failure, and the shown statement is kept.
    if (!read.ok())
        return;
    // Emptying first makes the reading replace the statement instead of adding rows to the ones
    // shown.
    emptyPages();
    // m_saved is not moved here, so the reading counts as unsaved until it is written.
    m_view.mergeRead(read.value());
    // The office's register records what was received; a register that cannot be written is
    // told, and the statement read stays in the window all the same.
    if (const Result<void> recorded = recordReadingIn(m_env.workingDirectory, lines, u"окно программы"_s);
        !recorded.ok())
        m_env.messages.error(recorded.error().message);
    else
        m_read = ReadStatement { lines, m_view.declaration() };
}

} // namespace quillet::app
