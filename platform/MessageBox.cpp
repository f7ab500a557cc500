#include "MessageBox.h"

#include <cstdio>
#include <utility>

namespace pelmora {

namespace {
MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}
} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

void ShowMessage(const std::string& text, const std::string& title) {
    if (Handler()) {
        Handler()(text, title);
        return;
    }
    // No window layer (a tool or an early failure): the text still reaches the user.
    std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace pelmora
