#include "InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

#include "platform/FileSystem.h"

namespace pelmora::loader {

InstanceLock InstanceLock::ForProgram(const std::string& programFile) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = runtime && *runtime ? runtime : "/tmp";
    // The hash turns a whole path, slashes included, into digits that fit in one file name.
    const size_t key = std::hash<std::string>{}(programFile);
    return InstanceLock(programFile + ".lock",
                        folder + "/QVO.NET-" + std::to_string(key) + ".lock");
}

Result<bool> InstanceLock::Acquire() {
    if (!fd_.IsOpen()) {
        // Read access is enough for flock, so a lock file someone made read-only still works.
        fd_.Reset(::open(path_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
        const bool folderRefuses = errno == EACCES || errno == EROFS || errno == EPERM;
        if (!fd_.IsOpen() && folderRefuses && !fallback_.empty()) {
            fd_.Reset(::open(fallback_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
            if (!fd_.IsOpen()) return fs::FailureFromErrno(errno, fallback_);
        }
        if (!fd_.IsOpen()) return fs::FailureFromErrno(errno, path_);
    }
    while (::flock(fd_.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return false;
        if (errno != EINTR) return fs::FailureFromErrno(errno, path_);
    }
    return true;
}

} // namespace pelmora::loader
