/*
 * Shows the user guide, which is Markdown pages built into the program under qrc:/guide/, in a
 * window beside its owner. A QTextBrowser shows the pages, and links are followed only into the
 * guide. A search walks the shown page and then the other pages in turn. A text interface of its
 * own, installed through an accessibility factory, lets a screen reader read the page line by line
 * at the caret. showGuide keeps one HelpWindow per owner, placed by helpGeometryBeside when first
 * made. addHelpCommand gives a window a help button and F1, which open the guide page for its
 * current page, and installs an application-wide filter so that F1 in a dialog opens the page that
 * dialog names.
 */
#include "quillet/app/HelpWindow.h"

#include "quillet/Sections.h"
#include "quillet/entry/AccessibleControls.h"
#include "quillet/entry/PageControls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace quillet::app {

namespace {

const QString kGuideRoot = QStringLiteral("qrc:/guide/");
const QString kContentsPage = QStringLiteral("ru/README.md");
const QString kTitlePageGuide = QStringLiteral("ru/title-page.md");
// Window pages 0 to kSectionCount - 1 are the sections; this index, and any outside the sections,
// maps to the title page's guide.
constexpr int kTitleWindowPage = kSectionCount;

// The resource file behind a guide URL, to tell whether a link leads into the guide.
QString resourcePath(const QUrl& url)
{
    // "qrc:/guide/ru/README.md" gives ":/guide/ru/README.md"; any other scheme gives "", which
    // callers take to mean outside the guide.
    return url.scheme() == QStringLiteral("qrc") ? u':' + url.path() : QString();
}

// The pages of the guide, in the order of their names.
QStringList guidePages()
{
    // Names are prefixed with "ru/" so that they match the form kept in m_browser->source() and
    // taken by guideUrl.
    QStringList pages;
    for (const QString& name :
        QDir(QStringLiteral(":/guide/ru")).entryList({ QStringLiteral("*.md") }, QDir::Files, QDir::Name))
        pages.append(QStringLiteral("ru/") + name);
    return pages;
}

// Whether a page of the guide, as it is shown, holds the words.
bool pageHolds(const QString& page, const QString& words)
{
    QFile file(resourcePath(guideUrl(page)));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTextDocument document;
    // The page is rendered as Markdown before searching, so words are matched as the reader sees
    // them, not through the markup characters.
    document.setMarkdown(QString::fromUtf8(file.readAll()));
    return !document.find(words).isNull();
}

// The guide as a screen reader reads it: a text read line by line at the caret, with Qt's own
// interface of a text browser, which tells a fixed label whose lines the arrows do not reach.
class GuideAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // The browser is reported as editable text with readOnly set in state(), which makes a screen
    // reader follow the caret through the text.
    explicit GuideAccessible(QTextBrowser* browser)
        : QAccessibleWidget(browser, QAccessible::EditableText)
    { }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        // No value: the page's words reach the screen reader only through the text interface
        // below.
        if (t == QAccessible::Value)
            return QString();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    // QAccessibleTextInterface, over the page's text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        const QTextCursor cursor = browser()->textCursor();
        *startOffset = *endOffset = 0;
        // There is at most one selection; any other index, or no selection at all, gives 0 to 0.
        if (selectionIndex == 0 && cursor.hasSelection()) {
            *startOffset = cursor.selectionStart();
            *endOffset = cursor.selectionEnd();
        }
    }
    int selectionCount() const override { return browser()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override
    {
        QTextCursor cursor = browser()->textCursor();
        cursor.clearSelection();
        browser()->setTextCursor(cursor);
    }
    void setSelection(int, int startOffset, int endOffset) override
    {
        QTextCursor cursor = cursorAt(startOffset);
        // Both ends are clamped to the text: on a 100-character page, setSelection(0, 5, 9999)
        // selects 5 to 100.
        cursor.setPosition(qBound(0, endOffset, characterCount()), QTextCursor::KeepAnchor);
        browser()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return browser()->textCursor().position(); }
    void setCursorPosition(int position) override { browser()->setTextCursor(cursorAt(position)); }
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = plainText();
        // Out-of-order or out-of-range starts give ""; an end past the text is cut short by mid.
        if (startOffset < 0 || endOffset < startOffset || startOffset > all.size())
            return QString();
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(plainText().size()); }
    QString textBeforeOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const override
    {
        return piece(offset, boundary, entry::TextPiece::Before, startOffset, endOffset);
    }
    QString textAtOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const override
    {
        return piece(offset, boundary, entry::TextPiece::At, startOffset, endOffset);
    }
    QString textAfterOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const override
    {
        return piece(offset, boundary, entry::TextPiece::After, startOffset, endOffset);
    }
    QRect characterRect(int offset) const override
    {
        const QRect local = browser()->cursorRect(cursorAt(offset));
        // The caret's rectangle, which is in viewport coordinates, is moved to screen coordinates
        // as the interface expects.
        return QRect(browser()->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return browser()->cursorForPosition(browser()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int startIndex, int) override
    {
        browser()->setTextCursor(cursorAt(startIndex));
        browser()->ensureCursorVisible();
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        // One run over the page: Orca reads a text up to the end of its last run.
        const bool inside = offset >= 0 && offset <= characterCount();
        *startOffset = inside ? 0 : -1;
        *endOffset = inside ? characterCount() : -1;
        return QString();
    }

private:
    QTextBrowser* browser() const { return static_cast<QTextBrowser*>(widget()); }
    QString plainText() const { return browser()->document()->toPlainText(); }
    QTextCursor cursorAt(int offset) const
    {
        QTextCursor cursor(browser()->document());
        // Offsets from a screen reader are clamped, so a position past the end lands at the end
        // instead of being rejected.
        cursor.setPosition(qBound(0, offset, characterCount()));
        return cursor;
    }

    // Lines as the page is laid out in the window, paragraphs as written; characters, words and
    // sentences as in every field.
    QString piece(int offset, QAccessible::TextBoundaryType boundary, entry::TextPiece which,
        int* startOffset, int* endOffset) const
    {
        const QString all = plainText();
        // Only lines and paragraphs depend on the browser's layout; the other boundaries are cut
        // from the plain text by the shared textPiece.
        if (boundary != QAccessible::LineBoundary && boundary != QAccessible::ParagraphBoundary)
            return entry::textPiece(all, offset, boundary, which, startOffset, endOffset);
        *startOffset = *endOffset = -1;
        if (offset < 0 || offset > all.size())
            return QString();
        const bool line = boundary == QAccessible::LineBoundary;
        const auto start = line ? QTextCursor::StartOfLine : QTextCursor::StartOfBlock;
        const auto end = line ? QTextCursor::EndOfLine : QTextCursor::EndOfBlock;
        QTextCursor cursor = cursorAt(offset);
        cursor.movePosition(start);
        if (which != entry::TextPiece::At) {
            const auto step = which == entry::TextPiece::Before
                ? (line ? QTextCursor::Up : QTextCursor::PreviousBlock)
                : (line ? QTextCursor::Down : QTextCursor::NextBlock);
            // No line or paragraph before the first one or after the last one: an empty piece at 0
            // or at the text's end.
            if (!cursor.movePosition(step)) {
                *startOffset = *endOffset = which == entry::TextPiece::Before ? 0 : int(all.size());
                return QString();
            }
            cursor.movePosition(start);
        }
        *startOffset = cursor.position();
        cursor.movePosition(end);
        // A paragraph's last line ends after its line break, as a screen reader expects.
        *endOffset
            = qMin(int(all.size()), cursor.position() + (cursor.atBlockEnd() && !cursor.atEnd() ? 1 : 0));
        return all.mid(*startOffset, *endOffset - *startOffset);
    }
};

QAccessibleInterface* guideAccessible(const QString&, QObject* object)
{
    auto* browser = qobject_cast<QTextBrowser*>(object);
    // Only the guide's browser is matched by its object name; any other object gets null, so Qt's
    // usual interface is used for it.
    if (browser != nullptr && browser->objectName() == QStringLiteral("helpBrowser"))
        return new GuideAccessible(browser);
    return nullptr;
}

} // namespace

