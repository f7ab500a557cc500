/*
 * Checks how start-up finds its install folder, reads the configuration, weighs update packages
 * against the levels already held and opens the log. The first tests call the single steps with
 * made-up names and times; the fixture's tests mostly run RunStartup on a temporary folder,
 * passing its "bin" as the program folder so that the folder itself is served. Results come back
 * partly in the settings and partly in program-wide state. That state has to be reset, and the
 * open files closed, before start-up can run again in the same process.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/FileSystem.h"
#include "server/common/Globals.h"
#include "server/startup/Startup.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Unprivileged.h"

namespace pelmora {
namespace {

using testing::MessageRecorder;
using testing::TempFolder;

TEST(InstallFolder, ServesTheFolderAboveBin) {
    struct Case {
        const char* program;
        const char* current;
        const char* expected;
    };
    // A last part "bin" in any letter case is cut off and the separator before it stays as
    // written, so "C:\Care/bin" gives "C:\Care/". Otherwise the current folder is taken and a
    // backslash added, without a look at how it ends: "C:\" becomes "C:\\". A plain "bin" has no
    // folder above it, and "cabin" only ends in the same letters.
    constexpr Case cases[] = {
        {"C:\\Care\\bin", "D:\\x", "C:\\Care\\"},
        {"C:\\Care\\Bin", "D:\\x", "C:\\Care\\"},
        {"C:\\Care/bin", "D:\\x", "C:\\Care/"},
        {"D:/srv/BIN", "/tmp", "D:/srv/"},
        {"/opt/site/bin", "/home/x", "/opt/site/"},
        {"C:\\Care\\cabin", "D:\\x", "D:\\x\\"},
        {"/opt/site", "/home/x", "/home/x\\"},
        {"bin", "/home/x", "/home/x\\"},
        {"/opt/bin", "C:", "/opt/"},
        {"/usr/local", "C:\\", "C:\\\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstallFolderFor(c.program, c.current), c.expected) << c.program;
}

// Whole seconds with no fraction, so equal numbers here are exactly equal times.
std::vector<UpdatePackage> Packages(std::initializer_list<std::pair<const char*, long>> list) {
    std::vector<UpdatePackage> out;
    for (auto [name, seconds] : list)
        out.push_back({name, {seconds, 0}});
    return out;
}

// Ub1 and Ud1 share time 10 and must stay in listed order, which takes a stable sort.
TEST(UpdateCheck, OrdersByTimeKeepingTheListedOrderOfEqualTimes) {
    auto packages = Packages({{"Ua3.cab", 30}, {"Ub1.cab", 10}, {"Uc2.cab", 20}, {"Ud1.cab", 10}});
    OrderByTime(packages);
    std::vector<std::string> names;
    for (const auto& p : packages)
        names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Ub1.cab", "Ud1.cab", "Uc2.cab", "Ua3.cab"}));
}

TEST(UpdateCheck, ComparesEachKindWithItsLevel) {
    struct Case {
        const char* name;
        std::array<int16_t, 3> levels;
        bool newer;
    };
    // The second letter picks the level: p the first, s the second, anything else the third. The
    // number is read behind that letter, so "U7.cab" has the 7 in the letter's place and counts as
    // 0, which is not above 6, while "Ux7.cab" counts as 7. "U.cab" is 0 too, and newer only than
    // -1.
    constexpr Case cases[] = {
        {"Up3.cab", {3, 0, 0}, false},    {"Up4.cab", {3, 0, 0}, true},
        {"UP4.cab", {3, 0, 0}, true},     {"US2.cab", {9, 1, 0}, true},
        {"Us1.cab", {0, 1, 0}, false},    {"Ux1.cab", {0, 0, 0}, true},
        {"U7.cab", {9, 9, 6}, false},     {"Ux7.cab", {9, 9, 6}, true},
        {"U.cab", {0, 0, 0}, false},      {"U.cab", {0, 0, -1}, true},
        {"Up12.5.cab", {0, 0, 12}, true}, {"Up12.5.cab", {13, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnyPackageNewer(Packages({{c.name, 1}}), c.levels), c.newer) << c.name;
}

TEST(UpdateCheck, StopsAtTheNewestNewerPackageWhateverTheOthers) {
    const std::array<int16_t, 3> levels = {5, 0, 0};
    // Up1 has the later time but lies below level 5; it must not hide the older Up6, which is
    // above it.
    EXPECT_TRUE(AnyPackageNewer(Packages({{"Up6.cab", 1}, {"Up1.cab", 2}}), levels));
    EXPECT_FALSE(AnyPackageNewer({}, levels));
}

class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override {
        // Start-up leaves the log open, so it is closed before the folder member is destroyed.
        fs::CloseAllFiles();
        ResetProgramState();
    }
    TempFolder dir;
    ServerSettings settings;
    MessageRecorder boxes;
};

TEST_F(StartupTest, ReadsTheConfigurationChecksUpdatesAndHoldsTheLog) {
    // Up2 is compared with the first level, 1, so an update is available.
    dir.Write("Config.qvo", "SERVERPORT=81\r\nUPDATES=1-0-0\r\n");
    dir.Write("Up2.cab", "");
    ASSERT_TRUE(RunStartup(dir / "bin", "/elsewhere", settings).ok());
    EXPECT_EQ(InstallFolder, dir.path() + "/");
    EXPECT_EQ(settings.serverPort, 81);
    EXPECT_TRUE(UpdatesAvailable);
    EXPECT_TRUE(ConfigReady);
    EXPECT_TRUE(std::filesystem::exists(dir / "QVO-Log.txt"));
    EXPECT_EQ(std::filesystem::file_size(dir / "QVO-Log.txt"), 0u);
}

TEST_F(StartupTest, ManyPackagesAllTakePart) {
    dir.Write("Config.qvo", "UPDATES=0-0-150\r\n");
    for (int i = 1; i <= 120; ++i) {
        dir.Write("Uz" + std::to_string(i) + ".cab", "");
        // Gives file i the modification time of i seconds, so that all 120 differ and the order by
        // time is known.
        struct timespec times[2] = {{i, 0}, {i, 0}};
        ::utimensat(AT_FDCWD, (dir / ("Uz" + std::to_string(i) + ".cab")).c_str(), times, 0);
    }
    ASSERT_TRUE(RunStartup(dir / "bin", "/elsewhere", settings).ok());
    EXPECT_FALSE(UpdatesAvailable); // 120 is not above 150
    // The first run still holds the log, and its results would stand in for those of the second;
    // both are cleared before starting again.
    fs::CloseAllFiles();
    dir.Write("Uz151.cab", "");
    ResetProgramState();
    ASSERT_TRUE(RunStartup(dir / "bin", "/elsewhere", settings).ok());
    EXPECT_TRUE(UpdatesAvailable);
}

TEST_F(StartupTest, AMissingCurrentFolderEndsStartUp) {
    // The program folder does not end in "bin", so the current folder is needed, and it is empty.
    Status r = RunStartup("/opt/site", "", settings);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failure().description, "Path not found");
    EXPECT_FALSE(ConfigReady);
}

TEST_F(StartupTest, FailuresEndStartUpBeforeConfigReady) {
    // Levels are 16-bit numbers that end at 32767. Reading the configuration fails, so the log,
    // opened after it, is never created.
    dir.Write("Config.qvo", "UPDATES=40000\r\n");
    Status r = RunStartup(dir / "bin", "/elsewhere", settings);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failure().description, "Overflow");
    EXPECT_FALSE(ConfigReady);
    EXPECT_FALSE(std::filesystem::exists(dir / "QVO-Log.txt"));
}

TEST_F(StartupTest, AnInstallFolderThatCannotBeListedEndsStartUp) {
    InstallFolder = dir / "gone/";
    Status missing = CheckUpdatePackages(settings.updateLevels);
    EXPECT_EQ(missing ? 0 : missing.failure().number, 76); // "Path not found"

    // Its files can be opened by name, but the folder cannot be read, so its packages
    // cannot be seen.
    ResetProgramState();
    dir.Write("Config.qvo", "SERVERPORT=81\r\n");
    dir.Write("QVO-Log.txt", "");
    dir.Write("Up2.cab", "");
    // The child gets the log as its own, so that opening it cannot be what fails. Mode 0711 then
    // lets the child reach files by name but not list the folder.
    testing::GiveToChild(dir / "QVO-Log.txt");
    ::chmod(dir.path().c_str(), 0711);
    // Both codes lie apart from 0 and from the error numbers expected here, so the one integer the
    // child returns tells which way start-up went.
    constexpr int kStartedWithoutUpdates = 100, kStartedWithUpdates = 101;
    // Permission bits do not hold back root, so the start runs without privileges.
    const int outcome = testing::RunUnprivileged([&] {
        Status r = RunStartup(dir / "bin", "/elsewhere", settings);
        if (r) return UpdatesAvailable ? kStartedWithUpdates : kStartedWithoutUpdates;
        return ConfigReady ? 0 : r.failure().number;
    });
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_EQ(outcome, 70); // "Permission denied"
}

} // namespace
} // namespace pelmora
