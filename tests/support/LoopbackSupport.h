#pragma once
// What the socket tests share: the loop their sockets run on with a bounded way to run it
// (a poll loop without Qt, tests/core/PollSocketLoop.cpp), free ports, descriptor counts
// and a status view that only remembers. Every wait is bounded.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/net/EventLoop.h"
#include "server/status/StatusView.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/MessageRecorder.h"

namespace pelmora::testing {

using namespace std::chrono_literals;

// The loop the sockets of the tests run on, the one RunEventsUntil runs.
EventLoop& SocketLoop();

// A port from 20000 to 32767 that nothing listens on at the moment of asking.
int32_t FreePort();

// For as long as it lives, Pause runs the loop, as the program's event pump runs Qt's.
class LoopPump {
  public:
    LoopPump();
    ~LoopPump();
    LoopPump(const LoopPump&) = delete;
    LoopPump& operator=(const LoopPump&) = delete;

  private:
    std::function<void()> previous_;
};

// Runs socket events until `done` holds; false when `limit` passed first.
bool RunEventsUntil(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(20));
// Runs events for a while, for checks that something does not happen.
void RunEventsFor(std::chrono::milliseconds span);

// Descriptors of this process that are TCP sockets with `port` at either end: a listener
// there, the connections it accepted and the clients connected to it. Unlike a count of
// every descriptor, this does not move with what the toolkit or an earlier test in the
// same process still holds or gives back meanwhile.
int DescriptorsOnPort(int32_t port);

class FakeStatusView : public StatusView {
  public:
    std::string portText;
    std::string hostText = "(unknown)";
    std::string socketCountText = "0";
    bool closing = false;

    std::string PortText() const override { return portText; }
    void SetPortText(const std::string& text) override { portText = text; }
    void SetHostText(const std::string& text) override { hostText = text; }
    void SetSocketCountText(const std::string& text) override { socketCountText = text; }
    bool Closing() const override { return closing; }
};

} // namespace pelmora::testing
