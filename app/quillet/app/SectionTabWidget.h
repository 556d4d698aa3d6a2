#pragma once

#include "quillet/app/SectionTabBar.h"

#include <QTabWidget>

namespace quillet::app {

// The page control of the main window (pcAll): a tab widget whose tabs are a SectionTabBar.
class SectionTabWidget : public QTabWidget {
    Q_OBJECT

public:
    explicit SectionTabWidget(QWidget* parent = nullptr);

    SectionTabBar* sectionTabBar() const { return m_bar; }

private:
    SectionTabBar* m_bar;
};

} // namespace quillet::app
