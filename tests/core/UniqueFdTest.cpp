/*
 * Follows real descriptors through moving, replacing and releasing, and asks the system after each
 * step whether they are still open.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <utility>

#include "platform/UniqueFd.h"

namespace pelmora {
namespace {

// Asks about the number alone: a closed one that the system has since given to another file would
// look open.
bool IsOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

int OpenNull() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// Each descriptor is closed exactly once, by whoever holds it last.
TEST(UniqueFd, ClosesWhatItHoldsOnceWhoeverHoldsItLast) {
    const int first = OpenNull();
    ASSERT_GE(first, 0);
    {
        UniqueFd a(first);
        UniqueFd b(std::move(a));
        EXPECT_FALSE(a.IsOpen()) << "a moved-from holder holds nothing";
        EXPECT_EQ(b.Get(), first);
        EXPECT_TRUE(IsOpen(first)) << "moving does not close";
    }
    EXPECT_FALSE(IsOpen(first)) << "the last holder closed it";

    UniqueFd held(OpenNull());
    const int replaced = held.Get();
    // Opened while the first is still held, so the two numbers differ.
    UniqueFd other(OpenNull());
    const int kept = other.Get();
    held = std::move(other);
    EXPECT_FALSE(IsOpen(replaced)) << "taking another closes the one held";
    EXPECT_EQ(held.Get(), kept);
    EXPECT_TRUE(IsOpen(kept));

    const int released = held.Release();
    EXPECT_EQ(released, kept);
    EXPECT_FALSE(held.IsOpen());
    // The holder is empty after Release, so Reset has nothing to close.
    held.Reset();
    EXPECT_TRUE(IsOpen(released)) << "a released descriptor is the caller's";
    ::close(released);
}

} // namespace
} // namespace pelmora
