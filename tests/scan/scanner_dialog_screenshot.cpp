// Shows the scan dialog after it has scanned the first page of a printed statement from SANE's pnm
// test device, for the README's picture (taken of the screen under Xvfb):
//   SANE_CONFIG_DIR=DIR build/tests/scan/scanner-dialog-screenshot
// where DIR holds a dll.conf with the line "pnm". The dialog stays open until it is closed.

#include "SampleDeclarations.h"
#include "ScanFixtures.h"

#include "quillet/scan/ScanDialog.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

using namespace quillet;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("statement.pdf"));
    if (!testing::printToPdf(testing::fullDeclaration(), pdf))
        return 1;
    const QString page = dir.filePath(QStringLiteral("page1.pgm"));
    if (!testing::scanPdf(pdf, { 300, 0, 0, 1 })
             .value(0)
             .convertToFormat(QImage::Format_Grayscale8)
             .save(page, "PGM"))
        return 1;
    scan::ScanDialog scanDialog(testing::developmentKey());
    scanDialog.show();
    QTimer::singleShot(300, &scanDialog, [&] {
        scan::ScanRequest request;
        request.device = QStringLiteral("pnm:0");
        request.options = { { QStringLiteral("filename"), page } };
        scanDialog.scanFromScanner(request);
    });
    return scanDialog.exec() == QDialog::Accepted ? 0 : 0;
}
