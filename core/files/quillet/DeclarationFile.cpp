/*
 * Turns a declaration into hexadecimal file text and back, and picks the file names it is saved
 * under. Saving converts each section line to code page 1251 and writes every byte as two digits,
 * one CR LF per line. Reading undoes this for at most kSectionCount lines and passes them to
 * readRecord, whose content can be merged into a declaration. Names come from the title page
 * through fileNamePart and fitFileName and are numbered within one folder.
 */
#include "quillet/DeclarationFile.h"

#include "quillet/Cp1251.h"
#include "quillet/FileWriting.h"
#include "quillet/Files.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <algorithm>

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

// CR and LF pass through raw; every other byte becomes two upper-case digits, high half first, so
// 0xC0 gives "C0".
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
    // A bad pair still yields a byte, so the output is always half the input length, rounded down.
    for (qsizetype i = 0; i + 1 < line.size(); i += 2) {
        const int high = hexValue(line[i]);
        const int low = hexValue(line[i + 1]);
        out.append((high < 0 || low < 0) ? '\0' : char(high * 16 + low));
    }
    return out;
}

QString fileNamePart(const QString& name)
{
    QString part;
    part.reserve(qMin<qsizetype>(name.size(), kFileNamePartLimit));
    // For example, "../x" gives "_._x": the leading '.' becomes '_', the second '.' is kept and
    // '/' becomes '_'. The 40-character cut counts the trimmed name, and the last trim drops a
    // blank left at the cut.
    for (const QChar c : name.trimmed()) {
        if (part.size() >= kFileNamePartLimit)
            break;
        // Letters and digits of any script (a surname with "ё" or a Latin letter stays), but no
        // surrogate halves, marks or format characters that only look like nothing.
        const bool kept = ((c.isLetterOrNumber() && !c.isSurrogate()) || c == u' ' || c == u'-'
            || (c == u'.' && !part.isEmpty()));
        part += kept ? c : u'_';
    }
    return part.trimmed();
}

QString automaticFileName(const TitlePage& title, const QDate& today, int byteLimit)
{
    const QString date = today.toString(QStringLiteral("yyyy_MM_dd"));
    const QString relativeSurname = fileNamePart(title.relativeSurname);
    const QString relativeFirstName = fileNamePart(title.relativeFirstName);
    // The relative's name wins whenever their surname and first name both survive cleaning, even
    // when the declarant's three names are all given.
    if (!relativeSurname.isEmpty() && !relativeFirstName.isEmpty())
        return fitFileName(
            date + u'_' + relativeSurname + u'_' + relativeFirstName, QStringLiteral(".qlt"), byteLimit);
    const QString surname = fileNamePart(title.surname);
    const QString firstName = fileNamePart(title.firstName);
    const QString patronymic = fileNamePart(title.patronymic);
    if (!surname.isEmpty() && !firstName.isEmpty() && !patronymic.isEmpty())
        return fitFileName(
            date + u'_' + surname + u'_' + firstName + u'_' + patronymic, QStringLiteral(".qlt"), byteLimit);
    return kDefaultDeclarationFile;
}

QStringList automaticPathsIn(
    const QString& folder, const QList<Declaration>& declarations, const QDate& today)
{
    const QDir dir(folder);
    const int limit = fileNameByteLimit(folder);
    QStringList paths;
    paths.reserve(declarations.size());
    QSet<QString> taken;
    taken.reserve(declarations.size());
    QHash<QString, int> nextNumber; // per automatic name, the number its next namesake tries first
    for (const Declaration& declaration : declarations) {
        // The names were sealed by whoever printed the barcodes: automaticFileName keeps only
        // what a file name may hold, and the file must still land in the folder.
        QString name = automaticFileName(declaration.title, today, limit);
        // A name that would resolve outside the folder falls back to the default name.
        if (!liesDirectlyIn(dir.filePath(name), dir.absolutePath()))
            name = kDefaultDeclarationFile;
        // Drops the four characters of ".qlt", so a numbered name puts its "_n" before the
        // extension.
        const QString base = name.chopped(4); // ".qlt"
        QString path = dir.filePath(name);
        // Only paths taken earlier in this list count, so three declarations named A.qlt get
        // A.qlt, A_2.qlt and A_3.qlt. nextNumber resumes where the last search for that name
        // stopped instead of retrying from 2, which keeps the work linear.
        if (taken.contains(path)) {
            int& n = nextNumber[name];
            n = std::max(n, 2);
            do
                path = dir.filePath(fitFileName(base, QStringLiteral("_%1.qlt").arg(n++), limit));
            while (taken.contains(path));
        }
        taken.insert(path);
        paths.append(path);
    }
    return paths;
}

