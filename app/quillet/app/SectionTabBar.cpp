#include "quillet/app/SectionTabBar.h"

#include <QStyleOptionTab>
#include <QStylePainter>

namespace quillet::app {

namespace {
// The caption starts this far from the tab's left edge.
constexpr int kCaptionIndent = 6;
constexpr int kCaptionEndMargin = 4;
// The line drawn along the bottom of every tab, two pixels above its edge.
const QColor kBottomLineColor(212, 208, 200);
// A shortened tab keeps at least this much of its caption: the section number and a little more.
constexpr int kShortestCaption = 5;
// Room the tab widget keeps beside its tabs.
constexpr int kBarMargin = 4;
} // namespace

SectionTabBar::SectionTabBar(QWidget* parent)
    : QTabBar(parent)
{
    setObjectName(QStringLiteral("pcAllTabs"));
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideRight);
    setExpanding(false);
    setDrawBase(false);
}

int SectionTabBar::fontWeight(int index) const
{
    return m_looks.value(index).weight;
}

void SectionTabBar::setFontWeight(int index, int weight)
{
    if (index < 0 || index >= m_looks.size() || m_looks[index].weight == weight)
        return;
    m_looks[index].weight = weight;
    relayout(index);
}

bool SectionTabBar::isHighlighted(int index) const
{
    return m_looks.value(index).highlighted;
}

void SectionTabBar::setHighlighted(int index, bool highlighted)
{
    if (index < 0 || index >= m_looks.size() || m_looks[index].highlighted == highlighted)
        return;
    m_looks[index].highlighted = highlighted;
    update(tabRect(index));
}

QFont SectionTabBar::captionFont(int index) const
{
    QFont f = font();
    f.setWeight(QFont::Weight(fontWeight(index)));
    return f;
}

void SectionTabBar::relayout(int index)
{
    // Setting the caption again makes the bar measure the tabs anew at the new weight.
    setTabText(index, tabText(index));
    update();
}

int SectionTabBar::fullWidth(int index) const
{
    const QFontMetrics metrics(captionFont(index));
    return kCaptionIndent + metrics.horizontalAdvance(tabText(index)) + kCaptionEndMargin;
}

QList<int> SectionTabBar::sharedWidths() const
{
    QList<int> widths(count());
    const QWidget* host = parentWidget();
    int available = (host ? host->width() : width()) - kBarMargin;
    QList<int> waiting;
    for (int i = 0; i < count(); ++i) {
        widths[i] = fullWidth(i);
        waiting.append(i);
    }
    // Tabs whose whole caption fits an equal share of what is left keep it; the rest share
    // what remains once those are placed.
    bool placed = true;
    while (placed && !waiting.isEmpty()) {
        placed = false;
        const int share = available / int(waiting.size());
        for (qsizetype k = 0; k < waiting.size();) {
            if (widths[waiting[k]] <= share) {
                available -= widths[waiting[k]];
                waiting.removeAt(k);
                placed = true;
            } else {
                ++k;
            }
        }
    }
    if (!waiting.isEmpty()) {
        const int share = available / int(waiting.size());
        for (int i : waiting)
            widths[i] = qMax(share, minimumTabSizeHint(i).width());
    }
    return widths;
}

QSize SectionTabBar::tabSizeHint(int index) const
{
    return {sharedWidths().value(index), QTabBar::tabSizeHint(index).height()};
}

QSize SectionTabBar::minimumTabSizeHint(int index) const
{
    const QFontMetrics metrics(captionFont(index));
    const QString shortest = tabText(index).left(kShortestCaption) + QChar(0x2026);
    const int width = kCaptionIndent + metrics.horizontalAdvance(shortest) + kCaptionEndMargin;
    return {qMin(width, fullWidth(index)), QTabBar::tabSizeHint(index).height()};
}

void SectionTabBar::tabInserted(int index)
{
    m_looks.insert(index, Look{});
    setTabToolTip(index, tabText(index));
    QTabBar::tabInserted(index);
}

void SectionTabBar::tabRemoved(int index)
{
    if (index >= 0 && index < m_looks.size())
        m_looks.removeAt(index);
    QTabBar::tabRemoved(index);
}

void SectionTabBar::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    // The current tab overlaps its neighbours, so it is drawn last.
    for (int i = 0; i < count(); ++i)
        if (i != currentIndex())
            drawTab(painter, i);
    if (currentIndex() >= 0)
        drawTab(painter, currentIndex());
}

void SectionTabBar::drawTab(QStylePainter& painter, int index) const
{
    QStyleOptionTab option;
    initStyleOption(&option, index);
    if (!option.rect.isValid())
        return;
    const QString caption = option.text;
    option.text.clear();
    painter.drawControl(QStyle::CE_TabBarTabShape, option);

    const QRect r = option.rect;
    painter.save();
    painter.setPen(kBottomLineColor);
    painter.drawLine(r.left(), r.bottom() - 2, r.right(), r.bottom() - 2);

    if (m_looks.value(index).highlighted) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawLine(r.left() + 2, r.top() + 1, r.right() - 2, r.top() + 1);
    }

    const QFont f = captionFont(index);
    painter.setFont(f);
    painter.setPen(palette().color(isTabEnabled(index) ? QPalette::Active : QPalette::Disabled,
                                   QPalette::WindowText));
    const QRect textRect = r.adjusted(kCaptionIndent, 0, -kCaptionEndMargin, -2);
    const QString shown = QFontMetrics(f).elidedText(caption, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

} // namespace quillet::app
