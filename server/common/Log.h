#pragma once
// The one logging operation and the one error-report channel. The status window owns
// the activity log; it registers itself as the sink (creating itself hidden on the first
// entry), so the core never depends on the window toolkit.

#include <cstdint>
#include <functional>
#include <string>

namespace pelmora {

namespace priority {
inline constexpr int16_t kError = 1;
inline constexpr int16_t kRefused = 2;
inline constexpr int16_t kConnection = 3;
inline constexpr int16_t kArrival = 4;
} // namespace priority

using LogSink = std::function<void(const std::string& text, int16_t priority)>;

// Replaces the sink; an empty sink drops entries. Returns the previous one.
LogSink SetLogSink(LogSink sink);

void AddToLog(const std::string& text, int16_t priority);

// Whether an entry of `priority` would be kept now, so that callers need not build texts
// that would be dropped at once. The owner of the log sets the filter; without one every
// entry counts as kept. Returns the previous filter.
using LogFilter = std::function<bool(int16_t priority)>;
LogFilter SetLogFilter(LogFilter filter);
bool LogKeeps(int16_t priority);

// CR LF + "Error:" + number + " in " + place, at priority 1. Always true.
bool ReportError(int32_t number, const std::string& place);

} // namespace pelmora
