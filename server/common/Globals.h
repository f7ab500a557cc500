#pragma once
// Program-wide state of the start-up and of the windows' language: the install folder, the
// language picker's choice and start-up's flags. They are set before events begin, or
// changed only by the events that own them (the language picker). What Config.qvo sets
// for the server is its ServerSettings (server/config/ServerSettings.h).

#include <cstdint>
#include <string>

namespace pelmora {

inline std::string InstallFolder;       // ends in a separator
inline std::string CurrentLanguageCode; // LANGUAGE1 as read
inline int16_t CurrentLanguage = 0;     // 0 until the configuration is read
inline bool ConfigReady = false;
inline bool UpdatesAvailable = false;

// Back to the values of a program that has just started (used by tests).
void ResetProgramState();

} // namespace pelmora
