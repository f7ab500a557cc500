#pragma once
// A PostgreSQL server of the system's own installation on a temporary data folder, reached
// only through a Unix socket in a temporary folder, and stopped with the test. PostgreSQL
// refuses to run as root, so under root its programs run as the user "nobody".

#include <fcntl.h>
#include <libpq-fe.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

extern char** environ;

namespace pelmora::testing {

inline constexpr int kNobody = 65534;

class PostgresCluster {
  public:
    PostgresCluster() {
        std::error_code ec;
        for (const auto& version : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            if (std::filesystem::exists(version.path() / "bin/initdb"))
                bin_ = version.path() / "bin";
        if (bin_.empty()) {
            problem_ = "PostgreSQL is not installed under /usr/lib/postgresql";
            return;
        }
        // The folders are the cluster user's; under root that is nobody.
        ::chmod(folder_.path().c_str(), 0777);
        std::filesystem::create_directories(folder_ / "socket");
        ::chmod((folder_ / "socket").c_str(), 0777);
        if (Run({bin_ + "/initdb", "-D", folder_ / "data", "-U", "journal", "-A", "trust", "-E",
                 "UTF8", "--locale=C", "--no-sync"}) != 0) {
            problem_ = "initdb failed";
            return;
        }
        if (!Start()) problem_ = "the PostgreSQL server did not start: " + folder_.Read("log.txt");
    }
    ~PostgresCluster() {
        if (!bin_.empty()) Stop();
    }
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Empty when the cluster runs; else why it could not be had.
    const std::string& Problem() const { return problem_; }

    bool Start() {
        return Run({bin_ + "/pg_ctl", "-D", folder_ / "data", "-l", folder_ / "log.txt", "-w", "-t",
                    "60", "-o", "-k " + folder_ / "socket" + " -p 5432 -c listen_addresses=''",
                    "start"}) == 0;
    }
    // Fast shut-down: open connections are ended, as when the server goes away.
    bool Stop() {
        return Run({bin_ + "/pg_ctl", "-D", folder_ / "data", "-m", "fast", "-w", "-t", "60",
                    "stop"}) == 0;
    }

    // Stops every process of the server where it stands, as a hung machine or a paused
    // virtual machine would: connections stay open and nothing answers, until Thaw.
    bool Freeze() { return Signal(SIGSTOP); }
    bool Thaw() { return Signal(SIGCONT); }

    std::string Address(const std::string& database) const {
        return "postgresql:///" + database + "?host=" + folder_ / "socket" +
               "&port=5432&user=journal";
    }
    // A connection of the test's own; the caller finishes it.
    PGconn* Connect(const std::string& database) const {
        return PQconnectdb(Address(database).c_str());
    }
    // A fresh database for one test.
    bool CreateDatabase(const std::string& name) const {
        PGconn* c = Connect("postgres");
        PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
        const bool made = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        PQfinish(c);
        return made;
    }

  private:
    // The postmaster first, so that it starts no process the signal would miss.
    bool Signal(int signal) const {
        std::ifstream pidFile(folder_ / "data/postmaster.pid");
        pid_t postmaster = 0;
        if (!(pidFile >> postmaster) || postmaster <= 0 || ::kill(postmaster, signal) != 0)
            return false;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            if (!std::getline(stat, line)) continue;
            // pid (name) state ppid ...: the name may hold spaces, so read after its ")".
            const size_t close = line.rfind(')');
            if (close == std::string::npos) continue;
            std::istringstream rest(line.substr(close + 1));
            char state = 0;
            pid_t parent = 0;
            if (rest >> state >> parent && parent == postmaster)
                ::kill(static_cast<pid_t>(std::stol(entry.path().filename().string())), signal);
        }
        return true;
    }

    int Run(std::vector<std::string> args) const {
        if (::geteuid() == 0) {
            const std::string id = std::to_string(kNobody);
            args.insert(args.begin(),
                        {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"});
        }
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder_.path().c_str());
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempFolder folder_;
    std::string bin_;
    std::string problem_;
};

} // namespace pelmora::testing
