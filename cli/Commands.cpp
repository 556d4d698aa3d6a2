/*
 * Runs the command-line program: run wraps the caller's output and error streams in
 * PrintableOutput and UTF-8 text streams, and runCommand picks a command by its first argument and
 * hands it the rest. Library messages reach standard error through StreamMessages, which answers
 * every question No unless --yes was given. Reading turns scanned files into a StatementCollector
 * and tallies each file's report in a ReadTally. writeReadStatements then turns each collected
 * statement into a declaration, writes its file and records it in the register. The exit status is
 * 2 for a usage mistake, 1 for a failed command and 0 otherwise.
 */
#include "Commands.h"
#include "Language.h"
#include "PrintableOutput.h"
#include "RegisterCommands.h"
#include "ScannerCommands.h"

#include "quillet/Comparison.h"
#include "quillet/Cp1251.h"
#include "quillet/Declaration.h"
#include "quillet/DeclarationFile.h"
#include "quillet/Files.h"
#include "quillet/Messages.h"
#include "quillet/RecordText.h"
#include "quillet/Register.h"
#include "quillet/SystemInfo.h"

#include "pack/Pack.h"
#include "quillet/print/PrintRun.h"
#include "quillet/print/SystemPrinters.h"
#include "quillet/scan/Reading.h"
#include "quillet/scan/ScanMessages.h"
#include "quillet/scan/ScannedFiles.h"
#include "quillet/scan/SymbolCheck.h"
#include "quillet/scan/Unseal.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

using namespace Qt::StringLiterals;

namespace quillet::cli {

namespace {

// The single %1 is filled once, when the string is built, with the register commands' help from
// registerUsage().
const QString kUsage = QStringLiteral(
    "Usage: quillet-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  show FILE.qlt   Load a declaration file into an empty declaration and print the eight\n"
    "                  section lines of record text written for it, one per line (UTF-8).\n"
    "  seal            Read a section line (UTF-8) on standard input and print the sealed\n"
    "                  text that its barcode carries.\n"
    "  unseal --key FILE\n"
    "                  Read a sealed barcode text on standard input and print the section line\n"
    "                  (UTF-8), unsealed with the private key FILE (\"private.key\").\n"
    "  print FILE.qlt [-o OUT.pdf] [--printer NAME] [--yes]\n"
    "                  Print the declaration file as the window prints it: the checks made\n"
    "                  before printing, then the statement with its barcodes, to OUT.pdf, to\n"
    "                  the printer NAME, or to the default printer (with no printer at all, to\n"
    "                  FILE.pdf in the working directory). The question about partly filled\n"
    "                  tables is answered Yes only with --yes.\n"
    "  read [--key FILE] [--database URL] [-o OUT] FILE...\n"
    "                  Read printed statements back from scanned images (PNG, JPEG, TIFF, BMP) and\n"
    "                  PDF files: every PDF417 symbol on every page is found, unsealed with the\n"
    "                  private key FILE (default: private.key in the working directory) and sorted\n"
    "                  by declarant, pages in any order. Each declarant's statement is written as a\n"
    "                  declaration file: OUT is that file for one declarant, a folder (made when\n"
    "                  missing) for several or when it ends in '/' (default: automatic names in the\n"
    "                  working directory). The sections found and missing are reported; the exit\n"
    "                  status is 1 when a statement is incomplete, a symbol does not read, or no\n"
    "                  symbol is found.\n"
    "  read --scanner [DEVICE] [--source feeder|flatbed] [--dpi N] [--scanner-option NAME=VALUE]...\n"
    "       [--timeout SECONDS] [--key FILE] [--database URL] [-o OUT]\n"
    "                  The same, straight from the scanner DEVICE (default: the first one found):\n"
    "                  300 dpi grey or the nearest the scanner offers, every sheet of the document\n"
    "                  feeder until it is empty, or one page from the glass; each page is read\n"
    "                  while the next is scanned. --scanner-option sets an option of the device as\n"
    "                  scanimage does. A scanner that does not answer within SECONDS (default 60)\n"
    "                  ends the scan; so does Ctrl+C. The pages read before are kept and written.\n"
    "  scanners        List the scanners found: the device name for --scanner, maker and model.\n"
    "%1"
    "  --help          Show this text.\n"
    "  --version       Show the program's version.\n"
    "\n"
    "Messages go to standard error; the exit status is 1 when a command fails.\n")
                           .arg(registerUsage());

// The help in the user's language.
const QString& usage()
{
    // The language is read when the help is asked for; runCommand sets it from the environment
    // before any command runs, so every help text follows that setting.
    return language() == Language::Russian ? kUsageRussian : kUsage;
}

// Messages of the command line: printed on standard error; questions are answered No unless
// the user said yes beforehand.
class StreamMessages : public MessageSink {
public:
    // With answerYes left false, every question is answered No.
    explicit StreamMessages(QTextStream& err, bool answerYes = false)
        : m_err(err)
        , m_answerYes(answerYes)
    { }

