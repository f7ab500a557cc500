// The loop of a server without windows: what the sockets rely on of any loop, and the run
// that lasts until it is told to end.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/net/PollEventLoop.h"

namespace pelmora {
namespace {

using namespace std::chrono_literals;

struct Pair {
    int fds[2] = {-1, -1};
    Pair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0); }
    ~Pair() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
};

TEST(PollEventLoop, AWatchIsCalledWhileItsDescriptorIsReadyAndNeverOnceItIsGone) {
    PollEventLoop loop;
    Pair pair;
    int readable = 0, writable = 0;
    auto watch = loop.WatchDescriptor(
        pair.fds[0], [&] { ++readable; }, [&] { ++writable; });
    EXPECT_EQ(readable + writable, 0) << "never inside the call that sets it up";
    ASSERT_TRUE(loop.RunUntil([&] { return writable > 0; }, 10s));
    EXPECT_EQ(readable, 0);
    ASSERT_EQ(::write(pair.fds[1], "x", 1), 1);
    ASSERT_TRUE(loop.RunUntil([&] { return readable >= 2; }, 10s)) << "level-triggered";

    // A watch that another one's callback ends in the same round stays silent.
    watch.reset();
    int victimCalls = 0;
    std::unique_ptr<EventLoop::Watch> victim;
    auto killer = loop.WatchDescriptor(pair.fds[0], [&] { victim.reset(); }, {});
    victim = loop.WatchDescriptor(pair.fds[0], [&] { ++victimCalls; }, {});
    for (int i = 0; i < 3; ++i)
        loop.RunOnce(0ms);
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(victimCalls, 0);
}

TEST(PollEventLoop, PostedCallsRunInOrderLaterAndCallsOfALoopThatIsGoneAreDropped) {
    std::string order;
    {
        PollEventLoop loop;
        loop.Post([&] {
            order += 'a';
            loop.Post([&] { order += 'c'; });
            order += 'b';
        });
        loop.Post([&] { order += 'B'; });
        EXPECT_EQ(order, "");
        ASSERT_TRUE(loop.RunUntil([&] { return order.size() == 4; }, 10s));
        EXPECT_EQ(order, "abBc");
        loop.Post([&] { order += 'x'; });
    }
    EXPECT_EQ(order, "abBc");
}

TEST(PollEventLoop, ATimerRepeatsUntilStoppedAlsoFromItsOwnTick) {
    PollEventLoop loop;
    int ticks = 0;
    std::unique_ptr<EventLoop::Timer> timer;
    timer = loop.MakeTimer([&] {
        if (++ticks == 3) timer->Stop();
    });
    timer->SetInterval(1ms);
    EXPECT_FALSE(timer->Active());
    timer->Start();
    EXPECT_EQ(ticks, 0);
    ASSERT_TRUE(loop.RunUntil([&] { return ticks == 3; }, 10s));
    EXPECT_FALSE(timer->Active());
    const auto until = std::chrono::steady_clock::now() + 20ms;
    loop.RunUntil([&] { return std::chrono::steady_clock::now() > until; }, 1s);
    EXPECT_EQ(ticks, 3);
}

TEST(PollEventLoop, RunsUntilQuitFromACallbackOrFromAnotherThread) {
    PollEventLoop loop;
    // With nothing to do the run waits; a timer's tick ends it.
    auto timer = loop.MakeTimer([&] { loop.Quit(); });
    timer->SetInterval(5ms);
    timer->Start();
    loop.Run();
    timer->Stop();

    // However the other thread's quit and the wait fall.
    std::thread other([&] { loop.Quit(); });
    loop.Run();
    other.join();

    bool ran = false;
    std::thread poster([&] {
        loop.Post([&] {
            ran = true;
            loop.Quit();
        });
    });
    loop.Run();
    poster.join();
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace pelmora
