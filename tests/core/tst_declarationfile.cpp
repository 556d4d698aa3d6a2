/*
 * Checks, through Qt Test, how declarations become hex-encoded CP1251 files and back, how their
 * file names are chosen, and what a save does when the disk, the folder or the target refuses it.
 * Each private slot is one test, and a slot ending in _data builds the rows its namesake reads
 * with QFETCH. FileSizeLimit, TinyDisk, umask changes and a held flock change process or system
 * state only while one test runs, and each is put back afterwards. The last tests cover refusing
 * hostile files, removing stale save files, and reading and writing the autosave flag in
 * settings.ini.
 */
#include "HostileFiles.h"
#include "SampleDeclarations.h"

#include "quillet/Cp1251.h"
#include "quillet/DeclarationFile.h"
#include "quillet/FileWriting.h"
#include "quillet/Files.h"
#include "quillet/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace quillet;
using namespace quillet::testing;
using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened and an empty file both give an empty array.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// WriteOnly truncates an existing file; the result is true only when the open works and the single
// write takes every byte.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Lets writes past `bytes` fail with EFBIG (even for root) while it lives, the way a full disk
// would fail a save half-way.
class FileSizeLimit {
public:
    // Lowers only the soft limit. The copy of the saved limit keeps its hard limit, so the
    // destructor can raise the soft limit back. Example: FileSizeLimit(old.size() + 100) lets a
    // save grow the file to that many bytes and fails the next write.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Saved before anything changes, so the destructor restores exactly this pair of soft and
        // hard limits.
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // What the program does at start; without it the write would end this test process.
        m_oldHandler = std::signal(SIGXFSZ, SIG_DFL);
        failWritesPastTheSizeLimit();
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor, so the limit ends with the object's scope even when a failed check
    // returns from the test early.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_saved {};
    // The handler that was in place before the constructor, as std::signal returned it; the
    // destructor puts it back.
    void (*m_oldHandler)(int) = nullptr;
};

// A tmpfs of 64 KB mounted on a folder while it lives, and filled up on request: a full disk.
class TinyDisk {
public:
    // The mkdir result is not checked; only the mount result is. mount(2) normally needs root or
    // the matching capability, so on failure the errno text is kept for the skip message and
    // m_mounted stays false.
    explicit TinyDisk(const QString& parent)
        : m_path(parent + u"/disk"_s)
    {
        QDir().mkdir(m_path);
        if (::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0, "size=64k") == 0)
            m_mounted = true;
        else
            m_error = QString::fromLocal8Bit(std::strerror(errno));
    }
    // Unmounts only what this object mounted; the folder itself is removed with the surrounding
    // QTemporaryDir.
    ~TinyDisk()
    {
        if (m_mounted)
            ::umount(QFile::encodeName(m_path).constData());
    }
    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }
    QString path() const { return m_path; }

    // Writes a filler file until the disk refuses another byte.
    bool fill()
    {
        // Unbuffered makes each write reach the file at once, so the first refused write ends the
        // loop instead of sitting in a buffer. The result is true as soon as the filler opens; how
        // much it wrote is not checked.
        QFile filler(m_path + u"/filler"_s);
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        // Whole blocks first, then single bytes to use up the last space that is smaller than a
        // block.
        while (filler.write(block) == block.size()) { }
        while (filler.write("x", 1) == 1) { }
        return true;
    }

private:
    QString m_path;
    QString m_error;
    bool m_mounted = false;
};

} // namespace

// QTest runs the slots in the order declared here, and runs each _data slot before its namesake to
// build the rows.
class TestDeclarationFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encodesEveryByteAsTwoDigits();
    void decodeTolerance_data();
    void decodeTolerance();
    void automaticName_data();
    void automaticName();
    void namesakesGetFilesOfTheirOwn();
    void savesAndLoadsEveryField();
    void fileFormatIsExact();
    void lowerCaseDigitsLoadTheSame();
    void lineEndsInsideANameKeepTheFileWhole();
    void shortFileGivesIntegrityMessage();
    void missingFileChangesNothing();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void saveReplacesInPlace();
    void newFilesAreTheUsersAlone_data();
    void newFilesAreTheUsersAlone();
    void sharedFolderWithoutStickyBitIsRefused_data();
    void sharedFolderWithoutStickyBitIsRefused();
    void codeFromABuildFolderRunsOnlyWhenNoOtherUserCouldPutItThere_data();
    void codeFromABuildFolderRunsOnlyWhenNoOtherUserCouldPutItThere();
    void staleSaveFilesAreRemoved();
    void writingLeavesTheUsersFilesBesideIt();
    void hostileFilesAreRefused_data();
    void hostileFilesAreRefused();
    void fileAtTheLimitIsRead();
    void settings_data();
    void settings();
    void settingsAreWritten();
};