    MessageAnswer show(const Message& message) override
    {
        QString text = message.text;
        // Message texts written with CRLF line ends are brought to plain LF, so the terminal gets
        // no stray carriage returns.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        m_err << message.caption << ": " << printableText(text, true) << Qt::endl;
        // A message offering only Ok is not a question and needs no answer line.
        if (message.buttons == MessageButtons::Ok)
            return MessageAnswer::Ok;
        // The answer is printed under the question, so the log shows what was chosen and how to
        // choose otherwise.
        m_err << (m_answerYes ? "(--yes: Да)" : "(Нет; --yes отвечает Да)") << Qt::endl;
        return m_answerYes ? MessageAnswer::Yes : MessageAnswer::No;
    }

private:
    QTextStream& m_err;
    bool m_answerYes;
};

// Loads a declaration file into an empty declaration; false (the reason already told) when it
// cannot be read or holds no declaration.
bool loadForCommand(const QString& file, Declaration& declaration, MessageSink& messages)
{
    // Only the missing-person-block fault gets a message of its own here.
    const Result<RecordContent, LoadFailure> loaded = loadDeclarationFile(file, declaration, messages);
    if (loaded.ok())
        return true;
    if (loaded.error().fault == LoadFault::NoPersonBlock)
        messages.error(QStringLiteral("В файле \"%1\" нет данных справки.").arg(file));
    return false;
}

int show(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // Exactly one argument is accepted; none or two is a usage error with status 2.
    if (args.size() != 1) {
        err << say(u"show: expected one declaration file", u"show: нужен один файл справки") << "\n\n"
            << usage();
        return 2;
    }
    StreamMessages messages(err);
    Declaration declaration;
    if (!loadForCommand(args.first(), declaration, messages))
        return 1;
    // The section lines are written for the machine this runs on, one line per section in
    // kAllSections order.
    const SystemInfo system = currentSystemInfo();
    for (Section section : kAllSections)
        out << writeSectionLine(section, declaration, system) << '\n';
    out.flush();
    return 0;
}

int printFile(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QString file;
    print::PrintRequest request;
    request.otherPrinterHint = QStringLiteral("параметром --printer ИМЯ");
    bool yes = false;
    // Later -o or --printer options override earlier ones. A trailing -o with no value fails the
    // length check and, since it starts with '-', is reported as an unexpected argument.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if ((a == QStringLiteral("-o") || a == QStringLiteral("--printer")) && i + 1 < args.size()) {
            (a == QStringLiteral("-o") ? request.pdfPath : request.printerName) = args[++i];
        } else if (a == QStringLiteral("--yes")) {
            yes = true;
        } else if (file.isEmpty() && !a.startsWith(u'-')) {
            file = a;
        } else {
            err << say(u"print: unexpected argument ", u"print: лишний аргумент ") << a << "\n\n" << usage();
            return 2;
        }
    }
    if (file.isEmpty()) {
        err << say(u"print: expected a declaration file", u"print: не указан файл справки") << "\n\n"
            << usage();
        return 2;
    }
    // The --yes flag reaches the message sink, which is where runPrint's question about partly
    // filled tables gets its answer.
    StreamMessages messages(err, yes);
    Declaration declaration;
    if (!loadForCommand(file, declaration, messages))
        return 1;
    request.workingDirectory = QDir::currentPath();
    request.declarationFileName = file;
    request.printers = print::systemPrinters();
    request.readSymbol = scan::readDrawnSymbol;
    const print::PrintResult result = print::runPrint(declaration, request, messages);
    // Any status other than Printed gives 1, with no message added here.
    if (result.status != print::PrintResult::Status::Printed)
        return 1;
    // A non-empty output path means the statement went to a PDF file; otherwise a printer took it.
    if (!result.outputPath.isEmpty())
        out << "Справка сохранена в файл: " << result.outputPath << " (страниц: " << result.pages << ")\n";
    else
        out << "Справка отправлена на принтер " << result.printerName << " (страниц: " << result.pages
            << ")\n";
    return 0;
}

