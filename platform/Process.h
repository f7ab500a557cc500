#pragma once
// Process services: where the program file lies, the current folder, the host name and
// the environment by position.

#include <string>

namespace pelmora::process {

std::string ProgramFile();   // from /proc/self/exe
std::string ProgramFolder(); // its folder, without a trailing separator
std::string CurrentFolder(); // the working directory, without a trailing separator

// The system host name cut before its first "."; empty when it cannot be had.
std::string HostName();

// The n-th entry (from 1) of the environment as NAME=value; empty beyond the last.
std::string EnvironmentEntry(int n);

// Raises the soft limit of open descriptors to the hard limit, so that a busy server does
// not run out long before the system would let it.
void RaiseDescriptorLimit();
// The soft limit of open descriptors (a very large number when there is none).
long DescriptorLimit();

// Whether windows could be seen, asked before any window toolkit is loaded: the platform
// chosen in QT_QPA_PLATFORM is not one without a screen (offscreen, minimal), or, when none
// is chosen, DISPLAY or WAYLAND_DISPLAY names a display.
bool DisplayAvailable();

// The system's request to end the program (SIGTERM from `systemctl stop` or `kill`, SIGINT
// from Ctrl+C in a terminal) as a byte in a pipe: the handler only writes it, so that the
// loop that reads the returned end runs the program's own shut-down, which may pause and
// close connections. The same descriptor on every call; -1 when no pipe could be made.
int TerminationSignalPipe();
// Reads what the signals wrote so far, so that one shut-down answers them all.
void DrainTerminationSignals();

} // namespace pelmora::process
