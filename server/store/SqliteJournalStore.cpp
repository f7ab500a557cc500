#include "SqliteJournalStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <memory>

#include "platform/Process.h"
#include "platform/UniqueFd.h"
#include "server/store/JournalSql.h"

namespace pelmora::journal {

namespace {

// A lock held by another program (a backup, a spreadsheet's driver) gets this long before
// the transaction is answered as not recorded; the server answers others meanwhile.
constexpr int kBusyMilliseconds = 2000;

struct Finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

void BindText(sqlite3_stmt* s, int index, const std::string& utf8) {
    sqlite3_bind_text(s, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* s, int index) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, index));
    return text ? sql::ShownText(
                      std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(s, index))))
                : std::string();
}

} // namespace

SqliteJournalStore::SqliteJournalStore(std::string path, std::string name)
    : path_(std::move(path)), name_(std::move(name)) {}

SqliteJournalStore::~SqliteJournalStore() {
    Close();
}

void SqliteJournalStore::Close() {
    if (!db_) return;
    // The write-ahead log is folded into the file, so that the file alone holds every entry
    // (a copy of it, a backup program that knows nothing of the log). Another program
    // reading the file may keep part of it back; what is left is folded in later.
    (void)sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

Failure SqliteJournalStore::LastFailure() const {
    if (!db_) return Failure{0, "out of memory"};
    return Failure{0, std::string(sqlite3_errmsg(db_))};
}

Status SqliteJournalStore::Open() {
    if (db_) return Ok{};
    // A new journal file is made for the server's own user before SQLite opens it: SQLite
    // would make it readable by every account of the machine, and it gives its side files
    // the main file's permissions. An empty file is an empty database to SQLite.
    UniqueFd(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)).Reset();
    const int opened =
        sqlite3_open_v2(path_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Status ready = opened == SQLITE_OK ? Status(Ok{}) : Status(LastFailure());
    if (ready) {
        sqlite3_busy_timeout(db_, kBusyMilliseconds);
        ready = Migrate();
    }
    if (!ready) Close();
    return ready;
}

Status SqliteJournalStore::Migrate() {
    // A file that is no database fails on its first read, here.
    if (sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
        return LastFailure();
    {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &raw, nullptr) != SQLITE_OK)
            return LastFailure();
        Statement mode(raw);
        if (sqlite3_step(raw) != SQLITE_ROW) return LastFailure();
        if (ColumnText(raw, 0) != "wal")
            return Failure{0, "the write-ahead log cannot be used (journal mode " +
                                  ColumnText(raw, 0) + ")"};
    }
    auto run = [this](std::string_view statement) -> Status {
        if (sqlite3_exec(db_, std::string(statement).c_str(), nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            return LastFailure();
        return Ok{};
    };
    auto rollback = [&](Failure f) -> Status {
        (void)run("ROLLBACK");
        return f;
    };
    int version = 0;
    bool hadRow = false;
    auto readVersion = [&]() -> Status {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db_, std::string(sql::kSchemaRead).c_str(), -1, &raw, nullptr) !=
            SQLITE_OK)
            return LastFailure();
        Statement read(raw);
        if (sqlite3_step(raw) != SQLITE_ROW) return LastFailure();
        version = sqlite3_column_int(raw, 0);
        hadRow = sqlite3_column_int(raw, 1) > 0;
        return Ok{};
    };
    // A journal of this version needs no lock to be written: reads go on while another
    // program holds one.
    if (readVersion() && version == kJournalSchemaVersion) return Ok{};
    if (Status s = run("BEGIN IMMEDIATE"); !s) return s;
    if (Status s = run(sql::kSchemaTable); !s) return rollback(s.failure());
    if (Status s = readVersion(); !s) return rollback(s.failure());
    if (version > kJournalSchemaVersion) return rollback(sql::NewerSchema(version));
    if (version < kJournalSchemaVersion) {
        for (const std::string& step : sql::Migrations(version, sql::Dialect::kSqlite))
            if (Status s = run(step); !s) return rollback(s.failure());
        // The file is this workstation's: its entries were recorded here.
        if (sql::RowsToConvert(version))
            if (Status s = sql::ConvertEarlierRows(*this, process::HostName()); !s)
                return rollback(s.failure());
        for (const std::string& step : sql::MigrationsAfterRows(version, sql::Dialect::kSqlite))
            if (Status s = run(step); !s) return rollback(s.failure());
        if (Status s = run(sql::SetVersionStatement(hadRow)); !s) return rollback(s.failure());
    }
    if (Status s = run("COMMIT"); !s) return rollback(s.failure());
    return Ok{};
}

Result<JournalStore::Rows> SqliteJournalStore::Run(std::string_view statement,
                                                   const std::vector<std::string>& parameters) {
    if (Status open = Open(); !open) return open.failure();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, std::string(statement).c_str(), -1, &raw, nullptr) != SQLITE_OK)
        return LastFailure();
    Statement prepared(raw);
    int index = 1;
    for (const std::string& value : parameters)
        BindText(raw, index++, sql::StoredText(value));
    Rows out;
    const int columns = sqlite3_column_count(raw);
    int step;
    // One statement outside a transaction is its own transaction: done means synced.
    while ((step = sqlite3_step(raw)) == SQLITE_ROW) {
        auto& row = out.rows.emplace_back();
        for (int c = 0; c < columns; ++c)
            row.push_back(ColumnText(raw, c));
    }
    if (step != SQLITE_DONE) return LastFailure();
    out.changed = sqlite3_changes64(db_);
    return out;
}

} // namespace pelmora::journal
