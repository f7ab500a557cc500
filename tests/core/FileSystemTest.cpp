#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "platform/FileSystem.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Unprivileged.h"

namespace pelmora {
namespace {

using testing::GiveToChild;
using testing::RunUnprivileged;
using testing::TempFolder;

TEST(FileSystem, TellsAMissingFileFromAMissingFolder) {
    TempFolder dir;
    dir.Write("a.txt", "x");
    Result<std::string> file = fs::ReadTextFile(dir / "b.txt");
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.failure().number, 53);
    EXPECT_EQ(file.failure().description, "File not found");
    Result<std::string> folder = fs::ReadTextFile(dir / "nofolder/b.txt");
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.failure().number, 76);
    EXPECT_EQ(folder.failure().description, "Path not found");
    // A file in the place of a folder counts as a missing folder.
    EXPECT_EQ(fs::ReadTextFile(dir / "a.txt/b.txt").failure().number, 76); // under a file
    EXPECT_EQ(fs::FileSize(dir / "b.txt").failure().number, 53);
    // System calls end a name at its first zero byte and would look for "a" instead, so such a
    // name is refused beforehand.
    EXPECT_EQ(fs::ReadTextFile(std::string(dir / "a") + '\0' + ".txt").failure().number, 52);
    EXPECT_FALSE(std::filesystem::exists(dir / "b.txt")); // reading never creates
}

TEST(FileSystem, ResolvesNamesIgnoringCaseAndBackslashes) {
    TempFolder dir;
    dir.Write("Help/Index.HTM", "help page");
    dir.Write("de-DE/Style.css", "german");
    EXPECT_EQ(*fs::ReadTextFile(dir.path() + "\\help\\index.htm"), "help page");
    EXPECT_EQ(*fs::ReadTextFile(dir / "DE-de/style.CSS"), "german");
    // The result has the spelling found on disk, not the one asked for.
    EXPECT_EQ(fs::ResolvePath(dir / "HELP/INDEX.htm"), dir / "Help/Index.HTM");
    // A missing component keeps the rest as written, and the failure stays a missing file.
    EXPECT_EQ(fs::ResolvePath(dir / "help/nothing.htm"), dir / "Help/nothing.htm");
    EXPECT_EQ(fs::ReadTextFile(dir / "HELP/nothing.htm").failure().number, 53);
    EXPECT_TRUE(fs::FileExists(dir / "HELP/index.htm"));
    EXPECT_FALSE(fs::FileExists(dir / "help"));
    EXPECT_TRUE(fs::FolderExists(dir / "HELP"));
    dir.Write("A/Bc/De/f.txt", "deep");
    EXPECT_EQ(*fs::ReadTextFile(dir / "a/BC/de/F.TXT"), "deep"); // every level mis-cased
    EXPECT_EQ(*fs::FileSize(dir / "a/bc/DE/f.txt"), 4);
    // The missing part is in the middle of the path, so this is a missing folder and not a missing
    // file.
    EXPECT_EQ(fs::ReadTextFile(dir / "a/nope/f.txt").failure().number, 76);
    // A name longer than the system takes is refused at once, without a letter-case walk.
    std::string deep = dir.path();
    // Adds 6,000 characters, more than the 4,096 Linux takes for a path.
    for (int i = 0; i < 3000; ++i)
        deep += "/a";
    EXPECT_EQ(fs::ResolvePath(deep + "/x.htm"), deep + "/x.htm");
    EXPECT_EQ(fs::ReadTextFile(deep + "/x.htm").failure().number, 75);
}

TEST(FileSystem, OpensAsWrittenOnlyWhatIsThereAsWritten) {
    TempFolder dir;
    dir.Write("Help/Index.HTM", "help page");
    struct Case {
        std::string path;
        bool present;
        int32_t failure; // 0: opened
    };
    const Case cases[] = {
        {dir / "Help/Index.HTM", true, 0},  {dir.path() + "\\Help\\Index.HTM", true, 0},
        {dir / "help/index.htm", false, 0}, {dir / "Help/none.htm", false, 0},
        {dir / "none/Index.HTM", false, 0}, {dir / "Help/Index.HTM/x", false, 0},
        {dir / "Help", true, 75},           {std::string(dir / "Help") + '\0', true, 52},
    };
    for (const Case& c : cases) {
        fs::FileFacts facts{.size = -1};
        std::optional<Result<UniqueFd>> opened = fs::OpenAsWritten(c.path, &facts);
        ASSERT_EQ(opened.has_value(), c.present) << c.path;
        if (!opened) continue;
        if (c.failure != 0) {
            EXPECT_EQ(opened->failure().number, c.failure) << c.path;
            continue;
        }
        ASSERT_TRUE(opened->ok()) << c.path;
        EXPECT_EQ(facts.size, 9);
        EXPECT_EQ(facts.modified, fs::FileTime(c.path)->tv_sec);
        EXPECT_EQ(*fs::ReadOpenFile(std::move(**opened)), "help page");
    }
}

