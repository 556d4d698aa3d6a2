#pragma once

#include "quillet/Declaration.h"
#include "quillet/Messages.h"
#include "quillet/RecordText.h"
#include "quillet/SystemInfo.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

namespace quillet {

// A declaration file ("*.qlt") is the record text in code page 1251 with every byte written as
// two upper-case hexadecimal digits; only the CR LF line ends stay as they are.

inline const QString kDefaultDeclarationFile = QStringLiteral("quillet.qlt");
inline const QString kDeclarationFilePattern = QStringLiteral("*.qlt");

QByteArray hexEncode(const QByteArray& text);
// One line back to bytes: pairs of digits (either case); a pair that is not a hexadecimal number
// gives the byte 0, and an odd last character is ignored.
QByteArray hexDecodeLine(QByteArrayView line);

// The longest file name of the usual file systems, in bytes.
inline constexpr int kFileNameBytes = 255;

// The file a declaration is saved under on `today`: "yyyy_mm_dd_Surname_Name.qlt" after the
// relative when the relative's surname and first name are given, else
// "yyyy_mm_dd_Surname_Name_Patronymic.qlt" after the declarant when all three are given, else
// "quillet.qlt". The names come from whoever typed or sealed them, so each is put through
// fileNamePart() first: a name never picks a folder or another file. Long names are cut to fit
// `byteLimit` bytes (the file system's limit of a name): the statement is saved all the same.
QString automaticFileName(const TitlePage& title, const QDate& today, int byteLimit = kFileNameBytes);

// The files that declarations read together are saved under in `folder`: each its automatic
// name, cut to what the folder's file system takes, a name taken already by an earlier one of
// them given "_2", "_3", ...: never two statements to one file. Grows with the number of
// declarations alone (an office reads thousands of namesakes in one run).
QStringList automaticPathsIn(
    const QString& folder, const QList<Declaration>& declarations, const QDate& today);

// A name as a part of a file name: every character but letters, digits, blank, "-" and "." is
// replaced by "_", and so is a leading "." (no hidden file, no ".."); blanks at the ends are
// dropped and the part is cut to kFileNamePartLimit characters (a file name is at most 255
// bytes, a Cyrillic letter takes two).
inline constexpr int kFileNamePartLimit = 40;
QString fileNamePart(const QString& name);

// The whole file content of a declaration.
QByteArray declarationFileContent(const Declaration& declaration, const SystemInfo& system);

// Writes the declaration file whole or not at all: the content goes to a temporary file that
// replaces the old one only once everything was written. The error is the whole message for the
// user ("Не удалось записать файл "…": нет места на диске"), with the path.
Result<void> saveDeclarationFile(
    const QString& path, const Declaration& declaration, const SystemInfo& system);

// The first eight lines of a declaration file, decoded; a missing line reads as empty.
QStringList decodeDeclarationFile(const QByteArray& content);
// The first eight lines of a regular file of at most kDeclarationFileLimit bytes (see Files.h).
// The error is the whole message for the user ("Не удалось прочитать файл "…": …").
Result<QStringList> readDeclarationFile(const QString& path);

// Why a declaration file gave no declaration: it could not be read, or its record text holds none
// (see readRecord). The message is the one told the user, the subject the file.
enum class LoadFault { Unread, PersonBlocksDiffer, NoPersonBlock };
struct LoadFailure : Error {
    LoadFault fault = LoadFault::Unread;
};

// Reads the file's record text: what the file holds. A file that cannot be read is reported
// through `messages`, and so are person blocks that differ.
Result<RecordContent, LoadFailure> loadDeclarationFile(const QString& path, MessageSink& messages);
// The same, merged into `declaration` (mergeRecord) when the file holds one; otherwise the
// declaration is left as it is.
Result<RecordContent, LoadFailure> loadDeclarationFile(
    const QString& path, Declaration& declaration, MessageSink& messages);

} // namespace quillet
