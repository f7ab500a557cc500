#include "FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "common/Text.h"
#include "platform/FileCache.h"

namespace pelmora::fs {

namespace {

bool HasNul(std::string_view p) {
    return p.find('\0') != std::string_view::npos;
}

std::string ParentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool IsDir(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Folder listings for the letter-case lookup, refreshed when the folder's change time
// moves. Bounded, oldest dropped first.
class ListingCache {
  public:
    // The entry of `dir` named `name`: the exact name when it is there, else the first that
    // matches ignoring case, else the empty text. Nothing when `dir` is not a folder.
    std::optional<std::string> Match(const std::string& dir, std::string_view name) {
        struct stat st {};
        if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
        std::lock_guard lock(mutex_);
        const std::vector<std::string>& names = NamesOf(dir, st);
        const std::string* folded = nullptr;
        for (const std::string& entry : names) {
            if (entry == name) return entry;
            if (!folded && EqualsIgnoreCase(entry, name)) folded = &entry;
        }
        return folded ? *folded : std::string();
    }

  private:
    struct Listing {
        std::timespec mtime;
        ino_t ino;
        std::vector<std::string> names;
        // A folder changed within the last moments may change again with the same time:
        // its listing is read again until it has settled.
        bool settled;
    };
    static constexpr size_t kMaxFolders = 256;

    const std::vector<std::string>& NamesOf(const std::string& dir, const struct stat& st) {
        auto it = map_.find(dir);
        if (it != map_.end() && it->second.settled &&
            it->second.mtime.tv_sec == st.st_mtim.tv_sec &&
            it->second.mtime.tv_nsec == st.st_mtim.tv_nsec && it->second.ino == st.st_ino)
            return it->second.names;
        Listing fresh{st.st_mtim, st.st_ino, ReadNames(dir), Settled(st)};
        if (it == map_.end()) {
            if (map_.size() >= kMaxFolders) {
                map_.erase(order_.front());
                order_.pop_front();
            }
            order_.push_back(dir);
            it = map_.emplace(dir, std::move(fresh)).first;
        } else {
            it->second = std::move(fresh);
        }
        return it->second.names;
    }

    static std::vector<std::string> ReadNames(const std::string& dir) {
        std::vector<std::string> names;
        DIR* d = ::opendir(dir.c_str());
        if (!d) return names;
        while (dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            names.emplace_back(e->d_name);
        }
        ::closedir(d);
        return names;
    }

    std::mutex mutex_;
    std::unordered_map<std::string, Listing> map_;
    std::list<std::string> order_;
};

ListingCache& Cache() {
    static ListingCache cache;
    return cache;
}

bool MatchPattern(std::string_view name, std::string_view pattern) {
    // Iterative wildcard match with backtracking to the last "*".
    size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<UniqueFd>& HeldFiles() {
    static std::vector<UniqueFd> held;
    return held;
}

Status WriteAll(int fd, std::string_view text, const std::string& path) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FailureFromErrno(errno, path);
        }
        done += static_cast<size_t>(n);
    }
    return Ok{};
}

Status WriteAllAt(int fd, std::string_view text, off_t offset, const std::string& path) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n =
            ::pwrite(fd, text.data() + done, text.size() - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return FailureFromErrno(errno, path);
        }
        done += static_cast<size_t>(n);
    }
    return Ok{};
}

Status Sync(int fd, const std::string& path) {
    if (::fsync(fd) != 0) return FailureFromErrno(errno, path);
    return Ok{};
}

