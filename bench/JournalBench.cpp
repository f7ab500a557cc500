// What the care journal costs: one commit of a transaction (an SQLite file on this disk,
// and a PostgreSQL server on a Unix socket), the transaction page with and without a tid,
// and a passive page with the journal on and off, which must cost the same.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "bench/SinkSockets.h"
#include "common/Pause.h"
#include "server/common/Globals.h"
#include "server/journal/Journal.h"
#include "server/journal/PostgresJournalStore.h"
#include "server/journal/SqliteJournalStore.h"
#include "server/pages/modAspServer.h"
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

} // namespace
} // namespace pelmora

BENCHMARK_MAIN();
