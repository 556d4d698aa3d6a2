#pragma once

#include "quillet/Register.h"
#include "quillet/Result.h"
#include "quillet/Sections.h"
#include "quillet/StaffList.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class QSqlError;

namespace quillet::office {

// Where the office keeps its register of statements received: a SQLite file of its own (one
// office, no server), or a PostgreSQL server that the officers of an agency share. One schema,
// one code path through Qt SQL.
struct RegisterLocation {
    enum class Kind { Sqlite, Postgresql };
    Kind kind = Kind::Sqlite;
    QString path; // the SQLite file
    // The server: a host name, or the folder of its Unix socket; the password may be empty (a
    // password file or the socket's peer authentication then serves).
    QString host;
    int port = 5432;
    QString user;
    QString password;
    QString database;

    // How messages name it: the file, or "postgresql://user@host:port/database" (never the
    // password).
    QString shown() const;
};

// "postgresql://user:password@host:port/database" (host may be a socket folder written
// %2F-encoded, or given as "?host=/run/postgresql"), or the path of a SQLite file.
Result<RegisterLocation> parseRegisterLocation(const QString& text);
// The SQLite file in the working folder of the program: "<home>/register.sqlite".
QString defaultRegisterFile(const QString& home);

// One reading of a statement: the section lines read (the bodies of the sections not read are
// empty), and what it was read from, for the officer ("файлы scan1.pdf, scan2.pdf",
// "сканер pnm:0", "файл справки ivanov.qlt").
struct StatementReading {
    std::array<QString, kSectionCount> lines;
    QString source;
};

// What a reading did to the register.
enum class RecordKind {
    New, // the first statement of this person and year
    Same, // a statement recorded already, read again: nothing new
    Completed, // an incompletely read statement, now with sections it lacked
    Correction, // a statement that differs from the one recorded for this person and year: both
                // kept, the one filled in later in force
};

struct RecordOutcome {
    RecordKind kind = RecordKind::New;
    qint64 statement = 0;
    // The statement as the register now holds it: the sections of every reading of it.
    std::array<QString, kSectionCount> lines;
    bool complete() const;
};

class RegisterDatabase : public ReadingIndex {
public:
    // Opens the register, making it on first use (a SQLite file readable by the user alone,
    // the tables on a server) and bringing an older schema up to this program's. The error names
    // the register and says what is wrong in the officer's words.
    static Result<std::unique_ptr<RegisterDatabase>> open(const RegisterLocation& location);
    // Opens an existing register, or gives none when there is none yet (a SQLite file not made):
    // for commands that only read it.
    static Result<std::unique_ptr<RegisterDatabase>> openIfThere(const RegisterLocation& location);
    ~RegisterDatabase() override;
    RegisterDatabase(const RegisterDatabase&) = delete;
    RegisterDatabase& operator=(const RegisterDatabase&) = delete;

    static constexpr int kSchemaVersion = 2;
    int schemaVersion() const;
    const RegisterLocation& location() const { return m_location; }

    // Records a reading in one transaction: a statement read twice is one record, a later
    // reading completes an incomplete one, a different statement of the same person and year is
    // recorded beside it as a correction. Officers recording at the same time wait for each other
    // person by person; nothing is recorded twice.
    Result<RecordOutcome> record(const StatementReading& reading);
    // Notes the declaration file written for a statement, by its content: the register then
    // knows, for that file, which sections were not read.
    Result<void> noteFile(qint64 statement, const QByteArray& content, const QString& path);

    // Notes the declaration file written for the statement whose lines (as recorded) are these:
    // a statement read in the window and saved later, unchanged. False when the register holds no
    // statement with these lines.
    Result<bool> noteFileOf(
        const std::array<QString, kSectionCount>& lines, const QByteArray& content, const QString& path);

    // ReadingIndex: the register's knowledge of a file, by its content's fingerprint.
    std::optional<ReadingIndex::Entry> lookup(const QByteArray& fingerprint) const override;
    // Every file the register knows, read at once (for a register of thousands of files).
    Result<void> loadFiles();

    // The staff list of a reporting year: whom the office expects a statement from. Loading a
    // list replaces the year's list as a whole.
    Result<void> replaceStaff(int year, const QList<StaffMember>& staff);
    Result<QList<StaffMember>> staff(int year) const;
    Result<QList<int>> staffYears() const;

    // Every statement recorded, as the register files it: its lines (a section not read is in
    // `missing`), whom it is about, and the declaration file last written from it (`path`, empty
    // when none was). A statement that cannot be read back is told in `problems`.
    Result<QList<ReceivedStatement>> receivedStatements(QList<RegisterProblem>& problems) const;

    // The statements recorded, one row each, for the tests and the dialog.
    struct StatementRow {
        qint64 id = 0;
        int year = 0;
        QString personKey;
        QString personName;
        QString officialName;
        QString fillDate;
        bool complete = false;
        bool inForce = false;
        QString sectionsRead; // "11110111", form order
        QString sources;
        int readings = 0;
    };
    Result<QList<StatementRow>> statements() const;

private:
    explicit RegisterDatabase(const RegisterLocation& location, QString connection);
    Result<void> prepareSchema();
    Error failure(const QString& doing, const QSqlError& error) const;
    // A transaction that writes, and one given up with the reason told (`doing` names the work).
    Result<void> beginWriting(const QString& doing) const;
    Error abandon(const QString& doing, const QSqlError& error) const;

    RegisterLocation m_location;
    QString m_connection;
    mutable QHash<QByteArray, ReadingIndex::Entry> m_files;
    bool m_filesLoaded = false;
};

} // namespace quillet::office
