/*
 * Picks loopback ports by trial binding and counts this process's IPv4 sockets on a port by
 * walking its descriptor table under /proc.
 */
#include "tests/support/LoopbackSupport.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/FreePort.h"

namespace pelmora::testing {

// Gives 0 when 200 random tries find no free port.
int32_t FreePort() {
    return FreePortIn(20000, 32766);
}

int DescriptorsOnPort(int32_t port) {
    DIR* dir = ::opendir("/proc/self/fd");
    // -1 keeps an unreadable table distinct from a count of zero.
    if (!dir) return -1;
    int count = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const int fd = std::atoi(e->d_name);
        sockaddr_in local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        // Files, pipes and the directory's own descriptor fail getsockname and are skipped.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
            local.sin_family != AF_INET)
            continue;
        const bool connected =
            ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0;
        // A listener has no peer, so only its local port counts; with one client in this process,
        // listener, accepted socket and client make 3.
        if (ntohs(local.sin_port) == port || (connected && ntohs(peer.sin_port) == port)) ++count;
    }
    ::closedir(dir);
    return count;
}

} // namespace pelmora::testing
