// The shipped site and its shipped configuration, served by the real server program on a
// port other than 80 and opened by Debian's Chromium without a window: the browser must show
// the page the server sends, not its own error page.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ServerProcess.h"
#include "common/Cp1252.h"
#include "tests/support/HttpReply.h"
#include "tests/support/RequestText.h"

extern char** environ;

namespace pelmora {
namespace {

using testing::ServerProcess;
using testing::TempFolder;

constexpr auto kBrowserLimit = std::chrono::seconds(90);

// The site as installed, without what running it leaves behind.
void CopyShippedSite(const TempFolder& to) {
    const std::filesystem::path site = SITE_PATH;
    for (const auto& entry : std::filesystem::directory_iterator(site)) {
        const std::string name = entry.path().filename().string();
        if (name == "bin" || name == "Config.qvo" || name == "QVO-Log.txt" ||
            name == "LoadLog.txt" || name.starts_with("CareLog.db"))
            continue;
        std::filesystem::copy(entry.path(), to / name, std::filesystem::copy_options::recursive);
    }
}

// The shipped template without its port line: the test server puts its own first.
std::string ShippedConfig() {
    std::ifstream in(std::string(SITE_PATH) + "/Config.qvo.template", std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    const size_t key = text.find("SERVERPORT=");
    if (key == std::string::npos) return text;
    return text.erase(key, text.find("\r\n", key) + 2 - key);
}

std::string TitleOf(const std::string& html) {
    std::string lower = html;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t open = lower.find("<title>");
    const size_t close = lower.find("</title>", open);
    if (open == std::string::npos || close == std::string::npos) return {};
    return html.substr(open + 7, close - open - 7);
}

std::string FindChromium() {
    for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (::access(path, X_OK) == 0) return path;
    return {};
}

// Runs Chromium headless on `url` in a process group of its own and returns the DOM it
// prints; the whole group is ended afterwards, and after kBrowserLimit at the latest.
std::string DumpDom(const std::string& chromium, const std::string& url) {
    TempFolder profile;
    std::vector<std::string> args = {chromium, "--headless"};
    // Chromium refuses to run its sandbox as root; only then is it switched off.
    if (::geteuid() == 0) args.push_back("--no-sandbox");
    for (const char* flag :
         {"--disable-gpu", "--disable-background-networking", "--disable-component-update",
          "--no-first-run", "--disable-sync", "--disable-dev-shm-usage"})
        args.push_back(flag);
    args.push_back("--user-data-dir=" + profile.path());
    args.push_back("--dump-dom");
    args.push_back(url);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, chromium.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return {};
    }

    std::string dom;
    const auto deadline = std::chrono::steady_clock::now() + kBrowserLimit;
    char buf[65536];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 200) > 0) {
            const ssize_t n = ::read(out[0], buf, sizeof buf);
            if (n <= 0) break; // every writer has gone
            dom.append(buf, static_cast<size_t>(n));
            continue;
        }
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid)
            break; // the leader has ended; helpers may still hold the pipe
    }
    ::kill(-pid, SIGKILL); // the leader is reaped only now, so its group id is still its own
    ::waitpid(pid, nullptr, 0);
    ::close(out[0]);
    return dom;
}

TEST(ShippedSiteInChromium, ShowsTheHomePageOnAPortOtherThan80) {
    const std::string chromium = FindChromium();
    ASSERT_FALSE(chromium.empty()) << "Debian's chromium is missing: bash scripts/setup-debian.sh";
    TempFolder folder;
    CopyShippedSite(folder);
    ServerProcess server(folder, {.config = ShippedConfig()});
    ASSERT_TRUE(server.listening());
    ASSERT_NE(server.port(), 80);

    // What the server itself sends for the home page.
    const testing::HttpReply home =
        testing::ParseHttpReply(server.Request(testing::Get("/")).bytes);
    ASSERT_TRUE(home.wellFormed) << "the shipped configuration must frame replies";
    ASSERT_EQ(home.status, 200);
    const std::string expected = TitleOf(home.body);
    ASSERT_FALSE(expected.empty()) << home.body;

    const std::string dom =
        DumpDom(chromium, "http://127.0.0.1:" + std::to_string(server.port()) + "/");
    EXPECT_EQ(dom.find("ERR_INVALID_HTTP_RESPONSE"), std::string::npos);
    EXPECT_EQ(Utf8ToCp1252(TitleOf(dom)), expected) << dom.substr(0, 2000);
}

} // namespace
} // namespace pelmora
