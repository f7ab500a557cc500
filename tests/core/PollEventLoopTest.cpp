// The loop of a server without windows: what the sockets rely on of any loop, also while it
// waits in the sockets' epoll set, and the run that lasts until it is told to end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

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

// A set as the sockets keep one: edge-triggered descriptors under small counted tokens.
struct OwnedSet {
    int epfd = ::epoll_create1(EPOLL_CLOEXEC);
    ~OwnedSet() { ::close(epfd); }
    void Add(int fd, uint64_t token) const {
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLET;
        ev.data.u64 = token;
        EXPECT_EQ(::epoll_ctl(epfd, EPOLL_CTL_ADD, fd, &ev), 0);
    }
};

std::vector<uint64_t> Tokens(const epoll_event* ready, int count) {
    std::vector<uint64_t> tokens;
    for (int i = 0; i < count; ++i) {
        const uint64_t token = ready[i].data.u64; // packed: copied out first
        tokens.push_back(token);
    }
    return tokens;
}

TEST(PollEventLoop, AWatchIsCalledWhileItsDescriptorIsReadyAndNeverOnceItIsGone) {
    // Polling, and waiting in a set that the sockets' poller has handed the loop.
    for (const bool inSet : {false, true}) {
        SCOPED_TRACE(inSet ? "in a set" : "polled");
        PollEventLoop loop;
        OwnedSet set;
        std::unique_ptr<EventLoop::Watch> setWatch;
        if (inSet) setWatch = loop.WatchEpollSet(set.epfd, 8, [](const epoll_event*, int) {});
        Pair pair;
        int readable = 0, writable = 0;
        auto watch = loop.WatchDescriptor(
            pair.fds[0], [&] { ++readable; }, [&] { ++writable; });
        EXPECT_EQ(readable + writable, 0) << "never inside the call that sets it up";
        ASSERT_TRUE(loop.RunUntil([&] { return writable > 0; }, 10s));
        EXPECT_EQ(readable, 0);
        ASSERT_EQ(::write(pair.fds[1], "x", 1), 1);
        ASSERT_TRUE(loop.RunUntil([&] { return readable >= 2; }, 10s)) << "level-triggered";

        // A watch that another one's callback ends in the same round stays silent, with
        // both on one descriptor.
        watch.reset();
        int victimCalls = 0;
        std::unique_ptr<EventLoop::Watch> victim;
        auto killer = loop.WatchDescriptor(pair.fds[0], [&] { victim.reset(); }, {});
        victim = loop.WatchDescriptor(pair.fds[0], [&] { ++victimCalls; }, {});
        for (int i = 0; i < 3; ++i)
            loop.RunOnce(0ms);
        EXPECT_EQ(victim, nullptr);
        EXPECT_EQ(victimCalls, 0);

        // A descriptor that epoll refuses is always ready, as poll has it.
        const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        int nullCalls = 0;
        auto nullWatch = loop.WatchDescriptor(null, [&] { ++nullCalls; }, {});
        ASSERT_TRUE(loop.RunUntil([&] { return nullCalls >= 2; }, 10s));
        nullWatch.reset();
        ::close(null);
    }
}

TEST(PollEventLoop, WaitingInASetRunsItsEventsWithTheLoopsOwnInTheRoundsOrder) {
    PollEventLoop loop;
    OwnedSet set;
    Pair theirs, mine;
    set.Add(theirs.fds[0], 1);
    ASSERT_EQ(::write(theirs.fds[1], "x", 1), 1);
    std::string order;
    std::vector<uint64_t> taken;
    auto setWatch = loop.WatchEpollSet(set.epfd, 8, [&](const epoll_event* ready, int count) {
        order += 's';
        for (uint64_t token : Tokens(ready, count))
            taken.push_back(token);
    });
    auto watch = loop.WatchDescriptor(mine.fds[0],
                                      [&] {
                                          order += 'w';
                                          char byte;
                                          (void)!::read(mine.fds[0], &byte, 1);
                                      },
                                      {});
    std::unique_ptr<EventLoop::Timer> timer;
    timer = loop.MakeTimer([&] {
        order += 't';
        timer->Stop();
    });
    timer->SetInterval(0ms);
    timer->Start();
    loop.Post([&] { order += 'p'; });
    ASSERT_EQ(::write(mine.fds[1], "x", 1), 1);
    EXPECT_EQ(order, "") << "never inside the call that sets it up";

    loop.RunOnce(0ms);
    EXPECT_EQ(order, "ptsw");
    // Only the owner's: the loop's own wake-up and watch are in the set as well.
    EXPECT_EQ(taken, std::vector<uint64_t>{1});

    // A call posted from another thread wakes a round that waits in the set (with nothing
    // else ready, the round would wait for ever).
    std::thread other([&] { loop.Post([&] { loop.Quit(); }); });
    loop.Run();
    other.join();

    // Once the set's handle is gone, nothing of the loop is left in it, and the loop polls
    // its watches again.
    setWatch.reset();
    epoll_event ready[4];
    EXPECT_EQ(::epoll_wait(set.epfd, ready, 4, 0), 0);
    ASSERT_EQ(::write(mine.fds[1], "x", 1), 1);
    order.clear();
    loop.RunOnce(0ms);
    EXPECT_EQ(order, "w");
}

TEST(PollEventLoop, InASetAWatchEndedEarlierInTheRoundStaysSilentAndRoundsRunNested) {
    PollEventLoop loop;
    OwnedSet set;
    Pair owned[4], mine, victims;
    for (uint64_t token = 1; token <= 4; ++token)
        set.Add(owned[token - 1].fds[0], token);
    std::string order;
    std::unique_ptr<EventLoop::Watch> victim;
    bool nested = false;
    auto setWatch = loop.WatchEpollSet(set.epfd, 8, [&](const epoll_event* ready, int count) {
        for (int i = 0; i < count; ++i) {
            const uint64_t token = ready[i].data.u64;
            order += 's' + std::to_string(token);
            if (token != 1 || nested) continue;
            // As a handler that pauses: its readiness already seen, the victim goes; a
            // round runs inside, which sees what came meanwhile; then the rest of the
            // batch.
            nested = true;
            victim.reset();
            loop.Post([&] { order += 'p'; });
            for (const Pair& later : {std::cref(owned[2]), std::cref(owned[3])})
                ASSERT_EQ(::write(later.fds[1], "x", 1), 1);
            loop.RunOnce(0ms);
            order += '|';
        }
    });
    auto watch = loop.WatchDescriptor(mine.fds[0], [&] { order += 'w'; }, {});
    int victimCalls = 0;
    victim = loop.WatchDescriptor(victims.fds[0], [&] { ++victimCalls; }, {});
    for (int fd : {owned[0].fds[1], owned[1].fds[1], mine.fds[1], victims.fds[1]})
        ASSERT_EQ(::write(fd, "x", 1), 1);

    loop.RunOnce(0ms);
    EXPECT_EQ(order, "s1"
                     "ps3s4w|"
                     "s2w");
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
