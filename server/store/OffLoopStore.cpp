/*
 * Puts a store behind a queue that one detached thread works through in order, while callers wait
 * for a limited time with events running. Call gives its job a ticket, through which the worker
 * reports the end and the caller reports giving up; Close and RunLater queue jobs without one, as
 * nobody waits for them. The queue, busySince and the open flag are shared under one mutex, while
 * the inner store is used by the thread alone. busySince marks a running call, so that new ones
 * are refused once it has outlasted the limit.
 */
#include "OffLoopStore.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "common/Pause.h"

namespace pelmora::journal {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kClosingWait{5};
constexpr std::string_view kLate = "the journal did not answer within ";
constexpr std::string_view kBusy = "the journal is not answering: a call has been waiting for ";

// Cut to tenths, not rounded: 1999 ms gives 19 and reads "1.9 seconds", 2000 ms gives 20 and reads
// "2 seconds".
std::string Seconds(Clock::duration d) {
    const auto tenths = std::chrono::duration_cast<std::chrono::milliseconds>(d).count() / 100;
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "") +
           " seconds";
}

// Without a Hurry this is the greatest value, so min(limit_, hurry) leaves the store's own limit.
thread_local std::chrono::milliseconds hurry = std::chrono::milliseconds::max();

// What the caller and the worker share of one call.
struct Ticket {
    std::mutex m;
    std::condition_variable cv;
    bool finished = false;
    bool abandoned = false; // the caller gave up before the work started
};

} // namespace

struct OffLoopStore::Shared {
    std::mutex m;
    std::condition_variable cv;
    struct Job {
        std::function<void(JournalStore&)> work;
        std::shared_ptr<Ticket> ticket;
    };
    std::deque<Job> queue;
    bool stopping = false;
    bool ended = false;
    std::optional<Clock::time_point> busySince;
    bool open = false;
    std::unique_ptr<JournalStore> store;

    void Serve() {
        std::unique_lock lock(m);
        for (;;) {
            cv.wait(lock, [&] { return stopping || !queue.empty(); });
            // Stopping alone does not end the loop: jobs still queued run first, and the store is
            // closed after the last.
            if (queue.empty()) break;
            Job job = std::move(queue.front());
            queue.pop_front();
            bool skip = false;
            if (job.ticket) {
                const std::lock_guard held(job.ticket->m);
                skip = job.ticket->abandoned;
            }
            if (skip) continue;
            busySince = Clock::now();
            // Released while the store works, or IsOpen and new calls on the event loop would
            // block on the mutex for as long as a slow call takes.
            lock.unlock();
            job.work(*store);
            const bool nowOpen = store->IsOpen();
            lock.lock();
            busySince.reset();
            open = nowOpen;
            if (job.ticket) {
                {
                    const std::lock_guard held(job.ticket->m);
                    job.ticket->finished = true;
                }
                job.ticket->cv.notify_all();
                EventWake();
            }
        }
        lock.unlock();
        store->Close();
        lock.lock();
        open = false;
        ended = true;
        cv.notify_all();
    }
};

OffLoopStore::OffLoopStore(std::unique_ptr<JournalStore> inner, std::chrono::milliseconds limit)
    : shared_(std::make_shared<Shared>()), name_(inner->Name()), limit_(limit) {
    shared_->store = std::move(inner);
    // The thread holds the shared part, so that it may outlive this object.
    std::thread([shared = shared_] { shared->Serve(); }).detach();
}

OffLoopStore::~OffLoopStore() {
    std::unique_lock lock(shared_->m);
    shared_->stopping = true;
    shared_->cv.notify_all();
    // The wait gives the mutex up, which the thread needs to finish the queue and set ended.
    shared_->cv.wait_for(lock, kClosingWait, [&] { return shared_->ended; });
}

bool OffLoopStore::IsOpen() const {
    const std::lock_guard lock(shared_->m);
    return shared_->open;
}

void OffLoopStore::Close() {
    const std::lock_guard lock(shared_->m);
    shared_->queue.push_back({[](JournalStore& store) { store.Close(); }, nullptr});
    shared_->cv.notify_all();
}

Status OffLoopStore::Call(std::function<void(JournalStore&)> work) {
    auto ticket = std::make_shared<Ticket>();
    {
        const std::lock_guard lock(shared_->m);
        if (shared_->busySince && Clock::now() - *shared_->busySince > limit_)
            return Failure{0, std::string(kBusy) + Seconds(Clock::now() - *shared_->busySince)};
        shared_->queue.push_back({std::move(work), ticket});
        shared_->cv.notify_all();
    }
    const bool finished = PauseUntil(
        [&](std::chrono::milliseconds wait) {
            std::unique_lock held(ticket->m);
            return ticket->cv.wait_for(held, wait, [&] { return ticket->finished; });
        },
        std::min(limit_, hurry));
    if (finished) return Ok{};
    const std::lock_guard held(ticket->m);
    // The work may have ended between the last wait and this lock, and then counts as answered.
    if (ticket->finished) return Ok{};
    ticket->abandoned = true;
    return Failure{0, std::string(kLate) + Seconds(std::min(limit_, hurry))};
}

Status OffLoopStore::RunLater(std::function<void(JournalStore&)> work) {
    const std::lock_guard lock(shared_->m);
    if (shared_->busySince && Clock::now() - *shared_->busySince > limit_)
        return Failure{0, std::string(kBusy) + Seconds(Clock::now() - *shared_->busySince)};
    shared_->queue.push_back({std::move(work), nullptr});
    shared_->cv.notify_all();
    return Ok{};
}

OffLoopStore::Hurry::Hurry(std::chrono::milliseconds most) : previous_(hurry) {
    // The smaller wins, so a nested Hurry can shorten the wait but not lengthen it; its end
    // restores the outer value.
    hurry = std::min(hurry, most);
}

OffLoopStore::Hurry::~Hurry() {
    hurry = previous_;
}

bool OffLoopStore::IsTimeout(const Failure& failure) {
    return failure.description.starts_with(kLate) || failure.description.starts_with(kBusy);
}

Status OffLoopStore::Open() {
    // On the heap and shared with the job, because a call that has started may write its result
    // after this function gave up and returned.
    auto result = std::make_shared<Status>(Ok{});
    if (Status called = Call([result](JournalStore& store) { *result = store.Open(); }); !called)
        return called;
    return *result;
}

Result<JournalStore::Rows> OffLoopStore::Run(std::string_view statement,
                                             const std::vector<std::string>& parameters) {
    // The job owns copies of the statement and the parameters as well, as the caller's may be gone
    // by the time a late job runs.
    auto result = std::make_shared<Result<Rows>>(Rows{});
    if (Status called =
            Call([result, statement = std::string(statement), parameters](JournalStore& store) {
                *result = store.Run(statement, parameters);
            });
        !called)
        return called.failure();
    return std::move(*result);
}

} // namespace pelmora::journal
