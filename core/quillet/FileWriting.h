#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillet {

enum class WriteStage { Open, Write, Commit };

struct WriteFailure {
    WriteStage stage;
    QString reason;
};

// Writes the file whole or not at all: the bytes go to a temporary file beside it, which
// replaces the old file only once every byte was written. Every write is checked, because a
// buffered QSaveFile reports a short write (a full disk, a size limit) only through flush(), and
// its commit() would then put the truncated file in place of the old one.
std::optional<WriteFailure> writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace quillet
