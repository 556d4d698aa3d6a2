#pragma once

#include "quillet/Messages.h"

namespace quillet::app {

// The program's messages as message boxes: the caption, icon and buttons each message asks for,
// over the window the user is working in.
class MessageBoxSink : public MessageSink {
public:
    MessageAnswer show(const Message& message) override;
};

} // namespace quillet::app
