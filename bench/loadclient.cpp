// A load client for servers that may answer without any HTTP header: each request opens
// a connection, sends one request, reads until the server closes, and checks the body.
// Usage: loadclient PORT PATH CONNECTIONS REQUESTS [EXPECTED_BODY_FILE | contains:TEXT]
// Prints requests/s, MB/s, failures and the 99th percentile of the time from connect to
// the server's close, then the median, the slowest and how many replies were empty. A reply
// that begins with "HTTP/" is compared after its header block.
// REQUESTS may be a duration instead ("60s"): requests are started until it has passed. In
// PATH and in a contains: TEXT, "{n}" stands for the request's own number (from 1, or from
// FIRST in the environment), so that each request can be told apart in its answer and in
// what the server recorded. GAP_MS in the environment waits that long between the requests
// of a connection; SLOW prints each request that took more than a second, by its number.
// TLS=1 speaks TLS on every connection (any certificate is taken), each connection resuming
// the session of the one before it on the same slot, as a browser does; TLS=full makes a
// full handshake every time.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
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
#include <limits>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Slot {
    int fd = -1;
    size_t sent = 0;
    std::string request, reply;
    long number = 0;
    Clock::time_point began;
    SSL* ssl = nullptr;
    SSL_SESSION* session = nullptr; // the last connection's, resumed by the next
};

