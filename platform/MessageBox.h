#pragma once
// The one message-box function of both windows and core. The window layer installs a
// handler that shows a modal box with an OK button; tests install one that records.

#include <functional>
#include <string>

namespace pelmora {

using MessageBoxHandler = std::function<void(const std::string& text, const std::string& title)>;

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler); // returns the previous

// Text and title are Windows-1252. An empty title means the program's own title.
void ShowMessage(const std::string& text, const std::string& title = {});

} // namespace pelmora
