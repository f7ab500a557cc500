#pragma once
// Recognises a running copy of the same loader program: an advisory lock (flock) on the
// lock file beside the program file, named after it with ".lock" added. The kernel drops
// the lock when its holder ends, however it ends, so a lock file left behind by a killed
// loader locks nothing. The descriptor is close-on-exec, so the started server does not
// inherit the lock and a later loader is not taken for a second copy. Where the program's
// folder takes no new files (a read-only install), the lock file lies in the user's
// runtime folder (or /tmp) instead, named after the program's path.

#include <string>

#include "common/Result.h"
#include "platform/UniqueFd.h"

namespace pelmora::loader {

class InstanceLock {
  public:
    explicit InstanceLock(std::string lockFile, std::string fallback = {})
        : path_(std::move(lockFile)), fallback_(std::move(fallback)) {}
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this copy now holds the lock, false when another copy holds it; a
    // failure when the lock file cannot be created or locked.
    Result<bool> Acquire();

    static InstanceLock ForProgram(const std::string& programFile);

  private:
    std::string path_;
    std::string fallback_;
    UniqueFd fd_;
};

} // namespace pelmora::loader
