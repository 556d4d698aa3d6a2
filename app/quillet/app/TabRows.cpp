#include "quillet/app/TabRows.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyleOptionFocusRect>
#include <QTabBar>
#include <QTabWidget>

namespace quillet::app {

namespace {

// Room after the caption, and under it down to the tab's edge (the bottom line lies in it).
constexpr int kCaptionEndMargin = 10;
constexpr int kCaptionBottomMargin = 6;
// The line drawn along the bottom of every tab, two pixels above its edge.
const QColor kBottomLineColor(212, 208, 200);

// The tabs in order, each row filled as long as its tabs' widths add up to no more than
// `limit`: the index of the first tab of every row.
QList<int> fillRows(const QList<int>& widths, int limit)
{
    QList<int> firsts;
    int used = 0;
    for (int i = 0; i < int(widths.size()); ++i) {
        if (firsts.isEmpty() || used + widths[i] > limit) {
            firsts.append(i);
            used = 0;
        }
        used += widths[i];
    }
    return firsts;
}

// One tab as a screen reader sees it: a page tab named by its caption, selected while its page
// is shown, pressed to turn to the page.
class AccessibleTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleTab(TabRows* bar, int index)
        : m_bar(bar)
        , m_index(index)
    { }

    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_bar.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_bar->caption(m_index) : QString();
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect tab = m_bar->tabRect(m_index);
        return QRect(m_bar->mapToGlobal(tab.topLeft()), tab.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool current = m_bar->currentIndex() == m_index;
        s.focusable = true;
        s.selectable = true;
        s.selected = current;
        s.focused = current && m_bar->hasFocus();
        s.invisible = !m_bar->isVisible();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && isValid())
            m_bar->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<TabRows> m_bar;
    int m_index;
};

// The bar as a screen reader sees it: a list of page tabs.
class AccessibleTabRows : public QAccessibleWidget {
public:
    explicit AccessibleTabRows(TabRows* bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList)
    { }
    ~AccessibleTabRows() override
    {
        for (QAccessible::Id id : std::as_const(m_tabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return bar()->count(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (const QAccessible::Id id = m_tabs.value(index))
            return QAccessible::accessibleInterface(id);
        auto* tab = new AccessibleTab(bar(), index);
        m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        return child(bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y))));
    }
    QAccessibleInterface* focusChild() const override
    {
        return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
    }

private:
    TabRows* bar() const { return static_cast<TabRows*>(widget()); }

    mutable QHash<int, QAccessible::Id> m_tabs;
};

QAccessibleInterface* accessibleTabRows(const QString&, QObject* object)
{
    if (auto* bar = qobject_cast<TabRows*>(object))
        return new AccessibleTabRows(bar);
    return nullptr;
}

} // namespace

TabRows::TabRows(QTabWidget* tabs, QWidget* parent)
    : QWidget(parent)
    , m_tabs(tabs)
{
    // A click on a tab takes the focus, so that the field being typed in is left (and its exit
    // rule runs) before the page changes.
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    tabs->tabBar()->hide();
    // The keyboard reaches the tabs here. The tab widget would pass the focus on to its hidden
    // bar, where Tab would stop for good.
    tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    tabs->setFocusPolicy(Qt::NoFocus);
    connect(tabs, &QTabWidget::currentChanged, this, [this] {
        update();
        announceCurrent();
    });
    static const bool accessible = (QAccessible::installFactory(accessibleTabRows), true);
    Q_UNUSED(accessible);

    // Ctrl+Tab and Ctrl+Shift+Tab turn the page from anywhere in the window, the fill date and the
    // commands above the tabs included, not only from inside a page.
    auto* forward = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(forward, &QShortcut::activated, this, [this] { step(1); });
    for (const QKeySequence& keys : { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab) }) {
        auto* back = new QShortcut(keys, this);
        connect(back, &QShortcut::activated, this, [this] { step(-1); });
    }
}

int TabRows::count() const
{
    return m_tabs ? m_tabs->count() : 0;
}

int TabRows::currentIndex() const
{
    return m_tabs ? m_tabs->currentIndex() : -1;
}

void TabRows::setCurrentIndex(int index)
{
    if (m_tabs && index >= 0 && index < count())
        m_tabs->setCurrentIndex(index);
}

