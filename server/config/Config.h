#pragma once
// Config.qvo: KEY=value lines ended by CR LF, read once at start-up and rewritten one
// line at a time when the port or the language changes.

#include <memory>
#include <string>
#include <string_view>

#include "common/Hook.h"
#include "common/Limits.h"
#include "common/Result.h"
#include "server/config/ServerSettings.h"

namespace pelmora {

inline constexpr std::string_view kConfigFileName = "Config.qvo";
inline constexpr size_t kConfigSizeLimit = limits::kLongestText;

// Shows the language picker modally and returns when it is closed or hidden. The window
// layer installs it; without one no choice is made (en-US). This is the one place where
// configuration calls up into localization: the picker is localization's window, which
// itself saves the choice through SaveConfigValue, so the call goes through this hook and
// config includes only localization's Qt-free string table and languages.
extern Hook<void()> LanguagePicker;

// The text of a new file: ten lines, CR LF after each, with `languageCode` in LANGUAGE1.
std::string NewConfigText(std::string_view languageCode);

// The value after the first occurrence of `key` (which includes its "="), ignoring case,
// up to the CR LF that follows; empty when either is missing.
std::string GetConfigValue(std::string_view key, std::string_view text);

// Reads (or, on a first run, creates) Config.qvo in InstallFolder, puts what it sets for the
// server into `settings` and sets CurrentLanguageCode and CurrentLanguage. True when the
// file existed. Any failure goes to the caller (start-up ends on it), among them a TLS
// certificate or key that cannot be used.
Result<bool> LoadConfig(ServerSettings& settings);

// Rewrites the line of LANGUAGE1 or SERVERPORT (inserting it before NAME1, or at the end,
// when missing). True when the file was rewritten. Refusals are shown by message box.
bool SaveConfigValue(std::string_view key, std::string_view value);

// SaveConfigValue's edit, made in `text`: the line of LANGUAGE1 or SERVERPORT (`key` in any
// case) replaces that key's line, else goes before NAME1, else at the end; any other key
// leaves the text as it is. True when the text is to be written; false when the splice was
// refused (the text then holds the too-large marker) or the key's line has no CR LF; a
// failure, with the text unchanged, when a position does not fit in 16 bits. Exposed so the
// line rules can be tested on texts.
Result<bool> ApplyConfigValue(std::string& text, std::string_view key, std::string_view value);

} // namespace pelmora
