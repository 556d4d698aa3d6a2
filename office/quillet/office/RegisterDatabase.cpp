/*
 * Keeps the register of received declaration statements in SQLite or PostgreSQL through Qt's SQL
 * module. Opening makes or finds the database, and prepareSchema then brings its schema up to
 * kSchemaVersion in one locked transaction. record files a statement reading under its declarant
 * and year, merging it into a known statement whose read sections agree or adding a new one, and
 * then marks which statement is in force. noteFile ties a file's content fingerprint to a
 * statement, and an in-memory map of fingerprints, filled by loadFiles or hit by hit through
 * lookup, answers later questions about files. Each instance owns one uniquely named Qt
 * connection, closed and removed by its destructor.
 */
#include "quillet/office/RegisterDatabase.h"

#include "quillet/Files.h"
#include "quillet/RecordText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillet::office {

namespace {

// The schema, version by version: a register made by an older program is brought up to this
// one's by the steps it lacks, each in the transaction that records the new version. Types and
// statements both SQLite and PostgreSQL take; `%ID%` is the kind's own key column.
const QList<QStringList>& migrations()
{
    // Entry k holds the statements that take a register from version k to k + 1, and prepareSchema
    // runs the entries from the stored version upward. An entry a register has already run is
    // never run on it again, so changes to an old entry would not reach existing registers.
    static const QList<QStringList> steps {
        // 1: who handed in what, the statements' lines, and the files written from them.
        {
            u"CREATE TABLE declarants ("
            "id %ID%, person_key TEXT NOT NULL, year INTEGER NOT NULL, official_key TEXT NOT NULL,"
            " official_name TEXT NOT NULL, official_birth TEXT NOT NULL, person_name TEXT NOT NULL,"
            " relation TEXT NOT NULL, recordings INTEGER NOT NULL DEFAULT 0,"
            " UNIQUE (person_key, year))"_s,
            u"CREATE TABLE statements ("
            "id %ID%, declarant_id BIGINT NOT NULL REFERENCES declarants (id),"
            " content_hash TEXT NOT NULL, form_code INTEGER NOT NULL, fill_date TEXT NOT NULL,"
            " sections_read TEXT NOT NULL, complete INTEGER NOT NULL, in_force INTEGER NOT NULL,"
            " first_read TEXT NOT NULL, last_read TEXT NOT NULL, readings INTEGER NOT NULL,"
            " sources TEXT NOT NULL, UNIQUE (declarant_id, content_hash))"_s,
            u"CREATE TABLE statement_lines ("
            "statement_id BIGINT NOT NULL REFERENCES statements (id), section INTEGER NOT NULL,"
            " line TEXT NOT NULL, PRIMARY KEY (statement_id, section))"_s,
            u"CREATE TABLE declaration_files ("
            "fingerprint TEXT PRIMARY KEY, statement_id BIGINT NOT NULL REFERENCES statements (id),"
            " sections_read TEXT NOT NULL, path TEXT NOT NULL, written TEXT NOT NULL)"_s,
            u"CREATE INDEX statements_of_declarant ON statements (declarant_id)"_s,
        },
        // 2: the staff list of each reporting year, for who has not handed in.
        {
            u"CREATE TABLE staff (year INTEGER NOT NULL, list_order INTEGER NOT NULL, full_name TEXT NOT "
            u"NULL,"
            " birth_date TEXT NOT NULL, position TEXT NOT NULL, department TEXT NOT NULL,"
            " PRIMARY KEY (year, list_order))"_s,
        },
    };
    return steps;
}

// One character per section, in section order: '1' where a line was read, '0' where it is empty.
// With the third section empty, the text has '0' in third place. sectionsNotRead reads it back.
QString sectionsReadText(const std::array<QString, kSectionCount>& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line.isEmpty() ? u'0' : u'1';
    return text;
}

QString nowText()
{
    // UTC ISO text with milliseconds has a fixed layout, so these stamps sort as text in time
    // order; the in-force query relies on that for first_read.
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// The sections a statement lacked, from its "11011111".
QList<Section> sectionsNotRead(const QString& read)
{
    // A position that is missing because the text is short, or that holds anything but '1', counts
    // as not read.
    QList<Section> missing;
    for (int i = 0; i < kSectionCount; ++i)
        if (read.mid(i, 1) != u"1"_s)
            missing.append(kAllSections[size_t(i)]);
    return missing;
}

QString contentHash(const std::array<QString, kSectionCount>& lines)
{
    // The hash covers every section in order, each line in UTF-8 followed by a newline, so an
    // empty section still moves the rest. noteFileOf finds statements by this value, so it must be
    // computed the same way as when record stored it.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& line : lines) {
        hash.addData(line.toUtf8());
        hash.addData("\n");
    }
    return QString::fromLatin1(hash.result().toHex());
}

// A query that is prepared, bound and run, its error kept.
struct Statement {
    // Left public so that callers read result rows and lastError straight from it.
    QSqlQuery query;
    explicit Statement(const QSqlDatabase& db, const QString& text)
        : query(db)
    {
        // Forward-only lets the driver stream rows instead of keeping them for scrolling back;
        // every result here is read once, in order.
        query.setForwardOnly(true);
        query.prepare(text);
    }
    // Values are bound by position, so the calls must follow the order of the ? marks. Each call
    // returns the same Statement for chaining.
    Statement& bind(const QVariant& value)
    {
        // A text that is not there is an empty text: the columns hold no NULLs.
        const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
        query.addBindValue(nullText ? QVariant(QString::fromLatin1("")) : value);
        return *this;
    }
    // False on failure, with the reason kept in query.lastError().
    bool run() { return query.exec(); }
};

} // namespace

