#pragma once
// The activity log's store: a text of at most 32,000 characters in a buffer reserved once,
// so appends never allocate. Entries are kept as given; the window only shows parts of it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Limits.h"

namespace pelmora {

class ActivityLog {
  public:
    static constexpr size_t kReserved = 32500;
    static constexpr size_t kLimit = limits::kLongestText;
    // A trim frees this much beyond the new entry, so trims stay rare.
    static constexpr size_t kSlack = 2000;
    // The live view shows the whole log until it reaches kLiveThreshold characters, then
    // only its last kLiveShown.
    static constexpr size_t kLiveThreshold = 1100;
    static constexpr size_t kLiveShown = 1000;

    ActivityLog();

    // Keeps `text` unless its priority is above 2 while only errors are logged; true when
    // it was kept. Of an entry longer than kLimit only the newest kLimit characters are
    // kept. When the log and the entry together would pass kLimit, the log's oldest
    // characters go first: as many as the entry has plus kSlack, or all of them when it
    // holds fewer.
    bool Add(std::string_view text, int16_t priority, bool errorsOnly);
    static bool Keeps(int16_t priority, bool errorsOnly);

    int16_t LogLength() const { return static_cast<int16_t>(text_.size()); }
    // Characters kept since the log was made, trimmed ones included: what arrived between
    // two looks at the log.
    uint64_t Appended() const { return appended_; }
    std::string_view Text() const { return text_; }
    // What the log box shows while logging is live.
    std::string_view LiveView() const;

  private:
    std::string text_;
    uint64_t appended_ = 0;
};

} // namespace pelmora