QByteArray declarationFileContent(const Declaration& declaration, const SystemInfo& system)
{
    // Line by line: a line end inside a line (a name read from a crafted barcode can hold one)
    // is written as its digits like any other character, so that it cannot split the line and
    // the file still reads back; only the eight lines' own ends stay as they are.
    QByteArray out;
    for (Section section : kAllSections) {
        // hexEncode left CR and LF raw, so they become their digits here, before the line's own CR
        // LF is added.
        QByteArray encoded = hexEncode(toCp1251(writeSectionLine(section, declaration, system)));
        encoded.replace('\r', "0D").replace('\n', "0A");
        out += encoded + "\r\n";
    }
    return out;
}

Result<void> saveDeclarationFile(
    const QString& path, const Declaration& declaration, const SystemInfo& system)
{
    const Result<void, WriteFailure> written
        = writeWholeFile(path, declarationFileContent(declaration, system));
    if (written.ok())
        return {};
    // An Open failure means the file could not be created; any later stage reports a failed write.
    const QString what = written.error().stage == WriteStage::Open
        ? QStringLiteral("Не удалось создать файл")
        : QStringLiteral("Не удалось записать файл");
    return Error { QStringLiteral("%1 \"%2\": %3").arg(what, path, written.error().message), path };
}

QStringList decodeDeclarationFile(const QByteArray& content)
{
    QStringList lines;
    qsizetype start = 0;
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
    // Pads short content so callers always get exactly kSectionCount lines.
    while (lines.size() < kSectionCount)
        lines.append(QString());
    return lines;
}

Result<QStringList> readDeclarationFile(const QString& path)
{
    const Result<QByteArray> read = readBoundedFile(path, kDeclarationFileLimit);
    if (!read.ok())
        return Error { QStringLiteral("Не удалось прочитать файл «%1»: %2").arg(path, read.error().message),
            path };
    return decodeDeclarationFile(read.value());
}

Result<RecordContent, LoadFailure> loadDeclarationFile(const QString& path, MessageSink& messages)
{
    const Result<QStringList> lines = readDeclarationFile(path);
    // Only the read failure is reported here; a record failure is not reported again.
    if (!lines.ok()) {
        messages.error(lines.error().message);
        return LoadFailure { lines.error(), LoadFault::Unread };
    }
    Result<RecordContent, RecordFailure> read = readRecord(lines.value(), messages);
    if (!read.ok()) {
        // Any outcome other than PersonBlocksDiffer counts as NoPersonBlock.
        const LoadFault fault = read.error().outcome == ReadOutcome::PersonBlocksDiffer
            ? LoadFault::PersonBlocksDiffer
            : LoadFault::NoPersonBlock;
        return LoadFailure { { read.error().message, path }, fault };
    }
    return std::move(read).value();
}

Result<RecordContent, LoadFailure> loadDeclarationFile(
    const QString& path, Declaration& declaration, MessageSink& messages)
{
    Result<RecordContent, LoadFailure> loaded = loadDeclarationFile(path, messages);
    // The result is returned either way; the declaration changes only on success.
    if (loaded.ok())
        mergeRecord(loaded.value(), declaration);
    return loaded;
}

} // namespace quillet
