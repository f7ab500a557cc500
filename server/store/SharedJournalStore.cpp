/*
 * Keeps taking journal entries while the shared PostgreSQL journal is slow or away, by putting
 * them into a local SQLite outbox first. Record and Queue write a row there and nudge a detached
 * thread, which sends the rows in order of id and deletes those the shared journal has taken;
 * Record waits a while for that outcome. Reads, and audit rows while the journal answers, go
 * straight to it over another connection. The Sender is the state that pages and thread share,
 * guarded by its mutex m. Open has to make the outbox ready first, which also starts the thread.
 */
#include "SharedJournalStore.h"

#include <condition_variable>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "common/Pause.h"
#include "server/store/Accounts.h"
#include "server/store/JournalSql.h"
#include "server/store/OffLoopStore.h"
#include "server/store/PostgresLibrary.h"
#include "server/store/SqliteJournalStore.h"

namespace pelmora::journal {

namespace {

using Clock = std::chrono::steady_clock;

// Longer than the database's own limit for an answer, so that its failure says why.
constexpr std::chrono::milliseconds kCallLimit{6000};
// A send that has taken this long means the shared journal hangs: reads fail at once
// meanwhile instead of each waiting out its limit.
constexpr std::chrono::milliseconds kStalled{1000};
constexpr std::chrono::seconds kLongestPause{15};
// The outcomes kept for pages that wait for their entry; far more than pages wait at once.
constexpr size_t kDeliveredKept = 4096;

// SQLite counts NULLs as distinct under UNIQUE, so rows without a tid can be many, while one with
// a tid is kept once. AUTOINCREMENT does not give a deleted row's id out again.
constexpr std::string_view kCreateOutbox =
    "CREATE TABLE IF NOT EXISTS outbox (id INTEGER PRIMARY KEY AUTOINCREMENT, tid TEXT UNIQUE,"
    " queued_at TEXT NOT NULL, statement TEXT NOT NULL, parameters TEXT NOT NULL,"
    " refused TEXT NOT NULL DEFAULT '')";
constexpr std::string_view kQueue =
    "INSERT INTO outbox (tid, queued_at, statement, parameters)"
    " VALUES (nullif(?1, ''), ?2, ?3, ?4) ON CONFLICT (tid) DO NOTHING";
// Refused rows are passed over, or they would be sent again on every round. At most 64 are read at
// a time; the rest come with a later round.
constexpr std::string_view kNext = "SELECT id, coalesce(tid, ''), statement, parameters"
                                   " FROM outbox WHERE refused = '' ORDER BY id LIMIT 64";
constexpr std::string_view kSent = "DELETE FROM outbox WHERE id = CAST(?1 AS BIGINT)";
constexpr std::string_view kRefuse = "UPDATE outbox SET refused = ?2 WHERE id = CAST(?1 AS BIGINT)";
// Refused entries count as waiting too, as their rows are still here; rows without a tid do not.
constexpr std::string_view kWaiting =
    "SELECT count(*), coalesce(min(queued_at), '') FROM outbox WHERE tid IS NOT NULL";

std::string Now() {
    return accounts::LocalTime(std::time(nullptr));
}

std::vector<std::string> ValuesOf(const JournalEntry& entry) {
    std::vector<std::string> values;
    for (const JournalColumn& column : kJournalColumns)
        values.push_back(entry.*column.field);
    return values;
}

} // namespace

// Each value is preceded by its length in bytes and a colon, so it may hold anything, colons
// included: "ab", "" and "c:d" become 2:ab0:3:c:d.
std::string PackParameters(const std::vector<std::string>& parameters) {
    std::string packed;
    for (const std::string& p : parameters)
        packed += std::to_string(p.size()) + ":" + p;
    return packed;
}

std::optional<std::vector<std::string>> UnpackParameters(std::string_view packed) {
    std::vector<std::string> parameters;
    while (!packed.empty()) {
        const size_t colon = packed.find(':');
        // At most ten digits, which keeps length well within 64 bits as it is built up; a missing
        // colon or length makes the whole text invalid.
        if (colon == 0 || colon == std::string_view::npos || colon > 10) return std::nullopt;
        size_t length = 0;
        for (char c : packed.substr(0, colon)) {
            if (c < '0' || c > '9') return std::nullopt;
            length = length * 10 + static_cast<size_t>(c - '0');
        }
        // 5:abc has 3 bytes after the colon but claims 5, so it is refused rather than cut short.
        if (packed.size() - colon - 1 < length) return std::nullopt;
        parameters.emplace_back(packed.substr(colon + 1, length));
        packed.remove_prefix(colon + 1 + length);
    }
    return parameters;
}

// The strings are set before the thread starts and stay as they are; the fields from stopping down
// are shared with m held. The thread keeps the sender alive through a shared pointer of its own.
struct SharedJournalStore::Sender : std::enable_shared_from_this<Sender> {
    std::string uri, outboxPath, outboxName, sharedName;
    Note note;

