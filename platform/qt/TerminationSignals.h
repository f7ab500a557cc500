#pragma once
// The system's request to end the program (process::TerminationSignalPipe) taken as the
// user's: the window thread runs the program's own shut-down when it reads the pipe, so
// that shut-down may pause and close connections as it does for the Exit button.

#include <functional>

namespace pelmora::qt {

// After QApplication exists. `shutDown` runs on the window thread, once per signal.
void RunShutDownOnTerminationSignals(std::function<void()> shutDown);

} // namespace pelmora::qt
