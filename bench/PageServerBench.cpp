// The request path without sockets: parsing, the language-folder probe that misses on
// almost every request, and a whole passive-page answer.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "bench/SinkSockets.h"
#include "server/common/Globals.h"
#include "server/methods/ServerMethods.h"
#include "server/pages/modAspServer.h"

namespace pelmora {
namespace {

// An install folder of a few dozen files, like the care-log application's top folder.
class Site {
  public:
    Site() {
        root_ = std::filesystem::temp_directory_path() /
                ("pelmora-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "help");
        for (int i = 0; i < 40; ++i)
            std::ofstream(root_ / ("page" + std::to_string(i) + ".htm")) << "x";
        std::ofstream(root_ / "style.css") << std::string(1024, 'c');
        InstallFolder = root_.string() + "/";
        RegisterServerMethods();
    }
    ~Site() { std::filesystem::remove_all(root_); }

  private:
    std::filesystem::path root_;
};

const std::string kRequest =
    "GET /style.css HTTP/1.1\r\nHost: carehost\r\nAccept-Language: de-DE,de;q=0.9\r\n\r\n";

void BM_ParseRequest(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseRequest(kRequest));
}
BENCHMARK(BM_ParseRequest);

void BM_LanguageFolderMiss(benchmark::State& state) {
    Site site;
    const PageRequest request = ParseRequest(kRequest);
    for (auto _ : state) {
        std::string fileName = "style.css";
        ApplyLanguageFolder(fileName, request);
        benchmark::DoNotOptimize(fileName);
    }
}
BENCHMARK(BM_LanguageFolderMiss);

void BM_PassivePage(benchmark::State& state) {
    Site site;
    SinkSockets sockets;
    for (auto _ : state)
        HandleRequest(sockets, 1, kRequest);
}
BENCHMARK(BM_PassivePage);

} // namespace
} // namespace pelmora

BENCHMARK_MAIN();
