// Draws the scan dialog in the middle of a reading, offscreen, into a PNG for the README:
// five sections scanned (in another order than printed), then a symbol of another declarant.
//   QT_QPA_PLATFORM=offscreen build/tests/scan/scan-dialog-screenshot docs/scan-dialog.png

#include "SampleDeclarations.h"
#include "ScanFixtures.h"

#include "quillet/scan/ScanDialog.h"

#include <QApplication>
#include <QKeyEvent>

using namespace quillet;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QStringList lines = testing::sectionLines(testing::fullDeclaration());
    scan::ScanDialog scanDialog(testing::developmentKey());
    scanDialog.show();
    const auto scanText = [&](const QByteArray& text) {
        scanDialog.scanField->setText(QString::fromLatin1(text));
        scanDialog.takeScan();
    };
    for (int section : { 0, 3, 1, 4, 7 })
        scanText(testing::sealLine(lines[section]));
    scanText(
        testing::sealLine(testing::sectionLines(testing::declarantNamed(QStringLiteral("Петров"), 3))[2]));
    scanDialog.scanField->setText(QStringLiteral("AAAAIHzbyH9jd1EpgZ3J8bm0nxZ"));
    return scanDialog.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