// For a folder that refuses the side file: `p` is rewritten where it lies, in an order that
// keeps the old text whole until the new one is. What the new text has beyond the old
// length goes first, to its own place after the old text: a full disk stops it there, and
// the file is cut back to the old text. Then the old length is overwritten in one write,
// inside blocks the file already has; then the file is cut to the new length. A kill
// between two steps leaves the old text followed by part of the new one, or the new text
// followed by the rest of the old one: readers that take the first line of a key (as the
// configuration does) read the old or the new settings, never a file without them.
Status RewriteInPlace(const std::string& p, std::string_view text) {
    Result<std::string> old = ReadTextFile(p);
    if (!old) return old.failure();
    const UniqueFd file(::open(p.c_str(), O_WRONLY | O_CLOEXEC));
    if (!file.IsOpen()) return FailureFromErrno(errno, p);
    const int fd = file.Get();
    const off_t oldSize = static_cast<off_t>(old->size());
    const size_t head = std::min(old->size(), text.size());
    Status written = WriteAllAt(fd, text.substr(head), oldSize, p);
    if (written) written = Sync(fd, p);
    if (written) {
        written = WriteAllAt(fd, text.substr(0, head), 0, p);
        if (written && text.size() < old->size() &&
            ::ftruncate(fd, static_cast<off_t>(text.size())) != 0)
            written = FailureFromErrno(errno, p);
        if (written) written = Sync(fd, p);
        if (!written) (void)WriteAllAt(fd, *old, 0, p);
    }
    if (!written) {
        (void)::ftruncate(fd, oldSize);
        (void)::fsync(fd);
    }
    return written;
}

} // namespace

