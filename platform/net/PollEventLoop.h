#pragma once
// An event loop without Qt, for a server without windows, the socket tests and the fuzz
// targets. It runs only when it is told to (Run until Quit, or a round at a time with
// RunOnce, so a test decides when events happen), and everything runs on the thread that
// runs it. Its order within a round is the window thread's: the calls posted so far, the
// timers that are due, then the descriptors that are ready. Post may be called from any
// thread (it wakes a waiting round).
//
// A round waits with one system call. Without an epoll set to watch that is a poll over
// the few descriptors watched (the sockets watch one set each poller, not one descriptor
// per connection). Once the sockets' set is watched, the loop waits in that set instead:
// its wake-up and its watched descriptors join the set, level-triggered, under data values
// with kLoopsOwnEvents set, and one epoll_wait brings the sockets' events and its own. Of
// the ready descriptors the set's events then come first, the loop's own watches after.

#include <poll.h>
#include <sys/epoll.h>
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
        Enlist(fd);
        return std::make_unique<Handle>(*this, id);
    }

    // The first set watched is the one the loop waits in; any further one is watched as a
    // descriptor of the first.
    std::unique_ptr<Watch>
    WatchEpollSet(int epfd, int most, std::function<void(const epoll_event*, int)> take) override {
        if (set_ || wake_ < 0) return EventLoop::WatchEpollSet(epfd, most, std::move(take));
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = kLoopsOwnEvents | static_cast<uint32_t>(wake_);
        if (::epoll_ctl(epfd, EPOLL_CTL_ADD, wake_, &ev) != 0)
            return EventLoop::WatchEpollSet(epfd, most, std::move(take));
        set_ = std::make_shared<AdoptedSet>();
        set_->epfd = epfd;
        set_->most = std::max(most, 1);
        set_->take = std::move(take);
        for (const auto& [id, w] : watches_)
            Enlist(w.fd);
        return std::make_unique<SetHandle>(*this, set_);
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

        auto wait = most;
        if (PostedWaiting()) wait = std::chrono::milliseconds(0);
        if (const auto due = NextDue()) {
            const auto until = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now());
            wait = wait < std::chrono::milliseconds(0)
                       ? std::max(until, std::chrono::milliseconds(0))
                       : std::clamp(until, std::chrono::milliseconds(0), wait);
        }
        if (set_) {
            WaitInSet(wait);
            return;
        }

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

    // The set the loop waits in, and what of its own it has put there: each watched
    // descriptor once, whatever number of watches it has, under its number.
    struct Enlisted {
        uint32_t events;
        bool inSet; // false: epoll refused it (a plain file), so it is always ready, as in poll
    };
    struct AdoptedSet {
        int epfd = -1;
        int most = 1;
        std::function<void(const epoll_event*, int)> take;
        std::map<int, Enlisted> enlisted;
    };

    // What one round (nested rounds have their own) keeps between the wait and the calls;
    // kept from round to round so that a round allocates nothing.
    struct RoundSpace {
        std::vector<epoll_event> ready;
        std::vector<std::pair<int, uint32_t>> own;
        std::vector<std::pair<uint64_t, uint32_t>> calls;
    };

    class Handle final : public Watch {
      public:
        Handle(PollEventLoop& loop, uint64_t id) : loop_(loop), id_(id) {}
        ~Handle() override {
            auto it = loop_.watches_.find(id_);
            const int fd = it->second.fd;
            loop_.watches_.erase(it);
            // While the descriptor is still open: closed, its number may come back as one
            // of the owner's.
            loop_.Enlist(fd);
        }

      private:
        PollEventLoop& loop_;
        uint64_t id_;
    };

    class SetHandle final : public Watch {
      public:
        SetHandle(PollEventLoop& loop, std::shared_ptr<AdoptedSet> set)
            : loop_(loop), set_(std::move(set)) {}
        ~SetHandle() override { loop_.Leave(*set_); }

      private:
        PollEventLoop& loop_;
        std::shared_ptr<AdoptedSet> set_;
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

    // Brings `fd`'s place in the set in line with the watches on it now.
    void Enlist(int fd) {
        if (!set_) return;
        uint32_t want = 0;
        for (const auto& [id, w] : watches_)
            if (w.fd == fd) want |= (w.readable ? EPOLLIN : 0u) | (w.writable ? EPOLLOUT : 0u);
        auto it = set_->enlisted.find(fd);
        if (it == set_->enlisted.end()) {
            if (want == 0) return;
            epoll_event ev{};
            ev.events = want;
            ev.data.u64 = kLoopsOwnEvents | static_cast<uint32_t>(fd);
            const bool added = ::epoll_ctl(set_->epfd, EPOLL_CTL_ADD, fd, &ev) == 0;
            set_->enlisted[fd] = {want, added};
            return;
        }
        if (want == it->second.events) return;
        if (it->second.inSet) {
            epoll_event ev{};
            ev.events = want;
            ev.data.u64 = kLoopsOwnEvents | static_cast<uint32_t>(fd);
            (void)::epoll_ctl(set_->epfd, want == 0 ? EPOLL_CTL_DEL : EPOLL_CTL_MOD, fd, &ev);
        }
        if (want == 0)
            set_->enlisted.erase(it);
        else
            it->second.events = want;
    }

    // Takes the loop's own out of the set, which its owner may close next; back to poll.
    void Leave(AdoptedSet& set) {
        for (const auto& [fd, e] : set.enlisted)
            if (e.inSet) (void)::epoll_ctl(set.epfd, EPOLL_CTL_DEL, fd, nullptr);
        set.enlisted.clear();
        (void)::epoll_ctl(set.epfd, EPOLL_CTL_DEL, wake_, nullptr);
        if (set_.get() == &set) set_.reset();
    }

    void WaitInSet(std::chrono::milliseconds wait) {
        const std::shared_ptr<AdoptedSet> set = set_;
        // Watches made from here on are called from the next round on, as with poll.
        const uint64_t made = nextId_;
        if (depth_ == spaces_.size()) spaces_.emplace_back();
        RoundSpace& space = spaces_[depth_];
        struct Deeper {
            size_t& depth;
            explicit Deeper(size_t& d) : depth(++d) {}
            ~Deeper() { --depth; }
        } deeper(depth_);

        space.own.clear();
        space.calls.clear();
        for (const auto& [fd, e] : set->enlisted)
            if (!e.inSet) space.own.emplace_back(fd, EPOLLIN | EPOLLOUT);
        if (!space.own.empty()) wait = std::chrono::milliseconds(0);
        space.ready.resize(static_cast<size_t>(set->most) + 1 + set->enlisted.size());
        int n;
        do {
            n = ::epoll_wait(set->epfd, space.ready.data(), static_cast<int>(space.ready.size()),
                             static_cast<int>(wait.count()));
        } while (n < 0 && errno == EINTR);

        // The set's events to the front for the owner, the loop's own aside.
        size_t theirs = 0;
        for (size_t i = 0; i < static_cast<size_t>(std::max(n, 0)); ++i) {
            const uint64_t data = space.ready[i].data.u64;
            if ((data & kLoopsOwnEvents) == 0) {
                space.ready[theirs++] = space.ready[i];
                continue;
            }
            const int fd = static_cast<int>(static_cast<uint32_t>(data));
            if (fd == wake_) {
                uint64_t count = 0;
                (void)!::read(wake_, &count, sizeof count);
                continue;
            }
            const uint32_t events = space.ready[i].events; // packed: copied out first
            space.own.emplace_back(fd, events);
        }
        // Decided before anything runs: which watches are called, in the order of their
        // making, as with poll.
        for (const auto& [fd, events] : space.own)
            for (const auto& [id, w] : watches_)
                if (w.fd == fd && id < made) space.calls.emplace_back(id, events);
        std::sort(space.calls.begin(), space.calls.end());

        // `set` keeps the owner's function alive should its handle go while it runs.
        if (theirs > 0 && set_ == set) set->take(space.ready.data(), static_cast<int>(theirs));
        for (const auto& [id, events] : space.calls) {
            // A callback may have ended this watch, or another one, meanwhile.
            if (events & (EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP)) CallWatch(id, true);
            if (events & (EPOLLOUT | EPOLLHUP | EPOLLERR)) CallWatch(id, false);
        }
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
    std::shared_ptr<AdoptedSet> set_;
    std::deque<RoundSpace> spaces_; // one a nesting depth; a deque keeps them in place
    size_t depth_ = 0;
};

} // namespace pelmora
