#include "ActivityLog.h"

#include <algorithm>

namespace pelmora {

namespace {
constexpr int16_t kHighestErrorPriority = 2;
} // namespace

ActivityLog::ActivityLog() {
    text_.reserve(kReserved);
}

bool ActivityLog::Add(std::string_view text, int16_t priority, bool errorsOnly) {
    if (errorsOnly && priority > kHighestErrorPriority) return false;
    if (text.size() > kLimit) text = text.substr(text.size() - kLimit);
    if (text_.size() + text.size() > kLimit)
        text_.erase(0, std::min(text_.size(), text.size() + kSlack));
    text_.append(text);
    return true;
}

std::string_view ActivityLog::LiveView() const {
    std::string_view all = text_;
    return all.size() >= kLiveThreshold ? all.substr(all.size() - kLiveShown) : all;
}

} // namespace pelmora
