// The sockets' loop on Qt's: what its callers rely on, on the loop that the program runs.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <string>
#include <thread>

#include "platform/qt/QtEventLoop.h"

namespace pelmora {
namespace {

using namespace std::chrono_literals;

// Given a time limit, processEvents returns once nothing is pending, so this loop polls and
// reaches the deadline check even when no event comes.
bool ProcessUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Several passes, because an event handled in one may queue another for the next. Used where
// something must not happen, so there is no condition to wait for.
void ProcessPending() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

struct Pair {
    int fds[2] = {-1, -1};
    Pair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0); }
    ~Pair() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
};

TEST(QtEventLoop, AWatchIsCalledWhileItsDescriptorIsReadyAndNeverOnceItIsGone) {
    qt::QtEventLoop& loop = qt::ApplicationLoop();
    Pair pair;
    int readable = 0, writable = 0;
    auto watch = loop.WatchDescriptor(
        pair.fds[0], [&] { ++readable; }, [&] { ++writable; });
    EXPECT_EQ(readable + writable, 0) << "never inside the call that sets it up";
    // The send buffer is empty, so the descriptor is writable from the start, but its peer has
    // sent nothing to read.
    ASSERT_TRUE(ProcessUntil([&] { return writable > 0; }));
    EXPECT_EQ(readable, 0);
    ASSERT_EQ(::write(pair.fds[1], "x", 1), 1);
    // Level-triggered: unread bytes keep it coming.
    ASSERT_TRUE(ProcessUntil([&] { return readable >= 2; }));
    // The byte is still unread, so the descriptor stays ready and only the end of the watch can
    // explain the silence that follows.
    watch.reset();
    const int seen = readable;
    ProcessPending();
    EXPECT_EQ(readable, seen);

    // Readable only: a watch without a writable callback is not called for writing.
    auto readOnly = loop.WatchDescriptor(pair.fds[0], [&] { ++readable; }, {});
    writable = 0;
    ASSERT_TRUE(ProcessUntil([&] { return readable > seen; }));
    EXPECT_EQ(writable, 0);
}

TEST(QtEventLoop, PostedCallsRunInOrderLaterOnTheLoopThreadFromAnyThread) {
    qt::QtEventLoop& loop = qt::ApplicationLoop();
    std::string order;
    // The first call runs to its end, giving "ab". The call it posts meanwhile queues up behind
    // the second one, which was posted before the loop ran, hence "abBc".
    loop.Post([&] {
        order += 'a';
        loop.Post([&] { order += 'c'; });
        order += 'b';
    });
    loop.Post([&] { order += 'B'; });
    EXPECT_EQ(order, "");
    ASSERT_TRUE(ProcessUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, "abBc");

    QThread* ranOn = nullptr;
    std::thread other([&] { loop.Post([&] { ranOn = QThread::currentThread(); }); });
    // The other thread has ended before any event runs, so ranOn is set later, on this thread, and
    // needs no lock.
    other.join();
    ASSERT_TRUE(ProcessUntil([&] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

TEST(QtEventLoop, CallsPostedToALoopThatIsGoneAreDropped) {
    bool ran = false;
    {
        qt::QtEventLoop loop;
        // The flag lives outside the block, so a call that ran after all would be seen.
        loop.Post([&] { ran = true; });
    }
    ProcessPending();
    EXPECT_FALSE(ran);

    // And those guarded by a lifetime that ended, on a loop that lives.
    auto owner = std::make_unique<Lifetime>();
    // Here the loop goes on living; it is the end of the owner, while the call is still queued,
    // that must drop it.
    qt::ApplicationLoop().Post(owner->Guard([&] { ran = true; }));
    owner.reset();
    ProcessPending();
    EXPECT_FALSE(ran);
}

TEST(QtEventLoop, ATimerRepeatsUntilStoppedAlsoFromItsOwnTick) {
    int ticks = 0;
    std::unique_ptr<EventLoop::Timer> timer;
    timer = qt::ApplicationLoop().MakeTimer([&] {
        // The callback reaches the timer through the variable declared above, which is filled by
        // the time the first tick comes.
        if (++ticks == 3) timer->Stop();
    });
    timer->SetInterval(1ms);
    // Setting the interval does not start the timer, and starting it does not tick at once.
    EXPECT_FALSE(timer->Active());
    timer->Start();
    EXPECT_TRUE(timer->Active());
    EXPECT_EQ(ticks, 0);
    ASSERT_TRUE(ProcessUntil([&] { return ticks == 3; }));
    EXPECT_FALSE(timer->Active());
    // Stopped: no tick, however long the loop runs.
    const auto until = std::chrono::steady_clock::now() + 20ms;
    ProcessUntil([&] { return std::chrono::steady_clock::now() > until; });
    EXPECT_EQ(ticks, 3);
}

} // namespace
} // namespace pelmora
