#pragma once
// Small files kept between reads: pages, style sheets, scripts and include files are read
// again by every request, and one stat is cheaper than opening and reading them.
//
// A kept copy is used only while the name still leads to the same file unchanged: the
// same device and inode, size, modification time and change time (nanoseconds and all),
// checked by one stat at every use. The change time also moves on a change of owner or
// permissions, a rename or a new link, so a file that was made unreadable is opened (and
// refused) again. A file is kept only once both its times lie kFreshSeconds in the past:
// file times advance in coarse steps, and a file written again within the same step would
// otherwise look unchanged.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "common/Result.h"
#include "platform/UniqueFd.h"

struct stat;

namespace pelmora::fs {

inline constexpr size_t kCachedFileSize = 64 * 1024; // the largest file kept
inline constexpr size_t kCachedTotal = 1024 * 1024;  // all kept copies together
inline constexpr size_t kCachedFiles = 512;
inline constexpr int kFreshSeconds = 2;

// What the kept copies take as the present when they judge whether a file has settled: the
// system's real time (CLOCK_REALTIME, the clock file times come from), unless a test put a
// clock of its own in its place, which it moves on instead of waiting.
using WallClock = std::timespec (*)();
std::timespec RealTime();
// Puts `clock` in place (RealTime when null) and gives back the one it replaces.
WallClock SetSettleClock(WallClock clock);

// Whether both times of a file or folder lie kFreshSeconds in the past, so that a change
// from now on gives it other times.
bool Settled(const struct stat& st);

// The kept copy of the file at `path` (as written, "\" and "/" alike), its first maxBytes
// bytes, when it is still current; nothing otherwise. With `modified`, also the file's time.
std::optional<std::string> CachedFile(std::string_view path, size_t maxBytes = SIZE_MAX,
                                      std::timespec* modified = nullptr);

// Reads an open file like ReadOpenFile (and closes it), and keeps a copy of it under
// `path` when it was read whole and is small and settled enough.
Result<std::string> ReadOpenFileKeeping(UniqueFd fd, std::string_view path,
                                        size_t maxBytes = SIZE_MAX);

// ReadTextFile through the kept copies.
Result<std::string> ReadTextFileCached(std::string_view path, size_t maxBytes = SIZE_MAX);

struct FileCacheStats {
    size_t files = 0;
    size_t bytes = 0;
    uint64_t hits = 0;
};
FileCacheStats CachedFileStats();
void ForgetCachedFiles();

// Files sent straight from their descriptor (pictures) are kept open between replies under
// the same rule as the kept copies: while the name still leads to the same settled file
// unchanged, checked by one stat at every use, a reply costs no open and no close. A file
// that changed, moved or was made unreadable is opened (and refused) again.
inline constexpr size_t kKeptDescriptors = 32;

// OpenAsWritten through the kept descriptors: nothing when no file or folder has that name
// as written; `facts` as OpenAsWritten gives them.
struct FileFacts;
std::optional<Result<SharedFd>> OpenKeptAsWritten(std::string_view path, FileFacts* facts);
void ForgetKeptDescriptors();

} // namespace pelmora::fs
