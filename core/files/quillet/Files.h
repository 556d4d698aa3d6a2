#pragma once

#include "quillet/Result.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <memory>

namespace quillet {

// Every file the program reads comes from a user, an office or a scanner, and any of them can be
// a folder, a pipe that never ends, a link to /dev/zero or simply huge. Each kind of file has a
// limit that fits what it can hold; a file over it is refused before it is read, and the message
// says the limit ("файл больше 16 МБ").
inline constexpr qint64 kMegabyte = 1024 * 1024;
// A statement with thousands of objects is well under 1 MB of hexadecimal text.
inline constexpr qint64 kDeclarationFileLimit = 16 * kMegabyte;
// A private key blob is 596 bytes.
inline constexpr qint64 kKeyFileLimit = 1 * kMegabyte;
// The shipped bank directory is under 0.5 MB (3 900 banks). Within 4 MB a hostile file of the
// shortest bank lines still holds 350 000 banks (70 MB in memory); more is not a directory.
inline constexpr qint64 kBankDirectoryLimit = 4 * kMegabyte;
// The shipped currency classifier is 4 KB (170 currencies).
inline constexpr qint64 kCurrencyClassifierLimit = 1 * kMegabyte;
// "settings.ini" holds one key.
inline constexpr qint64 kSettingsFileLimit = 1 * kMegabyte;
// The text scanned from one statement: a few kilobytes per barcode, a dozen barcodes.
inline constexpr qint64 kScannedTextLimit = 1 * kMegabyte;
// A section line given to be sealed; it has to fit into one barcode in the end.
inline constexpr qint64 kSectionLineLimit = 16 * kMegabyte;
// A scanned statement: a dozen pages at 600 dpi, even as uncompressed TIFF, stay under 512 MB.
inline constexpr qint64 kScannedFileLimit = 512 * kMegabyte;

// "файл больше 16 МБ"
QString tooLargeText(qint64 limit);

// Reads the whole of a regular file of at most `limit` bytes. A folder, a pipe, a device (also
// through a link), a file over the limit or one that grows past it while being read is refused
// without waiting and without reading more than `limit` + 1 bytes. The error says why nothing
// was read ("файл больше 16 МБ"), with the path as its subject.
Result<QByteArray> readBoundedFile(const QString& path, qint64 limit);

// Opens a regular file of at most `limit` bytes for a reader that takes it a piece at a time (a
// scanned image, a PDF file), with the same refusals as readBoundedFile.
Result<std::unique_ptr<QFile>> openBoundedFile(const QString& path, qint64 limit);

// Reads a stream (standard input) to its end, refusing it once it passes `limit` bytes.
Result<QByteArray> readBoundedStream(QIODevice& device, qint64 limit);

// The reason of a failed file operation in the program's own words, from the system's error
// number: "нет места на диске", "нет доступа", ...
QString fileErrorText(int errorNumber);

// Text that came from a scan or a file, made safe to show on a terminal or in a message: control
// characters (NUL, CR, ESC, ...) and invisible format characters (a right-to-left override) are
// shown as "?", so that they can neither move the cursor nor hide what the text says. Line ends
// and tabs are kept when asked for (a message of several lines, a table).
QString printableText(const QString& text, bool keepLineEnds = false);

// Makes the folder and whatever of its path is missing, each new folder readable by the user
// alone (0700) whatever the umask; a folder that is there already is left as it is.
Result<void> makePrivateFolder(const QString& path);

// Whether `path` names an entry right inside `folder` (no "..", no "/" in its name).
bool liesDirectlyIn(const QString& path, const QString& folder);

// Whether code may be run from `path`: the file and its folder belong to this user or to root and
// no other user may write to either, so nobody else can have put it there. A program found by a
// path fixed when it was built (a build tree, often under /tmp) is run only when this holds.
bool isTrustedToRun(const QString& path);

// A write past the file-size limit of the process (ulimit -f) ends the process by default, and
// with it everything typed since the last save. Called at start, it turns such a write into an
// error of that write alone (EFBIG), which the save or print then reports.
void failWritesPastTheSizeLimit();

// Every temporary file the program makes is named ".quillet-tmp-" and six letters or digits: a
// name no user gives a file of their own, so that a clean-up can never take one of theirs
// ("report.csv.backup" and "notes.pdf.old123" are the user's, however old).
inline constexpr char16_t kTemporaryPrefix[] = u".quillet-tmp-";
inline constexpr int kTemporaryNameLength = 13 + 6;
bool isOwnTemporaryName(const QString& fileName);

// A save or a print writes a temporary file beside its file and renames it when it is complete;
// one killed half-way leaves its temporary file behind, a whole statement. Removes such files of
// ours from `directory` that no writer holds locked any more (a writer locks its temporary file
// while it writes) and returns how many were removed. Nothing but our own temporaries is touched.
int removeStaleTemporaries(const QString& directory);
// Removes a temporary folder of ours, open as `fd`: the files in it (never a folder or a link
// followed) and then the folder.
void removeFolderOfOurs(int fd, const QByteArray& path);
// The same at start-up in the working directory.
inline int removeStaleSaveFiles(const QString& directory)
{
    return removeStaleTemporaries(directory);
}

// The longest file name, in bytes as the file system counts them, that a folder takes; 255 where
// it cannot be asked.
int fileNameByteLimit(const QString& folder = QString());
// The file name `base` + `ending` within `limit` bytes as the file system stores it: `base` is
// cut to the longest whole-character beginning that fits before `ending` (".qlt", "_2.qlt"), so
// that a long name costs letters, never the file.
QString fitFileName(const QString& base, const QString& ending, int limit);

} // namespace quillet
