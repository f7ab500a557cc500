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
#include "server/methods/ServerMethods.h"
#include "server/pages/modAspServer.h"
#include "server/store/JournalSql.h"
#include "server/store/PostgresLibrary.h"
#include "server/store/SqliteJournalStore.h"
#include "server/transactions/modLookup.h"
#include "tests/e2e/PostgresCluster.h"
#include "tests/support/BuiltPostgresLibrary.h"

namespace pelmora {
namespace {

// An install folder beside the build, on the disk a workstation's journal would be on.
class Site {
  public:
    // The process id in the folder name keeps two runs started from the same directory apart.
    // InstallFolder is a global, so two Sites must not be alive at once: the second would redirect
    // the first, and either destructor would delete the shared folder.
    Site() {
        root_ = std::filesystem::current_path() /
                ("pelmora-journal-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before a request asks for it.
        std::ofstream(root_ / "style.css") << std::string(1024, 'c');
        std::ofstream(root_ / "report.asp")
            << "<p>\r\n<div method=\"qvo.PostTrans()\">x</div>\r\n</p>";
        // The trailing slash is part of the value, because users append a bare file name to it, as
        // BM_CommitSqlite does with "CareLog.db".
        InstallFolder = root_.string() + "/";
        RegisterServerMethods();
    }
    // The journal stops first, while its folder still exists. Locals declared after a Site, such
    // as the store in BM_CommitSqlite, are destroyed before this runs.
    ~Site() {
        journal::Stop();
        std::filesystem::remove_all(root_);
    }

  private:
    std::filesystem::path root_;
};

// Builds a typical entry whose tid is unique within a journal as long as the serial is. The year
// in `time` is counted from 1900, so 126/12/18 is the same day as 2026-12-18 in `recordedAt`.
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

// Opening the store is outside the timed loop, while building the entry's strings is inside it.
// The library may call a benchmark several times and the serial restarts at 1 on each call, so a
// caller must hand over a newly made store, or the tids would repeat.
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
    // Declared before the store, so that the store is destroyed while the cluster still exists. A
    // cluster that could not be set up skips the benchmark with its reason instead of failing the
    // whole run.
    testing::PostgresCluster cluster;
    if (!cluster.Problem().empty()) {
        state.SkipWithError(cluster.Problem().c_str());
        return;
    }
    const std::unique_ptr<journal::JournalStore> store =
        journal::NewPostgresJournalStore(cluster.Address("postgres"));
    Commit(state, *store);
}
BENCHMARK(BM_CommitPostgres)->Unit(benchmark::kMicrosecond);

// The whole answer to one request; `tidEvery` 0 sends no tid.
void Answer(benchmark::State& state, const char* target, bool journalOn, bool withTid) {
    Site site;
    // Comes after the Site, which has set InstallFolder by then, and is undone by the Site's
    // destructor at the end of the call.
    journal::Start(journalOn ? "" : "0");
    SinkSockets sockets;
    int64_t serial = 0;
    for (auto _ : state) {
        std::string request = "GET " + std::string(target);
        // The tid is joined with "&", so a target used with it must already have a query:
        // "...&nm=20" becomes "...&nm=20&tid=t1", then t2, and so on. A new tid on each pass keeps
        // a request from repeating an earlier one.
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
// Differs from BM_TransactionWithoutTid in the tid alone, with the journal on in both, so the gap
// between the two results is what the tid adds.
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
// 1,000,000 / 2,740 is just under 365, so the day numbers run from 0 to 364 and the last day is
// not quite full.
constexpr int64_t kEntriesPerDay = 2740;

// Pads to two digits, so 7 gives "07" and 12 gives "12". Meant for 0 to 99; dates and times built
// from it sort as text in time order.
std::string Two(int64_t n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// Fills the file through its own SQLite connection and then reopens it through the store, so the
// benchmarks read it by the store's own path. A failure at any step is kept in Problem(), which
// callers check before they use the store.
class YearJournal {
  public:
    YearJournal() {
        root_ =
            std::filesystem::current_path() / ("pelmora-year-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        const std::string path = (root_ / "Year.db").string();
        store_ = std::make_unique<journal::SqliteJournalStore>(path, "Year.db");
        // This first opening makes the table that the inserts below need.
        if (Status open = store_->Open(); !open) {
            problem_ = open.failure().description;
            return;
        }
        // Closed before the direct connection starts, so that the store holds no connection to the
        // file during the fill.
        store_->Close();
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // One transaction for all rows: without it SQLite would commit, and wait for the disk,
        // once per insert.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, journal::sql::InsertStatement().c_str(), -1, &insert, nullptr);
        std::vector<CodeTableRow> nurses = CodeTableRows(CodeTable::Nurses);
        std::vector<CodeTableRow> residents = CodeTableRows(CodeTable::Patients);
        // Stops at the first failed insert. The rows before it are still committed below, but the
        // store is then not opened again.
        for (int64_t i = 0; i < kYearOfEntries && problem_.empty(); ++i) {
            journal::JournalEntry e = Entry(i);
            // Spreads a day's entries evenly over its 1,440 minutes: entry 1370 falls on day 0 at
            // minute 720, which is 12:00, and entry 2740 starts day 1 at minute 0.
            const int64_t day = i / kEntriesPerDay,
                          minute = (i % kEntriesPerDay) * 1440 / kEntriesPerDay;
            // Months are blocks of 31 days, and dates stop at 28 so that they exist in every
            // month. Day 40 gives month 2, date 10. The last three days of a block wrap round to
            // dates 1 to 3, which therefore hold two days' entries: days 2 and 30 both become
            // January 3.
            const int64_t month = 1 + day / 31 % 12, date = 1 + day % 31 % 28;
            const std::string iso = "2026-" + Two(month) + "-" + Two(date);
            e.time = "126/" + Two(month) + "/" + Two(date) + " " + Two(minute / 60) + ":" +
                     Two(minute % 60);
            // Recorded a little later; after midnight for the late shift.
            const int64_t late = minute + 30 + i % 210;
            // The delay is 30 to 239 minutes. A service at minute 1430 with a delay of 50 gives
            // 1480, which is past 1440, so it is recorded on the next date at 00:40.
            e.recordedAt = (late >= 1440 ? "2026-" + Two(month) + "-" + Two(date + 1) : iso) + " " +
                           Two(late % 1440 / 60) + ":" + Two(late % 60) + ":00";
            // The indexes are unchecked, so the code tables must have at least 9 nurses and 18
            // residents.
            e.byCodes = std::string(nurses[static_cast<size_t>(i % 9)].code) + " " +
                        std::string(nurses[static_cast<size_t>(i / 9 % 9)].code);
            // Since 9 divides 18, the resident fixes the first nurse, while the second one varies:
            // entries 5 and 23 both have resident 5 and first nurse 5, but second nurses 0 and 2.
            // Changing either modulus changes how many rows the pages by resident and nurse find.
            e.forCodes = std::string(residents[static_cast<size_t>(i % 18)].code);
            e.workstation = "carehost";
            // These inserts do not go through the store's Record, so the service time is set here,
            // in the form 2026-02-10T12:00. The field is reached by its column name through the
            // column table.
            for (const journal::JournalColumn& column : journal::kJournalColumns)
                if (column.name == "service_at")
                    e.*column.field = iso + "T" + Two(minute / 60) + ":" + Two(minute % 60);
            // SQLite numbers parameters from 1. The values are bound in the order of
            // kJournalColumns, which must be the order of the parameters in InsertStatement.
            int index = 1;
            for (const journal::JournalColumn& column : journal::kJournalColumns) {
                const std::string& value = e.*column.field;
                // SQLITE_TRANSIENT makes SQLite take its own copy, so the bound text does not
                // depend on the entry staying alive.
                sqlite3_bind_text(insert, index++, value.data(), static_cast<int>(value.size()),
                                  SQLITE_TRANSIENT);
            }
            // An insert returns no rows, so success is SQLITE_DONE. The message is read before the
            // reset that readies the statement for the next entry.
            if (sqlite3_step(insert) != SQLITE_DONE) problem_ = sqlite3_errmsg(db);
            sqlite3_reset(insert);
        }
        // Must come before sqlite3_close, which refuses to close a connection that still has a
        // prepared statement.
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        if (problem_.empty())
            if (Status open = store_->Open(); !open) problem_ = open.failure().description;
    }
    ~YearJournal() {
        // Releases the store before its file is deleted.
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

// Built on first use and kept until the program ends, so the benchmarks share one fill and a run
// that selects none of them does not pay for it. The call is made as an argument to JournalPage,
// before its timed loop. The benchmarks must leave the journal unchanged for one another.
YearJournal& Year() {
    static YearJournal year;
    return year;
}

// The same year in a shared journal: filled by the database itself in one statement,
// then analysed, as the database's own upkeep would have it soon.
class SharedYearJournal {
  public:
    // The store is opened first, as the statements below need its table and trigger. The fill then
    // goes through a separate connection.
    SharedYearJournal() {
        if (!cluster_.Problem().empty()) {
            problem_ = cluster_.Problem();
            return;
        }
        store_ = journal::NewPostgresJournalStore(cluster_.Address("postgres"));
        if (Status open = store_->Open(); !open) {
            problem_ = open.failure().description;
            return;
        }
        // Turns a code table into an SQL array literal, such as ARRAY['A', 'B'], from which the
        // fill picks by position.
        auto list = [](CodeTable table) {
            std::string codes;
            for (const CodeTableRow& row : CodeTableRows(table))
                codes += (codes.empty() ? "'" : ", '") + std::string(row.code) + "'";
            return "ARRAY[" + codes + "]";
        };
        // The SQL counterpart of Two. The parentheses make the cast apply to the whole expression,
        // not just its last operand. lpad also cuts longer text, so the value must stay below 100.
        auto pad = [](const std::string& e) { return "lpad((" + e + ")::text, 2, '0')"; };
        const std::string day = "'2026-' || " + pad("m.month") + " || '-' || " + pad("m.date");
        // Repeats the arithmetic of YearJournal in SQL, and the two must be changed together if
        // their results are to be compared. PostgreSQL arrays start at 1, hence [1 + i % 9] for
        // the C++ index i % 9, and generate_series includes its upper end, hence the count minus
        // one. The first LATERAL works out day, minute and recording time, from which the second
        // derives month and date. The SELECT must keep the order of the column list.
        const std::string fill =
            "INSERT INTO transactions (tid, recorded_at, remote_address, time, by_codes, "
            "for_codes, svc_codes, cmt, ozl, ozf, vis, nm, trm, tlcm, report, signed_by, "
            "workstation, corrects, reason, void, service_at) SELECT 'y' || i, CASE WHEN "
            "d.late >= 1440 THEN '2026-' || " +
            pad("m.month") + " || '-' || " + pad("m.date + 1") + " ELSE " + day +
            " END || ' ' || " + pad("d.late % 1440 / 60") + " || ':' || " + pad("d.late % 60") +
            " || ':00', '10.0.0.7', '126/' || " + pad("m.month") + " || '/' || " + pad("m.date") +
            " || ' ' || " + pad("d.minute / 60") + " || ':' || " + pad("d.minute % 60") + ", (" +
            list(CodeTable::Nurses) + ")[1 + i % 9] || ' ' || (" + list(CodeTable::Nurses) +
            ")[1 + i / 9 % 9], (" + list(CodeTable::Patients) +
            ")[1 + i % 18], 'Signl Check NursingMin', '', '', '', '', '20', '', '', "
            "repeat('r', 300), '', 'carehost', '', '', '', " +
            day + " || 'T' || " + pad("d.minute / 60") + " || ':' || " + pad("d.minute % 60") +
            " FROM generate_series(0, " + std::to_string(kYearOfEntries - 1) +
            ") AS i, LATERAL (SELECT i / " + std::to_string(kEntriesPerDay) + " AS day, (i % " +
            std::to_string(kEntriesPerDay) + ") * 1440 / " + std::to_string(kEntriesPerDay) +
            " AS minute, (i % " + std::to_string(kEntriesPerDay) + ") * 1440 / " +
            std::to_string(kEntriesPerDay) +
            " + 30 + i % 210 AS late) AS d, LATERAL (SELECT 1 + d.day / 31 % 12 AS month, 1 + "
            "d.day % 31 % 28 AS date) AS m";
        // The codes of the year in one statement, as the schema step fills them, rather than
        // by the trigger a million times.
        std::vector<std::string> statements = {
            "ALTER TABLE transactions DISABLE TRIGGER transactions_codes", fill,
            "ALTER TABLE transactions ENABLE TRIGGER transactions_codes"};
        // Takes just the steps whose text begins with INSERT, and they must follow the fill, whose
        // rows they read. A step that fills rows but begins with another word would be passed over
        // silently.
        for (const std::string& step :
             journal::sql::MigrationsAfterRows(2, journal::sql::Dialect::kPostgres))
            if (step.starts_with("INSERT")) statements.push_back(step);
        // Last, so that the planner's statistics cover all the rows the timed queries will meet.
        statements.emplace_back("ANALYZE");
        PGconn* c = cluster_.Connect("postgres");
        for (const std::string& statement : statements) {
            PGresult* r = PQexec(c, statement.c_str());
            // Keeps the first error, since later ones often follow from it; the remaining
            // statements still run. A failed connection ends up here too, because PQexec then
            // gives no result and libpq reports that as a fatal error.
            if (PQresultStatus(r) != PGRES_COMMAND_OK && problem_.empty())
                problem_ = PQerrorMessage(c);
            PQclear(r);
        }
        PQfinish(c);
    }
    // The pointer is null when the cluster could not be set up, so Problem() must be checked
    // before this is called.
    journal::JournalStore& Store() { return *store_; }
    const std::string& Problem() const { return problem_; }

  private:
    // Declared before store_, so that it is destroyed after it and the store never outlives its
    // server.
    testing::PostgresCluster cluster_;
    std::unique_ptr<journal::JournalStore> store_;
    std::string problem_;
};

SharedYearJournal& SharedYear() {
    static SharedYearJournal year;
    return year;
}

// What the first journal page asks of its store: the count, as far as it counts, then the
// newest hundred.
template <class Journal>
void JournalPage(benchmark::State& state, Journal& year, const journal::JournalFilter& filter) {
    // Has to come before the first call of Store(), which may have nothing to return after a
    // failed setup.
    if (!year.Problem().empty()) {
        state.SkipWithError(year.Problem().c_str());
        return;
    }
    for (auto _ : state) {
        // The count may stop at 10,000, a hundred pages of a hundred entries, so a filter that
        // matches far more need not be counted to the end.
        Result<journal::Counted> count = year.Store().CountUpTo(filter, 100 * 100);
        Result<std::vector<journal::JournalEntry>> rows = year.Store().List(filter, 0, 100);
        if (!count || !rows)
            state.SkipWithError(
                (count ? rows.failure().description : count.failure().description).c_str());
        benchmark::DoNotOptimize(rows);
    }
}

void BM_YearPageUnfiltered(benchmark::State& state) {
    JournalPage(state, Year(), {});
}
// June 14 comes from day 168 alone (168 / 31 gives month 6, 168 % 31 gives date 14), so 2,740
// services fall on it, which is within the limit of the count.
void BM_YearPageByDay(benchmark::State& state) {
    JournalPage(state, Year(), {.day = "2026-06-14"});
}
// One resident in a cycle of eighteen has about 55,600 entries, spread evenly over the year, well
// past the limit of the count.
void BM_YearPageByResident(benchmark::State& state) {
    JournalPage(state, Year(), {.forCode = "2052"});
}
// An entry names two nurses in one field, separated by a space, so the filter's single code is
// just part of what the field holds.
void BM_YearPageByNurse(benchmark::State& state) {
    JournalPage(state, Year(), {.byCode = "rh1"});
}
void BM_YearPageByDayResidentNurse(benchmark::State& state) {
    JournalPage(state, Year(), {.day = "2026-06-14", .forCode = "2052", .byCode = "RH1"});
}
void BM_YearPageByResidentNurse(benchmark::State& state) {
    JournalPage(state, Year(), {.forCode = "2052", .byCode = "RH1"});
}
// January 3 is one of the dates that two days share, so 5,480 services fall on it, about 304 for
// each resident.
void BM_YearPageByDayResident(benchmark::State& state) {
    JournalPage(state, Year(), {.day = "2026-01-03", .forCode = "2052"});
}
BENCHMARK(BM_YearPageUnfiltered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearPageByDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearPageByResident)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearPageByNurse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearPageByDayResidentNurse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearPageByResidentNurse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearPageByDayResident)->Unit(benchmark::kMillisecond);

// The shared journal's benchmarks use the same filters as those of the SQLite file, so each pair
// can be compared directly.
void BM_SharedYearPageUnfiltered(benchmark::State& state) {
    JournalPage(state, SharedYear(), {});
}
void BM_SharedYearPageByDay(benchmark::State& state) {
    JournalPage(state, SharedYear(), {.day = "2026-06-14"});
}
void BM_SharedYearPageByResident(benchmark::State& state) {
    JournalPage(state, SharedYear(), {.forCode = "2052"});
}
void BM_SharedYearPageByNurse(benchmark::State& state) {
    JournalPage(state, SharedYear(), {.byCode = "rh1"});
}
void BM_SharedYearPageByDayResidentNurse(benchmark::State& state) {
    JournalPage(state, SharedYear(), {.day = "2026-06-14", .forCode = "2052", .byCode = "RH1"});
}
void BM_SharedYearPageByResidentNurse(benchmark::State& state) {
    JournalPage(state, SharedYear(), {.forCode = "2052", .byCode = "RH1"});
}
void BM_SharedYearPageByDayResident(benchmark::State& state) {
    JournalPage(state, SharedYear(), {.day = "2026-01-03", .forCode = "2052"});
}
BENCHMARK(BM_SharedYearPageUnfiltered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharedYearPageByDay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharedYearPageByResident)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharedYearPageByNurse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharedYearPageByDayResidentNurse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharedYearPageByResidentNurse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharedYearPageByDayResident)->Unit(benchmark::kMillisecond);

// Bringing a version-2 journal of a year to the current schema: each row's service time
// read, its references turned into letters, its codes into their table. Once, since it
// changes the file.
void BM_MigrateYearFromVersion2(benchmark::State& state) {
    const std::filesystem::path root =
        std::filesystem::current_path() / ("pelmora-migrate-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    const std::string path = (root / "Old.db").string();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    std::string table = "CREATE TABLE transactions (id INTEGER PRIMARY KEY AUTOINCREMENT";
    std::string columns, values;
    for (const journal::JournalColumn& c : journal::kJournalColumns) {
        // Leaves out columns newer than version 2. The binding loop below must skip the same ones,
        // or the values would move to the wrong parameters.
        if (c.since > 2) continue;
        table += ", " + std::string(c.name) + " TEXT NOT NULL" + (c.name == "tid" ? " UNIQUE" : "");
        columns += (columns.empty() ? "" : ", ") + std::string(c.name);
        values += values.empty() ? "?" : ", ?";
    }
    // The statements run in this order: the table before its indexes, the version row that marks
    // the file as version 2, and BEGIN last, so that the rows that follow share one transaction.
    for (const std::string& statement :
         {table + ")",
          std::string("CREATE INDEX transactions_recorded_at ON transactions "
                      "(recorded_at)"),
          std::string("CREATE INDEX transactions_corrects ON transactions (corrects)"),
          std::string("CREATE TABLE journal_schema (version INTEGER NOT NULL)"),
          std::string("INSERT INTO journal_schema VALUES (2)"), std::string("BEGIN")})
        sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db, ("INSERT INTO transactions (" + columns + ") VALUES (" + values + ")").c_str(), -1,
        &insert, nullptr);
    for (int64_t i = 0; i < kYearOfEntries; ++i) {
        journal::JournalEntry e = Entry(i);
        // Every tenth comment mixes numeric character references with raw UTF-8 bytes, so the
        // migration has text to convert. The literal is split because "d" is a hex digit and would
        // otherwise be read as part of the \xB3 escape.
        e.cmt = i % 10 == 0 ? "&#321;\xC3\xB3"
                              "d&#378;"
                            : "";
        int index = 1;
        for (const journal::JournalColumn& c : journal::kJournalColumns) {
            if (c.since > 2) continue;
            const std::string& value = e.*c.field;
            sqlite3_bind_text(insert, index++, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The timed part is making the store, opening it, which does the migration, and destroying it.
    // The store's scope ends inside the loop, so it is gone before the folder is removed.
    for (auto _ : state) {
        journal::SqliteJournalStore store(path, "Old.db");
        if (Status open = store.Open(); !open)
            state.SkipWithError(open.failure().description.c_str());
    }
    std::filesystem::remove_all(root);
}
// The fixed count also keeps the library from calling the function repeatedly to find a suitable
// number of iterations, each time filling a million rows again.
BENCHMARK(BM_MigrateYearFromVersion2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace pelmora

BENCHMARK_MAIN();
