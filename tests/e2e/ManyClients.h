#pragma once
// Many loopback clients at once, driven from the test's own thread by one epoll set: each
// connects, writes its request, then reads until the server closes, or leaves early as a
// hostile or impatient client would. At most `inFlight` clients are open at a time, and the
// whole run ends at `limit`: every wait is bounded.

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace pelmora::testing {

struct ClientPlan {
    std::string request;
    int sendAfterMs = 0;    // wait that long after connecting before writing; < 0: write when
                            // every client has connected, all in one burst
    int leaveAfterMs = -1;  // >= 0: close that long after connecting, whatever is unread
    bool reset = false;     // reset as soon as the connection stands, sending nothing
    int receiveBuffer = 0;  // > 0: the socket's receive buffer, set before connecting
    int maxSegment = 0;     // > 0: the largest segment it takes, as LoopbackClient's
    bool neverRead = false; // reads nothing: only the server's close or reset ends it
};

struct ClientOutcome {
    bool connected = false;
    bool closedByServer = false; // the server closed (or reset) before the client gave up
    std::string bytes;
};

// Raises this process's soft descriptor limit to at least `wanted`; false when the hard
// limit does not allow it.
inline bool AllowDescriptors(rlim_t wanted) {
    rlimit r{};
    if (::getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_max < wanted) return false;
    if (r.rlim_cur < wanted) {
        r.rlim_cur = wanted;
        return ::setrlimit(RLIMIT_NOFILE, &r) == 0;
    }
    return true;
}

inline std::vector<ClientOutcome> RunClients(int port, const std::vector<ClientPlan>& plans,
                                             size_t inFlight, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    struct Client {
        int fd = -1;
        size_t written = 0;
        bool connecting = false;
        Clock::time_point sendAt;
        Clock::time_point leaveAt = Clock::time_point::max();
    };
    std::vector<ClientOutcome> outcomes(plans.size());
    std::vector<Client> clients(plans.size());
    const int ep = ::epoll_create1(EPOLL_CLOEXEC);
    auto Watch = [ep](int fd, size_t i, uint32_t events) {
        epoll_event ev{};
        ev.events = events;
        ev.data.u64 = i;
        ::epoll_ctl(ep, EPOLL_CTL_MOD, fd, &ev);
    };
    const Clock::time_point deadline = Clock::now() + limit;
    size_t next = 0, open = 0, connecting = 0;
    bool burst = false;
    std::vector<size_t> leaving; // clients with a time to leave
    auto connected = [&](size_t i) {
        if (std::exchange(clients[i].connecting, false)) --connecting;
    };
    auto finish = [&](size_t i, bool byServer) {
        connected(i);
        outcomes[i].closedByServer = byServer;
        ::epoll_ctl(ep, EPOLL_CTL_DEL, clients[i].fd, nullptr);
        ::close(clients[i].fd);
        clients[i].fd = -1;
        --open;
    };
    auto start = [&](size_t i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return;
        if (const int size = plans[i].receiveBuffer; size > 0)
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        if (const int size = plans[i].maxSegment; size > 0)
            ::setsockopt(fd, IPPROTO_TCP, TCP_MAXSEG, &size, sizeof size);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) {
            ::close(fd);
            return;
        }
        clients[i].fd = fd;
        clients[i].connecting = true;
        ++connecting;
        ++open;
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP;
        ev.data.u64 = i;
        ::epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev);
    };
    std::vector<size_t> delayed; // connected clients that write later
    // A client that never reads watches only for the end: unread bytes would wake it for ever.
    auto Input = [&](size_t i) -> uint32_t {
        return plans[i].neverRead ? EPOLLRDHUP : EPOLLIN | EPOLLRDHUP;
    };
    // Writes what the kernel takes; once all is written only input is watched.
    auto Write = [&](size_t i) {
        Client& c = clients[i];
        const std::string& request = plans[i].request;
        if (c.written < request.size()) {
            const ssize_t w =
                ::send(c.fd, request.data() + c.written, request.size() - c.written, MSG_NOSIGNAL);
            if (w > 0) c.written += static_cast<size_t>(w);
        }
        Watch(c.fd, i, c.written == request.size() ? Input(i) : Input(i) | EPOLLOUT);
    };
    std::vector<char> buf(65536);
    std::vector<epoll_event> ready(256);
    while (Clock::now() < deadline && (next < plans.size() || open > 0)) {
        while (next < plans.size() && open < inFlight)
            start(next++);
        const int n = ::epoll_wait(ep, ready.data(), static_cast<int>(ready.size()), 5);
        for (int k = 0; k < n; ++k) {
            const size_t i = ready[static_cast<size_t>(k)].data.u64;
            Client& c = clients[i];
            if (c.fd < 0) continue;
            const uint32_t events = ready[static_cast<size_t>(k)].events;
            const ClientPlan& plan = plans[i];
            if ((events & EPOLLOUT) && !outcomes[i].connected) {
                int err = 0;
                socklen_t len = sizeof err;
                ::getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &err, &len);
                if (err != 0) {
                    finish(i, false);
                    continue;
                }
                outcomes[i].connected = true;
                connected(i);
                const Clock::time_point now = Clock::now();
                c.sendAt = plan.sendAfterMs < 0 ? Clock::time_point::max()
                                                : now + std::chrono::milliseconds(plan.sendAfterMs);
                if (plan.leaveAfterMs >= 0) {
                    c.leaveAt = now + std::chrono::milliseconds(plan.leaveAfterMs);
                    leaving.push_back(i);
                }
                if (plan.reset) {
                    const linger hard{1, 0};
                    ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                    finish(i, false);
                    continue;
                }
            }
            if ((events & EPOLLOUT) && outcomes[i].connected) {
                if (Clock::now() < c.sendAt) {
                    delayed.push_back(i);
                    Watch(c.fd, i, Input(i));
                } else {
                    Write(i);
                }
            }
            if (plan.neverRead) {
                if (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) finish(i, true);
            } else if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
                for (;;) {
                    const ssize_t r = ::recv(c.fd, buf.data(), buf.size(), 0);
                    if (r > 0) {
                        outcomes[i].bytes.append(buf.data(), static_cast<size_t>(r));
                        continue;
                    }
                    if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) finish(i, true);
                    break;
                }
            }
        }
        const Clock::time_point now = Clock::now();
        if (!burst && next == plans.size() && connecting == 0) {
            burst = true;
            for (size_t i : delayed)
                if (plans[i].sendAfterMs < 0) clients[i].sendAt = now;
        }
        std::erase_if(delayed, [&](size_t i) {
            if (clients[i].fd < 0) return true;
            if (clients[i].sendAt > now) return false;
            Write(i);
            return true;
        });
        std::erase_if(leaving, [&](size_t i) {
            if (clients[i].fd < 0) return true;
            if (clients[i].leaveAt > now) return false;
            finish(i, false);
            return true;
        });
    }
    for (size_t i = 0; i < next; ++i)
        if (clients[i].fd >= 0) finish(i, false);
    ::close(ep);
    return outcomes;
}

} // namespace pelmora::testing