QString RegisterLocation::shown() const
{
    // A SQLite register is shown as its path in the platform's separators. A PostgreSQL one is
    // rebuilt as a URL that never includes the password.
    if (kind == Kind::Sqlite)
        return QDir::toNativeSeparators(path);
    QString text = u"postgresql://"_s;
    if (!user.isEmpty())
        text += user + u'@';
    // A socket directory host starts with '/' and is percent-encoded so its slashes do not read as
    // the URL's path.
    text += host.startsWith(u'/') ? QString::fromLatin1(QUrl::toPercentEncoding(host)) : host;
    // The port is shown only when it differs from 5432.
    if (port != 5432)
        text += u':' + QString::number(port);
    return text + u'/' + database;
}

Result<RegisterLocation> parseRegisterLocation(const QString& text)
{
    RegisterLocation location;
    if (!text.startsWith(u"postgresql://"_s) && !text.startsWith(u"postgres://"_s)) {
        if (text.isEmpty())
            return Error { u"не указан файл реестра"_s, text };
        location.path = QFileInfo(text.startsWith(u"sqlite:"_s) ? text.mid(7) : text).absoluteFilePath();
        return location;
    }
    const QUrl url(text, QUrl::StrictMode);
    // The path must hold at least "/" and one character, so a URL without a database name is
    // refused.
    if (!url.isValid() || url.path().size() < 2)
        return Error {
            u"адрес сервера реестра не читается: нужен вид postgresql://пользователь@сервер:порт/база"_s, text
        };
    location.kind = RegisterLocation::Kind::Postgresql;
    location.host = url.host();
    const QUrlQuery query(url);
    // A host query item overrides the URL's host, which is how a socket directory is given. With
    // no host at all, /run/postgresql is used.
    if (query.hasQueryItem(u"host"_s))
        location.host = query.queryItemValue(u"host"_s, QUrl::FullyDecoded);
    if (location.host.isEmpty())
        location.host = u"/run/postgresql"_s;
    location.port = url.port(5432);
    if (query.hasQueryItem(u"port"_s)) {
        bool ok = false;
        location.port = query.queryItemValue(u"port"_s).toInt(&ok);
        if (!ok || location.port <= 0 || location.port > 65535)
            return Error { u"порт сервера реестра не число от 1 до 65535"_s, text };
    }
    location.user = url.userName(QUrl::FullyDecoded);
    location.password = url.password(QUrl::FullyDecoded);
    location.database = url.path(QUrl::FullyDecoded).mid(1);
    return location;
}

QString defaultRegisterFile(const QString& home)
{
    return QDir(home).filePath(u"register.sqlite"_s);
}

bool RecordOutcome::complete() const
{
    // True only when every section's line is non-empty.
    return std::none_of(lines.begin(), lines.end(), [](const QString& line) { return line.isEmpty(); });
}

RegisterDatabase::RegisterDatabase(const RegisterLocation& location, QString connection)
    : m_location(location)
    , m_connection(std::move(connection))
{ }

RegisterDatabase::~RegisterDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