void TestDeclarationFile::encodesEveryByteAsTwoDigits()
{
    // The CP1251 letter А is the byte C0 and the braces are 7B and 7D, so each byte gives two
    // upper-case digits, while CR LF passes through as raw bytes.
    QCOMPARE(hexEncode(toCp1251(u"{А}\r\n"_s)), "7BC07D\r\n"_ba);
    QByteArray all;
    // Takes all 254 byte values other than CR and LF, so the encoded form is 508 digits and holds
    // no line break.
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all.append(char(b));
    const QByteArray encoded = hexEncode(all);
    QCOMPARE(encoded.size(), all.size() * 2);
    // The same digits as Qt's own hex conversion once upper-cased.
    QCOMPARE(encoded, all.toHex().toUpper());
    // Decoding the line gives back every one of the 254 bytes.
    QCOMPARE(hexDecodeLine(encoded), all);
}

// Decoding never fails: a pair that is not hex becomes a zero byte, and a lone last digit is
// dropped.
void TestDeclarationFile::decodeTolerance_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("upper case") << "7BC0"_ba
                                << "\x7B\xC0"_ba;
    QTest::newRow("lower case") << "7bc0"_ba
                                << "\x7B\xC0"_ba;
    // The size 3 is given because the expected bytes hold a NUL, where a plain C string would end.
    // The pairs 7B, ZZ and 41 decode to 7B, 00 and 41.
    QTest::newRow("bad pair gives 0") << "7BZZ41"_ba << QByteArray("\x7B\x00\x41", 3);
    // Only one half of G1 is bad, yet the whole pair becomes 0, not 01.
    QTest::newRow("half bad pair gives 0") << "G1"_ba << QByteArray(1, '\0');
    // The pair 41 is the letter A; the trailing 4 has no partner.
    QTest::newRow("odd last character ignored") << "414"_ba
                                                << "A"_ba;
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestDeclarationFile::decodeTolerance()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, bytes);
    QCOMPARE(hexDecodeLine(line), bytes);
}

// Each row lists the title's five names and the file name expected for the fixed date the test
// passes.
void TestDeclarationFile::automaticName_data()
{
    QTest::addColumn<QStringList>("names"); // surname, first name, patronymic, relative's surname, first name
    QTest::addColumn<QString>("file");
    // With no relative, the name is the date followed by surname, first name and patronymic,
    // joined by underscores.
    QTest::newRow("declarant") << QStringList { u"Иванов"_s, u"Иван"_s, u"Иванович"_s, QString(), QString() }
                               << u"2010_04_30_Иванов_Иван_Иванович.qlt"_s;
    // A relative with both surname and first name takes the declarant's place, and the name then
    // has no patronymic part.
    QTest::newRow("relative wins") << QStringList { u"Иванов"_s, u"Иван"_s, u"Иванович"_s, u"Иванова"_s,
        u"Мария"_s } << u"2010_04_30_Иванова_Мария.qlt"_s;
    // A relative's surname alone is not enough to switch to the relative.
    QTest::newRow("relative without first name") << QStringList { u"Иванов"_s, u"Иван"_s, u"Иванович"_s,
        u"Иванова"_s, QString() } << u"2010_04_30_Иванов_Иван_Иванович.qlt"_s;
    // Without a patronymic the declarant's names are not used at all, and the default name is
    // chosen.
    QTest::newRow("no patronymic") << QStringList { u"Иванов"_s, u"Иван"_s, QString(), QString(), QString() }
                                   << u"quillet.qlt"_s;
    QTest::newRow("nothing") << QStringList { QString(), QString(), QString(), QString(), QString() }
                             << u"quillet.qlt"_s;
    // Names from a sealed barcode or a typed field never pick a folder or another file.
    QTest::newRow("slashes and dots") << QStringList { u"a/../../../escaped"_s, u"/etc"_s, u".."_s, QString(),
        QString() } << u"2010_04_30_a_.._.._.._escaped__etc__..qlt"_s;
    // The empty declarant gives way to the relative. The leading dot of .bashrc comes out as an
    // underscore, while the space, hyphen, Ё and trailing dot of the first name are kept.
    QTest::newRow("hidden file") << QStringList { QString(), QString(), QString(), u".bashrc"_s,
        u"Мария-Анна Ё."_s } << u"2010_04_30__bashrc_Мария-Анна Ё..qlt"_s;
    // NUL, CR, ESC, the bracket after it and U+202E each turn into one underscore, so the surname
    // gives Ив_ан_ов__2J and the first name Иван_.
    QTest::newRow("control characters")
        << QStringList { u"Ив\u0000ан\rов\u001b[2J"_s, u"Иван\u202e"_s, u"Иванович"_s, QString(), QString() }
        << u"2010_04_30_Ив_ан_ов__2J_Иван__Иванович.qlt"_s;
    // A part longer than kFileNamePartLimit letters is cut to that many letters; here the
    // 300-letter surname is cut.
    QTest::newRow("very long") << QStringList { QString(300, u'Щ'), u"Иван"_s, u"Иванович"_s, QString(),
        QString() } << u"2010_04_30_"_s + QString(kFileNamePartLimit, u'Щ') + u"_Иван_Иванович.qlt"_s;
    // A patronymic of only spaces and a tab counts as missing, so the default name is used.
    QTest::newRow("only blanks and marks")
        << QStringList { u"Иванов"_s, u"Иван"_s, u" \t "_s, QString(), QString() } << u"quillet.qlt"_s;
    // Three long Cyrillic names are more bytes than a file name holds: the name is cut to 255
    // bytes, whole letters only, and the statement is saved all the same.
    QTest::newRow("39 + 39 + 38 letters")
        << QStringList { QString(39, u'Ж'), QString(39, u'Щ'), QString(38, u'Ё'), QString(), QString() }
        << u"2010_04_30_"_s + QString(39, u'Ж') + u'_' + QString(39, u'Щ') + u'_' + QString(38, u'Ё')
            + u".qlt"_s;
    // With Cyrillic letters at two bytes each: 11 bytes of date prefix, 80 + 1 + 80 + 1 for two
    // parts and their separators, 78 for 39 letters Ё and 4 for .qlt make 255. A fortieth Ё would
    // give 257, so it is dropped.
    QTest::newRow("40 + 40 + 40 letters")
        << QStringList { QString(40, u'Ж'), QString(40, u'Щ'), QString(40, u'Ё'), QString(), QString() }
        << u"2010_04_30_"_s + QString(40, u'Ж') + u'_' + QString(40, u'Щ') + u'_' + QString(39, u'Ё')
            + u".qlt"_s;
    // The third part starts with the one-byte letter a. The fixed bytes come to 11 + 81 + 81 + 1 +
    // 4 = 178, which leaves 77 bytes: room for 38 letters Ё (76 bytes). The 255th byte stays
    // unused because half a letter is never written.
    QTest::newRow("cut between two-byte letters") << QStringList { QString(40, u'Ж'), QString(40, u'Щ'),
        u"a"_s + QString(39, u'Ё'), QString(), QString() }
                                                  << u"2010_04_30_"_s + QString(40, u'Ж') + u'_'
            + QString(40, u'Щ') + u"_a"_s + QString(38, u'Ё') + u".qlt"_s;
}

