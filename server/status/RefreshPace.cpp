/*
 * Each refresh moves one due time on by 40 ms; fifty at time 0 make it 2000, so Delay then returns
 * 40.
 */
#include "RefreshPace.h"

#include <algorithm>

namespace pelmora {

int64_t RefreshPace::Delay(int64_t now) const {
    return std::max<int64_t>(0, due_ - (kBurst - 1) * kInterval - now);
}

void RefreshPace::Refreshed(int64_t now) {
    due_ = std::max(due_, now) + kInterval;
}

} // namespace pelmora
