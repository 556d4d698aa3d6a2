#include "quillet/entry/TypingFilter.h"

#include "quillet/TextRules.h"

#include <QLineEdit>

namespace quillet::entry {

namespace {

const QString kFilterName = QStringLiteral("typingFilter");

class TypingFilterHolder : public QObject {
    Q_OBJECT
public:
    TypingFilterHolder(QLineEdit* edit, TextFilter filter)
        : QObject(edit)
        , m_filter(std::move(filter))
    {
        setObjectName(kFilterName);
        connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
            const QString kept = m_filter(text);
            if (kept == text)
                return;
            const int caret = int(m_filter(text.left(edit->cursorPosition())).size());
            edit->setText(kept);
            edit->setCursorPosition(caret);
        });
    }

    void setFilter(TextFilter filter) { m_filter = std::move(filter); }

private:
    TextFilter m_filter;
};

} // namespace

void setTypingFilter(QLineEdit* edit, TextFilter filter)
{
    auto* holder = edit->findChild<TypingFilterHolder*>(kFilterName, Qt::FindDirectChildrenOnly);
    if (holder)
        holder->setFilter(std::move(filter));
    else
        new TypingFilterHolder(edit, std::move(filter));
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
