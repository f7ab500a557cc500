#pragma once
// The computer's own network name, for the address the status window shows.

#include <string>

namespace pelmora {

// The host name without its domain, or the empty text when it cannot be had.
std::string HostName();

} // namespace pelmora
