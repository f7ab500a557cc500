#include "PostgresJournalStore.h"

#include <libpq-fe.h>

#include <poll.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "common/Text.h"
#include "server/store/JournalSql.h"

namespace pelmora::journal {

namespace {

constexpr Oid kTextType = 25;
// Every request waits while the journal connects: an address that gives no timeout of its
// own gets this one (seconds) instead of the system's minutes.
constexpr const char* kConnectTimeout = "5";
// Workstations that start together create the schema once: they take turns on this lock.
constexpr std::string_view kSchemaLock = "SELECT pg_advisory_xact_lock(1130459749)";

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, ResultDeleter>;

// libpq's messages end in a line feed and may run over several lines; the log takes one.
// Of a statement's failure only the severity and the primary message: its detail may quote
// the refused row, a resident's care, which has no place in the log.
Failure FailureOf(PGconn* conn, const PGresult* result) {
    std::string text;
    if (const char* primary =
            result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr) {
        const char* severity = PQresultErrorField(result, PG_DIAG_SEVERITY);
        text = std::string(severity ? severity : "ERROR") + ":  " + primary;
    }
    if (text.empty() && conn) text = PQerrorMessage(conn);
    if (text.empty()) text = "out of memory";
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return Failure{0, Trim(text)};
}

bool Succeeded(const PGresult* r) {
    const ExecStatusType status = PQresultStatus(r);
    return r && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK);
}

std::string Cell(const PGresult* r, int row, int column) {
    return sql::ShownText(std::string_view(PQgetvalue(r, row, column),
                                           static_cast<size_t>(PQgetlength(r, row, column))));
}

void IgnoreNotice(void*, const char*) {}

// Until `fd` is ready for `events` or `end` has passed; false when it passed.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point end) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{.fd = fd, .events = events, .revents = 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()) + 1);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return true; // the read that follows tells why
    }
}

} // namespace

PostgresJournalStore::PostgresJournalStore(std::string uri, std::chrono::milliseconds answerLimit)
    : uri_(std::move(uri)), answerLimit_(answerLimit) {}

PostgresJournalStore::~PostgresJournalStore() {
    Close();
}

void PostgresJournalStore::Close() {
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
}

std::string PostgresJournalStore::Name() const {
    return WithoutPassword(uri_);
}

Status PostgresJournalStore::Open() {
    if (conn_) return Ok{};
    // Keywords after the expanded address override it, those before it are defaults.
    const char* keywords[] = {"connect_timeout", "dbname", nullptr};
    const char* values[] = {kConnectTimeout, uri_.c_str(), nullptr};
    conn_ = PQconnectdbParams(keywords, values, 1);
    Status ready = Ok{};
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        ready = FailureOf(conn_, nullptr);
    else if (PQsetClientEncoding(conn_, "UTF8") != 0)
        ready = FailureOf(conn_, nullptr);
    if (ready) {
        PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
        ready = Migrate();
    }
    if (!ready) Close();
    return ready;
}

Status PostgresJournalStore::Migrate() {
    auto query = [this](std::string_view statement) -> Result<PgResult> {
        Result<pg_result*> r = Send(std::string(statement), {});
        if (!r) return r.failure();
        PgResult owned(*r);
        if (!Succeeded(owned.get())) return FailureOf(conn_, owned.get());
        return owned;
    };
    auto run = [&](std::string_view statement) -> Status {
        Result<PgResult> r = query(statement);
        if (!r) return r.failure();
        return Ok{};
    };
    auto rollback = [&](Failure f) -> Status {
        if (conn_) (void)run("ROLLBACK");
        return f;
    };
    if (Status s = run("BEGIN"); !s) return s;
    for (std::string_view step : {kSchemaLock, sql::kSchemaTable})
        if (Status s = run(step); !s) return rollback(s.failure());
    Result<PgResult> read = query(sql::kSchemaRead);
    if (!read) return rollback(read.failure());
    const int version = std::atoi(PQgetvalue(read->get(), 0, 0));
    const bool hadRow = std::atoi(PQgetvalue(read->get(), 0, 1)) > 0;
    if (version > kJournalSchemaVersion) return rollback(sql::NewerSchema(version));
    if (version < kJournalSchemaVersion) {
        for (const std::string& step : sql::Migrations(version, sql::Dialect::kPostgres))
            if (Status s = run(step); !s) return rollback(s.failure());
        // Which workstation recorded an earlier shared entry was never kept; it stays unnamed.
        if (sql::RowsToConvert(version))
            if (Status s = sql::ConvertEarlierRows(*this, {}); !s) return rollback(s.failure());
        for (const std::string& step : sql::MigrationsAfterRows(version, sql::Dialect::kPostgres))
            if (Status s = run(step); !s) return rollback(s.failure());
        if (Status s = run(sql::SetVersionStatement(hadRow)); !s) return rollback(s.failure());
    }
    return run("COMMIT");
}

