#pragma once

#include <QList>
#include <QObject>

class QFont;
class QTableView;

namespace quillet::entry {

// The column widths of a grid that grows with its window. The widths are given as designed, in
// pixels for the 8-point "MS Sans Serif" the window was drawn with; they are scaled by how much
// wider this platform's font is on average, so a column still shows what it was made for (a whole
// masked account number), and the columns share whatever width the grid has beyond that in
// proportion to their designed widths. A column the user widens or narrows keeps that width from
// then on, and the grid scrolls sideways instead of losing its last column. A cell too narrow for
// its text shows the whole text as its tooltip.
class GridColumns : public QObject {
    Q_OBJECT

public:
    // The grid's columns, owned by the grid; the widths of its current columns taken as designed.
    static GridColumns* attach(QTableView* view);
    // The columns of `view` if attached, nullptr otherwise.
    static GridColumns* of(const QTableView* view);

    // The designed width of one column (pixels at 8-point "MS Sans Serif").
    void setDesignedWidth(int column, int width);
    QList<int> designedWidths() const { return m_designed; }
    // How much wider the font is than the designed one, at least 1.
    static double fontScale(const QFont& font);
    // Whether the user has sized a column by hand (the widths then stay as they are).
    bool userSized() const { return m_userSized; }

    // Lays the columns out for the grid's present width.
    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit GridColumns(QTableView* view);

    QTableView* m_view;
    // Compared with, never called: while the grid is being destroyed its children's events still
    // reach the filter, and the grid may no longer be asked for its viewport then.
    const QObject* m_viewport;
    QList<int> m_designed;
    bool m_fitting = false;
    bool m_userSized = false;
};

} // namespace quillet::entry
