// Shows the office's dialog over a folder of statements and the register in the working folder
// given, the register shown as the filter FILTER (0 all statements, 1 the staff list's hand-in,
// 2 not handed in), for a look under a real window manager or a picture for the guide:
//   build/tests/app/office-dialog-screenshot WORKING_FOLDER STATEMENTS_FOLDER FILTER [OUT.png]
// With OUT.png it draws the dialog offscreen and saves it; else it stays open until closed.

#include "quillet/Messages.h"
#include "quillet/app/OfficeDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>

#include <cstdio>

using namespace quillet;

namespace {

class BoxMessages : public MessageSink {
public:
    MessageAnswer show(const Message& message) override
    {
        QMessageBox::information(nullptr, message.caption, message.text);
        return MessageAnswer::Ok;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    BoxMessages messages;
    app::OfficeDialog dialog(messages, QString::fromLocal8Bit(argv[1]));
    dialog.addInputs({ QString::fromLocal8Bit(argv[2]) });
    // A row opened is said on the standard output, as the window would load it.
    dialog.setStatementOpener([](const QString& path) { std::printf("open %s\n", qPrintable(path)); });
    dialog.findChild<QComboBox*>(QStringLiteral("registerFilter"))
        ->setCurrentIndex(QByteArray(argv[3]).toInt());
    dialog.showRegister();
    if (argc > 4) {
        dialog.show();
        return dialog.grab().save(QString::fromLocal8Bit(argv[4])) ? 0 : 1;
    }
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
