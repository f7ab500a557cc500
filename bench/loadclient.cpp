// A load client for servers that may answer without any HTTP header: each request opens
// a connection, sends one request, reads until the server closes, and checks the body.
// Usage: loadclient PORT PATH CONNECTIONS REQUESTS [EXPECTED_BODY_FILE]
// Prints requests/s, MB/s, failures and the 99th percentile of the time from connect to
// the server's close. A reply that begins with "HTTP/" is compared after its header block.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One connection's place, used for request after request. The slot's index travels in the epoll
// event, so a wake-up finds its slot again.
struct Slot {
    int fd = -1;
    size_t sent = 0;
    std::string reply;
    Clock::time_point began;
};

// The socket does not block, so connect normally gives EINPROGRESS and the attempt goes on while
// other slots are served; epoll reports later how it ended. Returns -1 when connect fails at once.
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

std::string_view Body(std::string_view reply) {
    if (!reply.starts_with("HTTP/")) return reply;
    // A header block without its closing blank line counts as an empty body. In "HTTP/1.0 200
    // OK\r\n\r\nhi" the blank line is found at 15, so the body begins at 19.
    const size_t end = reply.find("\r\n\r\n");
    return end == std::string_view::npos ? std::string_view{} : reply.substr(end + 4);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: %s PORT PATH CONNECTIONS REQUESTS [EXPECTED_BODY_FILE]\n",
                     argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const std::string request =
        std::string("GET ") + argv[2] + " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    const int concurrency = std::atoi(argv[3]);
    const long total = std::atol(argv[4]);
    std::string expected;
    const bool check = argc == 6;
    if (check) {
        std::ifstream in(argv[5], std::ios::binary);
        expected.assign(std::istreambuf_iterator<char>(in), {});
    }

    int ep = ::epoll_create1(EPOLL_CLOEXEC);
    std::vector<Slot> slots(static_cast<size_t>(concurrency));
    std::vector<uint32_t> micros;
    micros.reserve(static_cast<size_t>(total));
    long started = 0, done = 0, failed = 0;
    size_t bytes = 0;
    // Once total requests have begun, a slot that finishes stays idle, so no request beyond total
    // is sent.
    auto start = [&](size_t i) {
        if (started >= total) return;
        ++started;
        Slot& s = slots[i];
        s.began = Clock::now();
        s.fd = OpenConnection(port);
        s.sent = 0;
        s.reply.clear();
        if (s.fd < 0) {
            ++failed;
            ++done;
            return;
        }
        // Reading is watched from the beginning because a server may answer or close before the
        // whole request is sent.
        epoll_event ev{EPOLLOUT | EPOLLIN, {.u64 = i}};
        ::epoll_ctl(ep, EPOLL_CTL_ADD, s.fd, &ev);
    };
    // Must run before start uses the slot again, since start overwrites the descriptor, reply and
    // start time read here. Closing the socket also takes it out of the epoll set.
    auto finish = [&](Slot& s, bool broken) {
        micros.push_back(static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - s.began).count()));
        // An empty reply is a failure even when no expected body was given.
        if (broken || s.reply.empty() || (check && Body(s.reply) != expected)) {
            if (failed++ == 0)
                std::fprintf(stderr, "%s: unexpected reply of %zu bytes\n", argv[2],
                             s.reply.size());
        }
        bytes += s.reply.size();
        ::close(s.fd);
        ++done;
    };
    const auto t0 = Clock::now();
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
                // A partial send goes on from sent at the next EPOLLOUT. MSG_NOSIGNAL turns a
                // closed peer into an error instead of a SIGPIPE that would end the client.
                ssize_t w =
                    ::send(s.fd, request.data() + s.sent, request.size() - s.sent, MSG_NOSIGNAL);
                if (w > 0) s.sent += static_cast<size_t>(w);
                if (s.sent == request.size()) {
                    // A socket with room to send is reported at every wait, so EPOLLOUT is dropped
                    // here to keep the loop from spinning.
                    epoll_event ev{EPOLLIN, {.u64 = i}};
                    ::epoll_ctl(ep, EPOLL_CTL_MOD, s.fd, &ev);
                }
            }
            if (events[k].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
                ssize_t r;
                // Reads until nothing is left: 0 is the server's close and ends the reply, EAGAIN
                // means more may come.
                while ((r = ::recv(s.fd, buf, sizeof buf, 0)) > 0)
                    s.reply.append(buf, static_cast<size_t>(r));
                if (r == 0 || (r < 0 && errno != EAGAIN)) {
                    finish(s, r < 0);
                    start(i);
                }
            }
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    uint32_t p99 = 0;
    if (!micros.empty()) {
        // With 200 times the index is 198, the second largest; with one it is 0, so it stays
        // inside the vector. nth_element settles only this place, which is cheaper than a full
        // sort.
        auto at = micros.begin() + static_cast<long>(micros.size() * 99 / 100);
        std::nth_element(micros.begin(), at, micros.end());
        p99 = *at;
    }
    std::printf("%.0f requests/s  %.1f MB/s  %ld failed  p99 %u us\n",
                static_cast<double>(total) / seconds, static_cast<double>(bytes) / seconds / 1e6,
                failed, p99);
    return failed ? 1 : 0;
}