// The whole of standard input without its last line end, refused (with the reason told) once it
// passes `limit` bytes: standard input can be an endless /dev/zero.
std::optional<QByteArray> readInput(QIODevice& in, qint64 limit, const char* command, QTextStream& err)
{
    Result<QByteArray> read = readBoundedStream(in, limit);
    if (!read.ok()) {
        err << command << ": стандартный ввод не прочитан: " << read.error().message << '\n';
        return std::nullopt;
    }
    QByteArray& bytes = read.value();
    // Every trailing CR and LF is removed, so "abc\r\n\n" becomes "abc"; line ends inside the text
    // stay.
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    return bytes;
}

int seal(const QStringList& args, QIODevice& in, QTextStream& out, QTextStream& err)
{
    if (!args.isEmpty()) {
        err << say(u"seal: takes no arguments", u"seal: аргументы не нужны") << "\n\n" << usage();
        return 2;
    }
    const std::optional<QByteArray> input = readInput(in, kSectionLineLimit, "seal", err);
    if (!input)
        return 1;
    const QString line = QString::fromUtf8(*input);
    // The line is checked before conversion, so text that code page 1251 cannot hold is refused
    // rather than converted with characters lost.
    if (!fitsCp1251(line)) {
        err << say(u"seal: the line holds characters that code page 1251 cannot carry",
            u"seal: в строке есть знаки, которых нет в кодировке 1251")
            << '\n';
        return 1;
    }
    const QByteArray bytes = toCp1251(line);
    const pack::SealResult sealed = pack::seal(std::string_view(bytes.constData(), bytes.size()));
    // An empty sealed text is how pack::seal reports failure; its error string says why.
    if (sealed.text.empty()) {
        err << "seal: " << QString::fromStdString(sealed.error) << '\n';
        return 1;
    }
    // Latin-1 maps each byte of the sealed text to one character. The text is printed even when it
    // was not encrypted, and the command then fails with status 1.
    out << QString::fromLatin1(sealed.text.data(), qsizetype(sealed.text.size())) << '\n';
    if (!sealed.encrypted) {
        StreamMessages(err).error(QStringLiteral("Не смогли зашифровать данные."));
        return 1;
    }
    return 0;
}

int unseal(const QStringList& args, QIODevice& in, QTextStream& out, QTextStream& err)
{
    // The arguments must be exactly "--key FILE"; any other shape is a usage error.
    if (args.size() != 2 || args[0] != QStringLiteral("--key")) {
        err << say(u"unseal: expected --key FILE", u"unseal: нужен --key КЛЮЧ") << "\n\n" << usage();
        return 2;
    }
    // The key file is bounded before it is read: a link to /dev/zero or a huge file is refused.
    const Result<QByteArray> keyFile = readBoundedFile(args[1], kKeyFileLimit);
    if (!keyFile.ok()) {
        err << "unseal: не удалось прочитать ключ \"" << args[1] << "\": " << keyFile.error().message << '\n';
        return 1;
    }
    // The key itself is parsed from the path, once the size bound has been passed.
    const Result<scan::PrivateKey> key = scan::readPrivateKey(args[1]);
    if (!key.ok()) {
        err << "unseal: " << key.error().message << '\n';
        return 1;
    }
    // The scanned text is bounded before any decryption is tried.
    const std::optional<QByteArray> input = readInput(in, kScannedTextLimit, "unseal", err);
    if (!input)
        return 1;
    const Result<QByteArray, scan::SymbolFailure> line = scan::unsealLine(*input, key.value());
    if (!line.ok()) {
        err << "unseal: " << line.error().message << '\n';
        return 1;
    }
    // The unsealed bytes are code page 1251 and are printed as Unicode text.
    out << fromCp1251(line.value()) << '\n';
    return 0;
}