    std::mutex m;
    std::condition_variable cv;
    bool stopping = false;
    bool nudged = false;
    bool connecting = true; // the first connection is being made
    bool away = false;
    std::string awayWhy;
    std::optional<Clock::time_point> sendingSince;
    std::map<std::string, Recorded> delivered;
    std::deque<std::string> deliveredOrder;
    std::vector<std::string> notes;

    // The shared journal is away or hangs; m held.
    bool Stalled() const {
        return away || (sendingSince && Clock::now() - *sendingSince > kStalled);
    }

    // m held.
    void Say(std::string text) {
        notes.push_back(std::move(text));
        // Say runs on the sending thread, while note is to be called on the loop's. The weak
        // pointer lets a call still pending when the sender is gone do nothing.
        RunOnLoop([weak = weak_from_this()] {
            if (const std::shared_ptr<Sender> self = weak.lock()) self->Drain();
        });
    }

    // On the loop's thread.
    void Drain() {
        std::vector<std::string> said;
        {
            const std::lock_guard lock(m);
            said.swap(notes);
        }
        for (const std::string& text : said)
            if (note) note(text);
    }

    void Nudge() {
        const std::lock_guard lock(m);
        nudged = true;
        cv.notify_all();
    }

    // Called with m held. Beyond kDeliveredKept the front of the order list goes, and its outcome
    // with it, so the map does not grow with every entry sent.
    void Delivered(const std::string& tid, Recorded how) {
        if (delivered.insert_or_assign(tid, how).second) deliveredOrder.push_back(tid);
        while (deliveredOrder.size() > kDeliveredKept) {
            delivered.erase(deliveredOrder.front());
            deliveredOrder.pop_front();
        }
        cv.notify_all();
        EventWake();
    }

