#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace quillet::scan {

// Scanning pages straight from a scanner through SANE. A call into a scanner's driver can block
// for good (a scanner unplugged mid-page, a network scanner gone): every call runs on a thread of
// its own and is waited for at most `callLimit`; past that the scan ends with a message naming the
// limit, and the call left behind is abandoned (further scans are refused until it returns).

// How long one call into the scanner's driver may take by default: a feeder page at 300 dpi
// takes a few seconds, a scanner warming its lamp up to half a minute.
inline constexpr std::chrono::milliseconds kScannerCallLimit { 60'000 };

struct ScannerDevice {
    QString name; // what --scanner and the settings take ("pnm:0", "genesys:libusb:001:004")
    QString vendor;
    QString model;
    QString type; // "flatbed scanner", "sheetfed scanner", ...
};

struct ScannerList {
    QString error; // the list could not be had, for the user; empty otherwise
    std::vector<ScannerDevice> devices;
};

// The scanners SANE finds now (local and, where configured, network ones).
ScannerList listScanners(std::chrono::milliseconds callLimit = kScannerCallLimit);

enum class ScannerSource {
    Default, // as the scanner is set: a stack while it feeds from a feeder, else one page
    Feeder, // every sheet of the document feeder, until it is empty
    Flatbed, // one page from the glass
};

struct ScanRequest {
    QString device; // empty: the first scanner found
    ScannerSource source = ScannerSource::Default;
    int dotsPerInch = 300; // or the nearest the scanner offers
    // The device's own options, as scanimage takes them ("filename", "/tmp/page.pgm"); set after
    // the source, the grey mode and the resolution, so they can override those.
    QList<std::pair<QString, QString>> options;
    std::chrono::milliseconds callLimit = kScannerCallLimit;
    int maxPages = 500;
    // A page larger than this many pixels is refused: it is no A4 sheet at any sane resolution.
    qint64 maxPixels = 160'000'000;
    // How far the page being scanned has come: its number, the bytes received and the bytes it
    // will have (-1 when the scanner does not know its length). Called on the scanning thread
    // while scanPages waits or reads the page before: keep it short.
    std::function<void(int page, qint64 received, qint64 expected)> onData;
};

struct ScanPagesResult {
    // Why the scan ended before the feeder ran empty (or before the flatbed page was read), or
    // could not start, for the user; empty when the scan ended as it should. The pages read
    // before it have been handed over all the same.
    QString error;
    QStringList notes; // a resolution other than asked, a page in colour, ...
    int pages = 0;
    bool stopped = false; // ended by the stop flag
    QString device; // the device scanned from
};

// Scans and calls `visit` on the calling thread with each page in turn (grey, its resolution set
// on the image), numbered from 1, while the scanner scans the next page. `stop`, looked at while
// waiting for the scanner and between pages, from whatever thread, cancels the page being
// scanned; the pages handed over before stay handed over.
ScanPagesResult scanPages(const ScanRequest& request,
    const std::function<void(int page, const QImage&)>& visit, const std::atomic<bool>* stop = nullptr);

// "NAME=VALUE" as the command line takes a device option; false when there is no "=" or no name.
bool parseScannerOption(const QString& text, std::pair<QString, QString>& option);

} // namespace quillet::scan
