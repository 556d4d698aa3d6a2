/*
 * Asks the default-printer helper for the system's default printer without blocking the window.
 * askDefaultPrinter starts the helper through a DefaultPrinterQuestion, which is a QObject child
 * of the given owner, holds a QPromise and a QProcess, and returns the promise's future at once.
 * The process's signals end the question: one well-formed line of output gives the name, and
 * anything else cancels the future. Once it ends, the question deletes itself later. If its owner
 * destroys it first, the destructor stops the helper and cancels the future, so nothing is left
 * waiting on a question that is gone.
 */
#include "quillet/app/DefaultPrinter.h"

#include "quillet/app/Modules.h"

#include <QFileInfo>
#include <QProcess>
#include <QPromise>

namespace quillet::app {

namespace {

// A printer's name and its line end; anything longer is not an answer.
constexpr qint64 kLongestAnswer = 4096;

// One question to the helper, a child of the window: it ends when the helper answers, fails or
// the window goes, and a helper still running then is stopped with it.
class DefaultPrinterQuestion : public QObject {
public:
    DefaultPrinterQuestion(const QString& program, QObject* owner)
        : QObject(owner)
    {
        // The promise is started before the process, so the future is running and cancellable from
        // the moment the caller gets it.
        m_answer.start();
        // The helper reads nothing, and its complaints are dropped rather than mixed into the
        // window's own error output.
        m_process.setStandardInputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] {
            // Output past the limit stops the helper at once instead of letting it fill memory;
            // the kill ends in finished with a crash status, which gives up.
            if (m_process.bytesAvailable() > kLongestAnswer)
                m_process.kill();
        });
        connect(&m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            const QByteArray out = m_process.readAllStandardOutput();
            // Accepted only on a clean exit with the first line break as the last byte: "Office\n"
            // gives "Office", "\n" gives "" (no default printer), and "a\nb\n" is refused.
            if (status == QProcess::NormalExit && code == 0 && out.size() <= kLongestAnswer
                && out.indexOf('\n') == out.size() - 1)
                answer(QString::fromUtf8(out.chopped(1)));
            else
                giveUp();
        });
        connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // Only a failed start is handled here; the other errors are followed by finished,
            // which decides there.
            if (error == QProcess::FailedToStart)
                giveUp();
        });
        m_process.start(program, {});
    }

    ~DefaultPrinterQuestion() override
    {
        // Cut first: killing and waiting below emits finished, and its handler would call
        // deleteLater on an object already being destroyed.
        disconnect(&m_process, nullptr, this, nullptr);
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
        // A question destroyed before any answer still ends its future, cancelled, so a watcher
        // never waits forever.
        if (!m_answer.future().isFinished()) {
            m_answer.future().cancel();
            m_answer.finish();
        }
    }

    QFuture<QString> future() { return m_answer.future(); }

private:
    void answer(const QString& name)
    {
        // The first ending wins; a later signal finds the future finished and does nothing.
        if (m_answer.future().isFinished())
            return;
        m_answer.addResult(name);
        m_answer.finish();
        deleteLater();
    }
    void giveUp()
    {
        if (m_answer.future().isFinished())
            return;
        m_answer.future().cancel();
        m_answer.finish();
        deleteLater();
    }

    QPromise<QString> m_answer;
    QProcess m_process;
};

} // namespace

QString defaultPrinterHelper()
{
    const QString path = privateFilePath(QString::fromLatin1(kDefaultPrinterHelper));
    // Empty when the file is missing or not executable, which askDefaultPrinter turns into an
    // already cancelled future.
    return !path.isEmpty() && QFileInfo(path).isExecutable() ? path : QString();
}

QFuture<QString> askDefaultPrinter(const QString& program, QObject* owner)
{
    // No helper: a future that is already started, cancelled and finished, so the caller handles
    // it like a failed question and no process or object is made.
    if (program.isEmpty()) {
        QPromise<QString> none;
        none.start();
        none.future().cancel();
        none.finish();
        return none.future();
    }
    // The question is owned by `owner` and deletes itself after ending; only its future leaves
    // here.
    return (new DefaultPrinterQuestion(program, owner))->future();
}

} // namespace quillet::app
