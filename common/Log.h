#pragma once
// The one logging operation and the one error-report channel. The status window owns
// the activity log; it registers itself as the sink (creating itself hidden on the first
// entry), so the core never depends on the window toolkit.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "common/Hook.h"

namespace pelmora {

namespace priority {
inline constexpr int16_t kError = 1;
inline constexpr int16_t kRefused = 2;
inline constexpr int16_t kConnection = 3;
inline constexpr int16_t kArrival = 4;
} // namespace priority

// Where AddToLog's entries go; while nothing is installed they are dropped.
extern Hook<void(const std::string& text, int16_t priority)> LogSink;

void AddToLog(const std::string& text, int16_t priority);

// Without a display nobody sees the activity log: each entry it keeps is also written to
// standard error, so that the system journal of a service has it. Set once at start; who
// writes a failure to standard error besides the log leaves it to the log then.
inline bool LogToStandardError = false;
// An entry of the activity log as a line of standard error: the local date and time, the
// text in UTF-8 with its line breaks as blanks, and without the query of any path in it,
// since what a form sends there may be a resident's care.
std::string StandardErrorLine(std::string_view entry, std::time_t now);
// Writes `entry` as such a line, now, when the log goes to standard error; for what only a
// reader of standard error needs besides the log's own entries.
void TellStandardError(std::string_view entry);

// Whether an entry of `priority` would be kept now, so that callers need not build texts
// that would be dropped at once. The owner of the log installs the filter; without one
// every entry counts as kept.
extern Hook<bool(int16_t priority)> LogFilter;
bool LogKeeps(int16_t priority);

// CR LF + "Error:" + number + " in " + place, at priority 1. Always true.
bool ReportError(int32_t number, const std::string& place);

} // namespace pelmora
