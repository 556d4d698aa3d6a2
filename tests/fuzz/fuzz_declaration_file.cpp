// Declaration files and scanned statements end in the record text reader. Whatever a file holds,
// reading it must not crash, and a declaration it fills must write back as a text that reads
// again.
#include "quillet/DeclarationFile.h"
#include "quillet/RecordText.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillet;
    const QByteArray content(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = decodeDeclarationFile(content);
    RecordingMessages messages;
    const Result<RecordContent, RecordFailure> read = readRecord(lines, messages);
    if (!read.ok())
        return 0;
    Declaration declaration;
    mergeRecord(read.value(), declaration);

    const SystemInfo system { QStringLiteral("Linux,6.1.0"), QString() };
    QStringList written = writeDeclaration(declaration, system).split(QStringLiteral("\r\n"));
    written.removeLast();
    if (!readRecord(written, messages).ok())
        std::abort();
    return 0;
}
