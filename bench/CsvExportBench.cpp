// What exporting carelog.csv of a large journal costs the real server program: the time
// of each export, how far the server's peak memory (VmHWM) grows, and how long a style
// sheet and a journal page asked for meanwhile wait. Run by hand:
//
//   csv_export_bench [--server PROGRAM] [--entries 1000000] [--exports 1]
//
// The journal is filled with sqlite3 behind the server's back, in a folder beside the
// build; PROGRAM may be an older build of the server, for a before and after.
#include <poll.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {
const char* serverPath = SERVER_DEFAULT;
const char* ServerPath() {
    return serverPath;
}
} // namespace
#define SERVER_PATH ServerPath()
#include "tests/e2e/ServerProcess.h"

namespace {

using pelmora::testing::LoopbackClient;
using pelmora::testing::ServerOptions;
using pelmora::testing::ServerProcess;
using pelmora::testing::TempFolder;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kConfig = "HTTPHEADERS=1\r\n";

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The server's peak resident memory so far, in KiB.
long PeakKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

std::string Request(std::string_view target) {
    return "GET " + std::string(target) + " HTTP/1.1\r\nHost: carehost\r\n\r\n";
}

struct Export {
    int64_t bytes = 0;
    int status = 0;
    double ms = 0;
};

// One export read as fast as the client can, counting its bytes without keeping them.
Export Run(int port) {
    Export e;
    const auto start = Clock::now();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = pelmora::testing::LoopbackAddress(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return e;
    }
    const std::string request = Request("/carelog.csv");
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
        ::close(fd);
        return e;
    }
    std::vector<char> buffer(1 << 20);
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 600000) <= 0) break;
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n <= 0) break;
        if (e.bytes == 0 && n >= 12) e.status = std::atoi(buffer.data() + 9);
        e.bytes += n;
    }
    ::close(fd);
    e.ms = Ms(Clock::now() - start);
    return e;
}

} // namespace

int main(int argc, char** argv) {
    int64_t entries = 1000000;
    int exports = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--server")) serverPath = argv[i + 1];
        if (!std::strcmp(argv[i], "--entries")) entries = std::atoll(argv[i + 1]);
        if (!std::strcmp(argv[i], "--exports")) exports = std::atoi(argv[i + 1]);
    }
    TempFolder folder;
    folder.Write("style.css", std::string(1024, 'c'));
    // A journal page too, which reads the store the export reads.
    folder.Write("journal.htm", "<div method=\"qvo.Journal()\"></div>");
    {
        ServerProcess first(folder, ServerOptions{.config = std::string(kConfig)});
        if (!first.listening()) {
            std::fprintf(stderr, "the server did not start\n");
            return 1;
        }
        first.Request(Request("/carelog.csv"));
    }
    sqlite3* db = nullptr;
    sqlite3_open((folder / "CareLog.db").c_str(), &db);
    const std::string fill =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(entries) +
        ") INSERT INTO transactions (tid, recorded_at, remote_address, time, by_codes, "
        "for_codes, svc_codes, cmt, ozl, ozf, vis, nm, trm, tlcm, report, signed_by, "
        "workstation, corrects, reason, void) SELECT printf('%08x', i), "
        "'2026-12-18 10:30:00', '10.0.0.7', '126/12/18 10:30', 'JD1 RH1', '2011', "
        "'Signl Check NursingMin', 'ok', '', '', '', '20', '', '', "
        "replace(hex(zeroblob(110)), '0', 'r'), '', '', '', '', '' FROM n";
    char* error = nullptr;
    const auto filling = Clock::now();
    if (sqlite3_exec(db, fill.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "filling failed: %s\n", error);
        return 1;
    }
    sqlite3_close(db);
    std::printf("filled %lld entries in %.0f ms\n", static_cast<long long>(entries),
                Ms(Clock::now() - filling));

    ServerProcess server(folder, ServerOptions{.config = std::string(kConfig)});
    if (!server.listening()) return 1;
    server.Request(Request("/style.css")); // the start-up's own memory, before the export
    const long before = PeakKiB(server.pid());

    // A page's wait, for however long it takes: a server that stops for the export answers
    // late.
    const auto wait = [&](std::string_view target) -> std::optional<double> {
        const auto start = Clock::now();
        const pelmora::testing::Reply r = server.Request(Request(target), std::chrono::minutes(10));
        if (r.bytes.rfind("HTTP/1.1 200", 0) != 0) return std::nullopt;
        return Ms(Clock::now() - start);
    };
    const std::optional<double> idleJournal = wait("/journal.htm");

    std::atomic<bool> done = false;
    std::vector<double> waits, journalWaits;
    std::thread pages([&] {
        for (int n = 0; !done; ++n) {
            if (std::optional<double> w = wait("/style.css")) waits.push_back(*w);
            if (n % 10 == 0)
                if (std::optional<double> w = wait("/journal.htm")) journalWaits.push_back(*w);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    std::vector<Export> results(static_cast<size_t>(exports));
    std::vector<std::thread> clients;
    const auto start = Clock::now();
    for (int i = 0; i < exports; ++i)
        clients.emplace_back([&, i] { results[static_cast<size_t>(i)] = Run(server.port()); });
    for (std::thread& t : clients)
        t.join();
    const double wall = Ms(Clock::now() - start);
    done = true;
    pages.join();
    const long after = PeakKiB(server.pid());

    int refused = 0;
    for (const Export& e : results) {
        if (e.status == 503) {
            ++refused;
            continue;
        }
        std::printf("export: status %d, %.1f MB in %.0f ms\n", e.status,
                    static_cast<double>(e.bytes) / 1e6, e.ms);
    }
    const auto show = [](const char* what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const auto at = [&](double q) {
            return v.empty() ? 0.0
                             : v[std::min(v.size() - 1,
                                          static_cast<size_t>(q * static_cast<double>(v.size())))];
        };
        std::printf("%s meanwhile: %zu, median %.1f ms, p99 %.1f ms, slowest %.1f ms\n", what,
                    v.size(), at(0.5), at(0.99), v.empty() ? 0.0 : v.back());
    };
    std::printf("%d exports at once (%d refused with 503): %.0f ms in all\n", exports, refused,
                wall);
    std::printf("server peak memory: %.1f MiB before, %.1f MiB after: grew %.1f MiB\n",
                static_cast<double>(before) / 1024, static_cast<double>(after) / 1024,
                static_cast<double>(after - before) / 1024);
    show("style sheets", waits);
    std::printf("journal page without an export: %.1f ms\n", idleJournal.value_or(-1));
    show("journal pages", journalWaits);
    // What the server said meanwhile (a journal failure, say).
    std::ifstream said(folder / "bin/stderr.txt");
    for (std::string line; std::getline(said, line);)
        std::printf("server: %s\n", line.c_str());
    return 0;
}
