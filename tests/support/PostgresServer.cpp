/*
 * Sets up a private PostgreSQL cluster for a test. It finds the newest installed server,
 * initialises a data folder in a temporary directory with a password-protected user, and starts
 * the server listening only on a Unix socket in that folder. A step that fails stores its reason
 * in m_problem and stops, so callers check problem() first. run() switches to the postgres user
 * under root, which is why the folder and password file are handed to that user beforehand.
 */
#include "PostgresServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillet::testing {

namespace {

// The newest installed server's programs.
QString serverPrograms()
{
    QStringList versions = QDir(u"/usr/lib/postgresql"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Version folders are sorted numerically, highest first, so "16" comes before "9" even though
    // it sorts after it as text. A folder is used only if it contains both initdb and pg_ctl.
    std::sort(versions.begin(), versions.end(),
        [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
    for (const QString& version : versions) {
        const QString bin = u"/usr/lib/postgresql/%1/bin"_s.arg(version);
        if (QFile::exists(bin + u"/initdb"_s) && QFile::exists(bin + u"/pg_ctl"_s))
            return bin;
    }
    return QString();
}

} // namespace

PostgresServer::PostgresServer()
{
    m_bin = serverPrograms();
    if (m_bin.isEmpty()) {
        m_problem = u"no PostgreSQL server installed (Debian's postgresql package)"_s;
        return;
    }
    if (::geteuid() == 0) {
        const passwd* postgres = ::getpwnam("postgres");
        if (!postgres) {
            m_problem = u"running as root and there is no postgres user to run the server as"_s;
            return;
        }
        if (::chown(QFile::encodeName(m_folder.path()).constData(), postgres->pw_uid, postgres->pw_gid)
            != 0) {
            m_problem = u"cannot give the server's folder to the postgres user"_s;
            return;
        }
    }
    const QString passwordFile = m_folder.filePath(u"password"_s);
    {
        QFile file(passwordFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(kPassword) < 0) {
            m_problem = u"cannot write the password file"_s;
            return;
        }
    }
    if (::geteuid() == 0) {
        const passwd* postgres = ::getpwnam("postgres");
        if (::chown(QFile::encodeName(passwordFile).constData(), postgres->pw_uid, postgres->pw_gid) != 0) {
            m_problem = u"cannot give the password file to the postgres user"_s;
            return;
        }
    }
    // Spreads tests over 500 ports by process id. For example, pid 12345 gives 5400 + 345 = 5745,
    // and every result lies between 5400 and 5899.
    m_port = 5400 + int(::getpid() % 500);
    QString output;
    if (!run({ m_bin + u"/initdb"_s, u"-D"_s, m_folder.filePath(u"data"_s), u"-U"_s,
                 QString::fromLatin1(kUser), u"--pwfile"_s, passwordFile, u"--auth=scram-sha-256"_s,
                 u"--no-sync"_s, u"-E"_s, u"UTF8"_s, u"--locale=C.UTF-8"_s },
            &output)) {
        m_problem = u"initdb failed: "_s + output;
        return;
    }
    if (!start())
        m_problem = u"the server did not start"_s;
}

PostgresServer::~PostgresServer()
{
    if (m_running)
        stop();
}

bool PostgresServer::run(const QStringList& command, QString* output) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(m_folder.path());
    if (::geteuid() == 0)
        process.start(u"runuser"_s, QStringList { u"-u"_s, u"postgres"_s, u"--"_s } + command);
    else
        process.start(command.first(), command.mid(1));
    const bool finished = process.waitForFinished(60000);
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    // Success requires the program to finish within a minute, exit normally and return code 0. The
    // output is read even on failure, so initdb's error text reaches m_problem.
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool PostgresServer::start()
{
    // With -w, pg_ctl waits until the server accepts connections. listen_addresses='' turns TCP
    // off, leaving only the socket in the temporary folder on m_port.
    m_running = run({ m_bin + u"/pg_ctl"_s, u"-D"_s, m_folder.filePath(u"data"_s), u"-w"_s, u"-s"_s, u"-l"_s,
        m_folder.filePath(u"server.log"_s), u"-o"_s,
        u"-c listen_addresses='' -c unix_socket_directories='%1' -p %2 -c fsync=off"_s.arg(m_folder.path())
            .arg(m_port),
        u"start"_s });
    return m_running;
}

bool PostgresServer::stop()
{
    const bool stopped = run({ m_bin + u"/pg_ctl"_s, u"-D"_s, m_folder.filePath(u"data"_s), u"-w"_s, u"-s"_s,
        u"-m"_s, u"immediate"_s, u"stop"_s });
    // A failed stop leaves m_running true, so the destructor tries again.
    m_running = !stopped;
    return stopped;
}

QString PostgresServer::url(const QString& password) const
{
    // The password and the socket folder are percent-encoded, since the folder's slashes or
    // special characters in a password would otherwise break the URL's structure.
    return u"postgresql://%1:%2@/postgres?host=%3&port=%4"_s.arg(QString::fromLatin1(kUser),
        QString::fromLatin1(QUrl::toPercentEncoding(password)),
        QString::fromLatin1(QUrl::toPercentEncoding(m_folder.path())), QString::number(m_port));
}

} // namespace quillet::testing
