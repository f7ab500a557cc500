#pragma once
// The server's settings as Config.qvo gives them, read once at start-up. One value of them
// belongs to the running server, which hands each part of it what that part needs; a test
// makes its own.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pelmora {

class TlsContext;

// REQUESTTIMEOUT when the line is missing.
inline constexpr int32_t kDefaultRequestTimeout = 30;
// SESSIONIDLE when the line is missing.
inline constexpr int32_t kDefaultSessionIdle = 15;
// The facility's name the pages ship with, which FACILITY= replaces.
inline constexpr std::string_view kShippedFacilityName = "Linden House";
// Every page names the facility two or three times within the room its blocks have, so a
// line longer than a name or an address is cut there.
inline constexpr size_t kLongestFacilityName = 120, kLongestFacilityAddress = 200;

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
    // FACILITY= and FACILITYADDRESS=: the facility that the pages name in their banner, title
    // and welcome. Without them the pages read as they ship: the shipped name and no
    // address. The maker's NAME1 and ADDRESS lines are not the facility's.
    std::string facilityName{kShippedFacilityName};
    std::string facilityAddress;
    // TLSCERT and TLSKEY as read: the port speaks TLS only when both are set.
    std::string tlsCertificate;
    std::string tlsKey;
    // The certificate and key, loaded at start-up; null when the port speaks plain HTTP.
    std::shared_ptr<TlsContext> tls;

    bool ServesTls() const { return tls != nullptr; }
};

} // namespace pelmora
