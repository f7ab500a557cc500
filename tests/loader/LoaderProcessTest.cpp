// Runs the built loader from fixture folders in which small shell scripts stand in for
// server programs. Each script prints what it was started with to its standard output,
// a pipe the test reads to its end: the end comes once the loader and everything it
// started have exited, so no test waits on a clock.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/TempFolder.h"

// Handed to posix_spawn below, so the loader runs with the test's own environment.
extern char** environ;

namespace pelmora {
namespace {

namespace stdfs = std::filesystem;

// Writes one "tag value" line for each fact, which ParseRecord reads back. $0 is the path the
// script was started by, and the last loop lists what each descriptor of the running shell points
// to, so an inherited lock file would show up there.
constexpr const char* kFakeServer = R"sh(#!/bin/sh
printf 'started %s\n' "$0"
for a in "$@"; do printf 'arg %s\n' "$a"; done
printf 'cwd %s\n' "$(pwd -P)"
for f in /proc/$$/fd/*; do printf 'fd %s\n' "$(readlink "$f")"; done
)sh";

// What one loader run led to. The exit code is the loader's own, not the script's, and stays -1
// when the loader could not be spawned or did not exit normally.
struct Outcome {
    int exitCode = -1;
    std::string started; // full path of the started program, empty when none
    std::vector<std::string> arguments;
    std::string currentFolder;
    std::vector<std::string> openFiles;
};

// Splits each line at its first blank only, so "arg Ward 3 ; ls" yields the value "Ward 3 ; ls".
// An empty argument arrives as "arg " and is still pushed, as an empty string. An argument holding
// a line feed would be split in two, so the cases must not use one.
Outcome ParseRecord(const std::string& record) {
    Outcome out;
    std::istringstream lines(record);
    for (std::string line; std::getline(lines, line);) {
        const size_t blank = line.find(' ');
        const std::string tag = line.substr(0, blank);
        const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (tag == "started") out.started = value;
        if (tag == "arg") out.arguments.push_back(value);
        if (tag == "cwd") out.currentFolder = value;
        if (tag == "fd") out.openFiles.push_back(value);
    }
    return out;
}

// A fresh folder with its own copy of the loader, plus a separate work folder to start it from.
// Because the two differ, a program that is found was looked for beside the loader and not in the
// current folder. The blanks in the folder name check that paths survive unsplit.
class LoaderFolder {
  public:
    LoaderFolder() {
        folder_ = root_ / "loader folder with blanks";
        work_ = root_ / "work dir";
        stdfs::create_directories(folder_);
        stdfs::create_directories(work_);
        // copy_file carries the permissions over too, so the copy can be executed.
        stdfs::copy_file(LOADER_PATH, Loader());
    }

    std::string Folder() const { return folder_.string(); }
    std::string Loader() const { return (folder_ / "QVO.NET").string(); }
    std::string LockFile() const { return Loader() + ".lock"; }
    std::string LogFile() const { return (folder_ / "LoadLog.txt").string(); }
    // Resolved to its link-free form because the script reports its folder with pwd -P. A
    // temporary folder reached through a link would otherwise compare unequal.
    std::string WorkFolder() const { return stdfs::canonical(work_).string(); }

    void AddFile(const std::string& name, const std::string& text, stdfs::perms perms) const {
        const stdfs::path path = folder_ / name;
        // Needed for names such as "QVO-sub/x.exe", which lie one folder deeper.
        stdfs::create_directories(path.parent_path());
        // The unnamed stream is closed at the end of this statement. That matters for scripts,
        // since Linux refuses to execute a file that is still open for writing.
        std::ofstream(path, std::ios::binary) << text;
        stdfs::permissions(path, perms);
    }
    void AddProgram(const std::string& name) const {
        AddFile(name, kFakeServer, stdfs::perms::owner_all | stdfs::perms::group_read);
    }

    // Runs the loader with `args` from the work folder.
    Outcome Run(const std::vector<std::string>& args) const {
        // Close-on-exec keeps both original pipe ends out of the loader. Only the copy that dup2
        // places on standard output is inherited, as dup2 does not pass that flag on.
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
        std::vector<std::string> argv{Loader()};
        argv.insert(argv.end(), args.begin(), args.end());
        // These pointers refer to the strings in argv, so argv must not change from here until the
        // spawn is done.
        std::vector<char*> cargv;
        for (std::string& a : argv)
            cargv.push_back(a.data());
        cargv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Changes the folder in the child only. The test process keeps its own current folder.
        posix_spawn_file_actions_addchdir_np(&actions, work_.c_str());
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        pid_t pid = 0;
        // posix_spawn returns the error number itself. On failure there is no writer left once the
        // test closes its end, so the read loop ends at once with an empty record.
        const int err =
            ::posix_spawn(&pid, Loader().c_str(), &actions, nullptr, cargv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);

        std::string record;
        char buf[4096];
        // A read of 0 means that the last writer is gone, which can happen only because the test
        // has closed its own write end above. An interrupted read is repeated, and another error
        // ends the loop.
        for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) != 0;) {
            if (n > 0)
                record.append(buf, static_cast<size_t>(n));
            else if (errno != EINTR)
                break;
        }
        ::close(pipeFds[0]);
        Outcome out = ParseRecord(record);
        int status = 0;
        // Waiting comes after reading, since a child blocked on a full pipe would never exit. The
        // check of err comes first because pid would still be 0, and waitpid would then accept any
        // child of the process group.
        if (err == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            out.exitCode = WEXITSTATUS(status);
        return out;
    }

    // Gives an empty string when there is no log file.
    std::string Log() const {
        std::ifstream in(LogFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    testing::TempFolder root_;
    stdfs::path folder_, work_;
};

// The log holds exactly one line, with `message`.
void ExpectOneLogLine(const std::string& log, const std::string& message) {
    // The first CR LF must also be the last two characters. An empty log fails as well: find gives
    // npos, while 0 - 2 wraps round to npos - 1.
    EXPECT_EQ(log.find("\r\n"), log.size() - 2) << log;
    const std::string ending = " " + message + "\r\n";
    EXPECT_TRUE(log.size() > ending.size() && log.ends_with(ending)) << "[" << log << "]";
}

// An empty started also means that exit code 1 is expected, and an empty logged means that no log
// file may exist at all.
struct RunCase {
    const char* title;
    std::vector<std::string> programs; // fake servers in the loader folder
    std::vector<std::string> args;     // the loader's own arguments
    std::string started;               // name of the started program, empty for none
    std::vector<std::string> passed;   // the arguments it receives
    std::string logged;                // the message logged, empty for none
};

const RunCase kRunCases[] = {
    {"newest by version key", {"Qvo-3a.exe", "QVO-2.exe"}, {}, "Qvo-3a.exe", {}, ""},
    {"characters, not numbers", {"QVO-9.exe", "QVO-10.exe"}, {}, "QVO-9.exe", {}, ""},
    {"a letter after QVO- never replaces the start",
     {"QVO-A1.exe"},
     {},
     "",
     {},
     "QVO program not found. Command$="},
    {"empty folder", {}, {}, "", {}, "QVO program not found. Command$="},
    {"exact QVO-00.exe reads as not found",
     {"QVO-00.exe"},
     {"abc", "def"},
     "",
     {},
     "QVO program not found. Command$=abc def"},
    {"lower-case qvo-00.exe is started", {"qvo-00.exe"}, {}, "qvo-00.exe", {}, ""},
    {"named program with arguments",
     {"qvo-3a.exe", "QVO-5.exe"},
     {"qvo-3a.exe", "8080"},
     "qvo-3a.exe",
     {"8080"},
     ""},
    {"named program in another letter case",
     {"qvo-3a.exe", "QVO-5.exe"},
     {"QVO-3A.exe"},
     "qvo-3a.exe",
     {},
     ""},
    {"upper-case .EXE is dropped for the search",
     {"Qvo-3a.exe", "QVO-4.exe"},
     {"QVO-3a.EXE"},
     "QVO-4.exe",
     {},
     ""},
    {"named program missing: search, arguments stay",
     {"QVO-2.exe"},
     {"QVO-7.exe", "8080"},
     "QVO-2.exe",
     {"8080"},
     ""},
    {"named program outside the folder is dropped",
     {"QVO-sub/x.exe", "QVO-2.exe"},
     {"QVO-sub/x.exe"},
     "QVO-2.exe",
     {},
     ""},
    {"a number alone is passed on", {"QVO-2.exe"}, {"8080"}, "QVO-2.exe", {"8080"}, ""},
    {"abc is ignored", {"QVO-2.exe"}, {"abc"}, "QVO-2.exe", {}, ""},
    {"arguments pass unchanged, never through a shell",
     {"QVO-2.exe"},
     {"8080", "--title", "Ward 3 ; ls", "say \"hi\"", "a\\b", "x;y", "$HOME", "*"},
     "QVO-2.exe",
     {"8080", "--title", "Ward 3 ; ls", "say \"hi\"", "a\\b", "x;y", "$HOME", "*"},
     ""},
};

TEST(LoaderRun, StartsWhatTheFolderAndCommandLineSay) {
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE(c.title);
        // A new folder for each case, so no program, lock or log is left over from the case
        // before.
        LoaderFolder f;
        for (const std::string& p : c.programs)
            f.AddProgram(p);
        const Outcome out = f.Run(c.args);
        EXPECT_EQ(out.started, c.started.empty() ? "" : f.Folder() + "/" + c.started);
        EXPECT_EQ(out.arguments, c.passed);
        EXPECT_EQ(out.exitCode, c.started.empty() ? 1 : 0);
        if (c.logged.empty())
            EXPECT_FALSE(stdfs::exists(f.LogFile())) << f.Log();
        else
            ExpectOneLogLine(f.Log(), c.logged);
    }
}

TEST(LoaderRun, ProgramInheritsTheCurrentFolderButNotTheLock) {
    LoaderFolder f;
    f.AddProgram("Qvo-3a.exe");
    const Outcome out = f.Run({});
    EXPECT_EQ(out.currentFolder, f.WorkFolder());
    EXPECT_TRUE(stdfs::exists(f.LockFile()));
    // Without this check an empty list would let the loop below pass without comparing anything.
    ASSERT_FALSE(out.openFiles.empty());
    for (const std::string& open : out.openFiles)
        EXPECT_NE(open, f.LockFile());
}

// The test plays the first copy by holding the lock itself. flock belongs to the open file, so the
// loader's separate open of the same file is refused the lock.
TEST(LoaderRun, SecondCopyLogsAndStartsNothing) {
    LoaderFolder f;
    f.AddProgram("Qvo-3a.exe");
    // The file has to exist beforehand, as the open below does not create it.
    f.AddFile("QVO.NET.lock", "", stdfs::perms::owner_read | stdfs::perms::owner_write);
    const int held = ::open(f.LockFile().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    const Outcome second = f.Run({"8080"});
    EXPECT_EQ(second.started, "");
    EXPECT_EQ(second.exitCode, 1);
    ExpectOneLogLine(f.Log(), "Previous instance of QVOLoader is running.");

    // The file stays behind when its holder ends; without a holder it locks nothing.
    ::close(held);
    EXPECT_EQ(f.Run({}).started, f.Folder() + "/Qvo-3a.exe");
}

TEST(LoaderRun, LockFileThatCannotBeOpenedIsLoggedAndStartsNothing) {
    LoaderFolder f;
    f.AddProgram("Qvo-3a.exe");
    // The link's target does not exist. A plain create through the link would make "elsewhere",
    // which the last check rules out.
    stdfs::create_symlink(f.Folder() + "/elsewhere", f.LockFile());
    const Outcome out = f.Run({});
    EXPECT_EQ(out.started, "");
    ExpectOneLogLine(f.Log(), "Path/File access error");
    EXPECT_FALSE(stdfs::exists(f.Folder() + "/elsewhere"));
}

// Numbered lines make a cut at the wrong place visible. A shorter text is the beginning of a
// longer one, and the last line may be cut off in the middle.
std::string LogOfSize(size_t size) {
    std::string text;
    for (size_t i = 0; text.size() < size; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    text.resize(size);
    return text;
}

TEST(LoaderRun, LogOverTheLimitIsCutAfterASuccessfulStartOnly) {
    const stdfs::perms rw = stdfs::perms::owner_read | stdfs::perms::owner_write;
    {
        LoaderFolder f;
        f.AddProgram("Qvo-3a.exe");
        // Exactly 30000 characters is still within the limit, so the log must stay as it is.
        f.AddFile("LoadLog.txt", LogOfSize(30000), rw);
        EXPECT_EQ(f.Run({}).exitCode, 0);
        EXPECT_EQ(f.Log(), LogOfSize(30000));
    }
    {
        LoaderFolder f;
        f.AddProgram("Qvo-3a.exe");
        f.AddFile("LoadLog.txt", LogOfSize(30001), rw);
        EXPECT_EQ(f.Run({}).exitCode, 0);
        // One character more triggers the cut: the first 19999 go and 30001 - 19999 = 10002
        // remain.
        EXPECT_EQ(f.Log(), LogOfSize(30001).substr(19999));
    }
    {
        LoaderFolder f;
        f.AddFile("QVO-5.exe", kFakeServer, rw); // not executable: the start fails
        f.AddFile("LoadLog.txt", LogOfSize(30001), rw);
        const Outcome out = f.Run({});
        EXPECT_EQ(out.started, "");
        EXPECT_EQ(out.exitCode, 1);
        const std::string log = f.Log();
        // Must be an ASSERT: substr(30001) below throws if the log is shorter than that.
        ASSERT_EQ(log.substr(0, 30001), LogOfSize(30001)); // appended at the end, not cut
        ExpectOneLogLine(log.substr(30001), "Permission denied");
    }
}

TEST(LoaderRun, UnwritableLogStillEndsWithoutStarting) {
    LoaderFolder f;
    f.AddProgram("QVO-A1.exe");
    // A folder in the log's place makes opening it for writing fail, even for root. The program
    // name is one the search passes over, so the loader has a message to log.
    stdfs::create_directory(f.LogFile());
    const Outcome out = f.Run({});
    EXPECT_EQ(out.started, "");
    EXPECT_EQ(out.exitCode, 1);
}

} // namespace
} // namespace pelmora
