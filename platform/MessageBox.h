#pragma once
// The one message-box function of both windows and core. The window layer installs a
// handler that shows a modal box with an OK button; tests install one that records.

#include <string>

#include "common/Hook.h"

namespace pelmora {

// Without a handler (a tool, or a failure before the windows exist) the text goes to
// standard error, so it still reaches the user.
extern Hook<void(const std::string& text, const std::string& title)> MessageBoxHandler;

// Text and title are Windows-1252. An empty title means the program's own title.
void ShowMessage(const std::string& text, const std::string& title = {});

} // namespace pelmora