// The fixed date keeps the expected names the same whatever day the test runs.
void TestDeclarationFile::automaticName()
{
    QFETCH(QStringList, names);
    QFETCH(QString, file);
    TitlePage title;
    title.surname = names[0];
    title.firstName = names[1];
    title.patronymic = names[2];
    title.relativeSurname = names[3];
    title.relativeFirstName = names[4];
    QCOMPARE(automaticFileName(title, QDate(2010, 4, 30)), file);
    // Each expected name fits the byte limit once encoded for the file system.
    QVERIFY(QFile::encodeName(file).size() <= kFileNameBytes);
    // A name that fits is one the file system takes: the statement is saved under it.
    QTemporaryDir dir;
    Declaration declaration;
    declaration.title = title;
    // A real save under the name shows that the file system accepts it, not only that the name is
    // short enough.
    const Result<void> saved = saveDeclarationFile(dir.filePath(file), declaration, testSystem());
    // error() is read only when the save failed; on success the message is an empty string.
    QVERIFY2(saved.ok(), qPrintable(saved.ok() ? QString() : saved.error().message));
}

// Short and long namesakes alternate, followed by two declarations with no names. All paths are
// requested in one call, so each later path is numbered against the earlier ones.
void TestDeclarationFile::namesakesGetFilesOfTheirOwn()
{
    QList<Declaration> declarations;
    for (const QString& surname :
        { u"Иванов"_s, QString(40, u'Ж'), u"Иванов"_s, QString(40, u'Ж'), u"Иванов"_s }) {
        Declaration d;
        d.title.surname = surname;
        // Surnames of 40 letters get 40-letter first names and patronymics, the same sizes as the
        // 40 + 40 + 40 row of automaticName.
        d.title.firstName = surname.size() > 20 ? QString(40, u'Щ') : u"Иван"_s;
        d.title.patronymic = surname.size() > 20 ? QString(40, u'Ё') : u"Иванович"_s;
        declarations.append(d);
    }
    declarations.append(Declaration {}); // no names at all: the default name
    declarations.append(Declaration {});
    QTemporaryDir dir;
    const QStringList paths = automaticPathsIn(dir.path(), declarations, QDate(2010, 4, 30));
    QStringList names;
    for (const QString& path : paths) {
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(dir.path()).absolutePath());
        names.append(QFileInfo(path).fileName());
    }
    // The long names share this prefix and differ only in how many letters Ё remain.
    const QString longBase = u"2010_04_30_"_s + QString(40, u'Ж') + u'_' + QString(40, u'Щ') + u'_';
    // A repeat gets _2, then _3. For the long name, _2 adds two bytes to a name already at 255, so
    // one two-byte letter Ё goes and 39 becomes 38. The two empty declarations get quillet.qlt and
    // quillet_2.qlt.
    QCOMPARE(names,
        (QStringList { u"2010_04_30_Иванов_Иван_Иванович.qlt"_s, longBase + QString(39, u'Ё') + u".qlt"_s,
            u"2010_04_30_Иванов_Иван_Иванович_2.qlt"_s, longBase + QString(38, u'Ё') + u"_2.qlt"_s,
            u"2010_04_30_Иванов_Иван_Иванович_3.qlt"_s, u"quillet.qlt"_s, u"quillet_2.qlt"_s }));
    for (qsizetype i = 0; i < paths.size(); ++i)
        QVERIFY2(saveDeclarationFile(paths[i], declarations[i], testSystem()).ok(), qPrintable(paths[i]));
    // There are as many files as paths, so no two paths named the same file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), paths.size());
}