QUrl guideUrl(const QString& page)
{
    return QUrl(kGuideRoot + page);
}

QString guidePageFor(int windowPage)
{
    if (windowPage < 0 || windowPage >= kTitleWindowPage)
        return kTitlePageGuide;
    // The section's number with dots made dashes: a number "2.1" gives "ru/section-2-1.md".
    QString number = sectionFacts(kAllSections[size_t(windowPage)]).number;
    return QStringLiteral("ru/section-%1.md").arg(number.replace(u'.', u'-'));
}

HelpWindow::HelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Справка — Quillet"));
    resize(1010, 720);

    m_back = new QPushButton(QStringLiteral("← Назад"), this);
    m_back->setObjectName(QStringLiteral("helpBack"));
    m_back->setAccessibleName(QStringLiteral("Назад"));
    m_forward = new QPushButton(QStringLiteral("Вперёд →"), this);
    m_forward->setObjectName(QStringLiteral("helpForward"));
    m_forward->setAccessibleName(QStringLiteral("Вперёд"));
    auto* contents = new QPushButton(QStringLiteral("Оглавление"), this);
    contents->setObjectName(QStringLiteral("helpContents"));
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("helpClose"));

    auto* searchLabel = new QLabel(QStringLiteral("Найти:"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("helpSearch"));
    m_search->setAccessibleName(QStringLiteral("Найти в руководстве"));
    m_search->setPlaceholderText(QStringLiteral("слова из сообщения программы"));
    m_search->setClearButtonEnabled(true);
    searchLabel->setBuddy(m_search);
    m_searchResult = new QLabel(this);
    m_searchResult->setObjectName(QStringLiteral("helpSearchResult"));
    connect(m_search, &QLineEdit::returnPressed, this, [this] { findText(m_search->text()); });
    auto* findShortcut = new QShortcut(QKeySequence::Find, this);
    connect(findShortcut, &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });

    // The factory is installed once for the process, however many help windows are made, and
    // before the first browser exists.
    static const bool accessible = (QAccessible::installFactory(guideAccessible), true);
    Q_UNUSED(accessible);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setAccessibleName(QStringLiteral("Руководство пользователя"));
    m_browser->verticalScrollBar()->setAccessibleName(QStringLiteral("Прокрутка руководства"));
    m_browser->horizontalScrollBar()->setAccessibleName(QStringLiteral("Прокрутка руководства по ширине"));
    // Links are followed here, and only into the guide: never a web browser or a file outside.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    // Tab moves between the links of a page, Enter follows one; the arrows move a caret through
    // the text, line by line, where a screen reader reads it.
    m_browser->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::follow);
    // A link reached by Tab is selected without a word to a screen reader: the selection is told
    // once the browser has moved to the link, and the link's words are heard.
    m_browser->installEventFilter(this);
    // The history buttons follow the browser's history; they start disabled below because a new
    // browser has none.
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    connect(m_back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(contents, &QPushButton::clicked, this, [this] { showPage(kContentsPage); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_back);
    buttons->addWidget(m_forward);
    buttons->addWidget(contents);
    buttons->addSpacing(12);
    buttons->addWidget(searchLabel);
    buttons->addWidget(m_search, 1);
    buttons->addWidget(m_searchResult);
    buttons->addSpacing(12);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser, 1);
    // The browser comes first, so Tab from the page goes to the history buttons, then the
    // contents, the search and Close.
    setTabOrder(m_browser, m_back);
    setTabOrder(m_back, m_forward);
    setTabOrder(m_forward, contents);
    setTabOrder(contents, m_search);
    setTabOrder(m_search, close);
}

