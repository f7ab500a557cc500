#pragma once
// Program-wide settings and start-up flags. They are set before events begin, or changed
// only by the events that own them (the port check, the language picker).

#include <array>
#include <cstdint>
#include <string>

namespace pelmora {

inline std::string InstallFolder;             // ends in a separator
inline int32_t ServerPort = 0;                // SERVERPORT
inline std::array<int16_t, 3> UpdateLevels{}; // UPDATES: kinds p, s, any other
inline std::string CurrentLanguageCode;       // LANGUAGE1 as read
inline int16_t CurrentLanguage = 0;           // 0 until the configuration is read
inline std::string JournalSetting;            // JOURNAL as read; empty when missing
// REQUESTTIMEOUT: seconds a connection may take to send its whole request, and a reply may
// wait for its client to take any of it; 0: no limit.
inline constexpr int32_t kDefaultRequestTimeout = 30;
inline int32_t RequestTimeout = kDefaultRequestTimeout;
inline bool HttpHeaders = false; // HTTPHEADERS: framed replies
// LOGDETAILS: the activity log starts at "Log All Details", which a server without a window
// has no other way to choose.
inline bool LogAllDetails = false;
// SIGNIN: the journal is read and written only by signed-in accounts; it needs framing.
inline bool SignIn = false;
// SESSIONIDLE: minutes a session lasts without use.
inline constexpr int32_t kDefaultSessionIdle = 15;
inline int32_t SessionIdleMinutes = kDefaultSessionIdle;
inline std::string ListenAddress;  // LISTEN: the address to bind; empty: every address
inline std::string AllowedClients; // ALLOW: addresses and prefixes let in; empty: everyone
// TLSCERT and TLSKEY as read: the port speaks TLS only when both are set.
inline std::string TlsCertificateFile;
inline std::string TlsKeyFile;
inline bool ServesTls = false; // the port speaks TLS (its certificate and key were loaded)
inline bool ConfigReady = false;
inline bool UpdatesAvailable = false;

// Back to the values of a program that has just started (used by tests).
void ResetProgramState();

} // namespace pelmora
