#include "quillet/app/HelpWindow.h"

#include "quillet/Sections.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
constexpr int kTitleWindowPage = kSectionCount;

// The resource file behind a guide URL, to tell whether a link leads into the guide.
QString resourcePath(const QUrl& url)
{
    return url.scheme() == QStringLiteral("qrc") ? u':' + url.path() : QString();
}

// The pages of the guide, in the order of their names.
QStringList guidePages()
{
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
    document.setMarkdown(QString::fromUtf8(file.readAll()));
    return !document.find(words).isNull();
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

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setAccessibleName(QStringLiteral("Руководство пользователя"));
    // Links are followed here, and only into the guide: never a web browser or a file outside.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    // Tab moves between the links of a page, Enter follows one.
    m_browser->setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::follow);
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
    setTabOrder(m_browser, m_back);
    setTabOrder(m_back, m_forward);
    setTabOrder(m_forward, contents);
    setTabOrder(contents, m_search);
    setTabOrder(m_search, close);
}

bool HelpWindow::findText(const QString& typed)
{
    const QString words = typed.simplified();
    m_searchResult->clear();
    if (words.isEmpty())
        return false;
    // Further on the page shown first.
    if (m_browser->find(words))
        return true;
    const QStringList pages = guidePages();
    const QString shown = m_browser->source().path().mid(QStringLiteral("/guide/").size());
    const qsizetype start = pages.indexOf(shown);
    // Then the following pages, round to the page shown, whose start is looked at last.
    for (qsizetype k = 1; k <= pages.size(); ++k) {
        const QString& page = pages[(start + k + pages.size()) % pages.size()];
        if (!pageHolds(page, words))
            continue;
        if (page != shown)
            m_browser->setSource(guideUrl(page), QTextDocument::MarkdownResource);
        m_browser->moveCursor(QTextCursor::Start);
        if (m_browser->find(words))
            return true;
    }
    m_searchResult->setText(QStringLiteral("Не найдено"));
    return false;
}

void HelpWindow::showPage(const QString& page)
{
    m_browser->setSource(guideUrl(page), QTextDocument::MarkdownResource);
    show();
    raise();
    activateWindow();
    m_browser->setFocus(Qt::OtherFocusReason);
}

void HelpWindow::follow(const QUrl& link)
{
    const QUrl target = m_browser->source().resolved(link);
    const QString file = resourcePath(target.adjusted(QUrl::RemoveFragment));
    if (file.isEmpty() || !QFile::exists(file))
        return;
    if (target.adjusted(QUrl::RemoveFragment) == m_browser->source().adjusted(QUrl::RemoveFragment)
        && target.hasFragment()) {
        m_browser->scrollToAnchor(target.fragment());
        return;
    }
    m_browser->setSource(target, QTextDocument::MarkdownResource);
}

void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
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

QPushButton* addHelpCommand(QWidget* window, std::function<int()> currentPage)
{
    auto* button = new QPushButton(QStringLiteral("Справка"), window);
    button->setObjectName(QStringLiteral("helpButton"));
    button->setToolTip(QStringLiteral("Руководство по этой странице (F1)"));
    auto open = [window, currentPage = std::move(currentPage)] {
        auto* help = window->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
        if (help == nullptr)
            help = new HelpWindow(window);
        help->showPage(guidePageFor(currentPage()));
    };
    QObject::connect(button, &QPushButton::clicked, window, open);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window);
    f1->setContext(Qt::WindowShortcut);
    QObject::connect(f1, &QShortcut::activated, window, open);
    return button;
}

} // namespace quillet::app
