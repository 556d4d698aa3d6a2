#include "quillet/app/FormEnvironment.h"
#include "quillet/app/MainForm.h"
#include "quillet/app/MessageBoxSink.h"
#include "quillet/app/Translations.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    // The dialogs and message boxes speak Russian like the rest of the window.
    quillet::app::installRussianTranslations(app);

    quillet::app::MessageBoxSink messages;
    quillet::app::TForm1 window(quillet::app::desktopEnvironment(messages));
    window.show();
    // Offered once the window is on screen, so that the question and the file dialog stand over it.
    QTimer::singleShot(0, &window, &quillet::app::TForm1::offerSavedDeclaration);
    return QApplication::exec();
}
