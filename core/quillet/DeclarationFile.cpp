/*
 * Saves and loads declaration files. On save, the record text is converted to code page 1251,
 * every byte except a line end is written as two uppercase hex digits, and writeWholeFile replaces
 * the whole file at once. On load, a size-bounded file is read, split at CR LF, LF or a lone CR,
 * and each line is hex-decoded and converted back; the resulting section lines go to
 * readDeclaration. Each error message names the file and carries the reason given by the layer
 * below.
 */
#include "quillet/DeclarationFile.h"

#include "quillet/Cp1251.h"
#include "quillet/FileWriting.h"
#include "quillet/Files.h"

namespace quillet {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

// CR and LF pass through unencoded, so the encoded file keeps the lines of the record text. Every
// other byte becomes two digits: byte 0xC0 gives "C0", and byte 0x05 gives "05".
QByteArray hexEncode(const QByteArray& text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(text.size() * 2);
    for (char ch : text) {
        if (ch == '\r' || ch == '\n') {
            out.append(ch);
            continue;
        }
        const auto byte = static_cast<unsigned char>(ch);
        out.append(digits[byte >> 4]);
        out.append(digits[byte & 0x0F]);
    }
    return out;
}

QByteArray hexDecodeLine(QByteArrayView line)
{
    QByteArray out;
    out.reserve(line.size() / 2);
    // Characters are read in pairs, so an odd last character is dropped. A pair containing a
    // non-hex character gives a zero byte in its place rather than ending the line.
    for (qsizetype i = 0; i + 1 < line.size(); i += 2) {
        const int high = hexValue(line[i]);
        const int low = hexValue(line[i + 1]);
        out.append((high < 0 || low < 0) ? '\0' : char(high * 16 + low));
    }
    return out;
}

QString automaticFileName(const TitlePage& title, const QDate& today)
{
    const QString date = today.toString(QStringLiteral("yyyy_MM_dd"));
    // The relative's surname and first name take precedence when both are set. Otherwise all three
    // of the official's names are needed. If neither set is complete, the fixed default name is
    // used, so two such saves share one file name.
    if (!title.relativeSurname.isEmpty() && !title.relativeFirstName.isEmpty())
        return date + u'_' + title.relativeSurname + u'_' + title.relativeFirstName
            + QStringLiteral(".qlt");
    if (!title.surname.isEmpty() && !title.firstName.isEmpty() && !title.patronymic.isEmpty())
        return date + u'_' + title.surname + u'_' + title.firstName + u'_' + title.patronymic
            + QStringLiteral(".qlt");
    return kDefaultDeclarationFile;
}

QByteArray declarationFileContent(const Declaration& declaration, const SystemInfo& system)
{
    return hexEncode(toCp1251(writeDeclaration(declaration, system)));
}

FileResult saveDeclarationFile(const QString& path, const Declaration& declaration,
                               const SystemInfo& system)
{
    const std::optional<WriteFailure> failure =
        writeWholeFile(path, declarationFileContent(declaration, system));
    if (!failure)
        return {};
    // A failure to open is reported as a file that could not be created. Write and commit failures
    // are both reported as a file that could not be written.
    const QString what = failure->stage == WriteStage::Open ? QStringLiteral("Не удалось создать файл")
                                                             : QStringLiteral("Не удалось записать файл");
    return {false, QStringLiteral("%1 \"%2\": %3").arg(what, path, failure->reason)};
}

QStringList decodeDeclarationFile(const QByteArray& content)
{
    QStringList lines;
    qsizetype start = 0;
    // At most kSectionCount lines are taken, and anything after them is ignored. The loop below
    // pads a shorter file with empty lines, so the caller always gets exactly kSectionCount
    // entries.
    while (lines.size() < kSectionCount && start < content.size()) {
        qsizetype end = start;
        while (end < content.size() && content[end] != '\n' && content[end] != '\r')
            ++end;
        lines.append(fromCp1251(hexDecodeLine(QByteArrayView(content).sliced(start, end - start))));
        // One line end: CR LF, LF or a lone CR.
        if (end < content.size() && content[end] == '\r')
            ++end;
        if (end < content.size() && content[end] == '\n')
            ++end;
        start = end;
    }
    while (lines.size() < kSectionCount)
        lines.append(QString());
    return lines;
}

FileResult readDeclarationFile(const QString& path, QStringList& lines)
{
    const ReadResult read = readBoundedFile(path, kDeclarationFileLimit);
    if (!read.ok())
        return {false, QStringLiteral("Не удалось прочитать файл \"%1\": %2").arg(path, read.error)};
    lines = decodeDeclarationFile(read.bytes);
    return {};
}

LoadResult loadDeclarationFile(const QString& path, Declaration& declaration, MessageSink& messages)
{
    LoadResult result;
    QStringList lines;
    result.file = readDeclarationFile(path, lines);
    if (!result.file) {
        messages.error(result.file.error);
        return result;
    }
    result.outcome = readDeclaration(lines, declaration, messages);
    return result;
}

} // namespace quillet
