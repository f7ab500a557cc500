#pragma once
// One server per install folder: a start that finds a server of the same user serving its
// install folder hands over to it (that server's windows come to the front) and ends,
// before the window toolkit is loaded. A server of another install folder is another name
// and starts as before.

#include <string>
#include <string_view>

#include "platform/InstanceSocket.h"
#include "server/config/ServerSettings.h"

namespace pelmora {

// The install folder that this start serves by the install folder rule, as the system
// names it.
std::string ServedFolder();

// Claims the name of `instance`, which is that of `folder`. When a server already holds
// it, asks that server to bring its windows to the front, appends the outcome to the
// LoadLog.txt of `logFolder` and returns true: this start ends there. Returns false when
// this process now holds the name, and also when no name could be had (a holder that ended while
// being asked leaves it free; a name held by another user's process is not ours to ask, and a
// socket failure must not keep the server from starting).
bool HandOverToRunningServer(process::InstanceSocket& instance, const std::string& folder,
                             const std::string& logFolder, int waitMs);

// The name of the folder this start serves, claimed by HandOverToRunningServer(); it lives
// until the process ends.
process::InstanceSocket& ServedFolderInstance();

// This start's hand-over, for ServedFolderInstance(), logged where the loader logs.
bool HandOverToRunningServer();

// "Server already running for <folder>; its window was brought to the front." and
// "Server already running for <folder> did not answer."
// "Server already running for <folder> without a window; the care log was opened in the
// browser: <address>." for a holder without a display.
std::string HandOverMessage(process::Handover outcome, std::string_view folder,
                            std::string_view address = {});

// What a server without a window answers a second start: the address where a browser on
// this machine reaches it (loopback, unless it listens on one address only), for the second
// start to open the care log there. `settings` are those of the running server.
std::string WindowlessAnswer(const ServerSettings& settings);

} // namespace pelmora
