#pragma once
// How often the log box follows the log. While entries come now and then, every pass of
// the event loop that made one refreshes the box; when they come faster than the box can
// be laid out and drawn (thousands a second at "Log All Details"), it is refreshed at most
// once every kInterval milliseconds, always with the newest part of the log. Nobody can
// read a box that changes faster, and the server keeps its time for the requests.

#include <cstdint>

namespace pelmora {

class RefreshPace {
  public:
    static constexpr int64_t kInterval = 40; // milliseconds: 25 refreshes a second
    // Refreshes that may follow each other at once before the pace sets in.
    static constexpr int64_t kBurst = 50;

    // Milliseconds from `now` until the next refresh may be made (0: at once). Times are
    // milliseconds of a clock that never goes back.
    int64_t Delay(int64_t now) const;
    void Refreshed(int64_t now);

  private:
    int64_t due_ = INT64_MIN / 2; // when the burst allowance would be back in full
};

} // namespace pelmora
