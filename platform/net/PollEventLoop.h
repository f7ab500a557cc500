#pragma once
// An event loop without Qt over poll(2), for a server without windows, the socket tests and
// the fuzz targets. It runs only when it is told to (Run until Quit, or a round at a time
// with RunOnce, so a test decides when events happen), and everything runs on the thread
// that runs it. Its order within a round is the window thread's: the calls posted so far,
// the timers that are due, then the descriptors that are ready. Post may be called from any
// thread (it wakes a waiting round). The sockets watch one descriptor each poller, not one
// per connection, so a poll over a few descriptors is all the loop needs.

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/net/EventLoop.h"

namespace pelmora {

class PollEventLoop final : public EventLoop {
  public:
    using Clock = std::chrono::steady_clock;

    PollEventLoop() : wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~PollEventLoop() override {
        if (wake_ >= 0) ::close(wake_);
    }
    PollEventLoop(const PollEventLoop&) = delete;
    PollEventLoop& operator=(const PollEventLoop&) = delete;

    std::unique_ptr<Watch> WatchDescriptor(int fd, std::function<void()> readable,
                                           std::function<void()> writable) override {
        const uint64_t id = nextId_++;
        watches_[id] = {fd, std::move(readable), std::move(writable)};
        return std::make_unique<Handle>(*this, id);
    }

    void Post(std::function<void()> call) override {
        {
            const std::lock_guard<std::mutex> lock(postedMutex_);
            posted_.push_back(std::move(call));
        }
        const uint64_t one = 1;
        if (wake_ >= 0) (void)!::write(wake_, &one, sizeof one);
    }

    std::unique_ptr<Timer> MakeTimer(std::function<void()> tick) override {
        const uint64_t id = nextId_++;
        timers_[id] = {std::chrono::milliseconds(0), {}, false, std::move(tick)};
        return std::make_unique<TimerHandle>(*this, id);
    }

    // One round: the calls posted before it began, the timers that are due, then the
    // descriptors that are ready, waiting for one at most `most` (less when a timer falls
    // due sooner, none when a call is waiting; a negative `most` waits for as long as it
    // takes). May run nested inside any callback.
    void RunOnce(std::chrono::milliseconds most) {
        RunPosted();
        RunDueTimers();

        std::vector<pollfd> polled;
        std::vector<uint64_t> ids;
        polled.push_back({wake_, POLLIN, 0});
        ids.push_back(0);
        for (const auto& [id, w] : watches_) {
            const short events =
                static_cast<short>((w.readable ? POLLIN : 0) | (w.writable ? POLLOUT : 0));
            if (events == 0) continue;
            polled.push_back({w.fd, events, 0});
            ids.push_back(id);
        }
        auto wait = most;
        if (PostedWaiting()) wait = std::chrono::milliseconds(0);
        if (const auto due = NextDue()) {
            const auto until = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now());
            wait = wait < std::chrono::milliseconds(0)
                       ? std::max(until, std::chrono::milliseconds(0))
                       : std::clamp(until, std::chrono::milliseconds(0), wait);
        }
        int n;
        do {
            n = ::poll(polled.data(), polled.size(), static_cast<int>(wait.count()));
        } while (n < 0 && errno == EINTR);
        if (n <= 0) return;
        for (size_t i = 0; i < polled.size(); ++i) {
            const short got = polled[i].revents;
            if (got == 0) continue;
            if (ids[i] == 0) {
                uint64_t count = 0;
                (void)!::read(wake_, &count, sizeof count);
                continue;
            }
            // A callback may have ended this watch, or another one, meanwhile.
            if (got & (POLLIN | POLLHUP | POLLERR | POLLRDHUP | POLLNVAL)) CallWatch(ids[i], true);
            if (got & (POLLOUT | POLLHUP | POLLERR)) CallWatch(ids[i], false);
        }
    }

