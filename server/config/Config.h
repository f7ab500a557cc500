#pragma once
// Config.qvo: KEY=value lines ended by CR LF, read once at start-up and rewritten one
// line at a time when the port or the language changes.

#include <string>
#include <string_view>

#include "server/common/Hook.h"
#include "server/common/Result.h"

namespace pelmora {

inline constexpr std::string_view kConfigFileName = "Config.qvo";
inline constexpr size_t kConfigSizeLimit = 32000;

// Shows the language picker modally and returns when it is closed or hidden. The window
// layer installs it; without one no choice is made (en-US).
extern Hook<void()> LanguagePicker;

// The text of a new file: ten lines, CR LF after each, with `languageCode` in LANGUAGE1.
std::string NewConfigText(std::string_view languageCode);

// The value after the first occurrence of `key` (which includes its "="), ignoring case,
// up to the CR LF that follows; empty when either is missing.
std::string GetConfigValue(std::string_view key, std::string_view text);

// Reads (or, on a first run, creates) Config.qvo in InstallFolder and sets ServerPort,
// UpdateLevels, CurrentLanguageCode and CurrentLanguage. True when the file existed. Any
// failure goes to the caller (start-up ends on it).
Result<bool> LoadConfig();

// Rewrites the line of LANGUAGE1 or SERVERPORT (inserting it before NAME1, or at the end,
// when missing). True when the file was rewritten. Refusals are shown by message box.
bool SaveConfigValue(std::string_view key, std::string_view value);

// The new text for SaveConfigValue, or nothing when the splice is refused. Exposed so the
// line rules can be tested on texts.
Result<bool> ApplyConfigValue(std::string& text, std::string_view key, std::string_view value);

} // namespace pelmora
