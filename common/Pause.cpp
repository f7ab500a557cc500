#include "Pause.h"

namespace pelmora {

constinit Hook<void()> EventPump;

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

} // namespace pelmora
