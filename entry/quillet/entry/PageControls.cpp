#include "quillet/entry/PageControls.h"

#include "quillet/entry/LayoutEdit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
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

LayoutEdit* makeLayoutEdit(MessageSink& messages, const QString& name, QWidget* parent)
{
    auto* edit = new LayoutEdit(messages, parent);
    edit->setObjectName(name);
    return edit;
}

namespace {

class RadioGroupKeys : public QObject {
public:
    explicit RadioGroupKeys(QButtonGroup* group)
        : QObject(group)
        , m_group(group)
    {
        for (QAbstractButton* button : group->buttons())
            button->installEventFilter(this);
        connect(group, &QButtonGroup::buttonToggled, this, &RadioGroupKeys::updateTabChain);
        updateTabChain();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const int step = key->key() == Qt::Key_Down || key->key() == Qt::Key_Right ? 1
            : key->key() == Qt::Key_Up || key->key() == Qt::Key_Left               ? -1
                                                                                   : 0;
        if (step == 0)
            return false;
        const QList<QAbstractButton*> buttons = m_group->buttons();
        const int n = int(buttons.size());
        const int from = int(buttons.indexOf(static_cast<QAbstractButton*>(watched)));
        for (int k = 1; k < n; ++k) {
            QAbstractButton* next = buttons[((from + step * k) % n + n) % n];
            if (!next->isEnabled() || next->isHidden())
                continue;
            // Checked before it takes the focus, so that the focus lands on a checked button.
            if (!next->isChecked())
                next->click();
            next->setFocus(Qt::TabFocusReason);
            break;
        }
        return true;
    }

private:
    void updateTabChain()
    {
        const bool anyChecked = m_group->checkedButton() != nullptr;
        for (QAbstractButton* button : m_group->buttons())
            button->setFocusPolicy(!anyChecked || button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }

    QButtonGroup* m_group;
};

} // namespace

void keyboardRadioGroup(QButtonGroup* group)
{
    new RadioGroupKeys(group);
}

} // namespace quillet::entry
