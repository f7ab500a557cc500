#pragma once
// LoadLog.txt, the loader's only lasting output: one line per failure, appended, and the
// file cut back after a successful start once it has grown past kLogLimit bytes.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace pelmora::loader {

inline constexpr std::string_view kLoadLogName = "LoadLog.txt";
inline constexpr size_t kLogLimit = 30000;
// A shortened log keeps its text from this character (1-based) on.
inline constexpr size_t kLogKeepFrom = 20000;

// "YYYY-MM-DD hh:mm:ss", local time, one blank, the message, CR LF.
std::string LoadLogLine(std::time_t when, std::string_view message);

// The text a log of `text` is rewritten to, or nothing when it is not over the limit.
std::optional<std::string> ShortenedLog(std::string_view text);

// The folder whose LoadLog.txt the programs of `programFolder` write: that folder itself,
// or, where it takes no writes (a system-wide install), the current folder, which is the
// install folder the server serves there.
std::string LoadLogFolder(const std::string& programFolder, const std::string& currentFolder);

// Appends a line for `message` to the LoadLog.txt of `folder`. A log that cannot be
// written loses the line: there is nowhere else to report it.
void AppendToLoadLog(const std::string& folder, std::string_view message);

// Cuts the LoadLog.txt of `folder` back when it is over the limit; a missing log is
// left missing, any other failure is appended as its description.
void ShortenLoadLog(const std::string& folder);

// `folder` + "/" + `name`, without doubling the separator of the root folder.
std::string PathIn(const std::string& folder, std::string_view name);

} // namespace pelmora::loader
