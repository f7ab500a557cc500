#pragma once
// A signed-in session as the page routines of one request see it.

#include <cstdint>
#include <string>

namespace pelmora {

struct Session {
    std::string tokenHash; // how the session is kept; the token itself only the browser has
    std::string account, displayName, nurseCode, role;
    int64_t created = 0, lastUsed = 0, expires = 0; // seconds since 1970
    bool emergency = false;                         // opened by a one-time link
    std::string passwordHash{}; // the account's at sign-in: a new password ends the session
    bool IsAdmin() const { return role == "admin"; }
};

} // namespace pelmora
