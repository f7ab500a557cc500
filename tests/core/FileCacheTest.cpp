#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/FileCache.h"
#include "server/common/Globals.h"
#include "server/pages/ActivePage.h"
#include "server/pages/modAspServer.h"
#include "tests/support/FakeSockets.h"
#include "tests/support/TempFolder.h"

namespace pelmora {
namespace {

using testing::TempFolder;

// Files are kept only once they have settled, and a change time cannot be set back, so the
// files of these tests are written once and then left to settle.
class FileCache : public ::testing::Test {
  protected:
    static constexpr const char* kChanges[] = {
        "rewritten", "rewritten-same-time", "renamed-over",   "grown",
        "removed",   "made-a-folder",       "made-unreadable"};
    static constexpr int kBulk = 20; // files of 60 KB, more than all kept copies together

    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        folder_->Write("same.css", "body { color: red }");
        folder_->Write("cut.css", "0123456789abcdef");
        folder_->Write("big.js", std::string(fs::kCachedFileSize + 1, 'b'));
        folder_->Write("page.htm", "<p><!--#include file=\"inc.htm\" --></p>");
        folder_->Write("inc.htm", "included");
        for (const char* name : kChanges)
            folder_->Write(name, std::string("old text of ") + name);
        for (int i = 0; i < kBulk; ++i)
            folder_->Write("bulk" + std::to_string(i), std::string(60 * 1024, char('a' + i)));
        std::this_thread::sleep_for(std::chrono::seconds(fs::kFreshSeconds) +
                                    std::chrono::milliseconds(1100));
    }
    static void TearDownTestSuite() { delete folder_; }
    void SetUp() override { fs::ForgetCachedFiles(); }

    static std::string Path(const std::string& name) { return *folder_ / name; }
    static std::string Read(const std::string& name, size_t maxBytes = SIZE_MAX) {
        Result<std::string> text = fs::ReadTextFileCached(Path(name), maxBytes);
        return text ? *text : "failure " + std::to_string(text.failure().number);
    }

    static TempFolder* folder_;
};
TempFolder* FileCache::folder_ = nullptr;

TEST_F(FileCache, AnUnchangedSmallFileIsTakenFromItsKeptCopy) {
    EXPECT_EQ(Read("same.css"), "body { color: red }");
    EXPECT_EQ(fs::CachedFileStats().files, 1u);
    EXPECT_EQ(Read("same.css"), "body { color: red }");
    EXPECT_EQ(Read("same.css", 4), "body");
    EXPECT_EQ(fs::CachedFileStats().hits, 2u);
    Read("cut.css");
    EXPECT_EQ(fs::CachedFile(Path("cut.css"), 10), "0123456789");
    EXPECT_EQ(fs::CachedFileStats().hits, 3u);
}

TEST_F(FileCache, EveryChangeOfTheFileIsSeenAtTheNextRead) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> change;
        std::string after;
    };
    auto setTimes = [](const std::string& path, const struct stat& st) {
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    auto write = [](const std::string& path, const std::string& text) {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    };
    const Case cases[] = {
        {"rewritten", [&](const std::string& p) { write(p, "new text of rewritten"); },
         "new text of rewritten"},
        {"rewritten-same-time", // same size and modification time: the change time tells
         [&](const std::string& p) {
             struct stat st {};
             ::stat(p.c_str(), &st);
             write(p, "NEW TEXT OF rewritten-same-time");
             setTimes(p, st);
         },
         "NEW TEXT OF rewritten-same-time"},
        {"renamed-over",
         [&](const std::string& p) {
             struct stat st {};
             ::stat(p.c_str(), &st);
             write(p + ".new", "new text of renamed-over");
             setTimes(p + ".new", st);
             std::filesystem::rename(p + ".new", p);
         },
         "new text of renamed-over"},
        {"grown", [&](const std::string& p) { write(p, "old text of grown, and more"); },
         "old text of grown, and more"},
        {"removed", [](const std::string& p) { std::filesystem::remove(p); }, "failure 53"},
        {"made-a-folder",
         [](const std::string& p) {
             std::filesystem::remove(p);
             std::filesystem::create_directory(p);
         },
         "failure 75"},
        {"made-unreadable", [](const std::string& p) { ::chmod(p.c_str(), 0); },
         ::geteuid() == 0 ? "old text of made-unreadable" : "failure 70"},
    };
    for (const Case& c : cases) {
        const std::string before = std::string("old text of ") + c.name;
        EXPECT_EQ(Read(c.name), before) << c.name;
        EXPECT_EQ(Read(c.name), before) << c.name;
        c.change(Path(c.name));
        EXPECT_FALSE(fs::CachedFile(Path(c.name))) << c.name;
        EXPECT_EQ(Read(c.name), c.after) << c.name;
    }
    EXPECT_EQ(fs::CachedFileStats().hits, std::size(cases));
}

TEST_F(FileCache, PagesAndTheirIncludesComeFromKeptCopiesUntilTheyChange) {
    const std::string previousFolder = InstallFolder;
    InstallFolder = folder_->path() + "/";
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(folder_->path()); // include names are the current folder's
    testing::FakeSockets sockets;
    sockets.Connect(1);
    PageRequest request;
    request.Language = "de-DE";
    request.SocketIndex = 1;
    auto page = [&] {
        std::string name = "page.htm";
        return GetActivePage(sockets, name, request);
    };
    EXPECT_EQ(page(), "<p>included</p>");
    EXPECT_EQ(page(), "<p>included</p>");
    EXPECT_EQ(fs::CachedFileStats().hits, 2u); // the page and its include
    FILE* f = std::fopen("inc.htm", "wb");
    std::fputs("changed!", f);
    std::fclose(f);
    EXPECT_EQ(page(), "<p>changed!</p>");
    std::filesystem::current_path(cwd);
    InstallFolder = previousFolder;
}

TEST_F(FileCache, KeepsNoFreshLargeOrPartlyReadFile) {
    TempFolder fresh;
    fresh.Write("new.css", "just written");
    EXPECT_EQ(*fs::ReadTextFileCached(fresh / "new.css"), "just written");
    EXPECT_EQ(Read("big.js").size(), fs::kCachedFileSize + 1);
    EXPECT_EQ(Read("same.css", 4), "body");
    EXPECT_EQ(fs::CachedFileStats().files, 0u);
    EXPECT_FALSE(fs::CachedFile(fresh / "new.css"));
}

TEST_F(FileCache, TheLeastRecentlyUsedGoFirstWithinTheBounds) {
    for (int i = 0; i < kBulk; ++i)
        Read("bulk" + std::to_string(i));
    const fs::FileCacheStats stats = fs::CachedFileStats();
    EXPECT_LE(stats.bytes, fs::kCachedTotal);
    EXPECT_EQ(stats.files, fs::kCachedTotal / (60 * 1024));
    EXPECT_FALSE(fs::CachedFile(Path("bulk0")));
    EXPECT_EQ(fs::CachedFile(Path("bulk" + std::to_string(kBulk - 1)))->size(), 60u * 1024);
}

} // namespace
} // namespace pelmora
