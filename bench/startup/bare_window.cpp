// The yardstick for the program's start-up and memory: a bare Qt Widgets window of the same
// shape as the main window (nine tabs, forty labelled fields, a few buttons), nothing behind it.
// It starts the way the program starts, so the difference between the two is the program's own.

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    auto* layout = new QVBoxLayout(&window);
    auto* commands = new QHBoxLayout;
    for (const QString& caption :
        { QStringLiteral("Print"), QStringLiteral("Preview"), QStringLiteral("Save") })
        commands->addWidget(new QPushButton(caption));
    layout->addLayout(commands);
    auto* tabs = new QTabWidget;
    layout->addWidget(tabs, 1);
    constexpr int kTabs = 9;
    constexpr int kFields = 40;
    for (int tab = 0; tab < kTabs; ++tab) {
        auto* page = new QWidget;
        auto* form = new QFormLayout(page);
        // The forty fields spread over the tabs as the program's are: most on the first.
        const int first = tab == 0 ? 0 : 16 + (tab - 1) * 3;
        const int last = tab == 0 ? 16 : std::min(kFields, first + 3);
        for (int field = first; field < last; ++field) {
            auto* edit = new QLineEdit;
            form->addRow(new QLabel(QStringLiteral("Field %1").arg(field + 1)), edit);
        }
        tabs->addTab(page, QStringLiteral("Tab %1").arg(tab + 1));
    }
    window.resize(954, 569);
    window.show();
    return QApplication::exec();
}