Error RegisterDatabase::failure(const QString& doing, const QSqlError& error) const
{
    // The driver's words are English and technical: the usual causes are told in the officer's.
    const QString native = error.nativeErrorCode();
    const QString text = error.databaseText() + u' ' + error.driverText();
    QString reason;
    if (text.contains(u"database is locked"_s, Qt::CaseInsensitive) || native == u"5"_s)
        reason = u"реестр занят другой программой; попробуйте ещё раз, когда она закончит"_s;
    else if (text.contains(u"not a database"_s, Qt::CaseInsensitive)
        || text.contains(u"malformed"_s, Qt::CaseInsensitive) || native == u"26"_s || native == u"11"_s)
        reason = u"файл повреждён или это не реестр"_s;
    else if (text.contains(u"readonly"_s, Qt::CaseInsensitive)
        || text.contains(u"read-only"_s, Qt::CaseInsensitive) || native == u"8"_s)
        reason = u"нет права на запись"_s;
    else if (text.contains(u"unable to open"_s, Qt::CaseInsensitive) || native == u"14"_s)
        reason = u"файл не открывается: нет доступа к папке или её нет"_s;
    else if (text.contains(u"password authentication failed"_s, Qt::CaseInsensitive)
        || text.contains(u"no password supplied"_s, Qt::CaseInsensitive) || native == u"28P01"_s)
        reason = u"сервер не принял имя пользователя или пароль"_s;
    else if (text.contains(u"does not exist"_s, Qt::CaseInsensitive) && text.contains(u"database"_s))
        reason = u"на сервере нет такой базы"_s;
    else if (text.contains(u"could not connect"_s, Qt::CaseInsensitive)
        || text.contains(u"Connection refused"_s) || text.contains(u"No such file or directory"_s)
        || text.contains(u"server closed the connection"_s) || text.contains(u"terminating connection"_s)
        || text.contains(u"no connection"_s, Qt::CaseInsensitive) || native == u"57P01"_s
        || native == u"08006"_s)
        reason = u"сервер не отвечает"_s;
    else
        reason = u"ошибка базы данных: %1"_s.arg(printableText(error.text().simplified()));
    return Error { u"Реестр «%1»: %2 — %3."_s.arg(m_location.shown(), doing, reason), m_location.shown() };
}

Result<void> RegisterDatabase::beginWriting(const QString& doing) const
{
    // SQLite takes its write lock at once, so that two writers never both read and then wait on
    // each other; a server locks row by row as the transaction goes.
    QSqlQuery begin(QSqlDatabase::database(m_connection, false));
    // Every caller ends the transaction with COMMIT or with abandon, which rolls it back.
    if (!begin.exec(m_location.kind == RegisterLocation::Kind::Sqlite ? u"BEGIN IMMEDIATE"_s : u"BEGIN"_s))
        return failure(doing, begin.lastError());
    return {};
}

Error RegisterDatabase::abandon(const QString& doing, const QSqlError& error) const
{
    // The error reported is the one that caused the abandon; the ROLLBACK's own outcome is not
    // checked.
    const Error e = failure(doing, error);
    QSqlQuery(QSqlDatabase::database(m_connection, false)).exec(u"ROLLBACK"_s);
    return e;
}

Result<std::unique_ptr<RegisterDatabase>> RegisterDatabase::openIfThere(const RegisterLocation& location)
{
    // Only a SQLite register whose file is absent gives an empty pointer; a server address is
    // always connected to, and a failed connection is an error.
    if (location.kind == RegisterLocation::Kind::Sqlite && !QFileInfo::exists(location.path))
        return std::unique_ptr<RegisterDatabase>();
    return open(location);
}

