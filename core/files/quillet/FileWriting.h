#pragma once

#include "quillet/Result.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace quillet {

enum class WriteStage { Open, Write, Commit };

// The reason in the program's words ("нет места на диске", "нет доступа", ...), the file as its
// subject, and how far the write got: a file that could not be created is told apart from one
// that could not be written.
struct WriteFailure : Error {
    WriteStage stage = WriteStage::Open;
};

// Writes the file whole or not at all, and durably: the bytes go to a temporary file of ours
// (".quillet-tmp-XXXXXX") beside it; every write is checked (a full disk or a size limit shows as a short
// write), the file is flushed to the disk, and only then does it replace the old file by a
// rename, which is flushed in turn. A failure removes the temporary file and leaves the old one
// as it was; a process killed half-way leaves only the temporary file, which the next write into
// that folder, or the next start in it, removes (removeStaleTemporaries).
// A private file (a statement, the register) is readable by the user alone; a public one (the
// website extract, which a web server publishes) by everyone: 0644, or the replaced file's
// permissions with everyone's reading added.
enum class FileAccess { Private, Public };
Result<void, WriteFailure> writeWholeFile(
    const QString& path, const QByteArray& bytes, FileAccess access = FileAccess::Private);

// A new empty file in `folder` that is open for reading and writing and has no name, so that it
// goes with the process however the process ends (a library that writes a file of its own writes
// it through "/proc/self/fd/N"). The descriptor is the caller's to close.
Result<int> createUnnamedFile(const QString& folder);

// A folder of ours (".quillet-tmp-XXXXXX") in `folder`, readable by the user alone and held locked
// while this object lives, for a library that writes scratch files by name. It is emptied and
// removed when the object goes; a process killed meanwhile leaves it unlocked, and the next
// removeStaleTemporaries in `folder` takes it.
class TemporaryFolder {
public:
    static Result<std::unique_ptr<TemporaryFolder>> create(const QString& folder);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const QByteArray& path() const { return m_path; }

private:
    TemporaryFolder(QByteArray path, int fd);
    QByteArray m_path;
    int m_fd = -1;
};

} // namespace quillet
