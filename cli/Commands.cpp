#include "Commands.h"

#include "quillet/Declaration.h"
#include "quillet/DeclarationFile.h"
#include "quillet/Messages.h"
#include "quillet/RecordText.h"
#include "quillet/SystemInfo.h"

namespace quillet::cli {

namespace {

const QString kUsage = QStringLiteral(
    "Usage: quillet-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  show FILE.qlt   Load a declaration file into an empty declaration and print the eight\n"
    "                  section lines of record text written for it, one per line (UTF-8).\n"
    "  --help          Show this text.\n"
    "\n"
    "Messages go to standard error; the exit status is 1 when a command fails.\n");

// Messages of the command line: printed on standard error; questions are answered No.
class StreamMessages : public MessageSink {
public:
    explicit StreamMessages(QTextStream& err) : m_err(err) {}

    MessageAnswer show(const Message& message) override
    {
        m_err << message.caption << ": " << message.text << Qt::endl;
        return message.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
    }

private:
    QTextStream& m_err;
};

int show(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 1) {
        err << "show: expected one declaration file\n\n" << kUsage;
        return 2;
    }
    StreamMessages messages(err);
    Declaration declaration;
    const LoadResult loaded = loadDeclarationFile(args.first(), declaration, messages);
    if (!loaded.file || loaded.outcome == ReadOutcome::PersonBlocksDiffer)
        return 1;
    if (loaded.outcome == ReadOutcome::NoPersonBlock) {
        messages.error(QStringLiteral("В файле \"%1\" нет данных справки.").arg(args.first()));
        return 1;
    }
    const SystemInfo system = currentSystemInfo();
    for (Section section : kAllSections)
        out << writeSectionLine(section, declaration, system) << '\n';
    out.flush();
    return 0;
}

} // namespace

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.isEmpty()) {
        err << kUsage;
        return 2;
    }
    const QString command = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h")
        || command == QStringLiteral("help")) {
        out << kUsage;
        return 0;
    }
    if (command == QStringLiteral("show"))
        return show(rest, out, err);
    err << "Unknown command: " << command << "\n\n" << kUsage;
    return 2;
}

} // namespace quillet::cli