Result<std::unique_ptr<RegisterDatabase>> RegisterDatabase::open(const RegisterLocation& location)
{
    static std::atomic<int> connections { 0 };
    // The post-increment gives 0, 1, 2 and so on, so every instance in the process, on any thread,
    // gets its own connection name, never reused.
    const QString connection = u"quillet-register-%1"_s.arg(connections++);
    const bool sqlite = location.kind == RegisterLocation::Kind::Sqlite;
    if (sqlite) {
        // Made by us, readable by the user alone (the register holds personal data); the
        // journal files SQLite makes beside it take the same mode.
        if (const Result<void> folder = makePrivateFolder(QFileInfo(location.path).absolutePath());
            !folder.ok())
            return Error { u"Реестр «%1»: папка не создана — %2."_s.arg(
                               location.shown(), folder.error().message),
                location.shown() };
        const QByteArray name = QFile::encodeName(location.path);
        // Creating with O_EXCL puts mode 0600 on a new file before SQLite opens it. EEXIST means
        // the file is already there, and it is opened as it is; any other error stops here.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
        else if (errno != EEXIST)
            return Error { u"Реестр «%1»: файл не создан — %2."_s.arg(location.shown(), fileErrorText(errno)),
                location.shown() };
    }
    // The object exists before addDatabase, so every early return below destroys it and its
    // destructor removes the connection again.
    std::unique_ptr<RegisterDatabase> reg(new RegisterDatabase(location, connection));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? u"QSQLITE"_s : u"QPSQL"_s, connection);
        // An invalid handle means Qt has no driver plugin of that name; the message names the
        // package that provides it.
        if (!db.isValid())
            return Error { u"Реестр «%1»: не установлен драйвер базы данных (%2)."_s.arg(
                               location.shown(), sqlite ? u"libqt6sql6-sqlite"_s : u"libqt6sql6-psql"_s),
                location.shown() };
        if (sqlite) {
            db.setDatabaseName(location.path);
            // Another officer's program writing at this moment is waited for, a while.
            db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=5000"_s);
        } else {
            db.setHostName(location.host);
            db.setPort(location.port);
            db.setUserName(location.user);
            db.setPassword(location.password);
            db.setDatabaseName(location.database);
            // The server connection gives up after ten seconds instead of waiting indefinitely.
            db.setConnectOptions(u"connect_timeout=10"_s);
        }
        if (!db.open())
            return reg->failure(u"не открывается"_s, db.lastError());
    }
    // A schema failure also drops the object, closing and removing the connection.
    if (const Result<void> prepared = reg->prepareSchema(); !prepared.ok())
        return prepared.error();
    return reg;
}

Result<void> RegisterDatabase::prepareSchema()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const bool sqlite = m_location.kind == RegisterLocation::Kind::Sqlite;
    // A single query runs every step. foreign_keys is switched on because SQLite enforces the
    // REFERENCES clauses only on connections that ask for it.
    QSqlQuery q(db);
    // Write-ahead: a reader never waits for a writer; a commit reaches the disk with the next
    // checkpoint, and a program that is killed loses nothing committed.
    if (sqlite
        && (!q.exec(u"PRAGMA foreign_keys = ON"_s) || !q.exec(u"PRAGMA journal_mode = WAL"_s)
            || !q.exec(u"PRAGMA synchronous = NORMAL"_s)))
        return failure(u"не открывается"_s, q.lastError());
    // The server's notices ("already exists, skipping") are not the officer's business.
    if (!sqlite && !q.exec(u"SET client_min_messages TO WARNING"_s))
        return failure(u"не открывается"_s, q.lastError());
    // Two officers opening a new register at once: one makes it, the other waits and finds it.
    for (int attempt = 0;; ++attempt) {
        // Concurrent CREATE TABLE IF NOT EXISTS can still fail on a server when another session
        // creates the table at the same moment. The server case is tried up to four times, 50 ms
        // apart; SQLite's busy timeout already covers its waiting.
        if (!q.exec(u"CREATE TABLE IF NOT EXISTS quillet_register (version INTEGER NOT NULL)"_s)) {
            if (attempt < 3 && !sqlite) {
                QThread::msleep(50);
                continue;
            }
            return failure(u"не открывается"_s, q.lastError());
        }
        break;
    }
    if (const Result<void> begun = beginWriting(u"не открывается"_s); !begun.ok())
        return begun.error();
    const auto rollback = [&](const QSqlError& error) { return abandon(u"схема не обновлена"_s, error); };
    // The exclusive lock makes concurrent openers of a server register take turns through the
    // version check and migrations. On SQLite, BEGIN IMMEDIATE already holds the write lock.
    if (!sqlite && !q.exec(u"LOCK TABLE quillet_register IN EXCLUSIVE MODE"_s))
        return rollback(q.lastError());
    if (!q.exec(u"SELECT version FROM quillet_register"_s))
        return rollback(q.lastError());
    // No row means a new register at version 0, which later gets an INSERT instead of an UPDATE.
    int version = 0;
    bool hasRow = false;
    if (q.next()) {
        version = q.value(0).toInt();
        hasRow = true;
    }
    // The SELECT's result is released before the same query object runs the next statement.
    q.finish();
    // A newer register is left exactly as it was: the transaction is rolled back before refusing.
    if (version > kSchemaVersion) {
        QSqlQuery(db).exec(u"ROLLBACK"_s);
        return Error {
            u"Реестр «%1» записан более новой версией программы (схема %2, эта программа знает %3): "
            "обновите программу."_s.arg(
                m_location.shown(), QString::number(version), QString::number(kSchemaVersion)),
            m_location.shown()
        };
    }
    // INTEGER PRIMARY KEY makes SQLite assign ids itself, as BIGSERIAL does on PostgreSQL. A
    // register at version 1 runs entry 1 onward.
    const QString id = sqlite ? u"INTEGER PRIMARY KEY"_s : u"BIGSERIAL PRIMARY KEY"_s;
    for (int step = version; step < kSchemaVersion; ++step)
        for (QString sql : migrations()[step])
            if (!q.exec(sql.replace(u"%ID%"_s, id)))
                return rollback(q.lastError());
    if (version < kSchemaVersion) {
        const bool written = hasRow
            ? q.exec(u"UPDATE quillet_register SET version = %1"_s.arg(kSchemaVersion))
            : q.exec(u"INSERT INTO quillet_register (version) VALUES (%1)"_s.arg(kSchemaVersion));
        if (!written)
            return rollback(q.lastError());
    }
    if (!q.exec(u"COMMIT"_s))
        return rollback(q.lastError());
    return {};
}

