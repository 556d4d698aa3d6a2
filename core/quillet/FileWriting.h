#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillet {

enum class WriteStage { Open, Write, Commit };

struct WriteFailure {
    WriteStage stage;
    QString reason; // in the program's words: "нет места на диске", "нет доступа", ...
};

// Writes the file whole or not at all, and durably: the bytes go to a temporary file
// "<name>.XXXXXX" beside it; every write is checked (a full disk or a size limit shows as a short
// write), the file is flushed to the disk, and only then does it replace the old file by a
// rename, which is flushed in turn. A failure removes the temporary file and leaves the old one
// as it was; a process killed half-way leaves only the temporary file (see removeStaleSaveFiles).
std::optional<WriteFailure> writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace quillet
