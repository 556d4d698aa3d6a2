#pragma once

#include <QRect>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace quillet::app {

// The Russian guide (docs/ru), built into the program, so that help works wherever the program
// runs, with no network and no browser: "ru/start.md" is qrc:/guide/ru/start.md, and the
// pictures the pages show lie beside the folder as they do in the sources.
QUrl guideUrl(const QString& page);
// The guide's page about a page of the main window (0..7 the sections in form order, 8 the title
// page): "ru/section-2-1.md", "ru/title-page.md".
QString guidePageFor(int windowPage);

// The guide in a window of the program's own: a text browser over the built-in pages, with
// back, forward, contents and a search over every page, so that a message the program showed is
// found by its words. Links to pages outside the guide are not followed.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows a page of the guide ("ru/section-3.md") and brings the window to the front.
    void showPage(const QString& page);
    QTextBrowser* browser() const { return m_browser; }

    // Finds the words after the current place: further on the page shown, then on the following
    // pages of the guide, round to the start. False (and said in the window) when no page has
    // them.
    bool findText(const QString& words);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(const QUrl& link);
    // Tells a screen reader the link that Tab has just selected in the page.
    void tellLinkReached();

    QTextBrowser* m_browser = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_searchResult = nullptr;
};

// Shows the guide's page in the help window that `owner` owns, made at first beside `owner`
// (to its right where the screen has room, else to its left), so that the two are read side by
// side. A dialog owns its own, which its modality leaves usable.
HelpWindow* showGuide(QWidget* owner, const QString& page);
// Where the help window of an owner at `owner` goes on a screen whose free area is `screen`: to
// the owner's right, else its left, at most `preferred` in size and never narrower than the
// guide reads well while there is room; with no room on either side, the screen's right half.
QRect helpGeometryBeside(const QRect& owner, const QRect& screen, const QSize& preferred);

// Gives `window` its help: F1 anywhere in it and a "Справка" button (returned, for the window to
// place) open the guide's page for the window page that `currentPage` names, in one help window
// that the window owns. F1 in a dialog of the program that names its page
// (entry::kGuidePageProperty) opens that page.
QPushButton* addHelpCommand(QWidget* window, std::function<int()> currentPage);

} // namespace quillet::app
