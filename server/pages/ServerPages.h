#pragma once
// The two pages the server builds itself: the error page for a page that cannot be found or
// opened, and the diagnostic page that answers "echo". Both end in one character of code 0,
// which browsers receive as a final zero byte.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/Result.h"
#include "server/pages/SocketArray.h"
#include "server/pages/modParsers.h"

namespace pelmora {

// `message` on a line of its own, headed by text 316 and followed by text 319 in
// `language`; the title stays English.
std::string ErrorPage(std::string_view message, int16_t language);

// The connection, the environment (only for a browser on the server's own machine) and the
// request as received. Fails when the socket's properties cannot be read.
Result<std::string> DiagnosticPage(const SocketArray& sockets, const PageRequest& request);

// Nine "Label = value<br>" lines of the socket's properties.
Result<std::string> SocketInfoHTML(const SocketArray& sockets, int16_t socketIndex);

// The first 255 environment entries by position, and the system's volume serial. The
// socket index is not used.
std::string EnvironmentInfoHTML(int16_t socketIndex);

// The maker's rights notice and contact address.
std::string HTMLCopyrightFooter();

} // namespace pelmora
