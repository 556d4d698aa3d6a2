#include "quillet/entry/PageControls.h"

#include "quillet/entry/LayoutEdit.h"

#include <QLabel>

namespace quillet::entry {

QLabel* makeLabel(const QString& text, QWidget* parent, const QString& name)
{
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QLabel* makeHint(const QString& text, QWidget* parent)
{
    auto* hint = new QLabel(text, parent);
    hint->setWordWrap(true);
    QPalette p = hint->palette();
    p.setColor(QPalette::WindowText, QColor(80, 80, 80));
    hint->setPalette(p);
    return hint;
}

QFont boldFont(const QFont& base)
{
    QFont f = base;
    f.setBold(true);
    return f;
}

TLayoutEdit* makeLayoutEdit(MessageSink& messages, const QString& name, QWidget* parent)
{
    auto* edit = new TLayoutEdit(messages, parent);
    edit->setObjectName(name);
    return edit;
}

} // namespace quillet::entry
