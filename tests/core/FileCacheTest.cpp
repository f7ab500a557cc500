#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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

// The cache's clock while a test runs: a time the test sets, so that "kFreshSeconds later"
// needs no waiting.
std::atomic<time_t> fakeNow{0};
std::timespec FakeNow() {
    return {fakeNow.load(), 0};
}

std::timespec ChangeTime(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_ctim;
}
bool Later(const std::timespec& a, const std::timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Files are kept only once they have settled, and a change time cannot be set back: the
// files of these tests are written once, and the cache's clock is then put past their
// settling. What that margin guards against still has to hold, though: a change must give a
// file other times than it had. So the suite waits until the file system's clock, which moves
// in coarse steps, has stepped past the newest time of its files.
class FileCache : public ::testing::Test {
  protected:
    // The names have to match the cases of EveryChangeOfTheFileIsSeenAtTheNextRead, which expects
    // each file to start as "old text of " and its name.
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
        std::timespec newest = ChangeTime(folder_->path());
        for (const auto& entry : std::filesystem::directory_iterator(folder_->path()))
            if (Later(ChangeTime(entry.path()), newest)) newest = ChangeTime(entry.path());

        // A file rewritten in another folder shows the file system's present time.
        TempFolder probe;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        probe.Write("probe", "now");
        while (!Later(ChangeTime(probe / "probe"), newest) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
            probe.Write("probe", "now");
        }
        ASSERT_TRUE(Later(ChangeTime(probe / "probe"), newest));
        settledAt_ = newest.tv_sec + fs::kFreshSeconds + 1;
    }
    static void TearDownTestSuite() { delete folder_; }
    void SetUp() override {
        fs::ForgetCachedFiles();
        fs::ForgetKeptDescriptors();
        fakeNow = settledAt_;
        realClock_ = fs::SetSettleClock(&FakeNow);
    }
    void TearDown() override {
        fs::SetSettleClock(realClock_);
        fs::ForgetCachedFiles();
        fs::ForgetKeptDescriptors();
    }

    static std::string Path(const std::string& name) { return *folder_ / name; }
    // Turns a failure into text such as "failure 53", so that one comparison covers both content
    // and error number.
    static std::string Read(const std::string& name, size_t maxBytes = SIZE_MAX) {
        Result<std::string> text = fs::ReadTextFileCached(Path(name), maxBytes);
        return text ? *text : "failure " + std::to_string(text.failure().number);
    }

    // The file through a kept descriptor, read at its own offsets as a reply reads it; a name
    // that is not there fails as a missing file does.
    static std::string ReadKept(const std::string& name, int* descriptor = nullptr) {
        fs::FileFacts facts;
        std::optional<Result<SharedFd>> fd = fs::OpenKeptAsWritten(Path(name), &facts);
        if (!fd) return "failure 53";
        if (!*fd) return "failure " + std::to_string(fd->failure().number);
        if (descriptor) *descriptor = (*fd)->Get();
        std::string text(static_cast<size_t>(facts.size), '\0');
        const ssize_t got = ::pread((*fd)->Get(), text.data(), text.size(), 0);
        return got == facts.size ? text : "short read";
    }

    static TempFolder* folder_;
    static time_t settledAt_;
    fs::WallClock realClock_ = nullptr;
};
TempFolder* FileCache::folder_ = nullptr;
time_t FileCache::settledAt_ = 0;

TEST_F(FileCache, AnUnchangedSmallFileIsTakenFromItsKeptCopy) {
    EXPECT_EQ(Read("same.css"), "body { color: red }");
    EXPECT_EQ(fs::CachedFileStats().files, 1u);
    EXPECT_EQ(Read("same.css"), "body { color: red }");
    // A shorter read is cut from the full copy and counts as a hit, the second after the repeated
    // read above.
    EXPECT_EQ(Read("same.css", 4), "body");
    EXPECT_EQ(fs::CachedFileStats().hits, 2u);
    // A first read, so a miss that only makes the copy; the lookup after it is the third hit.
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
        // Held here, a descriptor opened anew would have another number.
        const std::optional<Result<SharedFd>> held = fs::OpenKeptAsWritten(Path(c.name), nullptr);
        ASSERT_TRUE(held && *held) << c.name;
        int again = -1;
        EXPECT_EQ(ReadKept(c.name, &again), before) << c.name;
        EXPECT_EQ(again, (*held)->Get()) << c.name << ": the kept descriptor was not used again";
        c.change(Path(c.name));
        EXPECT_FALSE(fs::CachedFile(Path(c.name))) << c.name;
        EXPECT_EQ(Read(c.name), c.after) << c.name;
        EXPECT_EQ(ReadKept(c.name), c.after) << c.name;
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
        return GetActivePage(sockets, name, request).text;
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
    fakeNow = ChangeTime(fresh / "new.css").tv_sec;
    EXPECT_EQ(*fs::ReadTextFileCached(fresh / "new.css"), "just written");
    EXPECT_EQ(Read("big.js").size(), fs::kCachedFileSize + 1);
    fakeNow = settledAt_;
    EXPECT_EQ(Read("same.css", 4), "body");
    EXPECT_EQ(fs::CachedFileStats().files, 0u);
    EXPECT_FALSE(fs::CachedFile(fresh / "new.css"));
}

TEST_F(FileCache, AFileIsKeptOnlyOnceBothItsTimesLieTheFreshSecondsBack) {
    struct Case {
        const char* what;
        bool oldModificationTime; // set back: only the change time is fresh
        time_t secondsLater;      // the clock, whole seconds after the file's change time
        bool kept;
    };
    const Case cases[] = {
        {"just written", false, 0, false},
        {"at the margin", false, fs::kFreshSeconds, false},
        {"past the margin", false, fs::kFreshSeconds + 1, true},
        {"modified long ago, its change time fresh", true, 0, false},
        {"modified long ago, at the margin", true, fs::kFreshSeconds, false},
        {"modified long ago, past the margin", true, fs::kFreshSeconds + 1, true},
    };
    TempFolder fresh;
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "file" + std::to_string(n++);
        fresh.Write(name, c.what);
        if (c.oldModificationTime) {
            const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, (fresh / name).c_str(), times, 0), 0);
        }
        fakeNow = ChangeTime(fresh / name).tv_sec + c.secondsLater;
        EXPECT_EQ(*fs::ReadTextFileCached(fresh / name), c.what);
        EXPECT_EQ(fs::CachedFile(fresh / name).has_value(), c.kept) << c.what;
    }
}

TEST_F(FileCache, TheLeastRecentlyUsedGoFirstWithinTheBounds) {
    for (int i = 0; i < kBulk; ++i)
        Read("bulk" + std::to_string(i));
    const fs::FileCacheStats stats = fs::CachedFileStats();
    EXPECT_LE(stats.bytes, fs::kCachedTotal);
    // The whole number of 60 KB files that fit in the total. This needs kCachedFileSize to be at
    // least 60 KB and kCachedTotal to be less than the 20 files together.
    EXPECT_EQ(stats.files, fs::kCachedTotal / (60 * 1024));
    // The files were read in order, so bulk0 was used longest ago and the last one most recently.
    EXPECT_FALSE(fs::CachedFile(Path("bulk0")));
    EXPECT_EQ(fs::CachedFile(Path("bulk" + std::to_string(kBulk - 1)))->size(), 60u * 1024);
}

} // namespace
} // namespace pelmora