bool HelpWindow::findText(const QString& typed)
{
    // Runs of spaces are folded, so "  tax   year " looks for "tax year"; only blanks clears the
    // result and finds nothing.
    const QString words = typed.simplified();
    m_searchResult->clear();
    if (words.isEmpty())
        return false;
    // Further on the page shown first.
    if (m_browser->find(words))
        return true;
    const QStringList pages = guidePages();
    // "/guide/ru/x.md" minus "/guide/" gives "ru/x.md", the form guidePages lists.
    const QString shown = m_browser->source().path().mid(QStringLiteral("/guide/").size());
    const qsizetype start = pages.indexOf(shown);
    // Then the following pages, round to the page shown, whose start is looked at last.
    for (qsizetype k = 1; k <= pages.size(); ++k) {
        // With pages a, b, c and b shown, the order is c, a, then b from its top. A shown page not
        // in the list (index -1) gives a, b, c.
        const QString& page = pages[(start + k + pages.size()) % pages.size()];
        if (!pageHolds(page, words))
            continue;
        // The source is set again only for another page, so a match on the same page does not add
        // to the history.
        if (page != shown)
            m_browser->setSource(guideUrl(page), QTextDocument::MarkdownResource);
        // Each page is searched from its start, since a page is only tried here once pageHolds has
        // found the words in it.
        m_browser->moveCursor(QTextCursor::Start);
        if (m_browser->find(words))
            return true;
    }
    // Reached only when no page holds the words; the note is cleared at the start of the next
    // search.
    m_searchResult->setText(QStringLiteral("Не найдено"));
    return false;
}