    // Runs rounds until Quit is called, from a callback or another thread; a Quit that came
    // before ends the next Run at once.
    void Run() {
        while (!quit_.exchange(false))
            RunOnce(std::chrono::milliseconds(-1));
    }
    void Quit() {
        quit_ = true;
        Post([] {});
    }

    // Runs rounds until `done` holds; false when `limit` passed first.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > deadline) return false;
            // A short wait: a condition that no event of this loop announces (a client's
            // progress on another thread) is looked at again soon.
            RunOnce(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Runs what is ready now, posted calls and due timers included, until nothing is left
    // that does not wait (bounded: a call that posts itself again ends it too).
    void RunReady(int rounds = 64) {
        for (int i = 0; i < rounds; ++i) {
            RunOnce(std::chrono::milliseconds(0));
            if (!PostedWaiting()) return;
        }
    }

  private:
    struct WatchEntry {
        int fd;
        std::function<void()> readable, writable;
    };
    struct TimerEntry {
        std::chrono::milliseconds interval;
        Clock::time_point due;
        bool active;
        std::function<void()> tick;
    };

    class Handle final : public Watch {
      public:
        Handle(PollEventLoop& loop, uint64_t id) : loop_(loop), id_(id) {}
        ~Handle() override { loop_.watches_.erase(id_); }

      private:
        PollEventLoop& loop_;
        uint64_t id_;
    };

    class TimerHandle final : public Timer {
      public:
        TimerHandle(PollEventLoop& loop, uint64_t id) : loop_(loop), id_(id) {}
        ~TimerHandle() override { loop_.timers_.erase(id_); }
        void SetInterval(std::chrono::milliseconds interval) override {
            Entry().interval = interval;
        }
        void Start() override {
            Entry().active = true;
            Entry().due = Clock::now() + Entry().interval;
        }
        void Stop() override { Entry().active = false; }
        bool Active() const override { return loop_.timers_.at(id_).active; }

      private:
        TimerEntry& Entry() { return loop_.timers_.at(id_); }
        PollEventLoop& loop_;
        uint64_t id_;
    };

    bool PostedWaiting() {
        const std::lock_guard<std::mutex> lock(postedMutex_);
        return !posted_.empty();
    }

    void RunPosted() {
        size_t count;
        {
            const std::lock_guard<std::mutex> lock(postedMutex_);
            count = posted_.size();
        }
        // Those posted meanwhile wait for the next round; a nested round takes the earliest.
        for (size_t i = 0; i < count; ++i) {
            std::function<void()> call;
            {
                const std::lock_guard<std::mutex> lock(postedMutex_);
                if (posted_.empty()) return;
                call = std::move(posted_.front());
                posted_.pop_front();
            }
            call();
        }
    }

    void RunDueTimers() {
        const Clock::time_point now = Clock::now();
        std::vector<uint64_t> due;
        for (const auto& [id, t] : timers_)
            if (t.active && t.due <= now) due.push_back(id);
        for (uint64_t id : due) {
            auto it = timers_.find(id);
            if (it == timers_.end() || !it->second.active) continue;
            it->second.due = now + std::max(it->second.interval, std::chrono::milliseconds(1));
            const std::function<void()> tick = it->second.tick; // it may destroy its timer
            tick();
        }
    }

    std::optional<Clock::time_point> NextDue() const {
        std::optional<Clock::time_point> next;
        for (const auto& [id, t] : timers_)
            if (t.active && (!next || t.due < *next)) next = t.due;
        return next;
    }

    void CallWatch(uint64_t id, bool readable) {
        auto it = watches_.find(id);
        if (it == watches_.end()) return;
        const std::function<void()> call = readable ? it->second.readable : it->second.writable;
        if (call) call();
    }

    int wake_;
    std::atomic<bool> quit_{false};
    uint64_t nextId_ = 1;
    std::map<uint64_t, WatchEntry> watches_;
    std::map<uint64_t, TimerEntry> timers_;
    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;
};

} // namespace pelmora
