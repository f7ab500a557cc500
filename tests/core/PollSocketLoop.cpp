// The socket tests' loop in the core tests: a poll loop without Qt, which runs only while a
// test runs it (RunEventsUntil, or Pause while a LoopPump lives).
#include "common/Pause.h"
#include "platform/net/PollEventLoop.h"
#include "platform/net/Winsock.h"
#include "tests/support/LoopbackSupport.h"

namespace pelmora::testing {

namespace {
PollEventLoop& Loop() {
    static PollEventLoop loop;
    return loop;
}
} // namespace

EventLoop& SocketLoop() {
    return Loop();
}

// As the program's pump: what a handler has made so far is sent, and connections accepted
// in the running pass are watched, before events run nested inside it.
LoopPump::LoopPump()
    : previous_(EventPump.Install([] {
          Winsock::WatchAll();
          Loop().RunOnce(std::chrono::milliseconds(0));
      })) {}

LoopPump::~LoopPump() {
    EventPump.Install(std::move(previous_));
}

bool RunEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    return Loop().RunUntil(done, limit);
}

void RunEventsFor(std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    RunEventsUntil([&] { return std::chrono::steady_clock::now() > until; }, span + 1s);
}

} // namespace pelmora::testing