void TestDeclarationFile::savesAndLoadsEveryField()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"2010_04_30_Иванова_Мария.qlt"_s);
    const Declaration saved = fullDeclaration();
    // Result<void> is tested through its boolean conversion here; other tests call ok() directly.
    QVERIFY(saveDeclarationFile(path, saved, testSystem()));

    Declaration loaded;
    RecordingMessages messages;
    QVERIFY(loadDeclarationFile(path, loaded, messages).ok());
    // A load that succeeds shows no message.
    QVERIFY(messages.shown.isEmpty());
    // Every field survives the round trip through the file.
    QCOMPARE(loaded, saved);

    // Saving again replaces the file.
    Declaration changed = saved;
    changed.title.address = u"Другой адрес"_s;
    QVERIFY(saveDeclarationFile(path, changed, testSystem()));
    Declaration reloaded;
    QVERIFY(loadDeclarationFile(path, reloaded, messages).ok());
    QCOMPARE(reloaded.title.address, u"Другой адрес"_s);
}

void TestDeclarationFile::fileFormatIsExact()
{
    const Declaration d = fullDeclaration();
    const QByteArray content = declarationFileContent(d, testSystem());
    const QList<QByteArray> lines = content.split('\n');
    // Splitting on LF leaves an empty ninth piece after the final line end; any stray byte after
    // it would make that piece non-empty.
    QCOMPARE(lines.size(), 9); // eight lines, each ended by CR LF
    QVERIFY(lines.last().isEmpty()); // nothing after the last line end
    const QString record = writeDeclaration(d, testSystem());
    // The text record splits into the same number of lines, and each is compared below with the
    // decoded file line at the same position.
    const QStringList recordLines = record.split(u"\r\n"_s);
    for (int i = 0; i < 8; ++i) {
        QVERIFY(lines[i].endsWith('\r'));
        // Each line is pure hex once its CR is cut off.
        const QByteArray hex = lines[i].chopped(1);
        QVERIFY(QByteArrayView(hex).startsWith("7B504552534F4E7D")); // "{PERSON}"
        for (char c : hex)
            QVERIFY2(QByteArrayView("0123456789ABCDEF").contains(c), "upper-case digits only");
        // The digits decode, as CP1251, to exactly the record's line.
        QCOMPARE(fromCp1251(QByteArray::fromHex(hex)), recordLines[i]);
    }
}

void TestDeclarationFile::lowerCaseDigitsLoadTheSame()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"lower.qlt"_s);
    // Lower-casing the whole content changes only the hex letters; digits, CR and LF stay as they
    // are.
    QVERIFY(writeAll(path, declarationFileContent(fullDeclaration(), testSystem()).toLower()));
    Declaration loaded;
    RecordingMessages messages;
    QVERIFY(loadDeclarationFile(path, loaded, messages).ok());
    QCOMPARE(loaded, fullDeclaration());
}

void TestDeclarationFile::lineEndsInsideANameKeepTheFileWhole()
{
    // A name read from a crafted barcode may hold line ends: they must not split the file.
    Declaration declaration = fullDeclaration();
    // A CR LF pair and a lone CR in the surname, and a lone LF in another field.
    declaration.title.surname = u"Ива\r\nнов\r"_s;
    declaration.title.workPlace = u"\n"_s;
    const QByteArray content = declarationFileContent(declaration, testSystem());
    // The file still has 8 LF bytes, one per record line, so the line ends inside the names were
    // not written as raw line ends; the reload below gives the surname back with them.
    QCOMPARE(content.count('\n'), 8);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"crlf.qlt"_s);
    QVERIFY(writeAll(path, content));
    Declaration loaded;
    RecordingMessages messages;
    QVERIFY(loadDeclarationFile(path, loaded, messages).ok());
    QCOMPARE(loaded.title.surname, declaration.title.surname);
    // Without line ends in the data the file is as it always was.
    QCOMPARE(declarationFileContent(fullDeclaration(), testSystem()),
        hexEncode(toCp1251(writeDeclaration(fullDeclaration(), testSystem()))));
}

void TestDeclarationFile::shortFileGivesIntegrityMessage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"short.qlt"_s);
    const QByteArray content = declarationFileContent(fullDeclaration(), testSystem());
    // Keeps only the first line with its CR LF, so the file holds fewer person lines than a full
    // one.
    QVERIFY(writeAll(path, content.left(content.indexOf('\n') + 1)));
    Declaration loaded;
    RecordingMessages messages;
    const Result<RecordContent, LoadFailure> result = loadDeclarationFile(path, loaded, messages);
    // The reported fault is PersonBlocksDiffer, with exactly one integrity message, and the target
    // stays a default declaration.
    QCOMPARE(result.error().fault, LoadFault::PersonBlocksDiffer);
    QCOMPARE(messages.texts(), QStringList { kIntegrityMessage });
    QCOMPARE(loaded, Declaration {});
}