// OUT names a folder when it is one already, or when it ends with a slash ("read/"), which the
// user writes for a folder that is still to be made.
bool namesFolder(const QString& out)
{
    // A missing path ending in '/' counts as a folder, so "read/" names a folder still to be made,
    // while "read" names a file unless it already exists as a folder.
    return QFileInfo(out).isDir() || out.endsWith(u'/') || out.endsWith(QDir::separator());
}

// Where each statement read goes: OUT itself for a single statement (or, when OUT is a folder,
// its automatic name inside), else automatic names in OUT or the working directory, never two
// statements to one file.
QStringList outputPaths(const std::vector<scan::CollectedStatement>& statements, const QString& out,
    const QList<Declaration>& declarations)
{
    // A single file is written only for exactly one statement with a non-folder OUT. With two
    // statements and "-o x.qlt", automatic names go inside x.qlt, which writeReadStatements first
    // makes as a folder.
    const bool oneFile = statements.size() == 1 && !out.isEmpty() && !namesFolder(out);
    if (oneFile)
        return { out };
    return automaticPathsIn(out.isEmpty() ? QDir::currentPath() : out, declarations, QDate::currentDate());
}

int readScans(const QStringList& given, QTextStream& out, QTextStream& err)
{
    QStringList args = given;
    // The register location is taken from a copy of the arguments before the rest is parsed. A
    // failure is a usage error.
    const std::optional<office::RegisterLocation> database = takeRegisterLocation(args, u"read"_s, err);
    if (!database)
        return 2;
    QString keyPath;
    QString output;
    QStringList files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // --key and -o each take the next argument; given again, the later value wins. Every
        // argument not starting with '-' is a file to read.
        if ((a == QStringLiteral("--key") || a == QStringLiteral("-o")) && i + 1 < args.size()) {
            (a == QStringLiteral("--key") ? keyPath : output) = args[++i];
        } else if (!a.startsWith(u'-')) {
            files.append(a);
        } else {
            err << say(u"read: unexpected argument ", u"read: лишний аргумент ") << a << "\n\n" << usage();
            return 2;
        }
    }
    if (files.isEmpty()) {
        err << say(u"read: expected one or more scanned images or PDF files",
            u"read: не указаны сканы или файлы PDF")
            << "\n\n"
            << usage();
        return 2;
    }
    // The reason a key cannot be read has already been printed by readOfficeKey.
    const Result<scan::PrivateKey> key = readOfficeKey(keyPath, err);
    if (!key.ok())
        return 1;

    scan::StatementCollector collector(key.value(), scan::StatementCollector::Declarants::Many);
    ReadTally tally;
    // The callback gets the index of each file read, so a problem is reported under that file's
    // name.
    scan::readFilesInto(collector, files, [&](int file, const scan::ReadReport& report) {
        tally.take(report, QFileInfo(files[file]).fileName(), err);
    });
    QStringList names;
    for (const QString& file : files)
        names.append(QFileInfo(file).fileName());
    // The source note lists the files' names only, not their folders, for the register's record of
    // where the reading came from.
    return writeReadStatements(
        collector, tally, output, *database, u"файлы: "_s + names.join(u", "_s), out, err);
}

} // namespace

Result<scan::PrivateKey> readOfficeKey(const QString& keyPath, QTextStream& err)
{
    // An empty path means the default key location from scan::privateKeyPath. On failure the
    // message also tells the user how to name the key; the result is returned either way, so the
    // caller checks it.
    Result<scan::PrivateKey> key
        = scan::readPrivateKey(keyPath.isEmpty() ? scan::privateKeyPath(QString()) : keyPath);
    if (!key.ok())
        err << "read: " << key.error().message << u" Укажите закрытый ключ отдела кадров: --key ФАЙЛ."_s
            << '\n';
    return key;
}

