#pragma once
// Ports for loopback tests. The server takes ports up to 32767, and the system's ephemeral
// ports lie above that, so candidates are drawn from a range below and tried.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <random>

namespace pelmora::testing {

// Whether a listener could take `port` on every local address now.
inline bool PortIsFree(int32_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool free =
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 1) == 0;
    ::close(fd);
    return free;
}

// A port from `lowest` to `highest` that nothing listens on at the moment of asking; 0 when
// none was found.
inline int32_t FreePortIn(int32_t lowest, int32_t highest) {
    static std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int32_t> pick(lowest, highest);
    for (int attempt = 0; attempt < 200; ++attempt)
        if (const int32_t port = pick(random); PortIsFree(port)) return port;
    return 0;
}

} // namespace pelmora::testing
