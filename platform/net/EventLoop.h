#pragma once
// The event loop the sockets run on, as three calls: watch a descriptor, post a call, and
// repeat a call on a timer; a fourth watches the sockets' epoll set, for a loop that can
// wait in it. The program runs them on the window thread's loop (platform/qt/QtEventLoop),
// or without a display on PollEventLoop, as the tests and the fuzz targets do.
//
// A loop belongs to one thread, its loop thread. Every callback runs there, one at a time,
// from the loop itself: never inside the call that set it up (WatchDescriptor, Post, Start),
// and also inside Pause, whose event pump runs the loop nested inside a callback. A loop
// outlives the watches and timers it makes.

#include <sys/epoll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace pelmora {

class EventLoop {
  public:
    // A descriptor being watched. The handle owns the watch, not the descriptor, which its
    // owner keeps open for as long as the handle lives. Once the handle is destroyed no
    // callback of it runs any more, not even one whose readiness the loop has already seen.
    // A callback must not destroy its own handle (its owner keeps itself alive for the
    // call); it may destroy any other, which then stays silent.
    class Watch {
      public:
        virtual ~Watch() = default;
    };

    // A repeating timer, stopped when made. Its tick runs every interval from the start
    // while it is active, and may stop or restart the timer. Once it is stopped or
    // destroyed, no tick runs until it is started again.
    class Timer {
      public:
        virtual ~Timer() = default;
        virtual void SetInterval(std::chrono::milliseconds interval) = 0;
        // Starts, or starts again from now when it is running.
        virtual void Start() = 0;
        virtual void Stop() = 0;
        virtual bool Active() const = 0;
    };

    virtual ~EventLoop() = default;

    // Calls `readable` while `fd` has something to read (or an end or error to report) and
    // `writable` while it can take more to send, each for as long as that lasts
    // (level-triggered); an empty function is not watched. The callbacks live as long as
    // the handle.
    virtual std::unique_ptr<Watch> WatchDescriptor(int fd, std::function<void()> readable,
                                                   std::function<void()> writable) = 0;

    // Data values of an epoll set's events that have this bit set belong to the loop (see
    // WatchEpollSet); an owner's own values stay below it.
    static constexpr uint64_t kLoopsOwnEvents = uint64_t{1} << 63;

    // Watches an epoll set whose owner takes the ready events itself: `take` is handed them
    // a batch at a time, about `most` at the most, for as long as the set has some, with
    // the same promises as a watch (the set stays open while the handle lives). Here the
    // loop watches the set's descriptor and asks it, without waiting, once it is ready. A
    // loop may instead wait in the set itself, one wait for the set's events and its own:
    // it then adds descriptors of its own to the set under data values with
    // kLoopsOwnEvents set, which `take` never sees, and takes them out again before the
    // handle is gone.
    virtual std::unique_ptr<Watch>
    WatchEpollSet(int epfd, int most, std::function<void(const epoll_event*, int)> take) {
        return WatchDescriptor(epfd,
                               [epfd, most = std::max(most, 1), take = std::move(take)] {
                                   // Room on the stack for the usual batch: this runs once a pass.
                                   constexpr int kOnStack = 64;
                                   epoll_event onStack[kOnStack];
                                   std::unique_ptr<epoll_event[]> large;
                                   epoll_event* ready = onStack;
                                   if (most > kOnStack) {
                                       large = std::make_unique<epoll_event[]>(
                                           static_cast<size_t>(most));
                                       ready = large.get();
                                   }
                                   const int n = ::epoll_wait(epfd, ready, most, 0);
                                   if (n > 0) take(ready, n);
                               },
                               {});
    }

    // Runs `call` once, soon, on the loop thread, after the calls posted before it. Safe on
    // the loop thread, inside a callback too; whether another thread may post is the
    // implementation's to say. A call cannot be withdrawn: one whose target may be gone by
    // then guards itself (a weak reference, or Lifetime below). Calls not yet run when the
    // loop is destroyed are dropped without running.
    virtual void Post(std::function<void()> call) = 0;

    // A timer whose tick is `tick`; the tick lives as long as the timer.
    virtual std::unique_ptr<Timer> MakeTimer(std::function<void()> tick) = 0;
};

// For posting calls to an object that has no shared owner: a member of it, destroyed with
// it, so that a call posted on its behalf that runs later does nothing.
class Lifetime {
  public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    // `call`, run only while this lives.
    std::function<void()> Guard(std::function<void()> call) const {
        return [alive = std::weak_ptr<const char>(alive_), call = std::move(call)] {
            if (!alive.expired()) call();
        };
    }

  private:
    std::shared_ptr<const char> alive_ = std::make_shared<const char>();
};

} // namespace pelmora
