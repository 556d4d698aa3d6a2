#include "quillet/app/MessageBoxSink.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace quillet::app {

namespace {

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MessageAnswer MessageBoxSink::show(const Message& message)
{
    const bool question = message.buttons != MessageButtons::Ok;
    const bool cancel = message.buttons == MessageButtons::YesNoCancel;
    // The texts carry Windows line ends; a label wants plain ones.
    QString text = message.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    QMessageBox box(boxIcon(message.icon), message.caption, text,
        !question    ? QMessageBox::Ok
            : cancel ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel
                     : QMessageBox::Yes | QMessageBox::No,
        QApplication::activeWindow());
    // What the user typed is shown as typed, never read as markup.
    box.setTextFormat(Qt::PlainText);
    if (question) {
        // Answers as the form's questions name them, whatever translation is loaded (Qt's own
        // adds an accelerator, "&Да").
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
        if (cancel) {
            box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
            box.setEscapeButton(QMessageBox::Cancel);
        }
        box.setDefaultButton(QMessageBox::Yes);
    }
    const int answer = box.exec();
    if (!question)
        return MessageAnswer::Ok;
    if (answer == QMessageBox::Yes)
        return MessageAnswer::Yes;
    // Escape or the box's close button on a question that can be cancelled keeps everything as it is.
    return answer == QMessageBox::No ? MessageAnswer::No : cancel ? MessageAnswer::Cancel : MessageAnswer::No;
}

} // namespace quillet::app
