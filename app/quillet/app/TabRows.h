#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

namespace quillet::app {

// The section tabs of the main window. The captions are long and do not fit side by side, so the
// tabs wrap into as many rows as they need: every section's name can be read whole.
//
// The bar takes the place of a tab widget's own tab bar, which it hides, and drives that tab
// widget: a click or a key here sets the tab widget's current page, so a change of page made here
// is the same change the tab widget reports to its window. Every tab draws its caption itself at
// the weight the window gives it (normal, or bold once the page was left with data in it) and
// marks the page the user has just entered as highlighted. The tab widget's pages are all added
// before the bar is made; captions are read from the tab widget.
//
// The bar takes the focus (by Tab, or with the click on a tab); Left, Right, Home and End then
// turn the pages, and Ctrl+Tab and Ctrl+Shift+Tab do so from anywhere in the window. Screen
// readers see a list of page tabs, each with its caption, the current one selected.
class TabRows : public QWidget {
    Q_OBJECT

public:
    static constexpr int kNormalWeight = 400;
    static constexpr int kBoldWeight = 700;
    // The caption's top-left corner inside its tab.
    static constexpr QPoint kCaptionOffset { 20, 3 };

    explicit TabRows(QTabWidget* tabs, QWidget* parent = nullptr);

    int count() const;
    // The page shown, and a page to turn to (as a click on its tab does).
    int currentIndex() const;
    void setCurrentIndex(int index);
    QString caption(int index) const;
    // Where a tab is in the bar at its present width; empty for an index out of range.
    QRect tabRect(int index) const;
    // The tab under a point of the bar, or -1.
    int tabAt(const QPoint& point) const;
    int rowCount() const;

    int fontWeight(int index) const;
    void setFontWeight(int index, int weight);
    bool isHighlighted(int index) const;
    void setHighlighted(int index, bool highlighted);
    // The font a tab's caption is drawn with.
    QFont captionFont(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    struct Look {
        int weight = kNormalWeight;
        bool highlighted = false;
    };
    // Every tab's place in a bar of the given width.
    // Measured once for the captions and the font: the bar is laid out, painted and asked where
    // a tab is far more often than either changes.
    const QList<QRect>& layout(int width) const;
    int rowHeight() const;
    // Every tab's width, its caption measured in bold.
    const QList<int>& tabWidths() const;
    void drawTab(QPainter& painter, int index, const QRect& rect) const;
    // Turns to the page `step` tabs away from the current one, round from the last to the first.
    void step(int step);
    // Tells a screen reader which tab is current, and that it has the focus if the bar has.
    void announceCurrent();
    Look* look(int index);

    QPointer<QTabWidget> m_tabs;
    QList<Look> m_looks;
    // What the captions were measured as, and the bar last laid out, until a caption or the font
    // changes.
    struct Measures {
        QStringList captions;
        QList<int> widths;
        int rowHeight = 0;
        int layoutWidth = -1;
        QList<QRect> layout;
    };
    mutable Measures m_measures;
};

} // namespace quillet::app
