#include "FileCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <list>
#include <mutex>
#include <unordered_map>

#include "platform/FileSystem.h"

namespace pelmora::fs {

namespace {

struct Identity {
    dev_t dev;
    ino_t ino;
    off_t size;
    std::timespec mtime;
    std::timespec ctime;

    static Identity Of(const struct stat& st) {
        return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const Identity& o) const {
        return dev == o.dev && ino == o.ino && size == o.size && Same(mtime, o.mtime) &&
               Same(ctime, o.ctime);
    }
    static bool Same(const std::timespec& a, const std::timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    }
};

// What is kept under a file's name while the name leads to the same file unchanged: the
// least recently used goes first when a bound would be passed (the count, or the total
// weight of what is kept).
template <class Kept> class KeptByName {
  public:
    KeptByName(size_t mostEntries, size_t mostWeight)
        : mostEntries_(mostEntries), mostWeight_(mostWeight) {}

    // `use` of what is kept under `path` when `st` is still its file; nothing otherwise, and
    // what no longer fits the file is dropped. `use` runs under the lock.
    template <class Use>
    auto Find(const std::string& path, const struct stat& st, Use use)
        -> std::optional<decltype(use(std::declval<const Kept&>()))> {
        std::lock_guard lock(mutex_);
        auto it = map_.find(path);
        if (it == map_.end()) return std::nullopt;
        if (!(it->second.identity == Identity::Of(st))) {
            Drop(it);
            return std::nullopt;
        }
        order_.splice(order_.end(), order_, it->second.place);
        ++hits_;
        return use(it->second.kept);
    }

    void Keep(const std::string& path, const struct stat& st, Kept kept, size_t weight) {
        std::lock_guard lock(mutex_);
        if (auto it = map_.find(path); it != map_.end()) Drop(it);
        while (!order_.empty() && (weight_ + weight > mostWeight_ || map_.size() >= mostEntries_))
            Drop(map_.find(order_.front()));
        order_.push_back(path);
        map_.emplace(path,
                     Entry{Identity::Of(st), std::move(kept), weight, std::prev(order_.end())});
        weight_ += weight;
    }

    FileCacheStats Stats() {
        std::lock_guard lock(mutex_);
        return {map_.size(), weight_, hits_};
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        map_.clear();
        order_.clear();
        weight_ = 0;
        hits_ = 0;
    }

  private:
    struct Entry {
        Identity identity;
        Kept kept;
        size_t weight;
        std::list<std::string>::iterator place;
    };
    using Map = std::unordered_map<std::string, Entry>;

    void Drop(typename Map::iterator it) {
        weight_ -= it->second.weight;
        order_.erase(it->second.place);
        map_.erase(it);
    }

    const size_t mostEntries_, mostWeight_;
    std::mutex mutex_;
    Map map_;
    std::list<std::string> order_;
    size_t weight_ = 0;
    uint64_t hits_ = 0;
};

// Copies weigh their bytes; descriptors nothing, only their count is bounded.
KeptByName<std::string>& Cache() {
    static KeptByName<std::string> cache(kCachedFiles, kCachedTotal);
    return cache;
}

KeptByName<SharedFd>& Descriptors() {
    static KeptByName<SharedFd> cache(kKeptDescriptors, SIZE_MAX);
    return cache;
}

std::atomic<WallClock> settleClock{&RealTime};

} // namespace

std::timespec RealTime() {
    std::timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

WallClock SetSettleClock(WallClock clock) {
    return settleClock.exchange(clock ? clock : &RealTime);
}

bool Settled(const struct stat& st) {
    const std::timespec now = settleClock.load(std::memory_order_relaxed)();
    const time_t before = now.tv_sec - kFreshSeconds;
    return st.st_mtim.tv_sec < before && st.st_ctim.tv_sec < before;
}

std::optional<std::string> CachedFile(std::string_view path, size_t maxBytes,
                                      std::timespec* modified) {
    const std::string p = ToSystemPath(path);
    struct stat st {};
    if (p.find('\0') != std::string::npos || ::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    if (modified) *modified = st.st_mtim;
    return Cache().Find(p, st, [maxBytes](const std::string& text) {
        return maxBytes < text.size() ? text.substr(0, maxBytes) : text;
    });
}

Result<std::string> ReadOpenFileKeeping(UniqueFd fd, std::string_view path, size_t maxBytes) {
    struct stat st {};
    const bool small = ::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) &&
                       static_cast<uint64_t>(st.st_size) <= kCachedFileSize;
    Result<std::string> text = ReadOpenFile(std::move(fd), maxBytes);
    if (text && small && text->size() == static_cast<size_t>(st.st_size) && Settled(st))
        Cache().Keep(ToSystemPath(path), st, *text, text->size());
    return text;
}

Result<std::string> ReadTextFileCached(std::string_view path, size_t maxBytes) {
    if (std::optional<std::string> kept = CachedFile(path, maxBytes)) return std::move(*kept);
    Result<UniqueFd> fd = OpenForReading(path);
    if (!fd) return fd.failure();
    return ReadOpenFileKeeping(std::move(*fd), path, maxBytes);
}

FileCacheStats CachedFileStats() {
    return Cache().Stats();
}

void ForgetCachedFiles() {
    Cache().Clear();
}

std::optional<Result<SharedFd>> OpenKeptAsWritten(std::string_view path, FileFacts* facts) {
    const std::string p = ToSystemPath(path);
    if (p.find('\0') != std::string::npos)
        return Result<SharedFd>(MakeFailure(failure::kBadFileName));
    const auto factsOf = [facts](const struct stat& st) {
        if (facts) *facts = {static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtime)};
    };
    struct stat looked {};
    const bool regular = ::stat(p.c_str(), &looked) == 0 && S_ISREG(looked.st_mode);
    if (regular) {
        if (std::optional<SharedFd> kept =
                Descriptors().Find(p, looked, [](const SharedFd& fd) { return fd; })) {
            factsOf(looked);
            return Result<SharedFd>(std::move(*kept));
        }
    }
    // Opened as OpenAsWritten opens, whatever the look found: it says why a name fails.
    std::optional<Result<UniqueFd>> opened = OpenAsWritten(p, facts);
    if (!opened || !*opened) {
        if (!opened) return std::nullopt;
        return Result<SharedFd>(opened->failure());
    }
    SharedFd fd(std::move(**opened));
    // Kept only when the name led to this very file at the look before the open; a file
    // not settled yet is not looked at again.
    struct stat st {};
    if (regular && Settled(looked) && ::fstat(fd.Get(), &st) == 0 &&
        Identity::Of(st) == Identity::Of(looked))
        Descriptors().Keep(p, st, fd, 0);
    return Result<SharedFd>(std::move(fd));
}

void ForgetKeptDescriptors() {
    Descriptors().Clear();
}

} // namespace pelmora::fs