void HelpWindow::showPage(const QString& page)
{
    m_browser->setSource(guideUrl(page), QTextDocument::MarkdownResource);
    show();
    raise();
    activateWindow();
    // Focus goes into the text, so the arrows and a screen reader start on the page just shown.
    m_browser->setFocus(Qt::OtherFocusReason);
}

void HelpWindow::follow(const QUrl& link)
{
    // Resolved against the shown page, so relative links such as "section-2.md#x" work; the
    // fragment is dropped only to find the file.
    const QUrl target = m_browser->source().resolved(link);
    const QString file = resourcePath(target.adjusted(QUrl::RemoveFragment));
    if (file.isEmpty() || !QFile::exists(file))
        return;
    // A link within the shown page scrolls to its anchor without reloading the page.
    if (target.adjusted(QUrl::RemoveFragment) == m_browser->source().adjusted(QUrl::RemoveFragment)
        && target.hasFragment()) {
        m_browser->scrollToAnchor(target.fragment());
        return;
    }
    m_browser->setSource(target, QTextDocument::MarkdownResource);
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_browser && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Queued, so tellLinkReached runs after the browser has handled the key and moved its
        // selection to the next link.
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            QMetaObject::invokeMethod(this, &HelpWindow::tellLinkReached, Qt::QueuedConnection);
    }
    // The key is not consumed; the browser still gets Tab and moves between links.
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::tellLinkReached()
{
    const QTextCursor cursor = m_browser->textCursor();
    // Told only while the browser has focus, a link is selected and accessibility is in use;
    // otherwise nothing is sent.
    if (!m_browser->hasFocus() || !cursor.hasSelection() || !cursor.charFormat().isAnchor()
        || !QAccessible::isActive())
        return;
    QAccessibleTextSelectionEvent selected(m_browser, cursor.selectionStart(), cursor.selectionEnd());
    selected.setCursorPosition(cursor.position());
    QAccessible::updateAccessibility(&selected);
}

void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Alt with the arrows moves through the history, as the Back and Forward buttons do.
    if (event->modifiers() == Qt::AltModifier && event->key() == Qt::Key_Left) {
        m_browser->backward();
        return;
    }
    if (event->modifiers() == Qt::AltModifier && event->key() == Qt::Key_Right) {
        m_browser->forward();
        return;
    }
    QWidget::keyPressEvent(event);
}

