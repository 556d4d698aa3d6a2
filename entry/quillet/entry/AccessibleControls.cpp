#include "quillet/entry/AccessibleControls.h"

#include "quillet/entry/MaskEdit.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>

namespace quillet::entry {

namespace {

// A list: the name is its label (its accessible name, or the label it is the buddy of), the value
// the item shown; a list with no label at all is named by its item, as before.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox)
    { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return combo()->currentText();
        const QString text = QAccessibleWidget::text(t);
        return t == QAccessible::Name && text.isEmpty() ? combo()->currentText() : text;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = combo()->isEditable();
        s.expandable = true;
        s.expanded = combo()->view() != nullptr && combo()->view()->isVisible();
        return s;
    }
    QStringList actionNames() const override
    {
        return QStringList { showMenuAction(), pressAction() } + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

// The masked date field: its text as shown ("01.02.____"), and no value until a digit is typed.
class DateFieldAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit DateFieldAccessible(TMaskEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
    { }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            const QString shown = edit()->maskedText();
            return std::any_of(shown.begin(), shown.end(), [](QChar c) { return c.isDigit(); }) ? shown
                                                                                                : QString();
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !edit()->isReadOnly();
        s.readOnly = edit()->isReadOnly();
        s.selectableText = true;
        return s;
    }

    // QAccessibleTextInterface, over the text as shown.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && edit()->hasSelectedText()) {
            *startOffset = edit()->selectionStart();
            *endOffset = *startOffset + int(edit()->selectedText().size());
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override { edit()->deselect(); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        const QString shown = edit()->displayText();
        if (startOffset < 0 || endOffset < startOffset || startOffset > shown.size())
            return QString();
        return shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(edit()->displayText().size()); }
    QRect characterRect(int offset) const override
    {
        const QFontMetrics metrics(edit()->font());
        const QString shown = edit()->displayText();
        const QRect inside = edit()->contentsRect();
        const int x = inside.left() + 2 + metrics.horizontalAdvance(shown.left(offset));
        const int width = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 1;
        const QRect local(x, inside.top(), width, inside.height());
        return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return QString();
    }

private:
    TMaskEdit* edit() const { return static_cast<TMaskEdit*>(widget()); }
};

QAccessibleInterface* accessibleControl(const QString&, QObject* object)
{
    if (auto* date = qobject_cast<TMaskEdit*>(object))
        return new DateFieldAccessible(date);
    // Lists are often looked at while they are built, before they are named: the name is read
    // when asked for, so every list is taken here.
    if (auto* combo = qobject_cast<QComboBox*>(object))
        return new NamedComboBox(combo);
    return nullptr;
}

} // namespace

void installAccessibleControls()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(accessibleControl);
}

} // namespace quillet::entry
