/*
 * Gives the fixed caption, icon and buttons of the three common message kinds over the one virtual
 * show(), and a recording sink for tests.
 */
#include "quillet/Messages.h"

namespace quillet {

void MessageSink::error(const QString& text)
{
    show({ text, kErrorCaption, MessageIcon::Error, MessageButtons::Ok });
}

void MessageSink::notice(const QString& text)
{
    show({ text, kAttentionCaption, MessageIcon::Information, MessageButtons::Ok });
}

bool MessageSink::askYesNo(const QString& text)
{
    return show({ text, kAttentionCaption, MessageIcon::Question, MessageButtons::YesNo })
        == MessageAnswer::Yes;
}

MessageAnswer RecordingMessages::show(const Message& message)
{
    shown.append(message);
    // A message with only Ok takes no queued answer; every question, Yes/No or Yes/No/Cancel,
    // takes the next one.
    if (message.buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    return answers.isEmpty() ? MessageAnswer::No : answers.takeFirst();
}

QStringList RecordingMessages::texts() const
{
    QStringList result;
    for (const Message& m : shown)
        result.append(m.text);
    return result;
}

} // namespace quillet