void TestDeclarationFile::missingFileChangesNothing()
{
    QTemporaryDir dir;
    // The target starts full, so the test can see that a failed read leaves it untouched.
    Declaration d = fullDeclaration();
    RecordingMessages messages;
    const Result<RecordContent, LoadFailure> result
        = loadDeclarationFile(dir.filePath(u"none.qlt"_s), d, messages);
    // The fault is Unread, with the missing path as its subject and one error message that names
    // the file.
    QCOMPARE(result.error().fault, LoadFault::Unread);
    QCOMPARE(result.error().subject, dir.filePath(u"none.qlt"_s));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown[0].caption, u"Ошибка"_s);
    QVERIFY(messages.shown[0].text.contains(u"none.qlt"_s));
    QCOMPARE(d, fullDeclaration());

    // A name the file system cannot hold fails the save with a reason and leaves nothing behind.
    const Result<void> saved = saveDeclarationFile(dir.filePath(u"нет/такой/папки.qlt"_s), d, testSystem());
    QVERIFY(!saved.ok());
    QVERIFY(!saved.error().message.isEmpty());
}

// Four ways a save can fail. Each reason is the Russian text the message must contain: the file
// exceeded the allowed size; no space on disk; it is a folder, not a file; no such file or folder.
void TestDeclarationFile::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("file size limit") << u"limit"_s << u"файл превысил допустимый размер"_s;
    QTest::newRow("full disk") << u"full"_s << u"нет места на диске"_s;
    QTest::newRow("folder under the name") << u"folder"_s << u"это папка, а не файл"_s;
    QTest::newRow("missing folder") << u"missing"_s << u"нет такого файла или папки"_s;
}

void TestDeclarationFile::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString where = dir.path();
    // Only the full-disk row mounts a tmpfs. That needs the privileges mount(2) asks for, and
    // without them the row is skipped.
    std::unique_ptr<TinyDisk> disk;
    if (fault == u"full"_s) {
        disk = std::make_unique<TinyDisk>(dir.path());
        if (!disk->mounted())
            QSKIP(qPrintable(u"a small tmpfs cannot be mounted here (%1); the file size limit row "
                             "covers a write that fails half-way"_s.arg(disk->error())));
        where = disk->path();
    }
    // The missing row points two folders below any that exist; the other rows save straight into
    // the chosen folder.
    const QString path
        = fault == u"missing"_s ? where + u"/нет/такой/папки.qlt"_s : where + u"/quillet.qlt"_s;
    // The old file holds the empty declaration's content, compared byte for byte after the save.
    const QByteArray old = declarationFileContent(Declaration {}, testSystem());
    // For the folder row a directory takes the target's name; for the missing row nothing is
    // created.
    if (fault == u"folder"_s)
        QVERIFY(QDir().mkdir(path));
    else if (fault != u"missing"_s)
        QVERIFY(writeAll(path, old));
    const QByteArray bigger = declarationFileContent(fullDeclaration(), testSystem());
    // The new content is more than 100 bytes larger, so a limit of old.size() + 100 lets the old
    // content fit and stops the new one part-way.
    QVERIFY(bigger.size() > old.size() + 100);
    // The disk is filled after the old file is written, so the old file is on the disk and the new
    // content finds no room.
    if (disk)
        QVERIFY(disk->fill());

    Result<void> saved;
    {
        // Lives only in this block, so the limit and the SIGXFSZ handler are restored as soon as
        // the save returns, and the checks below run without them.
        std::optional<FileSizeLimit> limit;
        if (fault == u"limit"_s)
            limit.emplace(old.size() + 100); // the new content fails part-way through
        saved = saveDeclarationFile(path, fullDeclaration(), testSystem());
    }
    QVERIFY(!saved.ok());
    // Said in the program's words, with the file's name; no system text in English.
    const QString error = saved.error().message;
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(error.contains(QFileInfo(path).fileName()), qPrintable(error));
    // The subject is the full target path.
    QCOMPARE(saved.error().subject, path);
    // The path may hold Latin letters, for example in the temporary folder's name, so it is
    // removed before looking for three Latin letters in a row, which would mean English system
    // text.
    const QString words = QString(error).remove(path);
    QVERIFY2(!words.contains(QRegularExpression(u"[A-Za-z]{3}"_s)), qPrintable(words));
    // Only these rows had an old file at the path, and it must be byte for byte what was there
    // before the save.
    if (fault == u"limit"_s || fault == u"full"_s)
        QCOMPARE(readAll(path), old);
    // No temporary file is left behind.
    const QStringList left = QDir(where).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    QVERIFY2(left.filter(u".qlt."_s).isEmpty(), qPrintable(left.join(u", "_s)));
}