int RegisterDatabase::schemaVersion() const
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Gives 0 when the query fails or the table has no row.
    return q.exec(u"SELECT version FROM quillet_register"_s) && q.next() ? q.value(0).toInt() : 0;
}

Result<RecordOutcome> RegisterDatabase::record(const StatementReading& reading)
{
    // Who the statement is about, read from its person block as the register reads files.
    std::array<QString, kSectionCount> lines = reading.lines;
    QString personBlock;
    for (const QString& line : lines)
        if (!line.isEmpty()) {
            personBlock = separateLine(line).personBlock;
            break;
        }
    QStringList filled;
    for (const QString& line : lines)
        filled.append(line.isEmpty() ? personBlock : line);
    const Result<ReceivedStatement> read = receivedStatement(QString(), filled);
    if (!read.ok())
        return Error { u"Справка не записана в реестр «%1»: %2."_s.arg(
                           m_location.shown(), read.error().message),
            m_location.shown() };
    const ReceivedStatement& s = read.value();
    const TitlePage& title = s.declaration.title;

    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // Made before the transaction begins, and used only for the COMMIT at the end.
    QSqlQuery control(db);
    if (const Result<void> begun = beginWriting(u"справка не записана"_s); !begun.ok())
        return begun.error();
    const auto rollback = [&](const QSqlError& error) { return abandon(u"справка не записана"_s, error); };

    // The person's row is made once (a unique key, not a check first) and then updated, which
    // makes a second officer recording the same person wait until this transaction ends.
    Statement person(db,
        u"INSERT INTO declarants (person_key, year, official_key, official_name, official_birth, person_name,"
        " relation) VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (person_key, year) DO NOTHING"_s);
    // The binds follow the column list. A statement about the official themselves stores an empty
    // relation.
    person.bind(s.personKey())
        .bind(s.year)
        .bind(s.officialKey())
        .bind(s.officialName())
        .bind(title.birthDate.trimmed())
        .bind(s.personName())
        .bind(s.relation == Relation::Self ? QString() : comparableText(title.relation));
    if (!person.run())
        return rollback(person.query.lastError());
    Statement lock(
        db, u"UPDATE declarants SET recordings = recordings + 1 WHERE person_key = ? AND year = ?"_s);
    lock.bind(s.personKey()).bind(s.year);
    if (!lock.run())
        return rollback(lock.query.lastError());
    // The row certainly exists now, made here or earlier; a missing row is treated as a failure
    // and rolled back.
    Statement find(db, u"SELECT id FROM declarants WHERE person_key = ? AND year = ?"_s);
    find.bind(s.personKey()).bind(s.year);
    if (!find.run() || !find.query.next())
        return rollback(find.query.lastError());
    const qint64 declarant = find.query.value(0).toLongLong();
    find.query.finish();

    // The statements recorded for this person and year, with their lines.
    struct Known {
        qint64 id;
        std::array<QString, kSectionCount> lines;
        QString fillDate;
        QString firstRead;
    };
    // LEFT JOIN keeps statements without lines, with a null line that is skipped. ORDER BY s.id
    // brings each statement's rows together, so a change of id starts the next Known.
    QList<Known> known;
    Statement list(db,
        u"SELECT s.id, s.fill_date, s.first_read, l.section, l.line FROM statements s"
        " LEFT JOIN statement_lines l ON l.statement_id = s.id WHERE s.declarant_id = ? ORDER BY s.id"_s);
    list.bind(declarant);
    if (!list.run())
        return rollback(list.query.lastError());
    while (list.query.next()) {
        const qint64 id = list.query.value(0).toLongLong();
        if (known.isEmpty() || known.last().id != id)
            known.append({ id, {}, list.query.value(1).toString(), list.query.value(2).toString() });
        const int section = list.query.value(3).toInt();
        // Out-of-range section numbers are ignored.
        if (!list.query.value(4).isNull() && section >= 0 && section < kSectionCount)
            known.last().lines[size_t(section)] = list.query.value(4).toString();
    }
    list.query.finish();

    // The same statement is one whose sections, wherever both were read, are the same.
    RecordOutcome outcome;
    const Known* same = nullptr;
    // The first agreeing statement, lowest id first, is taken. Example: known A, empty, C against
    // reading A, B, empty agree, so B is added and the kind is Completed. A, B2, C against A, B, C
    // disagree.
    for (const Known& k : known) {
        bool agrees = true;
        for (int i = 0; i < kSectionCount && agrees; ++i)
            agrees = k.lines[size_t(i)].isEmpty() || lines[size_t(i)].isEmpty()
                || k.lines[size_t(i)] == lines[size_t(i)];
        if (agrees) {
            same = &k;
            break;
        }
    }
    const QString now = nowText();
    const QString fillDate = s.fillDate.toString(Qt::ISODate);
    // A merge never changes fill_date or first_read. It adds missing lines, recomputes hash,
    // sections_read and complete from the merged lines, counts the reading and appends a new
    // source line.
    if (same) {
        outcome.statement = same->id;
        outcome.lines = same->lines;
        bool added = false;
        for (int i = 0; i < kSectionCount; ++i)
            if (outcome.lines[size_t(i)].isEmpty() && !lines[size_t(i)].isEmpty()) {
                outcome.lines[size_t(i)] = lines[size_t(i)];
                added = true;
                Statement line(
                    db, u"INSERT INTO statement_lines (statement_id, section, line) VALUES (?, ?, ?)"_s);
                line.bind(same->id).bind(i).bind(lines[size_t(i)]);
                if (!line.run())
                    return rollback(line.query.lastError());
            }
        outcome.kind = added ? RecordKind::Completed : RecordKind::Same;
        Statement update(db,
            u"UPDATE statements SET content_hash = ?, sections_read = ?, complete = ?, last_read = ?,"
            " readings = readings + 1, sources = sources || ? WHERE id = ?"_s);
        update.bind(contentHash(outcome.lines))
            .bind(sectionsReadText(outcome.lines))
            .bind(outcome.complete() ? 1 : 0)
            .bind(now)
            .bind(QString(u"\n"_s + now + u' ' + reading.source))
            .bind(same->id);
        if (!update.run())
            return rollback(update.query.lastError());
    } else {
        // A statement that disagrees with all of the person's statements for that year is a
        // Correction; the first one is New. in_force starts at 0 and is settled by the update
        // below.
        outcome.kind = known.isEmpty() ? RecordKind::New : RecordKind::Correction;
        outcome.lines = lines;
        Statement insert(db,
            u"INSERT INTO statements (declarant_id, content_hash, form_code, fill_date, sections_read, "
            u"complete,"
            " in_force, first_read, last_read, readings, sources) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, 1, ?)"
            " RETURNING id"_s);
        // The binds follow the column list; in_force and readings are fixed in the SQL. RETURNING
        // gives the new id on both engines.
        insert.bind(declarant)
            .bind(contentHash(lines))
            .bind(FormVariant(title).code())
            .bind(fillDate)
            .bind(sectionsReadText(lines))
            .bind(outcome.complete() ? 1 : 0)
            .bind(now)
            .bind(now)
            .bind(QString(now + u' ' + reading.source));
        if (!insert.run() || !insert.query.next())
            return rollback(insert.query.lastError());
        outcome.statement = insert.query.value(0).toLongLong();
        insert.query.finish();
        for (int i = 0; i < kSectionCount; ++i) {
            if (lines[size_t(i)].isEmpty())
                continue;
            Statement line(
                db, u"INSERT INTO statement_lines (statement_id, section, line) VALUES (?, ?, ?)"_s);
            line.bind(outcome.statement).bind(i).bind(lines[size_t(i)]);
            if (!line.run())
                return rollback(line.query.lastError());
        }
    }
    // In force: the statement filled in last; of two filled in on one day, the one read later.
    Statement force(db,
        u"UPDATE statements SET in_force = CASE WHEN id = (SELECT id FROM statements WHERE declarant_id = ?"
        " ORDER BY fill_date DESC, first_read DESC, id DESC LIMIT 1) THEN 1 ELSE 0 END WHERE declarant_id = ?"_s);
    force.bind(declarant).bind(declarant);
    if (!force.run())
        return rollback(force.query.lastError());
    // A failed COMMIT is still passed to abandon, so the transaction is rolled back, not left
    // open.
    if (!control.exec(u"COMMIT"_s))
        return rollback(control.lastError());
    return outcome;
}

