/*
 * Passes each message to a replaceable handler; the one set at constant initialization, before any
 * dynamic initializer runs, ignores the title.
 */
#include "MessageBox.h"

#include <cstdio>

namespace pelmora {

constinit Hook<void(const std::string&, const std::string&)>
    MessageBoxHandler([](const std::string& text, const std::string&) {
        std::fprintf(stderr, "%s\n", text.c_str());
    });

void ShowMessage(const std::string& text, const std::string& title) {
    MessageBoxHandler(text, title);
}

} // namespace pelmora