namespace {

// Whose statement was read, as the report of `read` heads it: the declarant, and for a relative's
// statement the relation and the official after the name ("Иванова Мария Игоревна (супруга;
// служащий Иванов Петр Сергеевич)"). Sealed by anyone: shown only with its control characters
// made harmless.
QString readHeading(const scan::CollectedStatement& statement, const Declaration& declaration)
{
    const QString official = statement.declarantName();
    const TitlePage& title = declaration.title;
    const Relation relation = relationOf(title);
    // A declarant's own statement is headed by the declarant's name alone.
    if (relation == Relation::Self)
        return official;
    // The relative's three name parts are joined with spaces and simplified, so a missing
    // patronymic leaves no doubled or trailing space.
    const QString relative = printableText(
        QStringList { title.relativeSurname, title.relativeFirstName, title.relativePatronymic }.join(u' '))
                                 .simplified();
    const QString noun = relationNoun(relation);
    // An empty relation noun drops its part, leaving "служащий" and the official's name.
    const QString whose
        = (noun.isEmpty() ? QString() : noun + QStringLiteral("; ")) + QStringLiteral("служащий ") + official;
    // With no relative's name read, the official's name heads the line.
    return (relative.isEmpty() ? official : relative) + QStringLiteral(" (") + whose + u')';
}

} // namespace

void ReadTally::take(const scan::ReadReport& report, const QString& source, QTextStream& err)
{
    // Once any report is not good, failed stays true for the rest of the reading.
    failed = failed || !report.good();
    symbols += report.symbols;
    unread += report.unread;
    for (const QString& note : report.notes)
        err << note << '\n';
    if (!report.error.isEmpty())
        err << report.error << '\n';
    // Problems are prefixed with the source file's name; notes and the error are printed as they
    // are.
    for (const QString& problem : report.problems)
        err << source << ", " << problem << '\n';
}

namespace {

QString recordText(office::RecordKind kind)
{
    switch (kind) {
    case office::RecordKind::New:
        return u"записана в реестр"_s;
    case office::RecordKind::Same:
        return u"в реестре уже есть"_s;
    case office::RecordKind::Completed:
        return u"дополнена в реестре"_s;
    case office::RecordKind::Correction:
        return u"записана в реестр как исправленная"_s;
    }
    // Reached only for a value outside the four listed kinds; the note is then empty and not
    // printed.
    return QString();
}

Declaration declarationOf(
    const std::array<QString, kSectionCount>& read, const QString& personBlock, QTextStream& err)
{
    QStringList lines;
    // An empty line stands for a section that was not read, and it is replaced by the person
    // block, as writeReadStatements does for a fresh reading.
    for (const QString& line : read)
        lines.append(line.isEmpty() ? personBlock : line);
    StreamMessages messages(err);
    Declaration declaration;
    const Result<RecordContent, RecordFailure> record = readRecord(lines, messages);
    // A record that fails to read merges as empty content, so the declaration is still returned,
    // empty; readRecord has told the reason through the messages.
    mergeRecord(record.ok() ? record.value() : RecordContent {}, declaration);
    return declaration;
}

} // namespace

