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

} // namespace pelmora::process
