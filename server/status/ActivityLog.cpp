/*
 * Keeps the newest log text within a fixed limit by dropping the oldest characters before an entry
 * is appended.
 */
#include "ActivityLog.h"

#include <algorithm>

namespace pelmora {

namespace {
constexpr int16_t kHighestErrorPriority = 2;
} // namespace

ActivityLog::ActivityLog() {
    text_.reserve(kReserved);
}

bool ActivityLog::Keeps(int16_t priority, bool errorsOnly) {
    return !errorsOnly || priority <= kHighestErrorPriority;
}

bool ActivityLog::Add(std::string_view text, int16_t priority, bool errorsOnly) {
    if (!Keeps(priority, errorsOnly)) return false;
    if (text.size() > kLimit) text = text.substr(text.size() - kLimit);
    // With 31,900 characters held and 200 arriving, 2,200 go and 29,900 remain after the append.
    if (text_.size() + text.size() > kLimit)
        text_.erase(0, std::min(text_.size(), text.size() + kSlack));
    text_.append(text);
    // Counts the entry after its cut to kLimit.
    appended_ += text.size();
    return true;
}

std::string_view ActivityLog::LiveView() const {
    std::string_view all = text_;
    return all.size() >= kLiveThreshold ? all.substr(all.size() - kLiveShown) : all;
}

} // namespace pelmora