Result<void> RegisterDatabase::noteFile(qint64 statement, const QByteArray& content, const QString& path)
{
    // Runs outside any transaction and stores the statement's sections_read as it is at this
    // moment, so the file entry records what the statement held when the file was written.
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // The sections the statement had when this file was written.
    Statement read(db, u"SELECT sections_read FROM statements WHERE id = ?"_s);
    read.bind(statement);
    if (!read.run() || !read.query.next())
        return failure(u"файл справки не отмечен"_s, read.query.lastError());
    const QString sections = read.query.value(0).toString();
    read.query.finish();
    // The same fingerprint function that recordFiles looks files up by.
    const QByteArray fingerprint = contentFingerprint(content);
    Statement note(db,
        u"INSERT INTO declaration_files (fingerprint, statement_id, sections_read, path, written)"
        " VALUES (?, ?, ?, ?, ?) ON CONFLICT (fingerprint) DO UPDATE SET path = excluded.path,"
        " written = excluded.written"_s);
    // A fingerprint already noted keeps its statement_id and sections_read; only its path and time
    // are replaced.
    note.bind(QString::fromLatin1(fingerprint))
        .bind(statement)
        .bind(sections)
        .bind(QFileInfo(path).absoluteFilePath())
        .bind(nowText());
    if (!note.run())
        return failure(u"файл справки не отмечен"_s, note.query.lastError());
    // The cache is updated too, so lookup sees the file without going back to the database.
    m_files.insert(fingerprint, { statement, sectionsNotRead(sections) });
    return {};
}