int writeReadStatements(const scan::StatementCollector& collector, const ReadTally& tally,
    const QString& output, const office::RegisterLocation& database, const QString& source, QTextStream& out,
    QTextStream& err)
{
    bool failed = tally.failed;
    // Each of these checks marks the run failed but goes on, so the statements that were read are
    // still written.
    if (collector.joinLimitReached()) {
        err << "Части разделов, напечатанных несколькими штрих-кодами, больше не соединялись: "
               "перебрано слишком много сочетаний частей (предел "
            << scan::StatementCollector::kJoinStepLimit << " проверок).\n";
        failed = true;
    }
    if (collector.waitingPieces() > 0) {
        err << scan::waitingPiecesText(collector) << '\n';
        failed = true;
    }
    // Symbols sealed for another key: the statements of another office, or the wrong key given.
    if (collector.symbolsForAnotherKey() > 0) {
        err << u"read: штрих-кодов, зашифрованных не ключом «%1»: %2. Это не ключ отдела кадров, которому "
               u"сданы эти справки; если они сданы в ваш отдел, укажите ключ вашего отдела: --key ФАЙЛ."_s
                   .arg(QFileInfo(collector.key().path).fileName(),
                       QString::number(collector.symbolsForAnotherKey()))
            << '\n';
        failed = true;
    }
    const std::vector<scan::CollectedStatement>& statements = collector.statements();
    // With no statement at all, nothing is written or recorded, and the status is 1 whether or not
    // a closing text was printed.
    if (statements.empty()) {
        if (const QString closing = scan::nothingReadText(tally.symbols, tally.unread, collector);
            !closing.isEmpty())
            err << closing << '\n';
        return 1;
    }

    // Each statement into an empty declaration, as the window fills an empty form; a missing
    // section reads as an empty one.
    QList<Declaration> declarations;
    for (const scan::CollectedStatement& statement : statements) {
        // The lines come in section order; an empty line is a section not found.
        QStringList lines = statement.orderedLines();
        for (QString& line : lines)
            if (line.isEmpty())
                line = statement.personBlock;
        StreamMessages messages(err);
        Declaration declaration;
        const Result<RecordContent, RecordFailure> read = readRecord(lines, messages);
        mergeRecord(read.ok() ? read.value() : RecordContent {}, declaration);
        declarations.append(declaration);
    }
    // A folder is made only when OUT is given and either several statements go into it or OUT
    // itself names a folder; with no OUT, the working directory is used as it is.
    if (!output.isEmpty() && (statements.size() > 1 || namesFolder(output))) {
        // The statements are personal data: a folder made for them is the user's alone.
        if (const Result<void> made = makePrivateFolder(output); !made.ok()) {
            err << say(u"read: cannot create the folder \"", u"read: не удалось создать папку \"") << output
                << "\": " << made.error().message << '\n';
            return 1;
        }
    }
    // The paths line up with the statements by index, one path for each.
    const QStringList paths = outputPaths(statements, output, declarations);
    // The office's register: what was read, and from what. A register that cannot be opened or
    // written is told; the declaration files are written all the same.
    std::unique_ptr<office::RegisterDatabase> reg;
    // A register that cannot be opened is reported and marks the run failed; the files are still
    // written, but with reg left null nothing is recorded.
    if (Result<std::unique_ptr<office::RegisterDatabase>> opened = office::RegisterDatabase::open(database);
        opened.ok()) {
        reg = std::move(opened).value();
    } else {
        err << "read: " << opened.error().message << '\n';
        failed = true;
    }
    for (size_t i = 0; i < statements.size(); ++i) {
        const scan::CollectedStatement& statement = statements[i];
        const QString& path = paths[qsizetype(i)];
        // The heading and section list go out before the file is saved, so every outcome below
        // finishes this same output line.
        out << readHeading(statement, declarations[qsizetype(i)]) << ": считаны разделы "
            << scan::sectionList(statement.found());
        if (!statement.complete())
            out << "; нет разделов " << scan::sectionList(statement.missing());
        // The file is saved before the register is touched; a statement whose file fails is not
        // recorded, and its output line is ended here.
        const Result<void> saved = saveDeclarationFile(path, declarations[qsizetype(i)], statement.system());
        if (!saved.ok()) {
            out << '\n';
            err << "read: " << saved.error().message << '\n';
            failed = true;
            continue;
        }
        bool complete = statement.complete();
        QString recordNote;
        if (reg) {
            office::StatementReading reading;
            reading.lines = statement.lines;
            reading.source = source;
            // The register gets the raw section lines and the source note, not the merged
            // declaration.
            const Result<office::RecordOutcome> recorded = reg->record(reading);
            if (recorded.ok()) {
                const office::RecordOutcome& outcome = recorded.value();
                Declaration declaration = declarations[qsizetype(i)];
                // Sections read before complete this reading: the file gets all that was read.
                Result<void> written;
                // Completed means the register already held other sections of this statement. The
                // declaration is rebuilt from all the lines it now has, the file is rewritten, and
                // completeness is taken from the register's outcome. For every other kind, written
                // stays as constructed.
                if (outcome.kind == office::RecordKind::Completed) {
                    declaration = declarationOf(outcome.lines, statement.personBlock, err);
                    written = saveDeclarationFile(path, declaration, statement.system());
                    complete = written.ok() && outcome.complete();
                }
                // The file's content and path are noted against the register's statement only
                // after the file holds what was recorded.
                if (written.ok())
                    written = reg->noteFile(
                        outcome.statement, declarationFileContent(declaration, statement.system()), path);
                if (written.ok()) {
                    recordNote = recordText(outcome.kind);
                    if (outcome.kind == office::RecordKind::Completed)
                        recordNote += complete ? u": теперь в ней все разделы"_s : u", но ещё не вся"_s;
                } else {
                    err << "read: " << written.error().message << '\n';
                    failed = true;
                }
            } else {
                err << "read: " << recorded.error().message << '\n';
                failed = true;
            }
        }
        // An incomplete statement alone makes the status 1, even when every write succeeded.
        failed = failed || !complete;
        // bench_read_process reads the section names from the text before " -> " on these lines,
        // so its own comparison depends on this arrow.
        out << (complete ? " -> " : " -> неполная справка: ") << path;
        if (!recordNote.isEmpty())
            out << " (" << recordNote << ')';
        out << '\n';
    }
    out.flush();
    return failed ? 1 : 0;
}

