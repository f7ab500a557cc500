#include "Pause.h"

#include <algorithm>

namespace pelmora {

constinit Hook<void()> EventPump;
constinit Hook<void(std::chrono::milliseconds)> EventWait;
constinit Hook<void()> EventWake;
constinit Hook<void(std::function<void()>)> RunOnLoop;

namespace {
// Pauses nest: a pause lets events run, and one of them may pause again (every care report
// does). Beyond this depth a pause only waits: a flood of reports would otherwise grow the
// stack until it overflows. What arrives meanwhile waits for a shallower pause to take it.
constexpr int kMaxNesting = 64;
int nesting = 0;

struct Nested {
    Nested() { ++nesting; }
    ~Nested() { --nesting; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
};
} // namespace

int PauseNesting() {
    return nesting;
}

void Pause(int16_t count) {
    const Nested nested;
    for (int round = 0; round < 10; ++round) {
        if (nesting <= kMaxNesting) EventPump();
        // The spin only makes the wait last; volatile keeps the compiler from removing it.
        volatile long dividend = 12345678, divisor = 987;
        for (int j = 1; j <= count; ++j) {
            volatile long quotient = dividend / divisor;
            volatile long rest = quotient % 33;
            (void)rest;
        }
    }
}

bool PauseUntil(const std::function<bool(std::chrono::milliseconds)>& finished,
                std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + limit;
    if (!EventWait.IsInstalled()) return finished(limit);
    const Nested nested;
    // A bounded slice: the work's end wakes the wait, but a wake that came just before the
    // wait began would otherwise be missed until the next event.
    constexpr std::chrono::milliseconds kSlice{20};
    while (!finished(std::chrono::milliseconds(0))) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left <= std::chrono::milliseconds(0)) return false;
        if (nesting <= kMaxNesting)
            EventWait(std::min(left, kSlice));
        else
            (void)finished(std::min(left, kSlice));
    }
    return true;
}

} // namespace pelmora