QString TabRows::caption(int index) const
{
    return m_tabs ? m_tabs->tabText(index) : QString();
}

TabRows::Look* TabRows::look(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    if (m_looks.size() < count())
        m_looks.resize(count());
    return &m_looks[index];
}

int TabRows::fontWeight(int index) const
{
    return m_looks.value(index).weight;
}

void TabRows::setFontWeight(int index, int weight)
{
    Look* l = look(index);
    if (l == nullptr || l->weight == weight)
        return;
    l->weight = weight;
    // Every tab is wide enough for its caption in bold, so a new weight moves no tab.
    update(tabRect(index));
}

bool TabRows::isHighlighted(int index) const
{
    return m_looks.value(index).highlighted;
}

void TabRows::setHighlighted(int index, bool highlighted)
{
    Look* l = look(index);
    if (l == nullptr || l->highlighted == highlighted)
        return;
    l->highlighted = highlighted;
    update(tabRect(index));
}

QFont TabRows::captionFont(int index) const
{
    QFont f = font();
    f.setWeight(QFont::Weight(fontWeight(index)));
    return f;
}

const QList<int>& TabRows::tabWidths() const
{
    const int n = count();
    bool same = m_measures.captions.size() == n;
    for (int i = 0; same && i < n; ++i)
        same = m_measures.captions[i] == caption(i);
    if (same)
        return m_measures.widths;
    // Measured in bold, the widest a caption gets: a page that turns bold moves no tab.
    QFont bold = font();
    bold.setWeight(QFont::Weight(kBoldWeight));
    const QFontMetrics metrics(bold);
    m_measures = Measures {};
    m_measures.rowHeight = kCaptionOffset.y() + metrics.height() + kCaptionBottomMargin;
    for (int i = 0; i < n; ++i) {
        m_measures.captions.append(caption(i));
        m_measures.widths.append(
            kCaptionOffset.x() + metrics.horizontalAdvance(m_measures.captions.last()) + kCaptionEndMargin);
    }
    return m_measures.widths;
}

int TabRows::rowHeight() const
{
    tabWidths();
    return m_measures.rowHeight;
}

const QList<QRect>& TabRows::layout(int width) const
{
    const QList<int>& measured = tabWidths();
    width = qMax(width, 1);
    if (width == m_measures.layoutWidth)
        return m_measures.layout;
    const int n = int(measured.size());
    QList<int> widths(n);
    int widest = 0;
    for (int i = 0; i < n; ++i) {
        // A caption wider than the whole bar (none of ours) gets a row of its own and is cut.
        widths[i] = qMin(measured[i], width);
        widest = qMax(widest, widths[i]);
    }
    m_measures.layoutWidth = width;
    m_measures.layout.clear();
    if (n == 0)
        return m_measures.layout;

    // As few rows as the captions need, evened out: the narrowest row width that needs no more
    // rows, so that no row is left with a tab or two while the others are full.
    const qsizetype rows = fillRows(widths, width).size();
    int low = widest;
    int high = width;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (fillRows(widths, middle).size() <= rows)
            high = middle;
        else
            low = middle + 1;
    }
    const QList<int> firsts = fillRows(widths, low);

    // Every row then spans the bar, its tabs sharing out the room left over.
    QList<QRect>& rects = m_measures.layout;
    rects.resize(n);
    const int height = rowHeight();
    for (int row = 0; row < int(firsts.size()); ++row) {
        const int first = firsts[row];
        const int end = row + 1 < int(firsts.size()) ? firsts[row + 1] : n;
        int used = 0;
        for (int i = first; i < end; ++i)
            used += widths[i];
        const int room = qMax(width - used, 0);
        const int tabs = end - first;
        int x = 0;
        for (int i = first; i < end; ++i) {
            const int extra = room / tabs + (i - first < room % tabs ? 1 : 0);
            rects[i] = QRect(x, row * height, widths[i] + extra, height);
            x += rects[i].width();
        }
    }
    return m_measures.layout;
}

QRect TabRows::tabRect(int index) const
{
    return layout(width()).value(index);
}

int TabRows::tabAt(const QPoint& point) const
{
    const QList<QRect> rects = layout(width());
    for (int i = 0; i < int(rects.size()); ++i)
        if (rects[i].contains(point))
            return i;
    return -1;
}

