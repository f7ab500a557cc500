#include <gtest/gtest.h>

#include <algorithm>

#include "common/Pause.h"

namespace pelmora {
namespace {

// Every event a pause runs pauses again, as a flood of care reports does: the nesting
// stops at a fixed depth instead of growing until the stack overflows, and every pause
// still returns.
TEST(Pause, NestsOnlyToABoundedDepth) {
    int deepest = 0, pumped = 0;
    const decltype(EventPump)::Scoped pump(EventPump, [&] {
        deepest = std::max(deepest, PauseNesting());
        if (++pumped < 1000) Pause(0); // a bounded flood: rounds multiply with the depth
    });
    Pause(0);
    EXPECT_EQ(deepest, 64);
    EXPECT_EQ(PauseNesting(), 0);
}

TEST(Pause, RunsTenRoundsOfEvents) {
    int pumped = 0;
    const decltype(EventPump)::Scoped pump(EventPump, [&] { ++pumped; });
    Pause(5);
    EXPECT_EQ(pumped, 10);
}

} // namespace
} // namespace pelmora
