#pragma once
// Runs the real server program on a temporary install folder and a free loopback port,
// and talks raw TCP to it, as a browser without HTTP niceties would.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "server/service/WindowsLibrary.h"
#include "server/store/PostgresLibrary.h"
#include "tests/support/FreePort.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace pelmora::testing {

// Below the range the socket tests draw from, so tests running side by side do not meet on
// one port in the moment between this check and the server listening.
inline int FreeLoopbackPort() {
    return FreePortIn(10000, 19999);
}

// What the server says on standard error when another program listens on its port.
inline std::string PortInUseText(int port) {
    return "Another internet server or proxy is already using port " + std::to_string(port) + ".";
}

// The loopback TCP sockets of this machine, from the kernel's tables (IPv4 and IPv6).
struct TcpSocket {
    int localPort = 0, remotePort = 0;
    bool listening = false;
    long unreceived = 0; // bytes that arrived and the owner has not read yet
    unsigned long inode = 0;
};
inline std::vector<TcpSocket> TcpSockets() {
    std::vector<TcpSocket> sockets;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line); // the column names
        while (std::getline(in, line)) {
            // sl local_address rem_address st tx_queue:rx_queue tr:when retrnsmt uid timeout inode
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
            TcpSocket s;
            if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >>
                  uid >> timeout >> s.inode))
                continue;
            s.localPort = std::stoi(local.substr(local.rfind(':') + 1), nullptr, 16);
            s.remotePort = std::stoi(remote.substr(remote.rfind(':') + 1), nullptr, 16);
            s.listening = state == "0A";
            s.unreceived = std::stol(queues.substr(queues.find(':') + 1), nullptr, 16);
            sockets.push_back(s);
        }
    }
    return sockets;
}

// The socket inodes the process `pid` holds open.
inline std::set<unsigned long> SocketsOf(pid_t pid) {
    std::set<unsigned long> inodes;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string target = std::filesystem::read_symlink(it->path(), ec).string();
        if (target.starts_with("socket:[")) inodes.insert(std::stoul(target.substr(8)));
    }
    return inodes;
}

struct Reply {
    std::string bytes;
    bool closedByServer = false; // false: the wait ran out with the connection open
};

struct ServerOptions {
    std::string config;    // further Config.qvo lines, after the port
    bool waitForIt = true; // until it listens or ends
    int port = 0;          // 0: a free one
    bool firstRun = false; // no Config.qvo
    // QT_QPA_PLATFORM: without a display, the server's windows stay unloaded.
    std::string platform = "offscreen";
    bool windowsLibrary = true; // beside the program, as installed
    // When the tests run as root: the user id to run the server as (through setpriv), so
    // that file permissions apply to it.
    int userWhenRoot = -1;
    // Soft and hard limit of the server's open descriptors (through prlimit); 0: this
    // process's.
    int descriptorLimit = 0;
};

class ServerProcess {
  public:
    // Copies the server, and the PostgreSQL library the build made beside it, into
    // <folder>/bin so that it serves <folder>, writes a Config.qvo with a free port, and
    // starts it with <folder> as its current folder. Its standard error goes to
    // <folder>/bin/stderr.txt.
    explicit ServerProcess(const TempFolder& folder, const ServerOptions& options = {})
        : folder_(folder), port_(options.port) {
        std::filesystem::create_directories(folder / "bin");
        // Copied beside and renamed over: a copy of the program that still runs there (a
        // server being restarted on the same folder) makes writing into it fail as busy.
        // (A library a running server has loaded would change under it as well.)
        const std::filesystem::path library =
            std::filesystem::path(SERVER_PATH).parent_path() / journal::kPostgresLibrary;
        // The windows' library too, as installed: without a display it must stay unloaded.
        const std::filesystem::path windows =
            std::filesystem::path(SERVER_PATH).parent_path() / kWindowsLibrary;
        const std::vector<std::pair<std::filesystem::path, std::string>> files = {
            {SERVER_PATH, "Qvo-3a.exe"},
            {library, journal::kPostgresLibrary},
            {windows, kWindowsLibrary}};
        for (const auto& [from, name] : files) {
            // An older build of the server, for a benchmark, may come without the libraries.
            if (from != SERVER_PATH && !std::filesystem::exists(from)) continue;
            if (name == kWindowsLibrary && !options.windowsLibrary) continue;
            std::filesystem::copy_file(from, folder / ("bin/" + name + ".new"),
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::rename(folder / ("bin/" + name + ".new"), folder / ("bin/" + name));
        }
        // A port found free may be taken by another test before the server listens on it;
        // the server then says so and goes on without listening, and is started again on
        // another port. A port the test chose is its own business.
        const bool choosePort = port_ == 0;
        for (int start = 0; start < kStarts; ++start) {
            for (int attempt = 0; attempt < 20 && port_ == 0; ++attempt)
                port_ = FreeLoopbackPort();
            Start(options);
            if (!options.waitForIt) return;
            WaitUntilListening();
            if (listening_ || !choosePort || !lostThePort_) return;
            Stop();
            port_ = 0;
        }
    }
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Ends the server at once, as a power cut or a crash would, and waits until it is gone.
    void Kill() {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
        (void)ExitStatus(std::chrono::seconds(30));
    }
    // Asks the server to end, as the system does when it shuts down, and waits until it is gone.
    std::optional<int> Terminate() {
        if (pid_ > 0) ::kill(pid_, SIGTERM);
        return ExitStatus(std::chrono::seconds(30));
    }
    bool listening() const { return listening_; }
    // Descriptors the server holds open whose target begins with `kind` ("socket:", a path).
    int OpenDescriptors(std::string_view kind = "") const {
        std::error_code ec;
        int n = 0;
        for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid_) + "/fd", ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            n += std::filesystem::read_symlink(it->path(), ec).string().starts_with(kind);
        return n;
    }
    std::string StandardError() const { return folder_.Read("bin/stderr.txt"); }

