#pragma once
// The windows (status window, language picker, browser window) are a library of their own,
// loaded only when there is a display to show them on: a server without one (the service)
// never maps Qt. The library takes the server from the program that loads it, which
// therefore exports its symbols.

#include "common/Result.h"

namespace pelmora {

inline constexpr const char* kWindowsLibrary = "pelmora-windows.so";

// The library's entry: start-up, the status window and the event loop, from the point where
// the program has made sure that it is the one server of its install folder. Returns the
// program's exit status.
using WindowsEntry = int (*)(int argc, char** argv);

// Loads kWindowsLibrary from the program's folder, with its symbols visible to the browser
// library it loads in turn. The failure says why it could not be loaded.
Result<WindowsEntry> LoadWindows();

} // namespace pelmora

extern "C" int PelmoraRunWithWindows(int argc, char** argv);