namespace {

int runCommand(const QStringList& arguments, QIODevice& in, QTextStream& out, QTextStream& err)
{
    // A file-size limit fails the write in question with a message instead of ending the command.
    failWritesPastTheSizeLimit();
    // The language is set before anything is printed, so usage and messages follow the environment
    // from the first line.
    setLanguage(languageFromEnvironment());
    if (arguments.isEmpty()) {
        err << usage();
        return 2;
    }
    const QString command = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h")
        || command == QStringLiteral("help")) {
        out << usage();
        return 0;
    }
    if (command == QStringLiteral("--version")) {
        out << "quillet-cli " QUILLET_VERSION "\n";
        return 0;
    }
    if (command == QStringLiteral("show"))
        return show(rest, out, err);
    if (command == QStringLiteral("print"))
        return printFile(rest, out, err);
    if (command == QStringLiteral("seal"))
        return seal(rest, in, out, err);
    if (command == QStringLiteral("unseal"))
        return unseal(rest, in, out, err);
    if (command == QStringLiteral("read"))
        return readsFromScanner(rest) ? readFromScanner(rest, out, err) : readScans(rest, out, err);
    if (command == QStringLiteral("scanners"))
        return listScannersCommand(rest, out, err);
    if (command == QStringLiteral("add"))
        return addStatements(rest, out, err);
    if (command == QStringLiteral("staff"))
        return loadStaff(rest, out, err);
    if (command == QStringLiteral("register"))
        return registerStatements(rest, out, err);
    if (command == QStringLiteral("publish"))
        return publishStatements(rest, out, err);
    if (command == QStringLiteral("compare"))
        return compareStatements(rest, out, err);
    // An unknown command is a usage error with status 2, like a missing one.
    err << say(u"Unknown command: ", u"Неизвестная команда: ") << command << "\n\n" << usage();
    return 2;
}

} // namespace

int run(const QStringList& arguments, QIODevice& in, QTextStream& out, QTextStream& err)
{
    // Everything a command prints passes through PrintableOutput, for both streams.
    PrintableOutput shownOut(out);
    PrintableOutput shownErr(err);
    QTextStream printedOut(&shownOut);
    QTextStream printedErr(&shownErr);
    printedOut.setEncoding(QStringConverter::Utf8);
    printedErr.setEncoding(QStringConverter::Utf8);
    const int status = runCommand(arguments, in, printedOut, printedErr);
    // Flushing pushes the buffered text through the wrappers before they are destroyed on return;
    // without it the last output could be lost.
    printedOut.flush();
    printedErr.flush();
    return status;
}

} // namespace quillet::cli
