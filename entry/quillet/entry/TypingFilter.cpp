#include "quillet/entry/TypingFilter.h"

#include "quillet/TypingRules.h"

#include <QLineEdit>

namespace quillet::entry {

namespace {

const QString kFilterName = QStringLiteral("typingFilter");
// What an amount field holds, kept on the field so that whoever reads its amount reads it alike.
constexpr char kAmountKindName[] = "quilletAmountKind";

// The one filter of a field: either a filter over its whole text or a rule over each inserted
// piece.
class TypingFilterHolder : public QObject {
    Q_OBJECT
public:
    explicit TypingFilterHolder(QLineEdit* edit)
        : QObject(edit)
        , m_edit(edit)
        , m_before(edit->text())
    {
        setObjectName(kFilterName);
        connect(edit, &QLineEdit::textEdited, this, &TypingFilterHolder::edited);
        // What the field held before the user's next change. The field's own signal may still
        // carry the text a filter has just replaced, so the text is read from the field.
        connect(edit, &QLineEdit::textChanged, this, [this] { m_before = m_edit->text(); });
    }

    void setFilter(TextFilter filter)
    {
        m_filter = std::move(filter);
        m_rule = nullptr;
        m_messages = nullptr;
    }
    void setRule(InsertionRule rule, MessageSink& messages)
    {
        m_filter = nullptr;
        m_rule = std::move(rule);
        m_messages = &messages;
    }

private:
    void edited(const QString& text)
    {
        if (m_filter)
            filter(text);
        else if (m_rule)
            judge(text);
        m_before = m_edit->text();
    }

    void filter(const QString& text)
    {
        const QString kept = m_filter(text);
        if (kept == text)
            return;
        const int caret = int(m_filter(text.left(m_edit->cursorPosition())).size());
        m_edit->setText(kept);
        // Still the user's change, for whoever asks whether the field was typed in.
        m_edit->setModified(true);
        m_edit->setCursorPosition(caret);
    }

    void judge(const QString& text)
    {
        // The inserted piece lies between what the text before and after the change share at
        // their start and at their end.
        const QString before = m_before;
        qsizetype head = 0;
        const qsizetype shorter = qMin(before.size(), text.size());
        while (head < shorter && before.at(head) == text.at(head))
            ++head;
        qsizetype tail = 0;
        while (
            tail < shorter - head && before.at(before.size() - 1 - tail) == text.at(text.size() - 1 - tail))
            ++tail;
        const QString piece = text.mid(head, text.size() - head - tail);
        if (piece.isEmpty())
            return; // only deleted
        const Insertion verdict = m_rule(piece);
        if (!verdict.refusal.isEmpty()) {
            const int caret = int(qMin<qsizetype>(head, before.size()));
            m_edit->setText(before);
            m_edit->setCursorPosition(caret);
            m_messages->error(verdict.refusal);
            return;
        }
        if (verdict.text == piece)
            return;
        // The caret stays where the change left it, moved by what the rule took off or added.
        const qsizetype caret = m_edit->cursorPosition();
        const qsizetype end = head + piece.size();
        m_edit->setText(text.left(head) + verdict.text + text.right(tail));
        m_edit->setCursorPosition(
            int(caret >= end ? caret + verdict.text.size() - piece.size() : head + verdict.text.size()));
    }

    QLineEdit* m_edit;
    QString m_before;
    TextFilter m_filter;
    InsertionRule m_rule;
    MessageSink* m_messages = nullptr;
};

TypingFilterHolder* holderOf(QLineEdit* edit)
{
    auto* holder = edit->findChild<TypingFilterHolder*>(kFilterName, Qt::FindDirectChildrenOnly);
    return holder ? holder : new TypingFilterHolder(edit);
}

} // namespace

void setTypingFilter(QLineEdit* edit, TextFilter filter)
{
    holderOf(edit)->setFilter(std::move(filter));
}

void setInsertionRule(QLineEdit* edit, InsertionRule rule, MessageSink& messages)
{
    holderOf(edit)->setRule(std::move(rule), messages);
}

void setAmountField(QLineEdit* edit, AmountKind kind)
{
    edit->setProperty(kAmountKindName, int(kind));
    setTypingFilter(edit, filterTableNumber);
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] {
        const QString amount = amountValue(edit);
        if (amount != edit->text())
            edit->setText(amount);
    });
}

QString amountValue(const QLineEdit* edit)
{
    // Text the program put there (a loaded declaration) is kept as it was given.
    if (!edit->isModified())
        return edit->text();
    return filterAmount(edit->text(), AmountKind(edit->property(kAmountKindName).toInt()));
}

QString recordSafeText(const QString& text)
{
    return stripUnsafeFieldText(text, false);
}

QString regionSafeText(const QString& text)
{
    return stripUnsafeFieldText(text, true);
}

} // namespace quillet::entry

#include "TypingFilter.moc"