int TabRows::rowCount() const
{
    const QList<QRect> rects = layout(width());
    return rects.isEmpty() ? 0 : rects.last().y() / rowHeight() + 1;
}

QSize TabRows::sizeHint() const
{
    // All tabs in one row; the bar's height follows the width it is given.
    int width = 0;
    for (int tab : tabWidths())
        width += tab;
    return { width, rowHeight() };
}

QSize TabRows::minimumSizeHint() const
{
    int widest = 0;
    for (int tab : tabWidths())
        widest = qMax(widest, tab);
    return { widest, heightForWidth(widest) };
}

bool TabRows::hasHeightForWidth() const
{
    return true;
}

int TabRows::heightForWidth(int width) const
{
    const QList<QRect> rects = layout(width);
    return rects.isEmpty() ? rowHeight() : rects.last().bottom() + 1;
}

void TabRows::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        m_measures = Measures {};
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

void TabRows::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QList<QRect> rects = layout(width());
    for (int i = 0; i < int(rects.size()); ++i)
        drawTab(painter, i, rects[i]);
}

void TabRows::drawTab(QPainter& painter, int index, const QRect& rect) const
{
    const bool current = index == m_tabs->currentIndex();
    const QPalette& colours = palette();
    // The current tab in the colour of the page below, framed darker; the others a shade darker
    // and set back by a pixel.
    const QRect box = current ? rect.adjusted(0, 0, -1, -1) : rect.adjusted(1, 1, -2, -1);
    painter.fillRect(
        box, current ? colours.color(QPalette::Base) : colours.color(QPalette::Window).darker(106));
    painter.setPen(current ? colours.color(QPalette::Dark) : colours.color(QPalette::Mid));
    painter.drawRect(box);

    painter.setPen(kBottomLineColor);
    painter.drawLine(rect.left() + 1, rect.bottom() - 2, rect.right() - 1, rect.bottom() - 2);

    if (m_looks.value(index).highlighted) {
        painter.setPen(QPen(colours.color(QPalette::Highlight), 2));
        painter.drawLine(box.left() + 2, box.top() + 2, box.right() - 1, box.top() + 2);
    }

    const QFont f = captionFont(index);
    const QString text = m_tabs->tabText(index);
    const QFontMetrics metrics(f);
    const QRect caption(
        rect.topLeft() + kCaptionOffset, QSize(rect.width() - kCaptionOffset.x(), metrics.height()));
    painter.setFont(f);
    painter.setPen(colours.color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);

    if (current && hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = QRect(
            caption.left() - 3, caption.top() - 1, metrics.horizontalAdvance(text) + 6, caption.height() + 2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TabRows::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int index = tabAt(event->position().toPoint());
    if (index >= 0)
        m_tabs->setCurrentIndex(index);
}

void TabRows::step(int step)
{
    const int n = count();
    if (n > 0)
        m_tabs->setCurrentIndex(((m_tabs->currentIndex() + step) % n + n) % n);
}

void TabRows::keyPressEvent(QKeyEvent* event)
{
    if (!m_tabs) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Ctrl+Tab comes as a shortcut of the window (see the constructor).
    const int current = m_tabs->currentIndex();
    if (event->key() == Qt::Key_Left && current > 0)
        m_tabs->setCurrentIndex(current - 1);
    else if (event->key() == Qt::Key_Right && current + 1 < count())
        m_tabs->setCurrentIndex(current + 1);
    else if (event->key() == Qt::Key_Home)
        setCurrentIndex(0);
    else if (event->key() == Qt::Key_End)
        setCurrentIndex(count() - 1);
    else
        QWidget::keyPressEvent(event);
}

void TabRows::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Qt tells a screen reader that the bar has the focus after this returns, which would take
    // the focus from the tab told here: the tab is told once that is done, so the page turned to
    // is heard by its name (Ctrl+Tab in a field brings the focus here).
    QMetaObject::invokeMethod(this, &TabRows::announceCurrent, Qt::QueuedConnection);
}

void TabRows::announceCurrent()
{
    if (!QAccessible::isActive() || currentIndex() < 0)
        return;
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(currentIndex());
    QAccessible::updateAccessibility(&selection);
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(currentIndex());
        QAccessible::updateAccessibility(&focus);
    }
}

} // namespace quillet::app