void TestDeclarationFile::saveReplacesInPlace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"quillet.qlt"_s);
    QVERIFY(writeAll(path, "old"_ba));
    // Sets the mode to 0640, so the check after the save shows the replaced file keeps the mode
    // the user gave it.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions permissions = QFile::permissions(path);
    QVERIFY(saveDeclarationFile(path, fullDeclaration(), testSystem()));
    QCOMPARE(readAll(path), declarationFileContent(fullDeclaration(), testSystem()));
    QCOMPARE(QFile::permissions(path), permissions);
    // A link at the target (another user's, in a shared folder) is replaced by the file, never
    // followed: what it points at stays as it was.
    const QString victim = dir.filePath(u"victim.txt"_s);
    QVERIFY(writeAll(victim, "the victim's own"_ba));
    const QString link = dir.filePath(u"link.qlt"_s);
    QVERIFY(QFile::link(victim, link));
    QVERIFY(saveDeclarationFile(link, fullDeclaration(), testSystem()));
    // The target is now a regular file, not a link.
    QVERIFY(!QFileInfo(link).isSymLink());
    QCOMPARE(readAll(link), declarationFileContent(fullDeclaration(), testSystem()));
    QCOMPARE(readAll(victim), "the victim's own"_ba);
    // Three entries: quillet.qlt, victim.txt and link.qlt. QDir::System makes links count too,
    // even dangling ones, so any extra entry would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 3);
}

// The rows run the same checks under a usual, an open and a strict umask.
void TestDeclarationFile::newFilesAreTheUsersAlone_data()
{
    QTest::addColumn<int>("umask");
    QTest::newRow("umask 022") << 022;
    QTest::newRow("umask 000") << 0;
    QTest::newRow("umask 077") << 077;
}

void TestDeclarationFile::newFilesAreTheUsersAlone()
{
    QFETCH(int, umask);
    QTemporaryDir dir;
    // ::umask returns the previous mask, which is kept so it can be restored.
    const mode_t before = ::umask(mode_t(umask));
    const QString nested = dir.filePath(u"a/b/c"_s);
    const Result<void> made = makePrivateFolder(nested);
    const bool saved = bool(saveDeclarationFile(nested + u"/new.qlt"_s, fullDeclaration(), testSystem()));
    ::umask(before);
    // The umask was put back before any check, because a failing check returns from the test at
    // once and would leave the whole process with the row's mask.
    QVERIFY2(made.ok(), qPrintable(made.error().message));
    QVERIFY(saved);
    // Returns the permission bits together with the setuid, setgid and sticky bits (mask 07777),
    // or -1 when stat fails, so a missing path fails the comparison.
    const auto mode = [](const QString& path) {
        struct stat info { };
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    // The file is 0600 whatever the umask, even 000, and each folder level created here is 0700.
    QCOMPARE(mode(nested + u"/new.qlt"_s), 0600);
    for (const QString& folder : { u"a"_s, u"a/b"_s, u"a/b/c"_s })
        QCOMPARE(mode(dir.filePath(folder)), 0700);
    // A folder that was there keeps its mode.
    QVERIFY(QFile::setPermissions(dir.filePath(u"a"_s),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    QVERIFY(makePrivateFolder(dir.filePath(u"a/b/d"_s)).ok());
    QCOMPARE(mode(dir.filePath(u"a"_s)), 0705);
    // A file over the folder's place is named as such.
    QVERIFY(writeAll(dir.filePath(u"f"_s), "x"_ba));
    // A regular file f where a folder is needed gives ENOTDIR's text, with the full requested path
    // as its subject.
    QCOMPARE(makePrivateFolder(dir.filePath(u"f/g"_s)).error(),
        (Error { fileErrorText(ENOTDIR), dir.filePath(u"f/g"_s) }));
}

// Only a folder that others may write to and that lacks the sticky bit is refused.
void TestDeclarationFile::sharedFolderWithoutStickyBitIsRefused_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("written");
    QTest::newRow("writable by all") << 0777 << false;
    QTest::newRow("writable by all, sticky") << 01777 << true;
    QTest::newRow("the user's own") << 0755 << true;
}

void TestDeclarationFile::sharedFolderWithoutStickyBitIsRefused()
{
    QFETCH(int, mode);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    // The temporary folder itself gets the row's mode; this user owns it, so chmod succeeds.
    QVERIFY(::chmod(folder.constData(), mode_t(mode)) == 0);
    const QString path = dir.filePath(u"statement.qlt"_s);
    const Result<void> saved = saveDeclarationFile(path, fullDeclaration(), testSystem());
    QCOMPARE(saved.ok(), written);
    // When the save is refused, no file appears.
    QCOMPARE(QFileInfo::exists(path), written);
    if (!written)
        QVERIFY2(saved.error().message.contains(u"могут писать другие пользователи"_s),
            qPrintable(saved.error().message));
}

// A module may run only if neither the group nor others may write to its folder, even with the
// sticky bit, and others may not write to the file. The user's own 0755 pair is the only row that
// passes.
void TestDeclarationFile::codeFromABuildFolderRunsOnlyWhenNoOtherUserCouldPutItThere_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<bool>("trusted");
    QTest::newRow("the user's own") << 0755 << 0755 << true;
    QTest::newRow("folder anyone may write to") << 0777 << 0755 << false;
    QTest::newRow("shared /tmp-like folder") << 01777 << 0755 << false;
    QTest::newRow("folder the group may write to") << 0775 << 0755 << false;
    QTest::newRow("file anyone may write to") << 0755 << 0777 << false;
}

void TestDeclarationFile::codeFromABuildFolderRunsOnlyWhenNoOtherUserCouldPutItThere()
{
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(bool, trusted);
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"build"_s);
    QVERIFY(QDir().mkdir(folder));
    const QString module = folder + u"/libmodule.so"_s;
    QFile file(module);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(module).constData(), mode_t(fileMode)), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
    QCOMPARE(isTrustedToRun(module), trusted);
    // A file that does not exist gives false.
    QVERIFY(!isTrustedToRun(folder + u"/missing.so"_s));
}