Result<bool> RegisterDatabase::noteFileOf(
    const std::array<QString, kSectionCount>& lines, const QByteArray& content, const QString& path)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // The hash can match several statements; the one with the highest id is taken.
    Statement find(db, u"SELECT id FROM statements WHERE content_hash = ? ORDER BY id DESC"_s);
    find.bind(contentHash(lines));
    if (!find.run())
        return failure(u"файл справки не отмечен"_s, find.query.lastError());
    // No matching statement is not an error: nothing is noted and false is returned.
    if (!find.query.next())
        return false;
    const qint64 statement = find.query.value(0).toLongLong();
    find.query.finish();
    if (const Result<void> noted = noteFile(statement, content, path); !noted.ok())
        return noted.error();
    return true;
}

Result<void> RegisterDatabase::loadFiles()
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    // Reads the whole table into the map. Afterwards m_filesLoaded lets lookup answer misses from
    // memory as well.
    if (!q.exec(u"SELECT fingerprint, statement_id, sections_read FROM declaration_files"_s))
        return failure(u"не читается"_s, q.lastError());
    while (q.next()) {
        m_files.insert(q.value(0).toString().toLatin1(),
            { q.value(1).toLongLong(), sectionsNotRead(q.value(2).toString()) });
    }
    m_filesLoaded = true;
    return {};
}

std::optional<ReadingIndex::Entry> RegisterDatabase::lookup(const QByteArray& fingerprint) const
{
    const auto found = m_files.constFind(fingerprint);
    if (found != m_files.cend())
        return *found;
    // Before loadFiles, a miss in the map is checked in the database. Only hits are cached, so a
    // repeated miss queries again, and a failed query counts as not found.
    if (m_filesLoaded)
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(u"SELECT statement_id, sections_read FROM declaration_files WHERE fingerprint = ?"_s);
    q.addBindValue(QString::fromLatin1(fingerprint));
    if (!q.exec() || !q.next())
        return std::nullopt;
    const ReadingIndex::Entry entry { q.value(0).toLongLong(), sectionsNotRead(q.value(1).toString()) };
    m_files.insert(fingerprint, entry);
    return entry;
}

Result<void> RegisterDatabase::replaceStaff(int year, const QList<StaffMember>& staff)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery control(db);
    if (const Result<void> begun = beginWriting(u"список сотрудников не записан"_s); !begun.ok())
        return begun.error();
    const auto rollback
        = [&](const QSqlError& error) { return abandon(u"список сотрудников не записан"_s, error); };
    // Delete and inserts share one transaction, so readers see the old list or the new one, never
    // a mix.
    Statement clear(db, u"DELETE FROM staff WHERE year = ?"_s);
    clear.bind(year);
    if (!clear.run())
        return rollback(clear.query.lastError());
    for (qsizetype i = 0; i < staff.size(); ++i) {
        const StaffMember& m = staff[i];
        Statement insert(db,
            u"INSERT INTO staff (year, list_order, full_name, birth_date, position, department)"
            " VALUES (?, ?, ?, ?, ?, ?)"_s);
        // list_order is the position in the given list, which staff() sorts by to return the same
        // order.
        insert.bind(year).bind(int(i)).bind(m.name).bind(m.birthDate).bind(m.position).bind(m.department);
        if (!insert.run())
            return rollback(insert.query.lastError());
    }
    if (!control.exec(u"COMMIT"_s))
        return rollback(control.lastError());
    return {};
}

