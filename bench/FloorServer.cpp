// The floor for one connection per request: a single-threaded epoll server that holds
// every reply in memory, ready framed, and sends it in one call where the socket takes it. No
// server that opens, checks or splices a file can beat it; the comparison says how close one comes.
// Usage: floor_server PORT FOLDER TARGET=FILE...   Each TARGET is answered with the FILE
// (relative to FOLDER) under an HTTP/1.1 header; any other target gets a 404.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unordered_map>

namespace {

constexpr size_t kLongestRequest = 32000;

std::string Framed(const std::string& body, const char* type) {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(type) +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

const char* TypeOf(const std::string& name) {
    if (name.ends_with(".css")) return "text/css";
    if (name.ends_with(".gif")) return "image/gif";
    return "text/html";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PORT FOLDER TARGET=FILE...\n", argv[0]);
        return 2;
    }
    std::map<std::string, std::string> replies;
    for (int i = 3; i < argc; ++i) {
        const char* equals = std::strchr(argv[i], '=');
        if (!equals) return 2;
        const std::string file = std::string(argv[2]) + "/" + (equals + 1);
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::perror(file.c_str());
            return 1;
        }
        replies[std::string(argv[i], static_cast<size_t>(equals - argv[i]))] =
            Framed(std::string(std::istreambuf_iterator<char>(in), {}), TypeOf(file));
    }
    const std::string notFound =
        "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[1])));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 1024) != 0) {
        std::perror("listen");
        return 1;
    }
    const int poll = ::epoll_create1(EPOLL_CLOEXEC);
    epoll_event event{.events = EPOLLIN, .data = {.fd = listener}};
    ::epoll_ctl(poll, EPOLL_CTL_ADD, listener, &event);

    // What each connection has sent so far.
    std::unordered_map<int, std::string> requests;
    epoll_event ready[256];
    for (;;) {
        const int n = ::epoll_wait(poll, ready, 256, -1);
        if (n < 0 && errno != EINTR) return 1;
        for (int i = 0; i < n; ++i) {
            const int fd = ready[i].data.fd;
            if (fd == listener) {
                int client;
                while ((client = ::accept4(listener, nullptr, nullptr,
                                           SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0) {
                    epoll_event e{.events = EPOLLIN, .data = {.fd = client}};
                    ::epoll_ctl(poll, EPOLL_CTL_ADD, client, &e);
                }
                continue;
            }
            std::string& request = requests[fd];
            char buffer[4096];
            ssize_t got;
            while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                request.append(buffer, static_cast<size_t>(got));
            const bool complete = request.find("\r\n\r\n") != std::string::npos;
            if (!complete && got != 0 && request.size() < kLongestRequest) continue;
            if (complete) {
                const size_t start = request.find(' ') + 1;
                const std::string target = request.substr(start, request.find(' ', start) - start);
                const auto reply = replies.find(target);
                const std::string& bytes = reply == replies.end() ? notFound : reply->second;
                // What the socket's buffer does not take at once goes out blocking: the
                // client reads it at once over loopback, and the floor stays simple.
                size_t sent = 0;
                while (sent < bytes.size()) {
                    const ssize_t wrote =
                        ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                    if (wrote > 0) {
                        sent += static_cast<size_t>(wrote);
                    } else if (wrote < 0 && errno == EAGAIN) {
                        ::fcntl(fd, F_SETFL, 0);
                    } else {
                        break;
                    }
                }
            }
            requests.erase(fd);
            ::close(fd);
        }
    }
}