std::string ToSystemPath(std::string_view path) {
    std::string p(path);
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

namespace {

std::string FolderOf(const std::string& p, size_t slash) {
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::string_view ComponentAt(const std::string& p, size_t from) {
    const size_t next = p.find('/', from);
    return std::string_view(p).substr(from, next == std::string::npos ? next : next - from);
}

bool KeptAsWritten(std::string_view part) {
    return part.empty() || part == "." || part == "..";
}

// `p` does not exist as written. Walks up to the deepest folder that does (usually the
// parent: one stat), then puts the listed names in place of the written ones going down.
std::string ResolveMissing(const std::string& p) {
    if (p.size() >= PATH_MAX) return p; // the system refuses such a name whatever its case
    size_t slash = p.find_last_of('/');
    std::string done; // the repaired path up to and including the current separator
    size_t pos = 0;   // where the component to repair next begins
    for (;;) {
        const std::string folder = FolderOf(p, slash);
        const size_t from = slash == std::string::npos ? 0 : slash + 1;
        const std::string_view part = ComponentAt(p, from);
        std::optional<std::string> name = KeptAsWritten(part)
                                              ? std::optional<std::string>(std::string(part))
                                              : Cache().Match(folder, part);
        if (name && KeptAsWritten(part) && !IsDir(folder)) name.reset();
        if (name) {
            if (name->empty()) return p; // nothing matches: the rest stays as written
            done = p.substr(0, from) + *name;
            pos = from + part.size();
            break;
        }
        if (slash == std::string::npos || slash == 0) return p;
        slash = p.find_last_of('/', slash - 1);
    }
    while (pos < p.size()) { // p[pos] is a separator
        const std::string folder = done;
        done += '/';
        const size_t from = pos + 1;
        const std::string_view part = ComponentAt(p, from);
        std::optional<std::string> name =
            KeptAsWritten(part) ? std::string(part) : Cache().Match(folder, part);
        if (!name || name->empty()) return done + p.substr(from);
        done += *name;
        pos = from + part.size();
    }
    return done;
}

// Runs `attempt` on `p` as written, and only when that finds nothing, once more on the
// letter-case lookup of it. `used` names the path of the last attempt; when it fails,
// errno tells why.
template <class Attempt>
bool TryAsWrittenThenResolved(const std::string& p, std::string& used, Attempt attempt) {
    used = p;
    if (attempt(p)) return true;
    if (errno != ENOENT && errno != ENOTDIR) return false;
    const int err = errno;
    used = ResolveMissing(p);
    if (used != p) return attempt(used);
    errno = err;
    return false;
}

bool StatResolved(const std::string& p, struct stat& st, std::string& used) {
    return TryAsWrittenThenResolved(
        p, used, [&](const std::string& q) { return ::stat(q.c_str(), &st) == 0; });
}

} // namespace

std::string ResolvePath(std::string_view path) {
    std::string p = ToSystemPath(path);
    if (p.empty() || HasNul(p) || ::access(p.c_str(), F_OK) == 0) return p;
    // Only a name that is not there has another letter case to try; a name too long or a
    // loop of links would fail the same way after an expensive walk.
    if (errno != ENOENT && errno != ENOTDIR) return p;
    return ResolveMissing(p);
}

Failure FailureFromErrno(int err, std::string_view path) {
    switch (err) {
    case ENOENT:
        return MakeFailure(IsDir(ParentOf(std::string(path))) ? failure::kFileNotFound
                                                              : failure::kPathNotFound);
    case ENOTDIR:
        return MakeFailure(failure::kPathNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
        return MakeFailure(failure::kPermission);
    case EISDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return MakeFailure(failure::kAccessError);
    case EIO:
        return MakeFailure(failure::kDeviceIo);
    default:
        return Failure{1000 + err, std::strerror(err)};
    }
}

Result<std::vector<std::string>> ListFilesChecked(std::string_view folder,
                                                  std::string_view pattern) {
    if (HasNul(folder)) return MakeFailure(failure::kBadFileName);
    std::vector<std::string> out;
    std::string dir = ResolvePath(folder);
    if (dir.empty()) dir = ".";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return FailureFromErrno(errno, dir);
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(d);
        if (!e) break;
        if (!MatchPattern(e->d_name, pattern)) continue;
        std::string full = dir + (dir.back() == '/' ? "" : "/") + e->d_name;
        struct stat st {};
        if (::stat(full.c_str(), &st) == 0) {
            if (S_ISREG(st.st_mode)) out.emplace_back(e->d_name);
        } else if (errno != ENOENT) { // one removed since it was listed is simply gone
            break;
        }
    }
    const int err = errno;
    ::closedir(d);
    if (err != 0) return FailureFromErrno(err, dir);
    return out;
}

std::vector<std::string> ListFiles(std::string_view folder, std::string_view pattern) {
    Result<std::vector<std::string>> listed = ListFilesChecked(folder, pattern);
    return listed ? std::move(*listed) : std::vector<std::string>();
}

bool FileExists(std::string_view path) {
    if (HasNul(path)) return false;
    struct stat st {};
    std::string used;
    return StatResolved(ToSystemPath(path), st, used) && S_ISREG(st.st_mode);
}

bool FolderExists(std::string_view path) {
    if (HasNul(path)) return false;
    struct stat st {};
    std::string used;
    return StatResolved(ToSystemPath(path), st, used) && S_ISDIR(st.st_mode);
}

bool HasEntry(std::string_view folder, std::string_view name) {
    if (HasNul(folder) || HasNul(name)) return false;
    std::string dir = ToSystemPath(folder);
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    if (dir.empty()) dir = ".";
    if (name.find_first_of("/\\") == std::string_view::npos && !KeptAsWritten(name))
        if (std::optional<std::string> entry = Cache().Match(dir, name)) return !entry->empty();
    return FolderExists(dir + "/" + std::string(name));
}

Result<int64_t> FileSize(std::string_view path) {
    if (HasNul(path)) return MakeFailure(failure::kBadFileName);
    struct stat st {};
    std::string used;
    if (!StatResolved(ToSystemPath(path), st, used)) return FailureFromErrno(errno, used);
    if (S_ISDIR(st.st_mode)) return MakeFailure(failure::kFileNotFound);
    return static_cast<int64_t>(st.st_size);
}

Result<std::timespec> FileTime(std::string_view path) {
    if (HasNul(path)) return MakeFailure(failure::kBadFileName);
    struct stat st {};
    std::string used;
    if (!StatResolved(ToSystemPath(path), st, used)) return FailureFromErrno(errno, used);
    return st.st_mtim;
}

namespace {

// An open descriptor for reading: a folder is refused, a file gives its size and time.
Result<UniqueFd> OpenedForReading(UniqueFd fd, FileFacts* facts) {
    struct stat st {};
    if (::fstat(fd.Get(), &st) == 0 && S_ISDIR(st.st_mode))
        return MakeFailure(failure::kAccessError);
    if (facts) *facts = {static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtime)};
    return fd;
}

} // namespace

Result<UniqueFd> OpenForReading(std::string_view path, FileFacts* facts) {
    if (HasNul(path)) return MakeFailure(failure::kBadFileName);
    std::string opened;
    int fd = -1;
    if (!TryAsWrittenThenResolved(ToSystemPath(path), opened, [&](const std::string& q) {
            fd = ::open(q.c_str(), O_RDONLY | O_CLOEXEC);
            return fd >= 0;
        }))
        return FailureFromErrno(errno, opened);
    return OpenedForReading(UniqueFd(fd), facts);
}

std::optional<Result<UniqueFd>> OpenAsWritten(std::string_view path, FileFacts* facts) {
    if (HasNul(path)) return Result<UniqueFd>(MakeFailure(failure::kBadFileName));
    const std::string p = ToSystemPath(path);
    UniqueFd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        return Result<UniqueFd>(FailureFromErrno(errno, p));
    }
    return OpenedForReading(std::move(fd), facts);
}

