#pragma once
// The sockets' event loop on Qt's loop of the window thread: a QSocketNotifier per watched
// readiness, a QTimer per timer, and queued invocations for posted calls, so that socket
// events, timers and window events take their turns in one loop, inside Pause too.

#include "platform/net/EventLoop.h"

namespace pelmora::qt {

// The loop of the thread that makes it (the window thread, after QApplication). Post may
// be called from any thread: the call still runs on that one.
class QtEventLoop final : public EventLoop {
  public:
    QtEventLoop();
    ~QtEventLoop() override;

    std::unique_ptr<Watch> WatchDescriptor(int fd, std::function<void()> readable,
                                           std::function<void()> writable) override;
    void Post(std::function<void()> call) override;
    std::unique_ptr<Timer> MakeTimer(std::function<void()> tick) override;

  private:
    struct Context;
    std::unique_ptr<Context> context_;
};

// The program's one loop, made on first use.
QtEventLoop& ApplicationLoop();

} // namespace pelmora::qt
