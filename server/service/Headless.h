#pragma once
// The server without windows, for a machine or a session without a display (the systemd
// service): the same start-up and server as with the status window, on an event loop
// without Qt, with the activity log on standard error and message boxes there too. Nothing
// of the window toolkit is loaded.

namespace pelmora {

// From the point where the program has made sure that it is the one server of its install
// folder to the end of shut-down; returns the program's exit status.
int RunWithoutWindows();

} // namespace pelmora
