#pragma once
// Runs a piece of a test in a child process without root's rights, so that permissions
// bind also where the tests run as root (as CI does).

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace pelmora::testing {

inline constexpr uid_t kUnprivilegedId = 65534; // nobody

// Hands `path` to the user the child runs as; nothing to do when the tests are not root.
inline void GiveToChild(const std::string& path) {
    if (::geteuid() == 0) (void)::chown(path.c_str(), kUnprivilegedId, kUnprivilegedId);
}

// The exit status of `body` run in a child process (128 + the signal when one ended it).
// A root test process gives up its rights in the child first.
template <class Body> int RunUnprivileged(Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0))
            ::_exit(125);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace pelmora::testing
