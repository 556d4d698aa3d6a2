#pragma once

// A real PostgreSQL server of the test's own, as an agency runs one for the officers' shared
// register: made with Debian's initdb into a temporary folder, listening on a Unix socket in it
// alone, with a password, and stopped when the test ends. As root (CI) it runs as the "postgres"
// user, since the server refuses to run as root.

#include <QString>
#include <QTemporaryDir>

namespace quillet::testing {

class PostgresServer {
public:
    static constexpr char kUser[] = "quillet";
    static constexpr char kPassword[] = "s3cret";

    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Empty when the server runs; else why it could not be made (for QSKIP where the machine has
    // no server, which ./test installs).
    QString problem() const { return m_problem; }
    // postgresql://quillet:PASSWORD@/postgres?host=SOCKET_FOLDER&port=PORT
    QString url(const QString& password = QString::fromLatin1(kPassword)) const;
    bool stop(); // at once, as a crash or a pulled cable would
    bool start();

private:
    bool run(const QStringList& command, QString* output = nullptr) const;

    QTemporaryDir m_folder;
    QString m_bin;
    QString m_problem;
    int m_port = 5499;
    bool m_running = false;
};

} // namespace quillet::testing
