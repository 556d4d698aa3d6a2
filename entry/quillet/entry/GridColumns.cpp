#include "quillet/entry/GridColumns.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace quillet::entry {

namespace {

// "MS Sans Serif" at 8 points on a 96-dpi screen averages 6 pixels a character over the Latin
// letters (its dialog base unit); this is what the designed widths were measured in.
constexpr double kDesignedAverageWidth = 6.0;
const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
// Room a cell's text needs besides its own width (the delegate's margins).
constexpr int kCellMargin = 8;
const char* const kProperty = "quilletGridColumns";

} // namespace

GridColumns::GridColumns(QTableView* view)
    : QObject(view)
    , m_view(view)
    , m_viewport(view->viewport())
{
    for (int c = 0; c < view->horizontalHeader()->count(); ++c)
        m_designed.append(view->columnWidth(c));
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setStretchLastSection(false);
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_fitting)
            m_userSized = true;
    });
    view->setProperty(kProperty, QVariant::fromValue<QObject*>(this));
    fit();
}

GridColumns* GridColumns::attach(QTableView* view)
{
    if (GridColumns* existing = of(view))
        return existing;
    return new GridColumns(view);
}

GridColumns* GridColumns::of(const QTableView* view)
{
    return qobject_cast<GridColumns*>(view->property(kProperty).value<QObject*>());
}

void GridColumns::setDesignedWidth(int column, int width)
{
    if (column < 0 || width <= 0)
        return;
    while (m_designed.size() <= column)
        m_designed.append(m_view->columnWidth(int(m_designed.size())));
    m_designed[column] = width;
    fit();
}

double GridColumns::fontScale(const QFont& font)
{
    const double average = QFontMetricsF(font).horizontalAdvance(kLetters) / kLetters.size();
    return std::max(1.0, average / kDesignedAverageWidth);
}

void GridColumns::fit()
{
    if (m_userSized)
        return;
    const int columns = std::min(int(m_designed.size()), m_view->horizontalHeader()->count());
    if (columns == 0)
        return;
    const double scale = fontScale(m_view->font());
    QList<int> widths;
    int total = 0;
    for (int c = 0; c < columns; ++c) {
        widths.append(int(std::lround(m_designed[c] * scale)));
        total += widths.back();
    }
    // The room inside the grid, less a vertical scroll bar that is always there.
    int room = m_view->viewport()->width();
    if (m_view->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
        && !m_view->verticalScrollBar()->isVisible())
        room -= m_view->verticalScrollBar()->sizeHint().width();
    const int extra = room - total;
    if (extra > 0) {
        int given = 0;
        for (int c = 0; c < columns; ++c) {
            const int share = c + 1 == columns ? extra - given : int(double(extra) * widths[c] / total);
            widths[c] += share;
            given += share;
        }
    }
    m_fitting = true;
    for (int c = 0; c < columns; ++c)
        m_view->setColumnWidth(c, widths[c]);
    m_fitting = false;
}

bool GridColumns::eventFilter(QObject* watched, QEvent* event)
{
    // Only the event's type and the watched object's address are looked at first: the filter also
    // sees the events of a grid that is being destroyed.
    const QEvent::Type type = event->type();
    if (watched == m_view && (type == QEvent::Resize || type == QEvent::FontChange || type == QEvent::Show)) {
        fit();
    } else if (watched == m_viewport && type == QEvent::Resize) {
        // The grid's own resize reaches the filter before the grid has resized its viewport: a
        // grid resized while it is shown is fitted again once the viewport has its new width.
        fit();
    } else if (type == QEvent::ToolTip && watched == m_viewport) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = m_view->indexAt(help->pos());
        // A cell's own tooltip comes first.
        if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
            return false;
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect cell = m_view->visualRect(index);
        if (!text.isEmpty() && m_view->fontMetrics().horizontalAdvance(text) + kCellMargin > cell.width())
            QToolTip::showText(help->globalPos(), text, m_view->viewport(), cell);
        else
            QToolTip::hideText();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillet::entry