    // The bytes the client at `clientPort` sent that the server has not read yet; nothing
    // while the server holds no connection with it.
    std::optional<long> UnreadFrom(int clientPort) const {
        const std::set<unsigned long> own = SocketsOf(pid_);
        for (const TcpSocket& s : TcpSockets())
            if (s.localPort == port_ && s.remotePort == clientPort && own.contains(s.inode))
                return s.unreceived;
        return std::nullopt;
    }

    // The exit status once the process has ended (128 + the signal when one ended it);
    // nothing while it still runs after `wait`.
    std::optional<int> ExitStatus(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (!exitStatus_ && pid_ > 0) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                pid_ = -1;
            } else if (std::chrono::steady_clock::now() >= deadline) {
                break;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        return exitStatus_;
    }

    // One request on a connection of its own; the reply is what arrived until the server
    // closed the connection or `quiet` passed without a byte.
    Reply Request(const std::string& text,
                  std::chrono::milliseconds quiet = std::chrono::milliseconds(3000)) const {
        LoopbackClient client(port_);
        if (!client.Connected()) return {};
        client.Send(text);
        Reply r;
        r.closedByServer = client.ReadUntilEnd(quiet);
        r.bytes = client.Received();
        return r;
    }

  private:
    static constexpr int kStarts = 5;

    void Start(const ServerOptions& options) {
        if (!options.firstRun)
            folder_.Write("Config.qvo", "LANGUAGE1=en-US\r\nSERVERPORT=" + std::to_string(port_) +
                                            "\r\n" + options.config);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder_.path().c_str());
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, (folder_ / "bin/stderr.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::string program = folder_ / "bin/Qvo-3a.exe";
        ::setenv("QT_QPA_PLATFORM", options.platform.c_str(), 1);
        if (options.userWhenRoot >= 0 && ::geteuid() == 0) {
            // setpriv replaces itself with the server, so the process id stays the server's.
            std::string setpriv = "/usr/bin/setpriv", id = std::to_string(options.userWhenRoot);
            std::string uid = "--reuid=" + id, gid = "--regid=" + id, groups = "--clear-groups";
            char* argv[] = {setpriv.data(), uid.data(),     gid.data(),
                            groups.data(),  program.data(), nullptr};
            ::posix_spawn(&pid_, setpriv.c_str(), &actions, nullptr, argv, environ);
        } else if (options.descriptorLimit > 0) {
            // prlimit, too, replaces itself with the server.
            std::string prlimit = "/usr/bin/prlimit";
            std::string limit = "--nofile=" + std::to_string(options.descriptorLimit) + ":" +
                                std::to_string(options.descriptorLimit);
            char* argv[] = {prlimit.data(), limit.data(), program.data(), nullptr};
            ::posix_spawn(&pid_, prlimit.c_str(), &actions, nullptr, argv, environ);
        } else {
            char* argv[] = {program.data(), nullptr};
            ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
        }
        posix_spawn_file_actions_destroy(&actions);
    }

    void Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    // Whether the listener on the port is this server's.
    bool ListensOnThePort() const {
        const std::set<unsigned long> own = SocketsOf(pid_);
        for (const TcpSocket& s : TcpSockets())
            if (s.listening && s.localPort == port_ && own.contains(s.inode)) return true;
        return false;
    }

    // Until this server listens on the port (another program's listener there answers
    // connections too), says it cannot, or ends.
    void WaitUntilListening() {
        lostThePort_ = false;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline && !ExitStatus()) {
            if (ListensOnThePort() && LoopbackClient(port_).Connected()) {
                listening_ = true;
                return;
            }
            if (StandardError().find(PortInUseText(port_)) != std::string::npos) {
                lostThePort_ = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    const TempFolder& folder_;
    pid_t pid_ = -1;
    int port_ = 0;
    bool listening_ = false;
    bool lostThePort_ = false; // another program took the port before the server listened
    std::optional<int> exitStatus_;
};

} // namespace pelmora::testing
