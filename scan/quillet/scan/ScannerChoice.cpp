/*
 * Lists the scanners on a worker thread while a local event loop keeps the window answering, then
 * lets the user pick one from a dialog; a failed or empty listing returns a message, and a cancel
 * returns both fields empty.
 */
#include "quillet/scan/ScannerChoice.h"

#include "quillet/scan/Scanner.h"

#include <QApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QThread>

namespace quillet::scan {

ChosenScanner askForScanner(QWidget* parent, const QString& last)
{
    ScannerList list;
    QEventLoop loop;
    QThread* worker = QThread::create([&list] { list = listScanners(); });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    worker->start();
    // Returns once the worker's finished signal quits the loop; wait() then makes sure the thread
    // has ended before it is deleted and `list` is read.
    loop.exec();
    worker->wait();
    delete worker;
    QApplication::restoreOverrideCursor();
    if (!list.error.isEmpty())
        return { QString(), list.error };
    if (list.devices.empty())
        return { QString(), QStringLiteral("Сканеры не найдены: проверьте, включён и подключён ли сканер.") };

    QStringList items;
    int current = 0;
    for (const ScannerDevice& device : list.devices) {
        // items.size() before the append is this device's index in the dialog.
        if (device.name == last)
            current = int(items.size());
        items.append(QStringLiteral("%1 %2 (%3)").arg(device.vendor, device.model, device.name));
    }
    bool ok = false;
    const QString item = QInputDialog::getItem(
        parent, QStringLiteral("Сканирование"), QStringLiteral("Сканер:"), items, current, false, &ok);
    if (!ok)
        return {};
    return { list.devices[size_t(items.indexOf(item))].name, QString() };
}

} // namespace quillet::scan
