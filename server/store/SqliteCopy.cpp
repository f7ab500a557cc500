#include "SqliteCopy.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/UniqueFd.h"

namespace pelmora::journal {

namespace {

// The byte range of SQLite's shared lock on a database file: every connection of a process
// that reads the file holds it, in write-ahead-log mode for as long as it is open.
constexpr off_t kSharedFirst = 0x40000000 + 2;
constexpr off_t kSharedSize = 510;

// A writer holds the source briefly for each commit; a copy waits for it this long in all.
constexpr int kBusyMilliseconds = 5000;
constexpr int kBackupAttempts = 50;
constexpr auto kBackupPause = std::chrono::milliseconds(100);

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, Closer>;

Failure SqliteFailure(sqlite3* db, const std::string& what) {
    return Failure{0, what + ": " + (db ? sqlite3_errmsg(db) : "out of memory")};
}

Result<Database> OpenDatabase(const std::string& path, int flags) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    Database db(raw);
    if (opened != SQLITE_OK) return SqliteFailure(raw, path + " cannot be opened");
    sqlite3_busy_timeout(raw, kBusyMilliseconds);
    return db;
}

Status Execute(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return SqliteFailure(db, sql);
    return Ok{};
}

// Copies every page of `from` into `to` as one read transaction of the source, so the copy
// is what the source held at one moment; writers of the source go on meanwhile.
Status CopyPages(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) return SqliteFailure(to, "the copy cannot begin");
    int step = SQLITE_OK;
    for (int attempt = 0; attempt < kBackupAttempts; ++attempt) {
        step = sqlite3_backup_step(backup, -1);
        if (step != SQLITE_BUSY && step != SQLITE_LOCKED) break;
        std::this_thread::sleep_for(kBackupPause);
    }
    sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE)
        return Failure{0, std::string("the copy did not finish: ") + sqlite3_errstr(step)};
    return Ok{};
}

Status SyncFile(const std::string& path, int flags) {
    UniqueFd fd(::open(path.c_str(), flags | O_CLOEXEC));
    if (!fd.IsOpen()) return Failure{errno, path + ": " + std::strerror(errno)};
    const int synced = ::fsync(fd.Get());
    const int error = errno;
    fd.Reset();
    if (synced != 0) return Failure{error, path + ": " + std::strerror(error)};
    return Ok{};
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Made for the user who runs the program only: a journal holds residents' care.
Status MakePrivateFile(const std::string& path, bool mustBeNew) {
    const UniqueFd fd(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (mustBeNew ? O_EXCL : 0), 0600));
    if (!fd.IsOpen()) return Failure{errno, path + ": " + std::strerror(errno)};
    return Ok{};
}

} // namespace

Status CopyJournalFile(const std::string& from, const std::string& to) {
    struct stat existing {};
    if (::stat(to.c_str(), &existing) == 0)
        return Failure{EEXIST, to + " exists already: name a new file"};
    // Without SQLITE_OPEN_CREATE a missing journal is a failure, not an empty copy.
    Result<Database> source = OpenDatabase(from, SQLITE_OPEN_READWRITE);
    if (!source) return source.failure();
    const std::string partial = to + ".partial";
    ::unlink(partial.c_str()); // left by a copy that was cut off
    if (Status made = MakePrivateFile(partial, true); !made) return made;
    Status copied = [&]() -> Status {
        Result<Database> copy = OpenDatabase(partial, SQLITE_OPEN_READWRITE);
        if (!copy) return copy.failure();
        if (Status pages = CopyPages(source->get(), copy->get()); !pages) return pages;
        // One file, so that the copy can be carried away without a side file.
        return Execute(copy->get(), "PRAGMA journal_mode=DELETE");
    }();
    if (copied) copied = SyncFile(partial, O_RDONLY);
    // A hard link does not replace a file that appeared meanwhile, as rename would.
    if (copied && ::link(partial.c_str(), to.c_str()) != 0)
        copied = Failure{errno, to + ": " + std::strerror(errno)};
    ::unlink(partial.c_str());
    if (copied) copied = SyncFile(FolderOf(to), O_RDONLY | O_DIRECTORY);
    return copied;
}

Result<JournalFileFacts> ReadJournalFile(const std::string& path) {
    Result<Database> db = OpenDatabase(path, SQLITE_OPEN_READONLY);
    if (!db) return db.failure();
    auto one = [&](const char* sql) -> Result<std::string> {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db->get(), sql, -1, &raw, nullptr) != SQLITE_OK)
            return SqliteFailure(db->get(), path + " is not a journal");
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
        if (sqlite3_step(raw) != SQLITE_ROW)
            return SqliteFailure(db->get(), path + " is not a journal");
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        return std::string(text ? text : "");
    };
    Result<std::string> integrity = one("PRAGMA integrity_check");
    if (!integrity) return integrity.failure();
    if (*integrity != "ok") return Failure{0, path + " is damaged: " + *integrity};
    Result<std::string> version = one("SELECT version FROM journal_schema");
    if (!version) return version.failure();
    Result<std::string> entries = one("SELECT count(*) FROM transactions");
    if (!entries) return entries.failure();
    return JournalFileFacts{.schemaVersion = std::atoi(version->c_str()),
                            .entries = std::atoll(entries->c_str())};
}

bool InUseByAnotherProcess(const std::string& path) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen()) return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kSharedFirst;
    probe.l_len = kSharedSize;
    return ::fcntl(fd.Get(), F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

Status ReplaceJournalFile(const std::string& from, const std::string& to) {
    Result<Database> source = OpenDatabase(from, SQLITE_OPEN_READONLY);
    if (!source) return source.failure();
    if (Status made = MakePrivateFile(to, false); !made) return made;
    Result<Database> target = OpenDatabase(to, SQLITE_OPEN_READWRITE);
    if (!target) return target.failure();
    if (Status pages = CopyPages(source->get(), target->get()); !pages) return pages;
    // As the server keeps it; the copy's pages came with the mode of the backup file.
    if (Status wal = Execute(target->get(), "PRAGMA journal_mode=WAL"); !wal) return wal;
    if (sqlite3_wal_checkpoint_v2(target->get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                  nullptr) != SQLITE_OK)
        return SqliteFailure(target->get(), "the restored journal cannot be written");
    return Ok{};
}

} // namespace pelmora::journal
