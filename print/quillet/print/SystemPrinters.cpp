/*
 * Wraps CUPS to list the printers, name the default one and send a PDF to a printer. Each function
 * builds the CUPS structures it needs and frees them before returning, and printFile reports
 * failure as text rather than as a job number.
 */
#include "quillet/print/SystemPrinters.h"

#include "quillet/print/CupsDefault.h"

#include <QFile>

#include <cups/cups.h>

namespace quillet::print {

QStringList printerNames()
{
    QStringList names;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    for (int i = 0; i < count; ++i)
        names.append(QString::fromUtf8(dests[i].name));
    // Frees the destination array CUPS allocated, using the same count that was returned.
    cupsFreeDests(count, dests);
    return names;
}

QString defaultPrinterName()
{
    return QString::fromStdString(cupsDefaultPrinter());
}

QString printFile(const QString& printer, const QString& pdfPath)
{
    cups_option_t* options = nullptr;
    int optionCount = 0;
    optionCount = cupsAddOption("media", "A4", optionCount, &options);
    // In IPP, orientation value 3 is portrait.
    optionCount = cupsAddOption("orientation-requested", "3", optionCount, &options);
    optionCount = cupsAddOption("fit-to-page", "false", optionCount, &options);
    const QByteArray name = printer.toUtf8();
    const QByteArray file = QFile::encodeName(pdfPath);
    // cupsPrintFile returns the job id, or 0 when the job was not accepted.
    const int job = cupsPrintFile(name.constData(), file.constData(), "Quillet", optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (job != 0)
        return QString();
    const QString reason = QString::fromUtf8(cupsLastErrorString());
    // An empty CUPS error string is replaced by a fixed message, so a failed job never returns an
    // empty string.
    return reason.isEmpty() ? QStringLiteral("принтер не принял задание") : reason;
}

} // namespace quillet::print
