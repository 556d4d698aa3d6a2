/*
 * Runs the two scanner commands: listing the scanners found, and reading statements from a scanner
 * page by page. readFromScanner takes the register location out of the arguments first, then
 * parses the scan options into a ScanRequest and reads the office key, and only then scans. Each
 * page is recognised, collected and tallied as it arrives, and the collected statements are
 * written by writeReadStatements. A SIGINT handler, installed only while scanPages runs, sets the
 * shared atomic flag whose address scanPages is given.
 */
#include "ScannerCommands.h"
#include "Language.h"
#include "RegisterCommands.h"

#include "Commands.h"

#include "quillet/scan/Reading.h"
#include "quillet/scan/Scanner.h"
#include "quillet/scan/SymbolFinder.h"
#include "quillet/scan/Unseal.h"

#include <atomic>
#include <csignal>

namespace quillet::cli {

namespace {

// Ctrl+C during a scan ends it the way the dialog's "Остановить" does: the page being scanned is
// dropped, the pages read are kept and written.
std::atomic<bool> g_interrupted = false;

// Only sets the flag; all reaction to it is left to scanPages, which reads it through the pointer
// it is passed.
extern "C" void interrupted(int)
{
    g_interrupted = true;
}

class InterruptStopsScan {
public:
    InterruptStopsScan()
    {
        // Cleared first, so a Ctrl+C caught by an earlier scan cannot stop this one before it
        // starts.
        g_interrupted = false;
        // Keeps whatever handler was installed, so the destructor can put it back; copying is
        // deleted so that happens once.
        m_previous = std::signal(SIGINT, interrupted);
    }
    ~InterruptStopsScan() { std::signal(SIGINT, m_previous); }
    InterruptStopsScan(const InterruptStopsScan&) = delete;
    InterruptStopsScan& operator=(const InterruptStopsScan&) = delete;

private:
    void (*m_previous)(int) = SIG_DFL;
};

// Where the options are told, in the language of the run.
QString scannerUsage()
{
    return say(u"see quillet-cli --help", u"см. quillet-cli --help");
}

} // namespace

bool readsFromScanner(const QStringList& args)
{
    return args.contains(QStringLiteral("--scanner"));
}

int listScannersCommand(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // Any argument at all gives exit code 2, kept for malformed command lines; 1 is for a failed
    // listing or no scanner.
    if (!args.isEmpty()) {
        err << "scanners: " << say(u"takes no arguments", u"аргументы не нужны") << " (" << scannerUsage()
            << ")\n";
        return 2;
    }
    const scan::ScannerList list = scan::listScanners();
    if (!list.error.isEmpty()) {
        err << list.error << '\n';
        return 1;
    }
    // An empty list with no error still fails, since there is nothing to scan from.
    if (list.devices.empty()) {
        err << "Сканеры не найдены: проверьте, включён и подключён ли сканер.\n";
        return 1;
    }
    for (const scan::ScannerDevice& device : list.devices) {
        out << device.name << '\t' << device.vendor << ' ' << device.model;
        if (!device.type.isEmpty())
            out << " (" << device.type << ')';
        out << '\n';
    }
    out.flush();
    return 0;
}

int readFromScanner(const QStringList& given, QTextStream& out, QTextStream& err)
{
    // Copied because takeRegisterLocation removes "--database URL" from the list it edits, leaving
    // only the scan options for the loop.
    QStringList args = given;
    const std::optional<office::RegisterLocation> database
        = takeRegisterLocation(args, QStringLiteral("read"), err);
    if (!database)
        return 2;
    QString keyPath;
    QString output;
    scan::ScanRequest request;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // An option whose value is missing falls through to the last branch: a trailing "--dpi" is
        // reported as an unexpected argument.
        const bool hasValue = i + 1 < args.size();
        // A following word that starts with '-' is taken as the next option, not as a device name.
        if (a == QStringLiteral("--scanner")) {
            // The device is optional: without it, the first scanner found.
            if (hasValue && !args[i + 1].startsWith(u'-'))
                request.device = args[++i];
        } else if ((a == QStringLiteral("--key") || a == QStringLiteral("-o")) && hasValue) {
            (a == QStringLiteral("--key") ? keyPath : output) = args[++i];
        } else if (a == QStringLiteral("--source") && hasValue) {
            const QString source = args[++i];
            if (source == QStringLiteral("feeder"))
                request.source = scan::ScannerSource::Feeder;
            else if (source == QStringLiteral("flatbed"))
                request.source = scan::ScannerSource::Flatbed;
            else {
                err << "read: --source "
                    << say(u"takes feeder or flatbed, not ", u"принимает feeder или flatbed, а не ") << source
                    << '\n';
                return 2;
            }
        } else if (a == QStringLiteral("--dpi") && hasValue) {
            bool ok = false;
            request.dotsPerInch = args[++i].toInt(&ok);
            // "300dpi" fails toInt, and "40" parses but is below 50; both end with code 2.
            if (!ok || request.dotsPerInch < 50 || request.dotsPerInch > 2400) {
                err << "read: --dpi "
                    << say(u"takes a resolution from 50 to 2400 dots per inch, not ",
                           u"принимает разрешение от 50 до 2400\u00A0точек на дюйм, а не ")
                    << args[i] << '\n';
                return 2;
            }
        } else if (a == QStringLiteral("--scanner-option") && hasValue) {
            std::pair<QString, QString> option;
            if (!scan::parseScannerOption(args[++i], option)) {
                err << "read: --scanner-option "
                    << say(u"takes NAME=VALUE, not ", u"принимает ИМЯ=ЗНАЧЕНИЕ, а не ") << args[i] << '\n';
                return 2;
            }
            request.options.append(option);
        } else if (a == QStringLiteral("--timeout") && hasValue) {
            bool ok = false;
            const double seconds = args[++i].toDouble(&ok);
            if (!ok || seconds < 1 || seconds > 3600) {
                err << "read: --timeout "
                    << say(u"takes from 1 to 3600 seconds, not ", u"принимает от 1 до 3600 секунд, а не ")
                    << args[i] << '\n';
                return 2;
            }
            // Fractional seconds are kept: 2.5 becomes 2500 ms.
            request.callLimit = std::chrono::milliseconds(qRound64(seconds * 1000));
        } else if (!a.startsWith(u'-')) {
            err << "read: --scanner "
                << say(u"reads from the scanner, not from the file ", u"считывает со сканера, а не из файла ")
                << a << '\n';
            return 2;
        } else {
            err << "read: " << say(u"unexpected argument ", u"лишний аргумент ") << a << " ("
                << scannerUsage() << ")\n";
            return 2;
        }
    }
    // Read only after every option has been checked, so a bad option fails before the key is
    // touched.
    const Result<scan::PrivateKey> key = readOfficeKey(keyPath, err);
    if (!key.ok())
        return 1;

