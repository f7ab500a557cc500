#pragma once
// The system's request to end the program (SIGTERM from `systemctl stop` or `kill`, SIGINT
// from Ctrl+C in a terminal) taken as the user's: the handler only writes a byte to a
// pipe, and the window thread runs the program's own shut-down when it reads it, so that
// shut-down may pause and close connections as it does for the Exit button.

#include <functional>

namespace pelmora::qt {

// After QApplication exists. `shutDown` runs on the window thread, once per signal.
void RunShutDownOnTerminationSignals(std::function<void()> shutDown);

} // namespace pelmora::qt
