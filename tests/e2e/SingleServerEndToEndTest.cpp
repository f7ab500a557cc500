// The real loader and server programs on temporary install folders: one server per
// install folder, and the end of a server that the system asks to end.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>

#include <dirent.h>

#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "ServerProcess.h"
#include "loader/LoadLog.h"
#include "platform/InstanceSocket.h"
#include "tests/support/RequestText.h"

namespace pelmora {
namespace {

using testing::Get;
using testing::LoopbackClient;
using testing::TempFolder;

// The servers this test process has adopted: started through the loader, they become its
// children once the loader has ended (the test is their subreaper), so the test sees which
// of them live and can wait for those that end.
std::set<pid_t> LiveServers() {
    std::set<pid_t> servers;
    DIR* proc = ::opendir("/proc");
    while (dirent* entry = proc ? ::readdir(proc) : nullptr) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue; // not a process
        std::ifstream in(std::string("/proc/") + entry->d_name + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        const size_t close = stat.rfind(')');
        if (close == std::string::npos || stat.find("(Qvo-3a.exe)") == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid() && state != 'Z') servers.insert(std::stoi(entry->d_name));
    }
    if (proc) ::closedir(proc);
    return servers;
}

// Waits (bounded) until something listens on `port`.
bool WaitForListener(int port) {
    for (int round = 0; round < 600; ++round) {
        if (LoopbackClient(port).Connected()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Waits (bounded) for `pid`, or any child when -1, to end; its wait status, -1 when none
// ended in time.
int WaitForEnd(pid_t pid) {
    for (int round = 0; round < 600; ++round) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) > 0) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

pid_t Spawn(const std::string& program, const std::string& currentFolder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, currentFolder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    pid_t pid = -1;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// An install folder with both programs in its bin/, its own page and a port of its own.
class Site {
  public:
    explicit Site(const std::string& page) {
        std::filesystem::create_directories(folder_ / "bin");
        for (const char* program : {SERVER_PATH, LOADER_PATH})
            std::filesystem::copy_file(
                program, folder_ / ("bin/" + std::filesystem::path(program).filename().string()));
        for (int attempt = 0; attempt < 20 && port_ == 0; ++attempt)
            port_ = testing::FreeLoopbackPort();
        folder_.Write("Config.qvo",
                      "LANGUAGE1=en-US\r\nSERVERPORT=" + std::to_string(port_) + "\r\n");
        folder_.Write("page.txt", page);
    }

    // Runs the loader from the install folder, as the launcher does, and waits for it.
    int RunLoader() const {
        const pid_t loader = Spawn(folder_ / "bin/QVO.NET", folder_.path());
        return loader > 0 ? WaitForEnd(loader) : -1;
    }
    // Starts the server program itself, from another current folder.
    pid_t StartServer() const { return Spawn(folder_ / "bin/Qvo-3a.exe", "/"); }

    std::string Page() const {
        LoopbackClient client(port_, true);
        client.Send(Get("/page.txt"));
        client.ReadToEnd();
        return client.Received();
    }
    std::string LoadLog() const { return folder_.Read("bin/" + std::string(loader::kLoadLogName)); }
    std::string Folder() const { return process::RealFolder(folder_.path()); }
    int port() const { return port_; }

  private:
    TempFolder folder_;
    int port_ = 0;
};

class SingleServer : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0); }
    void TearDown() override {
        for (pid_t server : LiveServers()) {
            ::kill(server, SIGKILL);
            ::waitpid(server, nullptr, 0);
        }
    }
};

int CountLines(const std::string& text, const std::string& message) {
    int count = 0;
    for (size_t at = 0; (at = text.find(" " + message + "\r\n", at)) != std::string::npos; ++at)
        ++count;
    return count;
}

// The servers here have no display, so no window to bring to the front: a second start
// opens the running server's care log in the user's browser instead (xdg-open, here a
// stand-in that notes what it was asked to open).
TEST_F(SingleServer, SecondStartOfOneFolderOpensTheRunningServersCareLogAndEnds) {
    TempFolder tools;
    tools.Write("xdg-open", "#!/bin/sh\necho \"$1\" >> \"" + (tools / "opened") + "\"\n");
    ASSERT_EQ(::chmod((tools / "xdg-open").c_str(), 0755), 0);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    ::setenv("PATH", (tools.path() + ":" + path).c_str(), 1);
    Site site("one site\r\n");
    ASSERT_EQ(site.RunLoader(), 0);
    ASSERT_TRUE(WaitForListener(site.port()));
    const std::set<pid_t> first = LiveServers();
    ASSERT_EQ(first.size(), 1u);

    const std::string address = "http://127.0.0.1:" + std::to_string(site.port()) + "/";
    const std::string opened =
        "Server already running for " + site.Folder() +
        " without a window; the care log was opened in the browser: " + address;
    // Through the loader: the started server hands over and ends without an error.
    ASSERT_EQ(site.RunLoader(), 0);
    const int handedOver = WaitForEnd(-1);
    EXPECT_TRUE(WIFEXITED(handedOver) && WEXITSTATUS(handedOver) == 0) << handedOver;
    EXPECT_EQ(CountLines(site.LoadLog(), opened), 1) << site.LoadLog();
    // The server program started directly does the same.
    const pid_t direct = site.StartServer();
    const int directEnd = WaitForEnd(direct);
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(WIFEXITED(directEnd) && WEXITSTATUS(directEnd) == 0) << directEnd;
    EXPECT_EQ(CountLines(site.LoadLog(), opened), 2) << site.LoadLog();
    for (int i = 0; i < 500 && tools.Read("opened") != address + "\n" + address + "\n"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(tools.Read("opened"), address + "\n" + address + "\n");

    EXPECT_EQ(LiveServers(), first);
    EXPECT_EQ(site.Page(), "one site\r\n");
}

TEST_F(SingleServer, TwoFoldersOnTwoPortsGiveTwoServersThatEndCleanlyOnSigterm) {
    Site a("site a\r\n");
    Site b("site b\r\n");
    ASSERT_EQ(a.RunLoader(), 0);
    ASSERT_EQ(b.RunLoader(), 0);
    ASSERT_TRUE(WaitForListener(a.port()));
    ASSERT_TRUE(WaitForListener(b.port()));
    const std::set<pid_t> servers = LiveServers();
    EXPECT_EQ(servers.size(), 2u);
    EXPECT_EQ(a.Page(), "site a\r\n");
    EXPECT_EQ(b.Page(), "site b\r\n");
    EXPECT_EQ(a.LoadLog(), "");
    EXPECT_EQ(b.LoadLog(), "");

    // `systemctl stop` sends SIGTERM: the shut-down of the Exit button closes the open
    // connection and ends the process normally, not by the signal.
    LoopbackClient open(a.port(), true);
    ASSERT_TRUE(open.Connected());
    for (pid_t server : servers) {
        ASSERT_EQ(::kill(server, SIGTERM), 0);
        const int status = WaitForEnd(server);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    open.ReadToEnd();
    EXPECT_TRUE(open.AtEnd());
}

} // namespace
} // namespace pelmora