Result<std::string> ReadOpenFile(UniqueFd fd, size_t maxBytes) {
    // One buffer per thread, off the stack: nested pauses would multiply a stack buffer.
    constexpr size_t kBufferSize = 65536;
    thread_local const std::unique_ptr<char[]> buf(new char[kBufferSize]);
    std::string text;
    while (text.size() < maxBytes) {
        ssize_t n = ::read(fd.Get(), buf.get(), std::min(kBufferSize, maxBytes - text.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            return FailureFromErrno(errno, "");
        }
        if (n == 0) break;
        text.append(buf.get(), static_cast<size_t>(n));
    }
    return text;
}

Result<std::string> ReadTextFile(std::string_view path, size_t maxBytes) {
    Result<UniqueFd> fd = OpenForReading(path);
    if (!fd) return fd.failure();
    return ReadOpenFile(std::move(*fd), maxBytes);
}

Status WriteTextFile(std::string_view path, std::string_view text) {
    if (HasNul(path)) return MakeFailure(failure::kBadFileName);
    std::string p = ResolvePath(path);
    // Through a link, the file it names is the one rewritten; the link stays a link.
    if (char* target = ::realpath(p.c_str(), nullptr)) {
        p = target;
        std::free(target);
    }
    struct stat old {};
    const bool existed = ::stat(p.c_str(), &old) == 0;
    if (existed && S_ISDIR(old.st_mode)) return MakeFailure(failure::kAccessError);
    if (existed && ::access(p.c_str(), W_OK) != 0) return FailureFromErrno(errno, p);

    std::string temp = p + ".new~";
    UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                       existed ? (old.st_mode & 07777) : 0666));
    if (fd.IsOpen()) {
        Status written = WriteAll(fd.Get(), text, temp);
        if (written && ::fsync(fd.Get()) != 0) written = FailureFromErrno(errno, temp);
        fd.Reset();
        if (written && ::rename(temp.c_str(), p.c_str()) != 0) written = FailureFromErrno(errno, p);
        if (!written) ::unlink(temp.c_str());
        return written;
    }
    // The folder refuses new files but the file itself may be writable.
    if (!existed) return FailureFromErrno(errno, temp);
    return RewriteInPlace(p, text);
}

Status AppendTextFile(std::string_view path, std::string_view text) {
    if (HasNul(path)) return MakeFailure(failure::kBadFileName);
    const std::string p = ResolvePath(path);
    const UniqueFd fd(::open(p.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (!fd.IsOpen()) return FailureFromErrno(errno, p);
    return WriteAll(fd.Get(), text, p);
}

Result<int> OpenHeld(std::string_view path) {
    if (HasNul(path)) return MakeFailure(failure::kBadFileName);
    const std::string p = ResolvePath(path);
    UniqueFd fd(::open(p.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    if (!fd.IsOpen()) return FailureFromErrno(errno, p);
    const int held = fd.Get();
    HeldFiles().push_back(std::move(fd));
    return held;
}

void CloseAllFiles() {
    HeldFiles().clear();
}

uint32_t VolumeSerial() {
    struct statvfs sv {};
    if (::statvfs("/", &sv) != 0) return 0;
    return static_cast<uint32_t>(sv.f_fsid & 0xFFFFFFFFu);
}

} // namespace pelmora::fs
