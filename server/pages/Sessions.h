#pragma once
// The sessions of this server, kept in its memory only: a restart signs everybody out, and
// a copy of the journal's store opens none. The browser holds the token; this keeps its hash.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/pages/Session.h"
#include "server/store/Accounts.h"

namespace pelmora::sessions {

// A session ends this long after it was opened however busy it is, an emergency one sooner.
inline constexpr int64_t kLongestSession = 12 * 60 * 60;
inline constexpr int64_t kLongestEmergencySession = 60 * 60;
// Beyond this many the longest unused one makes room: a flood of sign-ins cannot grow the
// server without bound.
inline constexpr size_t kMostSessions = 10000;

// Opens a session for `account` and returns its token (for the cookie). Sessions idle for
// longer than `idleMinutes` (SESSIONIDLE) make room first.
std::string Open(const accounts::Account& account, int64_t now, bool emergency,
                 int32_t idleMinutes);
// The session of `token` while it is neither idle for longer than `idleMinutes` (SESSIONIDLE)
// nor past its end; its use is noted. A session found stale ends here.
std::optional<Session> Find(std::string_view token, int64_t now, int32_t idleMinutes);
void End(const Session& session);
// Every session of the account (disabled, or its password changed on this server).
void EndAccount(std::string_view account);
void EndAll();

} // namespace pelmora::sessions
