/*
 * Asks the system about the running process: its file, folders, host name, environment, descriptor
 * limit and whether a display can be used. A text lookup that fails gives an empty string, not an
 * error. Termination signals become bytes in a pipe: TerminationSignalPipe sets it up and returns
 * the end to wait on, and DrainTerminationSignals empties it.
 */
#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

extern char** environ;

namespace pelmora::process {

std::string ProgramFile() {
    std::vector<char> buf(PATH_MAX + 1);
    // readlink writes no terminator, so the length must come from its result.
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    return std::string(buf.data(), static_cast<size_t>(n));
}

std::string ProgramFolder() {
    std::string file = ProgramFile();
    size_t slash = file.find_last_of('/');
    if (slash == std::string::npos) return {};
    // A program directly in the root gives "/", since an empty result means unknown.
    return slash == 0 ? "/" : file.substr(0, slash);
}

std::string CurrentFolder() {
    std::vector<char> buf(PATH_MAX + 1);
    if (!::getcwd(buf.data(), buf.size())) return {};
    return buf.data();
}

std::string HostName() {
    char buf[256] = {};
    // The last byte stays zero, because a truncated name may come back unterminated.
    if (::gethostname(buf, sizeof buf - 1) != 0) return {};
    std::string name(buf);
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string EnvironmentEntry(int n) {
    if (n < 1 || !environ) return {};
    // Walks from the start, so an `n` past the last entry meets the closing null and gives an
    // empty string.
    for (int i = 1; environ[i - 1]; ++i)
        if (i == n) return environ[i - 1];
    return {};
}

void RaiseDescriptorLimit() {
    rlimit r{};
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_cur >= r.rlim_max) return;
    // Raising the soft limit up to the hard one needs no privilege.
    r.rlim_cur = r.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &r);
}

long DescriptorLimit() {
    rlimit r{};
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_cur == RLIM_INFINITY ||
        r.rlim_cur > static_cast<rlim_t>(LONG_MAX))
        return LONG_MAX;
    return static_cast<long>(r.rlim_cur);
}

bool DisplayAvailable() {
    // A platform named here outranks the display variables; an empty value counts as unset.
    if (const char* chosen = std::getenv("QT_QPA_PLATFORM"); chosen && *chosen) {
        // "offscreen:fontengine=freetype" or "wayland;xcb": the first platform's name counts.
        std::string_view platform = chosen;
        platform = platform.substr(0, platform.find_first_of(":;"));
        return platform != "offscreen" && platform != "minimal";
    }
    const auto named = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return named("DISPLAY") || named("WAYLAND_DISPLAY");
}

namespace {

int signalPipe[2] = {-1, -1};

// Runs inside a signal handler, so it may call only async-signal-safe functions and must leave
// errno as the interrupted code had it.
void NoteSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request that has not been read yet.
    (void)!::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

int TerminationSignalPipe() {
    if (signalPipe[0] >= 0) return signalPipe[0];
    // Made before the handlers are installed, so NoteSignal has a descriptor to write to.
    // Non-blocking, so a full pipe cannot hang the handler and an empty one ends the drain loop.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    struct sigaction action = {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    return signalPipe[0];
}

void DrainTerminationSignals() {
    char bytes[16];
    while (signalPipe[0] >= 0 && ::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
}

} // namespace pelmora::process