Result<QList<StaffMember>> RegisterDatabase::staff(int year) const
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // An unknown year gives an empty list, not an error.
    Statement list(db,
        u"SELECT full_name, birth_date, position, department FROM staff WHERE year = ? ORDER BY list_order"_s);
    list.bind(year);
    if (!list.run())
        return failure(u"список сотрудников не читается"_s, list.query.lastError());
    QList<StaffMember> staff;
    while (list.query.next())
        staff.append({ list.query.value(0).toString(), list.query.value(1).toString(),
            list.query.value(2).toString(), list.query.value(3).toString() });
    return staff;
}

// Distinct years with at least one staff row, ascending.
Result<QList<int>> RegisterDatabase::staffYears() const
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(u"SELECT DISTINCT year FROM staff ORDER BY year"_s))
        return failure(u"список сотрудников не читается"_s, q.lastError());
    QList<int> years;
    while (q.next())
        years.append(q.value(0).toInt());
    return years;
}

Result<QList<ReceivedStatement>> RegisterDatabase::receivedStatements(QList<RegisterProblem>& problems) const
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    // The inner JOIN leaves out statements with no lines. The path is that of the file noted most
    // recently for the statement, and empty when none is noted.
    if (!q.exec(
            u"SELECT s.id, l.section, l.line,"
            " (SELECT f.path FROM declaration_files f WHERE f.statement_id = s.id ORDER BY f.written DESC "
            "LIMIT 1)"
            " FROM statements s JOIN statement_lines l ON l.statement_id = s.id ORDER BY s.id, l.section"_s))
        return failure(u"не читается"_s, q.lastError());
    struct Lines {
        qint64 id = 0;
        std::array<QString, kSectionCount> lines;
        QString path;
    };
    QList<Lines> read;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (read.isEmpty() || read.last().id != id)
            read.append({ id, {}, q.value(3).toString() });
        const int section = q.value(1).toInt();
        if (section >= 0 && section < kSectionCount)
            read.last().lines[size_t(section)] = q.value(2).toString();
    }
    QList<ReceivedStatement> statements;
    statements.reserve(read.size());
    for (const Lines& r : read) {
        QString personBlock;
        // The same person-block filling as in record, so statements parse the same way here.
        for (const QString& line : r.lines)
            if (!line.isEmpty()) {
                personBlock = separateLine(line).personBlock;
                break;
            }
        QStringList filled;
        for (const QString& line : r.lines)
            filled.append(line.isEmpty() ? personBlock : line);
        Result<ReceivedStatement> s = receivedStatement(r.path, filled);
        // A statement that no longer parses is reported under its path and left out; the others
        // are still returned.
        if (!s.ok()) {
            problems.append({ r.path, s.error().message, true });
            continue;
        }
        // The row id lets registerView tell register statements apart from those already read from
        // files.
        s.value().recorded = r.id;
        statements.append(std::move(s).value());
    }
    return statements;
}

Result<QList<RegisterDatabase::StatementRow>> RegisterDatabase::statements() const
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (!q.exec(
            u"SELECT s.id, d.year, d.person_key, d.person_name, d.official_name, s.fill_date, s.complete,"
            " s.in_force, s.sections_read, s.sources, s.readings FROM statements s JOIN declarants d"
            " ON d.id = s.declarant_id ORDER BY d.year, d.official_key, d.person_key, s.fill_date, s.id"_s))
        return failure(u"не читается"_s, q.lastError());
    // Rows come sorted by year, official, person, fill date and id. The values follow
    // StatementRow's field order, and complete and in_force become bools.
    QList<StatementRow> rows;
    while (q.next())
        rows.append({ q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString(),
            q.value(3).toString(), q.value(4).toString(), q.value(5).toString(), q.value(6).toInt() != 0,
            q.value(7).toInt() != 0, q.value(8).toString(), q.value(9).toString(), q.value(10).toInt() });
    return rows;
}

} // namespace quillet::office
