#pragma once

#include "quillet/Messages.h"

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace quillet::entry {

class TLayoutEdit;

// Small pieces the pages and the window's command row are built from.

// A label; `name` becomes its objectName when given.
QLabel* makeLabel(const QString& text, QWidget* parent, const QString& name = {});
// The grey explanation under a field, wrapped to the field's width.
QLabel* makeHint(const QString& text, QWidget* parent);
QFont boldFont(const QFont& base);
TLayoutEdit* makeLayoutEdit(MessageSink& messages, const QString& name, QWidget* parent);

} // namespace quillet::entry
