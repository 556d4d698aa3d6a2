#include "quillet/app/FormEnvironment.h"
#include "quillet/app/MainForm.h"
#include "quillet/app/MessageBoxSink.h"
#include "quillet/Files.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillet"));

    quillet::app::MessageBoxSink messages;
    const quillet::app::FormEnvironment environment = quillet::app::desktopEnvironment(messages);
    // A save killed half-way leaves its temporary file beside the declarations; clear them away
    // before the saved declarations are offered. A file-size limit fails a save, not the program.
    quillet::removeStaleSaveFiles(environment.workingDirectory);
    quillet::failWritesPastTheSizeLimit();
    quillet::app::TForm1 window(environment);
    window.show();
    // Offered once the window is on screen, so that the question and the file dialog stand over it.
    QTimer::singleShot(0, &window, &quillet::app::TForm1::offerSavedDeclaration);
    return QApplication::exec();
}
