#pragma once

#include <QFuture>
#include <QString>

class QObject;

namespace quillet::app {

// The helper that names the system's default printer, run as a child process so that the window
// neither waits for CUPS nor loads it: found beside the window's modules, "" when it is missing.
inline constexpr char kDefaultPrinterHelper[] = "quillet-default-printer";
QString defaultPrinterHelper();

// Runs `program` and gives its answer: the default printer's name, "" when the system has none.
// The future is cancelled, never left waiting, when the program is missing, cannot start, fails,
// crashes or says more than a printer's name; and when `owner` is destroyed first, which also
// stops the program.
QFuture<QString> askDefaultPrinter(const QString& program, QObject* owner);

} // namespace quillet::app