namespace {

// A file of `age` seconds.
void makeOldFile(const QString& path, int age)
{
    // QVERIFY here returns only from this helper; the calling test goes on after the failure is
    // recorded.
    QVERIFY(writeAll(path, "7B"_ba));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Sets only the modification time back by age seconds, through the open file.
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime));
}

// The user's own files, however old and however much they look like leftovers of a save.
const QStringList kUsersFiles { u"reg.csv.backup"_s, u"reg.csv.Backup"_s, u"s.pdf.signed"_s,
    u"Ivanov.qlt.backup"_s, u"notes.pdf.old123"_s, u"quillet.qlt.a1B2c3"_s, u"quillet.qlt"_s,
    u".quillet-tmp-a1B2c"_s, u".quillet-tmp-a1B2c3d"_s, u".quillet-tmp-a1B2c!"_s, u"quillet-tmp-a1B2c3"_s,
    u".quillet-tmp-a1B2c3.bak"_s };

} // namespace

// Four entries are expected to go: .quillet-tmp-a1B2c3 and .quillet-tmp-ZZZZZZ at 300 s,
// .quillet-tmp-k1LLed at 20 s, and the 300-second scratch folder with the file in it.
void TestDeclarationFile::staleSaveFilesAreRemoved()
{
    QTemporaryDir dir;
    const int old = 300; // seconds
    // The look-alikes in kUsersFiles stay: five or seven characters after the prefix, a !, no
    // leading dot, or a .bak tail.
    for (const QString& name : kUsersFiles)
        makeOldFile(dir.filePath(name), old);
    makeOldFile(dir.filePath(u".quillet-tmp-a1B2c3"_s), old); // left by a killed save
    makeOldFile(dir.filePath(u".quillet-tmp-ZZZZZZ"_s), old);
    // A file 20 s old must go while one just made must stay, so the age cut-off lies between the
    // two.
    makeOldFile(dir.filePath(u".quillet-tmp-k1LLed"_s), 20); // killed just before the restart
    makeOldFile(dir.filePath(u".quillet-tmp-x9y8z7"_s), 0); // a save may have created it an instant ago
    // A long save on a slow disk, still writing: it holds its file locked.
    makeOldFile(dir.filePath(u".quillet-tmp-w41t1n"_s), old);
    const int writing
        = ::open(QFile::encodeName(dir.filePath(u".quillet-tmp-w41t1n"_s)).constData(), O_RDONLY);
    // flock works on a read-only descriptor. The lock is held until the close after the removal,
    // so the file counts as a save still writing and is kept.
    QVERIFY(writing >= 0 && ::flock(writing, LOCK_EX) == 0);
    QVERIFY(QDir(dir.path()).mkdir(u".quillet-tmp-f0ld3r"_s)); // a scratch folder made an instant ago
    // A killed run's scratch folder, with a library's files in it.
    QVERIFY(QDir(dir.path()).mkdir(u".quillet-tmp-sCr4tc"_s));
    // The file inside is made before the folder's times are set back, because adding it would give
    // the folder a fresh modification time.
    makeOldFile(dir.filePath(u".quillet-tmp-sCr4tc/tmp.a1b2c3"_s), old);
    // Access and modification times are both set 300 s back.
    const timeval then[2] { { ::time(nullptr) - old, 0 }, { ::time(nullptr) - old, 0 } };
    QCOMPARE(::utimes(QFile::encodeName(dir.filePath(u".quillet-tmp-sCr4tc"_s)).constData(), then), 0);
    // A link with a save file's name, pointing at a user's file; both the link and its target are
    // expected to stay.
    QVERIFY(QFile::link(dir.filePath(u"reg.csv.backup"_s), dir.filePath(u".quillet-tmp-l1nk3d"_s)));

    // The result is the number of entries removed.
    QCOMPARE(removeStaleSaveFiles(dir.path()), 4);
    ::close(writing);
    // Hidden and System are needed to list the dot-named files and the link.
    QStringList left
        = QDir(dir.path())
              .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    left.sort();
    QStringList expected = kUsersFiles
        + QStringList { u".quillet-tmp-x9y8z7"_s, u".quillet-tmp-w41t1n"_s, u".quillet-tmp-f0ld3r"_s,
              u".quillet-tmp-l1nk3d"_s };
    expected.sort();
    QCOMPARE(left, expected);
}

