#pragma once

#include <QList>
#include <QTabBar>

class QStylePainter;

namespace quillet::app {

// The tab bar of the section pages. Every tab draws its caption itself, at the font weight the
// window gives it (normal, or bold once the page was left with data in it), and marks the page
// the user has just entered as highlighted.
//
// The captions do not fit side by side at full length, and a tab bar cannot break into several
// rows here. The width is shared out instead: a caption that fits its share is shown whole, and
// the longer ones divide what remains and are shortened with "…" (the section number stays
// readable); every tab shows its whole caption as its tool tip.
class SectionTabBar : public QTabBar {
    Q_OBJECT

public:
    static constexpr int kNormalWeight = 400;
    static constexpr int kBoldWeight = 700;

    explicit SectionTabBar(QWidget* parent = nullptr);

    int fontWeight(int index) const;
    void setFontWeight(int index, int weight);
    bool isHighlighted(int index) const;
    void setHighlighted(int index, bool highlighted);

    // The font a tab's caption is drawn with.
    QFont captionFont(int index) const;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    struct Look {
        int weight = kNormalWeight;
        bool highlighted = false;
    };
    void drawTab(QStylePainter& painter, int index) const;
    void relayout(int index);
    // The full width of each tab's caption at its weight, then the widths shared out.
    int fullWidth(int index) const;
    QList<int> sharedWidths() const;

    QList<Look> m_looks;
};

} // namespace quillet::app