    scan::StatementCollector collector(key.value(), scan::StatementCollector::Declarants::Many);
    ReadTally tally;
    // The requested device, replaced below by the one the scan reports, if any.
    QString device = request.device;
    scan::ScanPagesResult scanned;
    {
        // Scoped to this block so the previous SIGINT handler is back before the statements are
        // written.
        const InterruptStopsScan interrupt;
        scanned = scan::scanPages(
            request,
            [&](int page, const QImage& image) {
                // Pages are recognised inside the callback, while later pages are still being
                // scanned; err is flushed so each page's report shows at once.
                const scan::ReadReport report
                    = scan::collectScannedPage(collector, page, scan::findSymbols(image), image.size());
                tally.take(report, QStringLiteral("Сканер"), err);
                err.flush();
            },
            &g_interrupted);
    }
    for (const QString& note : scanned.notes)
        err << note << '\n';
    // An error or a stop marks the tally failed but does not return: pages already read are still
    // written.
    if (!scanned.error.isEmpty()) {
        err << scanned.error << '\n';
        tally.failed = true;
    }
    if (scanned.stopped) {
        err << "Сканирование остановлено.\n";
        tally.failed = true;
    }
    if (!scanned.device.isEmpty())
        device = scanned.device;
    err << (device.isEmpty() ? QStringLiteral("Сканер") : device) << ": считано страниц: " << scanned.pages
        << '\n';
    // Nothing is written when no page was scanned.
    if (scanned.pages == 0)
        return 1;
    // The source label names the device, or "по умолчанию" when none was requested or reported.
    return writeReadStatements(collector, tally, output, *database,
        QStringLiteral("сканер %1").arg(device.isEmpty() ? QStringLiteral("по умолчанию") : device), out,
        err);
}

} // namespace quillet::cli