namespace {

// F1 in a dialog that names its guide page. The dialogs of reading come from a module that
// knows nothing of the help, so the key is taken before any widget of theirs sees it.
class DialogHelpKey : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on the application, this filter sees key presses before any widget of a dialog
    // does.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        QWidget* dialog = static_cast<QWidget*>(watched)->window();
        const QString page = dialog->property(entry::kGuidePageProperty).toString();
        // A window that names no page lets F1 through untouched, to its own shortcut if it has
        // one.
        if (page.isEmpty())
            return false;
        showGuide(dialog, page);
        return true;
    }
};

} // namespace

// Takes the side with room: with a screen 1920 wide at x 0, an owner from x 100 to 1099 and a
// preferred width of 1010, the right side has 820 pixels, at least 480, so the help window is 820
// wide at x 1100.
QRect helpGeometryBeside(const QRect& owner, const QRect& screen, const QSize& preferred)
{
    // Narrower than this the guide's pictures and lines no longer read well.
    constexpr int kNarrowest = 480;
    const int height = qMin(preferred.height(), screen.height());
    // The top follows the owner's but is kept on screen, and the height is kept within the
    // screen's.
    const int top = qBound(screen.top(), owner.top(), screen.bottom() + 1 - height);
    const int rightRoom = screen.right() - owner.right();
    const int leftRoom = owner.left() - screen.left();
    // The right side is also taken when it is narrower than 480 but still fits the preferred width
    // and is no smaller than the left side.
    if (rightRoom >= kNarrowest || (rightRoom >= leftRoom && rightRoom >= preferred.width())) {
        const int width = qMin(preferred.width(), rightRoom);
        return { owner.right() + 1, top, width, height };
    }
    if (leftRoom >= kNarrowest) {
        const int width = qMin(preferred.width(), leftRoom);
        return { owner.left() - width, top, width, height };
    }
    // No room beside: the right half of the screen, over the owner's right part, never over the
    // corner where its first fields are.
    const int width = qMin(preferred.width(), screen.width() / 2);
    return { screen.right() + 1 - width, top, width, height };
}

HelpWindow* showGuide(QWidget* owner, const QString& page)
{
    // One help window per owner, found as its direct child; later calls only change its page.
    auto* help = owner->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (help == nullptr) {
        help = new HelpWindow(owner);
        const QScreen* screen = owner->screen();
        const QRect frame = owner->window()->frameGeometry();
        // Placed only when made, so a window the user has moved stays where it is. The owner's
        // frame stands in when it has no screen.
        const QRect place = helpGeometryBeside(
            frame, screen != nullptr ? screen->availableGeometry() : frame, help->frameGeometry().size());
        help->move(place.topLeft());
        // boundedTo only shrinks the window to the space found, and never grows it past its own
        // size.
        help->resize(help->size().boundedTo(place.size()));
    }
    help->showPage(page);
    return help;
}

QPushButton* addHelpCommand(QWidget* window, std::function<int()> currentPage)
{
    // The dialogs' F1 filter is installed once for the process, on the first window given a help
    // command.
    static const bool dialogsHelped = [] {
        qApp->installEventFilter(new DialogHelpKey(qApp));
        return true;
    }();
    Q_UNUSED(dialogsHelped);
    auto* button = new QPushButton(QStringLiteral("Справка"), window);
    button->setObjectName(QStringLiteral("helpButton"));
    button->setToolTip(QStringLiteral("Руководство по этой странице (F1)"));
    auto open
        = [window, currentPage = std::move(currentPage)] { showGuide(window, guidePageFor(currentPage())); };
    QObject::connect(button, &QPushButton::clicked, window, open);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window);
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, window, open);
    // The button is made but not placed; the caller puts it in its layout.
    return button;
}

} // namespace quillet::app
