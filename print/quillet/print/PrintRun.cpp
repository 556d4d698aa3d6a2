#include "quillet/print/PrintRun.h"

#include "quillet/print/Drawing.h"
#include "quillet/print/Pages.h"
#include "quillet/print/PageSurface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <memory>

namespace quillet::print {

namespace {

// Pages of a PDF document: A4 portrait at 1440 dots per inch, so one device pixel is one twip,
// with the printable area a quarter of an inch inside the paper's edges, as on common printers.
class PdfTarget : public PageTarget {
public:
    explicit PdfTarget(const QString& path)
        : m_writer(path)
    {
        m_writer.setResolution(1440);
        m_writer.setPageSize(QPageSize(QPageSize::A4));
        m_writer.setPageOrientation(QPageLayout::Portrait);
        m_writer.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
        m_writer.setCreator(QStringLiteral("Quillet 1.06 E"));
        m_writer.setTitle(QStringLiteral("Справка о доходах, об имуществе и обязательствах имущественного характера"));
    }

    QPainter* startPage(int index) override
    {
        if (index == 0) {
            if (!m_painter.begin(&m_writer))
                return nullptr;
        } else if (m_painter.isActive()) {
            m_writer.newPage();
        }
        return m_painter.isActive() ? &m_painter : nullptr;
    }

    void finish() override
    {
        if (m_painter.isActive())
            m_painter.end();
    }

private:
    QPdfWriter m_writer;
    QPainter m_painter;
};

QString pdfNameFor(const QString& declarationFileName)
{
    QString name = QFileInfo(declarationFileName).fileName();
    if (name.isEmpty())
        name = QStringLiteral("quillet.qlt");
    if (name.endsWith(QStringLiteral(".qlt"), Qt::CaseInsensitive))
        name.chop(4);
    return name + QStringLiteral(".pdf");
}

// Draws the whole statement into a PDF file; false (with the reason) when it cannot be written.
bool writeStatement(PrintContext& context, const QString& path, int* pages, QString* error)
{
    {
        PdfTarget target(path);
        PageSurface measuring;
        PageSurface printer(&target);
        try {
            printStatement(context, measuring, printer);
        } catch (const PrintError& e) {
            target.finish();
            QFile::remove(path);
            *error = e.message;
            return false;
        }
        *pages = printer.pageCount();
    }
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
        *error = QStringLiteral("Не удалось записать файл \"%1\".").arg(path);
        return false;
    }
    return true;
}

QString missingBarcodesMessage(const PrintContext& context)
{
    QString text = QStringLiteral("Внимание! Следующие разделы напечатаны без штрих-кода, и считать их "
                                  "со справки будет невозможно:");
    for (const PrintContext::MissingBarcode& missing : context.missingBarcodes)
        text += QStringLiteral("\r\n    - раздел ") + sectionNumber(missing.section) + QStringLiteral(": ")
            + missing.reason + u';';
    return text + QStringLiteral("\r\nСократите сведения в этих разделах и напечатайте справку снова.");
}

} // namespace

QStringList printerNames()
{
    QStringList names;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    for (int i = 0; i < count; ++i)
        names.append(QString::fromUtf8(dests[i].name));
    cupsFreeDests(count, dests);
    return names;
}

QString defaultPrinterName()
{
    QString name;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    if (const cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests))
        name = QString::fromUtf8(dest->name);
    cupsFreeDests(count, dests);
    return name;
}

PrintResult runPrint(const Declaration& declaration, const PrintRequest& request, MessageSink& messages)
{
    PrintResult result;
    result.checks = prePrintChecks(declaration, messages);
    if (result.checks != PrePrintResult::Go) {
        result.status = PrintResult::Status::Stopped;
        return result;
    }

    PrintContext context(declaration, messages);

    QString printer;
    QString pdfPath = request.pdfPath;
    std::unique_ptr<QTemporaryDir> spool;
    if (pdfPath.isEmpty()) {
        printer = request.printerName.isEmpty() ? defaultPrinterName() : request.printerName;
        if (printer.isEmpty()) {
            // No printer at all: the statement goes to a PDF beside the declaration file.
            pdfPath = QDir(request.workingDirectory.isEmpty() ? QDir::currentPath() : request.workingDirectory)
                          .filePath(pdfNameFor(request.declarationFileName));
        } else {
            spool = std::make_unique<QTemporaryDir>();
            pdfPath = spool->filePath(QStringLiteral("statement.pdf"));
        }
    }

    QString error;
    if (!writeStatement(context, pdfPath, &result.pages, &error)) {
        result.status = PrintResult::Status::Failed;
        result.error = error;
        messages.error(error);
        return result;
    }

    if (!printer.isEmpty()) {
        // The page is laid out on A4 already; the printer is asked for A4 portrait.
        cups_option_t* options = nullptr;
        int optionCount = 0;
        optionCount = cupsAddOption("media", "A4", optionCount, &options);
        optionCount = cupsAddOption("orientation-requested", "3", optionCount, &options);
        optionCount = cupsAddOption("fit-to-page", "false", optionCount, &options);
        const QByteArray name = printer.toUtf8();
        const QByteArray file = QFile::encodeName(pdfPath);
        const int job = cupsPrintFile(name.constData(), file.constData(), "Quillet", optionCount, options);
        cupsFreeOptions(optionCount, options);
        if (job == 0) {
            result.status = PrintResult::Status::Failed;
            result.error = QStringLiteral("Не удалось напечатать справку на принтере \"%1\": %2")
                               .arg(printer, QString::fromUtf8(cupsLastErrorString()));
            messages.error(result.error);
            return result;
        }
        result.printerName = printer;
    } else {
        result.outputPath = pdfPath;
        if (request.pdfPath.isEmpty())
            messages.notice(QStringLiteral("Принтер не найден. Справка сохранена в файл:\r\n") + pdfPath);
    }

    if (!context.missingBarcodes.isEmpty()) {
        for (const PrintContext::MissingBarcode& missing : context.missingBarcodes)
            result.sectionsWithoutBarcode.append(sectionNumber(missing.section) + QStringLiteral(": ") + missing.reason);
        messages.notice(missingBarcodesMessage(context));
    }
    result.status = PrintResult::Status::Printed;
    return result;
}

} // namespace quillet::print