std::string Numbered(std::string text, long number) {
    for (size_t at; (at = text.find("{n}")) != std::string::npos;)
        text.replace(at, 3, std::to_string(number));
    return text;
}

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
    const std::string_view amount = argv[4];
    const bool timed = amount.ends_with('s');
    long total = timed ? std::numeric_limits<long>::max() : std::atol(argv[4]);
    const auto until = Clock::now() + std::chrono::seconds(timed ? std::atol(argv[4]) : 0);
    const long first = std::getenv("FIRST") ? std::atol(std::getenv("FIRST")) : 1;
    const auto gap =
        std::chrono::milliseconds(std::getenv("GAP_MS") ? std::atol(std::getenv("GAP_MS")) : 0);
    std::string expected;
    const bool check = argc == 6;
    const bool contains = check && std::string_view(argv[5]).starts_with("contains:");
    if (contains) {
        expected = argv[5] + 9;
    } else if (check) {
        std::ifstream in(argv[5], std::ios::binary);
        expected.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto answered = [&](const Slot& s) {
        if (!check) return true;
        if (!contains) return Body(s.reply) == expected;
        return s.reply.find(Numbered(expected, s.number)) != std::string::npos;
    };

    const char* tlsMode = std::getenv("TLS");
    const bool tls = tlsMode && *tlsMode != '\0' && std::string_view(tlsMode) != "0";
    const bool resume = tls && std::string_view(tlsMode) != "full";
    SSL_CTX* ctx = tls ? SSL_CTX_new(TLS_client_method()) : nullptr;
    if (ctx) {
        static constexpr unsigned char kAlpn[] = "\x08http/1.1";
        SSL_CTX_set_alpn_protos(ctx, kAlpn, sizeof kAlpn - 1);
    }

    int ep = ::epoll_create1(EPOLL_CLOEXEC);
    std::vector<Slot> slots(static_cast<size_t>(concurrency));
    std::vector<uint32_t> micros;
    micros.reserve(timed ? 1 << 20 : static_cast<size_t>(total));
    long started = 0, done = 0, failed = 0, empty = 0, open = 0;
    size_t bytes = 0;
    auto start = [&](size_t i) {
        if (timed && Clock::now() >= until) total = started;
        if (started >= total) return;
        ++started;
        Slot& s = slots[i];
        s.number = first + started - 1;
        s.request = Numbered(request, s.number);
        s.began = Clock::now();
        s.fd = OpenConnection(port);
        s.sent = 0;
        s.reply.clear();
        if (s.fd < 0) {
            ++failed;
            ++done;
            return;
        }
        ++open;
        epoll_event ev{EPOLLOUT | EPOLLIN, {.u64 = i}};
        ::epoll_ctl(ep, EPOLL_CTL_ADD, s.fd, &ev);
    };
    auto finish = [&](Slot& s, bool broken) {
        if (std::getenv("SLOW") && Clock::now() - s.began > std::chrono::seconds(1))
            std::fprintf(stderr, "slow %ld %.3f\n", s.number,
                         std::chrono::duration<double>(Clock::now() - s.began).count());
        micros.push_back(static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - s.began).count()));
        if (s.reply.empty()) ++empty;
        if (broken || s.reply.empty() || !answered(s)) {
            if (failed++ == 0)
                std::fprintf(stderr, "%s: unexpected reply of %zu bytes to request %ld\n", argv[2],
                             s.reply.size(), s.number);
        }
        bytes += s.reply.size();
        ::close(s.fd);
        --open;
        ++done;
    };
    char buf[65536];
    auto watch = [&](size_t i, uint32_t what) {
        epoll_event ev{what, {.u64 = i}};
        ::epoll_ctl(ep, EPOLL_CTL_MOD, slots[i].fd, &ev);
    };
    // One TLS connection as far as it goes without waiting: handshake, request, reply.
    auto stepTls = [&](size_t i) {
        Slot& s = slots[i];
        if (!s.ssl) {
            s.ssl = SSL_new(ctx);
            SSL_set_fd(s.ssl, s.fd);
            SSL_set_tlsext_host_name(s.ssl, "localhost");
            if (s.session) SSL_set_session(s.ssl, s.session);
            SSL_set_connect_state(s.ssl);
        }
        for (;;) {
            int r;
            size_t moved = 0;
            if (!SSL_is_init_finished(s.ssl)) {
                r = SSL_do_handshake(s.ssl);
            } else if (s.sent < s.request.size()) {
                r = SSL_write_ex(s.ssl, s.request.data() + s.sent, s.request.size() - s.sent,
                                 &moved);
                s.sent += moved;
            } else {
                r = SSL_read_ex(s.ssl, buf, sizeof buf, &moved);
                s.reply.append(buf, moved);
            }
            if (r == 1) continue;
            const int e = SSL_get_error(s.ssl, r);
            if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
                watch(i, e == SSL_ERROR_WANT_READ ? EPOLLIN : EPOLLOUT);
                return;
            }
            // The reply ends with the server's close_notify.
            const bool broken = e != SSL_ERROR_ZERO_RETURN;
            if (resume) {
                SSL_SESSION_free(s.session);
                s.session = SSL_get1_session(s.ssl);
            }
            SSL_free(s.ssl);
            s.ssl = nullptr;
            finish(s, broken);
            if (gap.count() > 0) std::this_thread::sleep_for(gap);
            start(i);
            return;
        }
    };
    const auto t0 = Clock::now();
    for (size_t i = 0; i < slots.size(); ++i)
        start(i);
    std::vector<epoll_event> events(slots.size());
    while (done < total || open > 0) {
        int n = ::epoll_wait(ep, events.data(), static_cast<int>(events.size()), 60000);
        if (n <= 0) {
            std::fprintf(stderr, "stalled with %ld of %ld done\n", done, total);
            return 1;
        }
        for (int k = 0; k < n; ++k) {
            size_t i = events[k].data.u64;
            Slot& s = slots[i];
            if (tls) {
                stepTls(i);
                continue;
            }
            if (s.sent < s.request.size() && (events[k].events & EPOLLOUT)) {
                ssize_t w = ::send(s.fd, s.request.data() + s.sent, s.request.size() - s.sent,
                                   MSG_NOSIGNAL);
                if (w > 0) s.sent += static_cast<size_t>(w);
                if (s.sent == s.request.size()) {
                    epoll_event ev{EPOLLIN, {.u64 = i}};
                    ::epoll_ctl(ep, EPOLL_CTL_MOD, s.fd, &ev);
                }
            }
            if (events[k].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
                ssize_t r;
                while ((r = ::recv(s.fd, buf, sizeof buf, 0)) > 0)
                    s.reply.append(buf, static_cast<size_t>(r));
                if (r == 0 || (r < 0 && errno != EAGAIN)) {
                    finish(s, r < 0);
                    if (gap.count() > 0) std::this_thread::sleep_for(gap);
                    start(i);
                }
            }
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    uint32_t p50 = 0, p99 = 0, slowest = 0;
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        p50 = micros[micros.size() / 2];
        p99 = micros[micros.size() * 99 / 100];
        slowest = micros.back();
    }
    std::printf("%.0f requests/s  %.1f MB/s  %ld failed  p99 %u us  p50 %u us  max %u us  "
                "%ld empty  %ld requests\n",
                static_cast<double>(done) / seconds, static_cast<double>(bytes) / seconds / 1e6,
                failed, p99, p50, slowest, empty, done);
    return failed ? 1 : 0;
}
