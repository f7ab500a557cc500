// What the care journal costs: one commit of a transaction (an SQLite file on this disk,
// and a PostgreSQL server on a Unix socket), the transaction page with and without a tid,
// a passive page with the journal on and off, which must cost the same, and the reads of
// each kind of journal page in a journal of a year of a large facility.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "bench/SinkSockets.h"
#include "common/Pause.h"
#include "server/common/Globals.h"
#include "server/journal/Journal.h"
#include "server/journal/JournalSql.h"
#include "server/journal/PostgresJournalStore.h"
#include "server/journal/SqliteJournalStore.h"
#include "server/pages/modAspServer.h"
#include "server/transactions/modLookup.h"
#include "tests/e2e/PostgresCluster.h"

namespace pelmora {
namespace {

// An install folder beside the build, on the disk a workstation's journal would be on.
class Site {
  public:
    Site() {
        root_ = std::filesystem::current_path() /
                ("pelmora-journal-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        std::ofstream(root_ / "style.css") << std::string(1024, 'c');
        std::ofstream(root_ / "report.asp")
            << "<p>\r\n<div method=\"qvo.PostTrans()\">x</div>\r\n</p>";
        InstallFolder = root_.string() + "/";
    }
    ~Site() {
        journal::Stop();
        std::filesystem::remove_all(root_);
    }

  private:
    std::filesystem::path root_;
};

journal::JournalEntry Entry(int64_t serial) {
    journal::JournalEntry e;
    e.tid = "bench" + std::to_string(::getpid()) + "_" + std::to_string(serial);
    e.recordedAt = "2026-12-18 10:30:00";
    e.remoteAddress = "10.0.0.7";
    e.time = "126/12/18 10:30";
    e.byCodes = "JD1 RH1";
    e.forCodes = "2011";
    e.svcCodes = "Signl Check NursingMin";
    e.nm = "20";
    e.report = std::string(300, 'r');
    return e;
}

void Commit(benchmark::State& state, journal::JournalStore& store) {
    if (Status open = store.Open(); !open) {
        state.SkipWithError(open.failure().description.c_str());
        return;
    }
    int64_t serial = 0;
    for (auto _ : state)
        if (!store.Record(Entry(++serial))) state.SkipWithError("the commit failed");
}

void BM_CommitSqlite(benchmark::State& state) {
    Site site;
    journal::SqliteJournalStore store(InstallFolder + "CareLog.db", "CareLog.db");
    Commit(state, store);
}
BENCHMARK(BM_CommitSqlite)->Unit(benchmark::kMicrosecond);

void BM_CommitPostgres(benchmark::State& state) {
    testing::PostgresCluster cluster;
    if (!cluster.Problem().empty()) {
        state.SkipWithError(cluster.Problem().c_str());
        return;
    }
    journal::PostgresJournalStore store(cluster.Address("postgres"));
    Commit(state, store);
}
BENCHMARK(BM_CommitPostgres)->Unit(benchmark::kMicrosecond);

// The whole answer to one request; `tidEvery` 0 sends no tid.
void Answer(benchmark::State& state, const char* target, bool journalOn, bool withTid) {
    Site site;
    journal::Start(journalOn ? "" : "0");
    SinkSockets sockets;
    int64_t serial = 0;
    for (auto _ : state) {
        std::string request = "GET " + std::string(target);
        if (withTid) request += "&tid=t" + std::to_string(++serial);
        HandleRequest(sockets, 1, request + " HTTP/1.1\r\nHost: carehost\r\n\r\n");
    }
}

void BM_PassivePageJournalOff(benchmark::State& state) {
    Answer(state, "/style.css", false, false);
}
void BM_PassivePageJournalOn(benchmark::State& state) {
    Answer(state, "/style.css", true, false);
}
void BM_TransactionWithoutTid(benchmark::State& state) {
    Answer(state, "/report.asp?By=JD1&For=2011&Svc=NursingMin&nm=20", true, false);
}
void BM_TransactionWithTid(benchmark::State& state) {
    Answer(state, "/report.asp?By=JD1&For=2011&Svc=NursingMin&nm=20", true, true);
}
BENCHMARK(BM_PassivePageJournalOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PassivePageJournalOn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransactionWithoutTid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransactionWithTid)->Unit(benchmark::kMicrosecond);

// A year of a large facility: 1,000,000 entries, 2,740 a day, each service given during its
// day and recorded up to four hours later, so that those of a late shift are recorded on the
// next day. Filled directly with one transaction of prepared inserts, as a journal that the
// server had written.
constexpr int64_t kYearOfEntries = 1000000;
constexpr int64_t kEntriesPerDay = 2740;

std::string Two(int64_t n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

class YearJournal {
  public:
    YearJournal() {
        root_ =
            std::filesystem::current_path() / ("pelmora-year-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        const std::string path = (root_ / "Year.db").string();
        store_ = std::make_unique<journal::SqliteJournalStore>(path, "Year.db");
        if (Status open = store_->Open(); !open) {
            problem_ = open.failure().description;
            return;
        }
        store_->Close();
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, journal::sql::InsertStatement().c_str(), -1, &insert, nullptr);
        std::vector<CodeTableRow> nurses = CodeTableRows(CodeTable::Nurses);
        std::vector<CodeTableRow> residents = CodeTableRows(CodeTable::Patients);
        for (int64_t i = 0; i < kYearOfEntries && problem_.empty(); ++i) {
            journal::JournalEntry e = Entry(i);
            const int64_t day = i / kEntriesPerDay,
                          minute = (i % kEntriesPerDay) * 1440 / kEntriesPerDay;
            const int64_t month = 1 + day / 31 % 12, date = 1 + day % 31 % 28;
            const std::string iso = "2026-" + Two(month) + "-" + Two(date);
            e.time = "126/" + Two(month) + "/" + Two(date) + " " + Two(minute / 60) + ":" +
                     Two(minute % 60);
            // Recorded a little later; after midnight for the late shift.
            const int64_t late = minute + 30 + i % 210;
            e.recordedAt = (late >= 1440 ? "2026-" + Two(month) + "-" + Two(date + 1) : iso) + " " +
                           Two(late % 1440 / 60) + ":" + Two(late % 60) + ":00";
            e.byCodes = std::string(nurses[static_cast<size_t>(i % 9)].code) + " " +
                        std::string(nurses[static_cast<size_t>(i / 9 % 9)].code);
            e.forCodes = std::string(residents[static_cast<size_t>(i % 18)].code);
            e.workstation = "carehost";
            for (const journal::JournalColumn& column : journal::kJournalColumns)
                if (column.name == "service_at")
                    e.*column.field = iso + "T" + Two(minute / 60) + ":" + Two(minute % 60);
            int index = 1;
            for (const journal::JournalColumn& column : journal::kJournalColumns) {
                const std::string& value = e.*column.field;
                sqlite3_bind_text(insert, index++, value.data(), static_cast<int>(value.size()),
                                  SQLITE_TRANSIENT);
            }
            if (sqlite3_step(insert) != SQLITE_DONE) problem_ = sqlite3_errmsg(db);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        if (problem_.empty())
            if (Status open = store_->Open(); !open) problem_ = open.failure().description;
    }
    ~YearJournal() {
        store_.reset();
        std::filesystem::remove_all(root_);
    }
    journal::JournalStore& Store() { return *store_; }
    const std::string& Problem() const { return problem_; }

  private:
    std::filesystem::path root_;
    std::unique_ptr<journal::JournalStore> store_;
    std::string problem_;
};

YearJournal& Year() {
    static YearJournal year;
    return year;
}

// What the first journal page asks of its store: the count, as far as it counts, then the
// newest hundred.
void JournalPage(benchmark::State& state, const journal::JournalFilter& filter) {
    YearJournal& year = Year();
    if (!year.Problem().empty()) {
        state.SkipWithError(year.Problem().c_str());
        return;
    }
    for (auto _ : state) {
        Result<journal::Counted> count = year.Store().CountUpTo(filter, 100 * 100);
        Result<std::vector<journal::JournalEntry>> rows = year.Store().List(filter, 0, 100);
        if (!count || !rows) state.SkipWithError("the journal could not be read");
        benchmark::DoNotOptimize(rows);
    }
}

void BM_YearPageUnfiltered(benchmark::State& state) {
    JournalPage(state, {});
}
void BM_YearPageByDay(benchmark::State& state) {
    JournalPage(state, {.day = "2026-06-14"});
}
void BM_YearPageByResident(benchmark::State& state) {
    JournalPage(state, {.forCode = "2052"});
}
void BM_YearPageByNurse(benchmark::State& state) {
    JournalPage(state, {.byCode = "rh1"});
}
void BM_YearPageByDayResidentNurse(benchmark::State& state) {
    JournalPage(state, {.day = "2026-06-14", .forCode = "2052", .byCode = "RH1"});
}
void BM_YearPageByResidentNurse(benchmark::State& state) {
    JournalPage(state, {.forCode = "2052", .byCode = "RH1"});
}
void BM_YearPageByDayResident(benchmark::State& state) {
    JournalPage(state, {.day = "2026-01-03", .forCode = "2052"});
}
BENCHMARK(BM_YearPageUnfiltered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearPageByDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearPageByResident)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearPageByNurse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearPageByDayResidentNurse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearPageByResidentNurse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearPageByDayResident)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pelmora

BENCHMARK_MAIN();
