#pragma once
// The server's settings as Config.qvo gives them, read once at start-up. One value of them
// belongs to the running server, which hands each part of it what that part needs; a test
// makes its own.

#include <array>
#include <cstdint>
#include <string>

namespace pelmora {

// REQUESTTIMEOUT when the line is missing.
inline constexpr int32_t kDefaultRequestTimeout = 30;
// SESSIONIDLE when the line is missing.
inline constexpr int32_t kDefaultSessionIdle = 15;

struct ServerSettings {
    int32_t serverPort = 0;                // SERVERPORT; the port box changes it
    std::array<int16_t, 3> updateLevels{}; // UPDATES: kinds p, s, any other
    std::string journal;                   // JOURNAL as read; empty when missing
    // REQUESTTIMEOUT: seconds a connection may take to send its whole request, and a reply
    // may wait for its client to take any of it; 0: no limit.
    int32_t requestTimeout = kDefaultRequestTimeout;
    bool httpHeaders = false; // HTTPHEADERS: framed replies
    // LOGDETAILS: the activity log starts at "Log All Details", which a server without a
    // window has no other way to choose.
    bool logAllDetails = false;
    // SIGNIN: the journal is read and written only by signed-in accounts; it needs framing.
    bool signIn = false;
    int32_t sessionIdleMinutes = kDefaultSessionIdle; // SESSIONIDLE: minutes without use
    std::string listenAddress;  // LISTEN: the address to bind; empty: every address
    std::string allowedClients; // ALLOW: addresses and prefixes let in; empty: everyone
};

} // namespace pelmora
