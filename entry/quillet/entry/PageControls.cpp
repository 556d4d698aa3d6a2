#include "quillet/entry/PageControls.h"

#include "quillet/entry/LayoutEdit.h"

#include <QEvent>
#include <QLabel>

namespace quillet::entry {

QLabel* makeLabel(const QString& text, QWidget* parent, const QString& name)
{
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

namespace {

// A wrapped label works out its height for a width by laying its text out anew, every time the
// window's layout asks, and the layout asks the same width again and again. The height is kept for
// the last width, text and font.
class HintLabel : public QLabel {
public:
    using QLabel::QLabel;

    int heightForWidth(int width) const override
    {
        if (width != m_width || text() != m_text) {
            m_height = QLabel::heightForWidth(width);
            m_width = width;
            m_text = text();
        }
        return m_height;
    }

protected:
    void changeEvent(QEvent* event) override
    {
        // A new font or style lays the text out differently.
        m_width = -1;
        QLabel::changeEvent(event);
    }

private:
    mutable int m_width = -1;
    mutable int m_height = 0;
    mutable QString m_text;
};

} // namespace

QLabel* makeHint(const QString& text, QWidget* parent)
{
    auto* hint = new HintLabel(text, parent);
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
