#pragma once

#include <QList>
#include <QString>

namespace quillet {

enum class MessageIcon { Information, Warning, Error, Question };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

// One message box or question: what the user is shown and which answers are offered.
struct Message {
    QString text;
    QString caption;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;

    bool operator==(const Message&) const = default;
};

inline const QString kErrorCaption = QStringLiteral("Ошибка");
inline const QString kAttentionCaption = QStringLiteral("Внимание");

// Every message and question of the program goes through this interface, so nothing below the
// window ever opens a modal box itself: the window shows QMessageBox, the command line prints,
// tests record and answer.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual MessageAnswer show(const Message& message) = 0;

    // "Ошибка" with the error icon.
    void error(const QString& text);
    // "Внимание" with the information icon.
    void notice(const QString& text);
    // "Внимание", the question icon, Yes and No; true on Yes.
    bool askYesNo(const QString& text);
};

// Keeps every message it is shown and answers questions from a queue (No once it runs dry).
class RecordingMessages : public MessageSink {
public:
    MessageAnswer show(const Message& message) override;

    QList<Message> shown;
    QList<MessageAnswer> answers;

    QStringList texts() const;
};

} // namespace quillet