    // Uses connections of its own to the outbox and the shared journal, so a hanging send does not
    // hold up the pages' calls in their OffLoopStore queues. m is held at the top of each round
    // and given up around the store calls, which may take seconds.
    void Serve() {
        SqliteJournalStore box(outboxPath, outboxName);
        const std::unique_ptr<JournalStore> sharedStore = NewPostgresJournalStore(uri);
        JournalStore& shared = *sharedStore;
        std::chrono::seconds pause{0};
        // Connected ahead, the first entry reaches the shared journal while its page waits.
        (void)shared.Open();
        std::unique_lock lock(m);
        connecting = false;
        auto rest = [&] {
            // Doubles from 1 second up to the longest: 1, 2, 4, 8, then 15. Stopping cuts the
            // pause short, a nudge does not.
            pause = std::min<std::chrono::seconds>(
                std::max<std::chrono::seconds>(pause * 2, std::chrono::seconds(1)), kLongestPause);
            cv.wait_for(lock, pause, [&] { return stopping; });
        };
        while (!stopping) {
            // Cleared before the outbox is read: an entry queued during the read sets it again,
            // and the wait below then returns at once. Cleared after the read, that entry could
            // lie there until the next nudge.
            nudged = false;
            lock.unlock();
            Result<Rows> next = box.Run(kNext, {});
            lock.lock();
            if (!next) {
                Say("The outbox " + outboxName + " cannot be read: " + next.failure().description);
                rest();
                continue;
            }
            if (next->rows.empty()) {
                if (!away) {
                    cv.wait(lock, [&] { return stopping || nudged; });
                    continue;
                }
                // Nothing to send, but pages read nothing while it is away: ask again.
                lock.unlock();
                const Status back = shared.Open();
                lock.lock();
                if (!back) {
                    rest();
                    continue;
                }
                away = false;
                pause = std::chrono::seconds(0);
                Say("The shared journal " + sharedName + " is back.");
                continue;
            }
            for (const std::vector<std::string>& row : next->rows) {
                if (stopping) break;
                const std::string &id = row[0], &tid = row[1], &statement = row[2];
                const std::optional<std::vector<std::string>> parameters = UnpackParameters(row[3]);
                sendingSince = Clock::now();
                lock.unlock();
                Result<Rows> sent = parameters ? shared.Run(statement, *parameters)
                                               : Result<Rows>(Failure{0, "the entry is damaged"});
                // The PostgreSQL store drops its connection when it is lost or late and keeps it
                // when a statement is refused, so after a failure this tells a refusal from an
                // outage.
                const bool answered = shared.IsOpen();
                lock.lock();
                sendingSince.reset();
                if (!sent && answered) {
                    // The database is there and says no: this entry stays in the outbox for
                    // someone to look at, and those after it go on.
                    lock.unlock();
                    (void)box.Run(kRefuse, {id, sent.failure().description});
                    lock.lock();
                    Say("The shared journal " + sharedName + " refused an entry" +
                        (tid.empty() ? std::string() : " (tid " + tid + ")") + ": " +
                        sent.failure().description + ". It is kept in " + outboxName + ".");
                    continue;
                }
                if (!sent) {
                    // Said at the change only, so the retries while the journal is away add no
                    // further notes.
                    if (!away) {
                        away = true;
                        cv.notify_all();
                        EventWake();
                        awayWhy = sent.failure().description;
                        Say("The shared journal " + sharedName + " cannot be reached: " + awayWhy +
                            ". Entries are kept on this workstation in " + outboxName +
                            " and sent when it is back.");
                    }
                    // The rows left in this batch are dropped and read again after the pause, so
                    // that entries still go out in their order.
                    rest();
                    break;
                }
                lock.unlock();
                // Should this fail, the entry is sent again: the shared journal keeps one.
                (void)box.Run(kSent, {id});
                lock.lock();
                pause = std::chrono::seconds(0);
                if (away) {
                    away = false;
                    Say("The shared journal " + sharedName +
                        " is back; the entries kept on this workstation are sent to it.");
                }
                // A count of 1 means the entry was new there, anything else that its tid was
                // already recorded. Rows without a tid have no page waiting.
                if (!tid.empty())
                    Delivered(tid, sent->changed == 1 ? Recorded::kNew : Recorded::kAlready);
            }
        }
    }
};

SharedJournalStore::SharedJournalStore(std::string uri, std::string outboxPath,
                                       std::string outboxName, Note note)
    : shared_(std::make_unique<OffLoopStore>(NewPostgresJournalStore(uri), kCallLimit)),
      outbox_(std::make_unique<OffLoopStore>(
          std::make_unique<SqliteJournalStore>(outboxPath, outboxName), kCallLimit)),
      sender_(std::make_shared<Sender>()), name_(WithoutPassword(uri)) {
    sender_->uri = std::move(uri);
    sender_->outboxPath = std::move(outboxPath);
    sender_->outboxName = std::move(outboxName);
    sender_->sharedName = name_;
    sender_->note = std::move(note);
}

// Does not wait for the thread, which may be in a send: it ends when it next looks at stopping,
// and rows not sent stay in the outbox file. Clearing note keeps a late Drain from calling into an
// owner that may be gone.
SharedJournalStore::~SharedJournalStore() {
    sender_->Drain();
    const std::lock_guard lock(sender_->m);
    sender_->stopping = true;
    sender_->note = nullptr;
    sender_->cv.notify_all();
}

Status SharedJournalStore::Open() {
    sender_->Drain();
    // Done once: Close leaves outboxReady_ set, so opening again starts no second thread. After a
    // failure it stays false and the next Open tries anew.
    if (!outboxReady_) {
        Status open = outbox_->Open();
        if (open) {
            Result<Rows> made = outbox_->Run(kCreateOutbox, {});
            if (!made) open = made.failure();
        }
        if (!open)
            return Failure{0, "the outbox " + sender_->outboxName +
                                  " cannot be opened: " + open.failure().description};
        outboxReady_ = true;
        // The thread holds the sender, so that it may outlive this store.
        std::thread([sender = sender_] { sender->Serve(); }).detach();
    }
    {
        const std::lock_guard lock(sender_->m);
        if (sender_->Stalled())
            return Failure{0, sender_->away ? sender_->awayWhy : "the database does not answer"};
    }
    return shared_->Open();
}

bool SharedJournalStore::IsOpen() const {
    return outboxReady_ && shared_->IsOpen();
}

void SharedJournalStore::Close() {
    // Closes the pages' connection alone; the outbox stays open and the thread goes on sending.
    shared_->Close();
}

Result<JournalStore::Rows> SharedJournalStore::Run(std::string_view statement,
                                                   const std::vector<std::string>& parameters) {
    if (Status open = Open(); !open) return open.failure();
    return shared_->Run(statement, parameters);
}

Result<int64_t> SharedJournalStore::Queue(const std::string& tid, std::string_view statement,
                                          const std::vector<std::string>& parameters) {
    sender_->Drain();
    // Open also fails when just the shared journal is away. That does not matter here, so the
    // failure counts only if the outbox is still not ready.
    if (!outboxReady_)
        if (Status open = Open(); !open && !outboxReady_) return open.failure();
    Result<Rows> queued =
        outbox_->Run(kQueue, {tid, Now(), std::string(statement), PackParameters(parameters)});
    if (!queued) return queued.failure();
    sender_->Nudge();
    return queued->changed;
}

Result<Recorded> SharedJournalStore::Record(const JournalEntry& entry) {
    bool prompt = false;
    std::chrono::milliseconds patience = kPromptDelivery;
    {
        // A form sent again after its entry went on is answered by the shared journal anew.
        const std::lock_guard lock(sender_->m);
        prompt = !sender_->Stalled();
        if (sender_->connecting) patience = kFirstDelivery;
        // Done before the queueing, as later it could remove the outcome of this very sending.
        sender_->delivered.erase(entry.tid);
    }
    Result<int64_t> queued = Queue(entry.tid, sql::InsertStatement(), ValuesOf(entry));
    if (!queued) return queued.failure();
    // Still waiting from an earlier sending of the same form.
    if (*queued == 0) return Recorded::kAlready;
    std::optional<Recorded> how;
    if (prompt)
        PauseUntil(
            [&](std::chrono::milliseconds wait) {
                std::unique_lock lock(sender_->m);
                // Done waiting when the entry is there, or when it cannot get there soon.
                sender_->cv.wait_for(lock, wait, [&] {
                    return sender_->delivered.contains(entry.tid) || sender_->Stalled();
                });
                const auto found = sender_->delivered.find(entry.tid);
                if (found != sender_->delivered.end()) how = found->second;
                return how.has_value() || sender_->Stalled();
            },
            patience);
    // No outcome in time is no failure: the entry was put into the outbox, from which the thread
    // sends it.
    return how.value_or(Recorded::kQueued);
}

Result<JournalStore::Rows> SharedJournalStore::Append(std::string_view statement,
                                                      const std::vector<std::string>& parameters) {
    // The audit trail is read back at once (failed sign-ins lock an account on every
    // workstation): it goes straight to the shared journal while that answers, and waits
    // in the outbox only while it does not.
    bool stalled = false;
    {
        const std::lock_guard lock(sender_->m);
        stalled = sender_->Stalled();
    }
    if (!stalled && outboxReady_)
        if (Result<Rows> direct = shared_->Run(statement, parameters); direct) return direct;
    // The empty tid becomes NULL, so these rows do not displace one another, and Backlog leaves
    // them out.
    Result<int64_t> queued = Queue("", statement, parameters);
    if (!queued) return queued.failure();
    return Rows{{}, *queued};
}

Result<Waiting> SharedJournalStore::Backlog() {
    if (!outboxReady_)
        if (Status open = Open(); !open && !outboxReady_) return open.failure();
    Result<Rows> r = outbox_->Run(kWaiting, {});
    if (!r) return r.failure();
    if (r->rows.empty()) return Waiting{};
    return Waiting{std::strtoll(r->rows[0][0].c_str(), nullptr, 10), r->rows[0][1]};
}

Status SharedJournalStore::RunLater(std::function<void(JournalStore&)> work) {
    {
        const std::lock_guard lock(sender_->m);
        // Refused work is not put into the outbox, which holds statements and not functions; the
        // caller has to deal with the failure. Success means queued, not done.
        if (sender_->Stalled())
            return Failure{0, sender_->away ? sender_->awayWhy : "the database does not answer"};
    }
    return shared_->RunLater(std::move(work));
}

std::string SharedJournalStore::Name() const {
    return name_;
}

} // namespace pelmora::journal
