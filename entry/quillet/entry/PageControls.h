#pragma once

#include "quillet/Messages.h"

#include <QFont>
#include <QString>

class QButtonGroup;
class QLabel;
class QWidget;

namespace quillet::entry {

class LayoutEdit;

// Small pieces the pages and the window's command row are built from.

// A label; `name` becomes its objectName when given.
QLabel* makeLabel(const QString& text, QWidget* parent, const QString& name = {});
// The grey explanation under a field, wrapped to the field's width.
QLabel* makeHint(const QString& text, QWidget* parent);
QFont boldFont(const QFont& base);
LayoutEdit* makeLayoutEdit(MessageSink& messages, const QString& name, QWidget* parent);
// The radio buttons of an exclusive group on the keyboard, as every desktop has them: Tab enters
// the group on its checked button (the others are left out of the Tab chain), and the arrow keys
// check the button they move to, round from the last to the first.
void keyboardRadioGroup(QButtonGroup* group);

// The property of a dialog that names the guide's page about it ("ru/reading.md"): F1 in the
// dialog opens that page.
inline constexpr char kGuidePageProperty[] = "quilletGuidePage";

} // namespace quillet::entry