TEST(FileSystem, HasEntryLooksIntoTheFolderIgnoringCase) {
    TempFolder dir;
    dir.Write("site/de-DE/a.txt", "x");
    dir.Write("site/fr-FR", "a file of that name");
    struct Case {
        std::string folder;
        const char* name;
        bool has;
    };
    // Files count as entries as well as folders, and the folder may end in either kind of slash.
    // The name must be a single component: de-DE/a.txt exists below site, yet the answer is no.
    const Case cases[] = {
        {dir / "site", "de-DE", true},       {dir / "site/", "DE-de", true},
        {dir / "site\\", "de-DE", true},     {dir / "site", "fr-FR", true},
        {dir / "site", "it-IT", false},      {dir / "SITE", "de-DE", true}, // the folder looked up
        {dir / "SITE", "it-IT", false},      {dir / "none", "de-DE", false},
        {dir / "site/de-DE", "a.txt", true}, {dir / "site", "de-DE/a.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fs::HasEntry(c.folder, c.name), c.has) << c.folder << " " << c.name;
}

TEST(FileSystem, AFolderMadeRightAfterALookElsewhereIsFound) {
    // Folder times move in coarse steps: a listing taken in the same step as a change must
    // not stand for the folder afterwards.
    TempFolder dir;
    dir.Write("site/a.txt", "x");
    // Each round looks, makes the folder and looks again at once, so the first listing is as
    // recent as it can be when the folder changes. Three rounds make it likelier that a look and a
    // change share one time step.
    for (const char* code : {"de-DE", "fr-FR", "it-IT"}) {
        EXPECT_FALSE(fs::HasEntry(dir / "site", code)) << code;
        const std::string folder = dir / ("site/" + std::string(code));
        std::filesystem::create_directory(folder);
        EXPECT_TRUE(fs::HasEntry(dir / "site", code)) << code;
    }
}

TEST(FileSystem, ListsOrdinaryFilesByPatternIgnoringCase) {
    TempFolder dir;
    // U.cab shows that the star may match nothing, and Ux.cabx that the pattern must reach the end
    // of the name.
    for (const char* name : {"Up12.cab", "us2.CAB", "U.cab", "Ux.cabx", "readme.txt"})
        dir.Write(name, "");
    std::filesystem::create_directory(dir / "Udir.cab");
    std::vector<std::string> found = fs::ListFiles(dir.path() + "/", "U*.cab");
    // Folders are listed in no fixed order.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"U.cab", "Up12.cab", "us2.CAB"}));
    EXPECT_TRUE(fs::ListFiles(dir / "missing", "*").empty());
}

TEST(FileSystem, WritesExactlyAndReplaces) {
    TempFolder dir;
    // The length is given because the text holds a zero byte, at which a plain literal would end.
    const std::string bytes("a\r\nb\0c\xF6", 7);
    ASSERT_TRUE(fs::WriteTextFile(dir / "f.txt", bytes).ok());
    EXPECT_EQ(dir.Read("f.txt"), bytes);
    ASSERT_TRUE(fs::WriteTextFile(dir / "F.TXT", "short").ok()); // same file, any case
    EXPECT_EQ(dir.Read("f.txt"), "short");
    EXPECT_FALSE(std::filesystem::exists(dir / "F.TXT"));
    // A single entry means that neither a side file nor a second file named F.TXT was left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_EQ(fs::WriteTextFile(dir / "none/f.txt", "x").failure().number, 76);

    // A linked file is rewritten where it lies; the link stays a link.
    dir.Write("real/Config.qvo", "SERVERPORT=80\r\n");
    std::filesystem::create_directory(dir / "inst");
    // A relative link target is taken from the link's own folder, inst.
    std::filesystem::create_symlink("../real/Config.qvo", dir / "inst/Config.qvo");
    ASSERT_TRUE(fs::WriteTextFile(dir / "inst/Config.qvo", "SERVERPORT=81\r\n").ok());
    // Renaming a new file over the link would have replaced it and left the real file with the old
    // text.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "inst/Config.qvo"));
    EXPECT_EQ(dir.Read("real/Config.qvo"), "SERVERPORT=81\r\n");

    // The first append creates the file.
    ASSERT_TRUE(fs::AppendTextFile(dir / "log.txt", "one").ok());
    ASSERT_TRUE(fs::AppendTextFile(dir / "log.txt", "two").ok());
    EXPECT_EQ(dir.Read("log.txt"), "onetwo");
}

TEST(FileSystem, ReadOnlyPlacesFailWithPermissionDenied) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    TempFolder dir;
    dir.Write("f.txt", "old");
    // Read and execute let the folder be listed and entered, but nothing can be created, renamed
    // or removed in it.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::owner_exec);
    EXPECT_EQ(fs::WriteTextFile(dir / "new.txt", "x").failure().number, 70);
    // The folder refuses the side file, the file itself is writable: rewritten in place.
    ASSERT_TRUE(fs::WriteTextFile(dir / "f.txt", "new").ok());
    EXPECT_EQ(dir.Read("f.txt"), "new");
    // Without write permission on the folder, its files could not be removed afterwards.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
}

TEST(FileSystem, ARewriteWhereTheFolderRefusesNewFilesNeverLosesTheOldText) {
    const std::string old = "LANGUAGE1=de-DE\r\nSERVERPORT=80\r\nUPDATES=1-2-3\r\n";
    const std::string longer = "LANGUAGE1=de-DE\r\nSERVERPORT=8080\r\nUPDATES=1-2-3\r\nX=1\r\n";
    const std::string shorter = "SERVERPORT=81\r\n";
    enum class AtLimit { kFails, kKills }; // a full disk, or a kill in the middle
    struct Case {
        const char* name;
        std::string text;
        rlim_t limit; // no write may reach past this many bytes of a file
        AtLimit atLimit;
        bool rewritten; // else the old text is left
    };
    // The old text has 47 bytes and the longer one 54, so a limit of 47 stops the write 7 bytes
    // short. A killed process cannot put anything back, so the bytes past the old end have to be
    // written before any old byte is touched. In the same way, a limit of 0 shows that the file is
    // not emptied before the first write.
    const Case cases[] = {
        {"longer", longer, RLIM_INFINITY, AtLimit::kFails, true},
        {"shorter", shorter, RLIM_INFINITY, AtLimit::kFails, true},
        {"longer, the disk full past the old length", longer, old.size(), AtLimit::kFails, false},
        {"longer, killed at the old length", longer, old.size(), AtLimit::kKills, false},
        {"longer, killed at the first byte", longer, 0, AtLimit::kKills, false},
        {"shorter, killed at the first byte", shorter, 0, AtLimit::kKills, false},
        {"shorter, the disk full at the first byte", shorter, 0, AtLimit::kFails, false},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        dir.Write("Config.qvo", old);
        // The child must be able to write the file but not the folder, which forces the rewrite in
        // place.
        GiveToChild(dir / "Config.qvo");
        ::chmod(dir.path().c_str(), 0555);
        const int status = RunUnprivileged([&] {
            // SIGXFSZ is sent when a write goes past the size limit. Left at its default it kills
            // the process and would dump core, hence the core limit of 0; ignored, it makes the
            // write fail with an error, as on a full disk.
            const rlimit noCore{0, 0}, size{c.limit, c.limit};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ::signal(SIGXFSZ, c.atLimit == AtLimit::kKills ? SIG_DFL : SIG_IGN);
            ::setrlimit(RLIMIT_FSIZE, &size);
            // The child can only report through its exit status: 0 for written, 1 for a failure.
            return fs::WriteTextFile(dir / "Config.qvo", c.text).ok() ? 0 : 1;
        });
        ::chmod(dir.path().c_str(), 0755);
        if (c.rewritten) {
            EXPECT_EQ(status, 0) << c.name;
            EXPECT_EQ(dir.Read("Config.qvo"), c.text) << c.name;
        } else {
            // A death by signal arrives as 128 plus the signal number, which tells it from a write
            // that failed and returned.
            EXPECT_EQ(status, c.atLimit == AtLimit::kKills ? 128 + SIGXFSZ : 1) << c.name;
            EXPECT_EQ(dir.Read("Config.qvo"), old) << c.name;
        }
        // No side file may remain, even after a kill.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << c.name;
    }
}

TEST(FileSystem, HeldFilesExistUntilClosed) {
    TempFolder dir;
    Result<int> fd = fs::OpenHeld(dir / "QVO-Log.txt");
    ASSERT_TRUE(fd.ok());
    EXPECT_TRUE(std::filesystem::exists(dir / "QVO-Log.txt"));
    fs::CloseAllFiles();
    // Asking for the flags of a closed descriptor gives -1. Nothing may be opened between the
    // close and this line, because the system could hand out the same number again.
    EXPECT_EQ(::fcntl(*fd, F_GETFD), -1);
}

} // namespace
} // namespace pelmora