void TestDeclarationFile::writingLeavesTheUsersFilesBesideIt()
{
    // Writing "reg.csv" once took "reg.csv.backup" for a leftover of its own.
    QTemporaryDir dir;
    // All three hours old. reg.csv.k1LLed has a six-character tail after the name of a file
    // written below, and it must still stay.
    for (const QString& name : kUsersFiles + QStringList { u"reg.csv.k1LLed"_s })
        makeOldFile(dir.filePath(name), 3 * 3600);
    // This file is missing from the expected list: one of the two writes below removes it from the
    // folder.
    makeOldFile(dir.filePath(u".quillet-tmp-k1LLed"_s), 300); // a killed save's
    QVERIFY(writeWholeFile(dir.filePath(u"reg.csv"_s), "new"_ba).ok());
    QVERIFY(saveDeclarationFile(dir.filePath(u"quillet.qlt"_s), fullDeclaration(), testSystem()).ok());
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    QStringList expected = kUsersFiles + QStringList { u"reg.csv.k1LLed"_s, u"reg.csv"_s };
    expected.sort();
    QCOMPARE(left, expected);
}

void TestDeclarationFile::hostileFilesAreRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    // addHostileRows fills the kind and reason columns for the declaration file's size limit.
    addHostileRows(kDeclarationFileLimit);
}

void TestDeclarationFile::hostileFilesAreRefused()
{
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"x.qlt"_s);
    QVERIFY(makeHostile(Hostile(kind), path, kDeclarationFileLimit));
    Declaration d = fullDeclaration();
    RecordingMessages messages;
    const Result<RecordContent, LoadFailure> result = loadDeclarationFile(path, d, messages);
    QCOMPARE(result.error().fault, LoadFault::Unread);
    QCOMPARE(messages.shown.size(), 1);
    // The message text is exact: the path in guillemets, then the reason from the row.
    QCOMPARE(messages.shown[0].text, u"Не удалось прочитать файл «%1»: %2"_s.arg(path, reason));
    // The target keeps its content when the load is refused.
    QCOMPARE(d, fullDeclaration());

    // The same for "settings.ini": nothing is read from it, and nothing written over it.
    QTemporaryDir settingsDir;
    QVERIFY(makeHostile(Hostile(kind), settingsPath(settingsDir.path()), kSettingsFileLimit));
    // The flag reads as off instead of being taken from the hostile file.
    QVERIFY(!readAutosaveDisabled(settingsDir.path()));
    const Result<void> written = writeAutosaveDisabled(settingsDir.path(), true);
    QVERIFY(!written.ok());
    QCOMPARE(written.error().subject, settingsPath(settingsDir.path()));
    // The write fails with the same reason text the hostile kind has at the settings limit.
    QCOMPARE(written.error().message, hostileReason(Hostile(kind), kSettingsFileLimit));
    // Afterwards the path is still not a regular file, except for the oversized kind, which was
    // one from the start.
    QVERIFY(!QFileInfo(settingsPath(settingsDir.path())).isFile() || Hostile(kind) == Hostile::Oversized);
}

void TestDeclarationFile::fileAtTheLimitIsRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"x.qlt"_s);
    QFile file(path);
    // A file of exactly kDeclarationFileLimit bytes, showing that the limit itself is allowed.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(kDeclarationFileLimit));
    file.close();
    const Result<QStringList> read = readDeclarationFile(path);
    QVERIFY2(read.ok(), qPrintable(read.error().message));
    // Content made by resizing alone still yields kSectionCount sections.
    QCOMPARE(read.value().size(), kSectionCount);
}

void TestDeclarationFile::settings_data()
{
    // An empty value means no settings file is written at all.
    QTest::addColumn<QByteArray>("ini"); // empty: no file
    QTest::addColumn<bool>("disabled");
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("true") << "[settings]\r\nautosave=true\r\n"_ba << true;
    // The value is matched case-sensitively, and the key counts only inside [settings]; the
    // garbage row gives false as well.
    QTest::newRow("TRUE is not true") << "[settings]\r\nautosave=TRUE\r\n"_ba << false;
    QTest::newRow("false") << "[settings]\r\nautosave=false\r\n"_ba << false;
    QTest::newRow("other section") << "[other]\r\nautosave=true\r\n"_ba << false;
    QTest::newRow("garbage") << "\x01\x02 not an ini ["_ba << false;
}

void TestDeclarationFile::settings()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, disabled);
    QTemporaryDir dir;
    if (!ini.isEmpty())
        QVERIFY(writeAll(settingsPath(dir.path()), ini));
    QCOMPARE(readAutosaveDisabled(dir.path()), disabled);
}

void TestDeclarationFile::settingsAreWritten()
{
    QTemporaryDir dir;
    QVERIFY(writeAutosaveDisabled(dir.path(), true));
    // The file holds the key in plain ini form.
    QVERIFY(readAll(settingsPath(dir.path())).contains("autosave=true"));
    QVERIFY(readAutosaveDisabled(dir.path()));
    QVERIFY(writeAutosaveDisabled(dir.path(), false));
    QVERIFY(!readAutosaveDisabled(dir.path()));
    // Writing false keeps the [settings] section in the file.
    QVERIFY(readAll(settingsPath(dir.path())).contains("[settings]"));
}

// Runs the tests under a QCoreApplication. The moc include after it builds the meta-object of the
// Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TestDeclarationFile)
#include "tst_declarationfile.moc"
