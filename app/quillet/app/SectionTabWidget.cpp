/*
 * Replaces the tab widget's own bar with a SectionTabBar, returned by sectionTabBar().
 */
#include "quillet/app/SectionTabWidget.h"

namespace quillet::app {

SectionTabWidget::SectionTabWidget(QWidget* parent)
    : QTabWidget(parent)
    , m_bar(new SectionTabBar(this))
{
    setTabBar(m_bar);
}

} // namespace quillet::app
