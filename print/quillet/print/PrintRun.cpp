#include "quillet/print/PrintRun.h"

#include "quillet/FileWriting.h"

#include "quillet/print/PageSurface.h"
#include "quillet/print/Statement.h"
#include "quillet/print/SymbolCheck.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <memory>

namespace quillet::print {

namespace {

// Pages of a PDF document: A4 portrait at 1440 dots per inch, so one device pixel is one twip,
// with the printable area a quarter of an inch inside the paper's edges, as on common printers.
class PdfTarget : public PageTarget {
public:
    explicit PdfTarget(QIODevice* device)
        : m_writer(device)
    {
        m_writer.setResolution(1440);
        m_writer.setPageSize(QPageSize(QPageSize::A4));
        m_writer.setPageOrientation(QPageLayout::Portrait);
        m_writer.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
        m_writer.setCreator(QStringLiteral("Quillet 1.06 E"));
        m_writer.setTitle(
            QStringLiteral("Справка о доходах, об имуществе и обязательствах имущественного характера"));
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

// The statement drawn into a PDF file that appears whole or not at all: the document is made in
// memory, written to a temporary file beside `path` with every write and the final flush to disk
// checked, and only then renamed over whatever was at `path`. On any failure the earlier file is
// left as it was and the error says why.
StatementDrawing writeStatement(const Declaration& declaration, const PrintEnvironment& environment,
    MessageSink& messages, const SymbolReader& reader, const QString& path)
{
    QByteArray document;
    StatementDrawing drawing;
    // Nothing leaves the program with a symbol that does not read back. Each symbol is read on a
    // thread of its own while the pages after it are drawn.
    BackgroundSymbolCheck check(reader);
    {
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        PdfTarget target(&buffer);
        drawing = drawStatement(declaration, environment, messages, &target, nullptr,
            [&check](const DrawnSymbol& symbol) { check.add(symbol); });
    }
    if (!drawing.ok())
        return drawing;
    drawing.error = check.verdict();
    if (!drawing.ok())
        return drawing;

    if (const Result<void, WriteFailure> written = writeWholeFile(path, document); !written.ok())
        drawing.error = QStringLiteral("Не удалось записать файл «%1»: %2. Справка не сохранена.")
                            .arg(path, written.error().message);
    return drawing;
}

QString missingBarcodesMessage(const QStringList& sections)
{
    QString text = QStringLiteral("Внимание! Следующие разделы напечатаны без штрих-кода, и считать их "
                                  "со справки будет невозможно:");
    for (const QString& section : sections)
        text += QStringLiteral("\r\n    - раздел ") + section + u';';
    return text + QStringLiteral("\r\nСократите сведения в этих разделах и напечатайте справку снова.");
}

} // namespace

PrintResult runPrint(const Declaration& declaration, const PrintRequest& request, MessageSink& messages)
{
    PrintResult result;
    if (!request.readSymbol) {
        // Nothing leaves the program unchecked: a caller that brings no reader prints nothing.
        result.status = PrintResult::Status::Failed;
        result.error
            = QStringLiteral("Штрих-коды справки нечем проверить. Справка не напечатана; обратитесь к "
                             "администратору.");
        messages.error(result.error);
        return result;
    }
    result.checks = prePrintChecks(declaration, messages);
    if (result.checks != PrePrintResult::Go) {
        result.status = PrintResult::Status::Stopped;
        return result;
    }

    QString printer;
    QString pdfPath = request.pdfPath;
    std::unique_ptr<QTemporaryDir> spool;
    if (pdfPath.isEmpty()) {
        printer = request.printerName;
        if (printer.isEmpty() && request.printers.defaultPrinterName)
            printer = request.printers.defaultPrinterName();
        if (printer.isEmpty()) {
            // No printer at all: the statement goes to a PDF beside the declaration file.
            pdfPath
                = QDir(request.workingDirectory.isEmpty() ? QDir::currentPath() : request.workingDirectory)
                      .filePath(pdfNameFor(request.declarationFileName));
        } else {
            spool = std::make_unique<QTemporaryDir>();
            pdfPath = spool->filePath(QStringLiteral("statement.pdf"));
        }
    }

    const PrintEnvironment environment = request.environment.value_or(PrintEnvironment::current());
    const StatementDrawing drawing
        = writeStatement(declaration, environment, messages, request.readSymbol, pdfPath);
    if (!drawing.ok()) {
        result.status = PrintResult::Status::Failed;
        result.error = drawing.error;
        messages.error(drawing.error);
        return result;
    }
    result.pages = drawing.pages;

    if (!printer.isEmpty()) {
        const QString failure = request.printers.printFile ? request.printers.printFile(printer, pdfPath)
                                                           : QStringLiteral("принтеры системы недоступны");
        if (!failure.isEmpty()) {
            result.status = PrintResult::Status::Failed;
            result.error = QStringLiteral("Не удалось напечатать справку на принтере «%1»: %2. Проверьте "
                                          "принтер (включён ли он, есть ли бумага) или выберите другой %3.")
                               .arg(printer, failure, request.otherPrinterHint);
            messages.error(result.error);
            return result;
        }
        result.printerName = printer;
    } else {
        result.outputPath = pdfPath;
        if (request.pdfPath.isEmpty())
            messages.notice(QStringLiteral("Принтер не найден. Справка сохранена в файл:\r\n") + pdfPath);
    }

    if (!drawing.sectionsWithoutBarcode.isEmpty()) {
        result.sectionsWithoutBarcode = drawing.sectionsWithoutBarcode;
        messages.notice(missingBarcodesMessage(drawing.sectionsWithoutBarcode));
    }
    result.status = PrintResult::Status::Printed;
    return result;
}

} // namespace quillet::print