Result<pg_result*> PostgresJournalStore::Send(const std::string& text,
                                              const std::vector<std::string>& parameters) {
    std::vector<const char*> values;
    for (const std::string& p : parameters)
        values.push_back(p.c_str());
    const std::vector<Oid> types(parameters.size(), kTextType);
    if (!PQsendQueryParams(conn_, text.c_str(), static_cast<int>(values.size()), types.data(),
                           values.data(), nullptr, nullptr, 0))
        return FailureOf(conn_, nullptr);
    return Await();
}

Result<pg_result*> PostgresJournalStore::Exec(const std::string& statement,
                                              const std::vector<std::string>& parameters) {
    const std::string text = ReplaceAll(statement, "?", "$");
    // A connection that broke since its last use (the server restarted) gets one fresh try;
    // one that did not answer in time gets none, or its caller would wait twice as long.
    for (int attempt = 0;; ++attempt) {
        if (Status open = Open(); !open) return open.failure();
        Result<PGresult*> answered = Send(text, parameters);
        Failure f{0, ""};
        if (answered) {
            if (Succeeded(*answered)) return *answered;
            f = FailureOf(conn_, *answered);
            PQclear(*answered);
        } else {
            f = answered.failure();
        }
        if (!conn_) return f;
        const bool lost = PQstatus(conn_) == CONNECTION_BAD;
        if (lost) Close();
        if (!lost || attempt > 0) return f;
    }
}

Result<pg_result*> PostgresJournalStore::Await() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + answerLimit_;
    auto late = [this] {
        // What the database does with the statement when it answers again is its own: a
        // write is made once by its key whether this or the next attempt lands.
        Close();
        return Failure{0, "the database did not answer within " +
                              std::to_string(answerLimit_.count() / 1000) + " seconds"};
    };
    // Parameters of a few kilobytes may not all leave at once.
    for (int flushed; (flushed = PQflush(conn_)) != 0;) {
        if (flushed < 0) return FailureOf(conn_, nullptr);
        if (!WaitFor(PQsocket(conn_), POLLOUT | POLLIN, end)) return late();
        if (!PQconsumeInput(conn_)) return FailureOf(conn_, nullptr);
    }
    PGresult* first = nullptr;
    for (;;) {
        while (PQisBusy(conn_)) {
            if (!WaitFor(PQsocket(conn_), POLLIN, end)) {
                PQclear(first);
                return late();
            }
            if (!PQconsumeInput(conn_)) {
                PQclear(first);
                return FailureOf(conn_, nullptr);
            }
        }
        PGresult* next = PQgetResult(conn_);
        if (!next) break;
        if (first)
            PQclear(next);
        else
            first = next;
    }
    if (!first) return FailureOf(conn_, nullptr);
    return first;
}

Result<JournalStore::Rows> PostgresJournalStore::Run(std::string_view statement,
                                                     const std::vector<std::string>& parameters) {
    std::vector<std::string> values;
    values.reserve(parameters.size());
    for (const std::string& p : parameters)
        values.push_back(sql::StoredText(p));
    Result<PGresult*> r = Exec(std::string(statement), values);
    if (!r) return r.failure();
    PgResult result(*r);
    Rows out;
    const int rows = PQntuples(result.get()), columns = PQnfields(result.get());
    out.rows.resize(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            out.rows[static_cast<size_t>(row)].push_back(Cell(result.get(), row, column));
    out.changed = std::atoll(PQcmdTuples(result.get()));
    return out;
}

} // namespace pelmora::journal

pelmora::journal::JournalStore* PelmoraNewPostgresJournalStore(const char* uri,
                                                               int64_t answerLimitMs) {
    return new pelmora::journal::PostgresJournalStore(uri,
                                                      std::chrono::milliseconds(answerLimitMs));
}
