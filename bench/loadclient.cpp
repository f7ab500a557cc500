// A load client for servers that may answer without any HTTP header: each request opens
// a connection, sends one request, reads until the server closes, and counts the bytes.
// Usage: loadclient PORT PATH CONNECTIONS REQUESTS
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Slot {
    int fd = -1;
    size_t sent = 0;
    size_t received = 0;
};

int OpenConnection(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno != EINPROGRESS) {
        ::close(s);
        return -1;
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s PORT PATH CONNECTIONS REQUESTS\n", argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const std::string request =
        std::string("GET ") + argv[2] + " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    const int concurrency = std::atoi(argv[3]);
    const long total = std::atol(argv[4]);

    int ep = ::epoll_create1(EPOLL_CLOEXEC);
    std::vector<Slot> slots(static_cast<size_t>(concurrency));
    long started = 0, done = 0, failed = 0;
    size_t bytes = 0;
    auto start = [&](size_t i) {
        if (started >= total) return;
        ++started;
        slots[i] = Slot{OpenConnection(port), 0, 0};
        if (slots[i].fd < 0) {
            ++failed;
            ++done;
            return;
        }
        epoll_event ev{EPOLLOUT | EPOLLIN, {.u64 = i}};
        ::epoll_ctl(ep, EPOLL_CTL_ADD, slots[i].fd, &ev);
    };
    const auto t0 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < slots.size(); ++i)
        start(i);
    std::vector<epoll_event> events(slots.size());
    char buf[65536];
    while (done < total) {
        int n = ::epoll_wait(ep, events.data(), static_cast<int>(events.size()), 10000);
        if (n <= 0) {
            std::fprintf(stderr, "stalled with %ld of %ld done\n", done, total);
            return 1;
        }
        for (int k = 0; k < n; ++k) {
            size_t i = events[k].data.u64;
            Slot& s = slots[i];
            if (s.sent < request.size() && (events[k].events & EPOLLOUT)) {
                ssize_t w =
                    ::send(s.fd, request.data() + s.sent, request.size() - s.sent, MSG_NOSIGNAL);
                if (w > 0) s.sent += static_cast<size_t>(w);
                if (s.sent == request.size()) {
                    epoll_event ev{EPOLLIN, {.u64 = i}};
                    ::epoll_ctl(ep, EPOLL_CTL_MOD, s.fd, &ev);
                }
            }
            if (events[k].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
                ssize_t r;
                while ((r = ::recv(s.fd, buf, sizeof buf, 0)) > 0)
                    s.received += static_cast<size_t>(r);
                if (r == 0 || (r < 0 && errno != EAGAIN)) {
                    if (r < 0 || s.received == 0) ++failed;
                    bytes += s.received;
                    ::close(s.fd);
                    ++done;
                    start(i);
                }
            }
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%.0f requests/s  %.1f MB/s  %ld failed\n", static_cast<double>(total) / seconds,
                static_cast<double>(bytes) / seconds / 1e6, failed);
    return failed ? 1 : 0;
}
