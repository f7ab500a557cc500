#pragma once
// A client on 127.0.0.1. Its calls never wait for the server, so a test thread can keep
// running the server's events and poll ReadAvailable; with `blocking` the socket waits (up
// to ten seconds a call), for clients in a thread of their own or a server in another
// process. Nothing here leaves loopback, and every wait is bounded.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelmora::testing {

class LoopbackClient {
  public:
    // `maxSegment`: the largest segment it takes (1460 as on an Ethernet network); 0 for
    // loopback's own, which lets the server's kernel buffer far more.
    explicit LoopbackClient(int32_t port, bool blocking = false, int receiveBuffer = 0,
                            int maxSegment = 0);
    ~LoopbackClient();
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    bool Connected() const { return fd_ >= 0; }
    bool Send(std::string_view bytes);
    // Reads what has arrived into Received(); notes the end of the stream or a reset.
    void ReadAvailable(size_t limit = SIZE_MAX);
    // Blocking clients: reads until the end of the stream, a reset or a timeout.
    void ReadToEnd();
    // Reads until the end of the stream or until `quiet` passes without a byte; true when
    // the stream ended (the server closed or reset the connection).
    bool ReadUntilEnd(std::chrono::milliseconds quiet);
    const std::string& Received() const { return received_; }
    bool AtEnd() const { return atEnd_; }
    bool WasReset() const { return wasReset_; }
    int32_t LocalPort() const;
    void Reset();           // closes with an RST
    void ShutdownSending(); // half-closes: the server sees the end of the request
    void Close();

  private:
    int fd_ = -1;
    std::string received_;
    bool atEnd_ = false;
    bool wasReset_ = false;
};

inline sockaddr_in LoopbackAddress(int32_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

inline LoopbackClient::LoopbackClient(int32_t port, bool blocking, int receiveBuffer,
                                      int maxSegment) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    if (receiveBuffer > 0)
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    if (maxSegment > 0) ::setsockopt(fd_, IPPROTO_TCP, TCP_MAXSEG, &maxSegment, sizeof maxSegment);
    timeval timeout{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const sockaddr_in a = LoopbackAddress(port);
    // The kernel completes the handshake by itself, so connecting never waits for the server.
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    if (!blocking) ::fcntl(fd_, F_SETFL, O_NONBLOCK);
}

inline LoopbackClient::~LoopbackClient() {
    Close();
}

inline bool LoopbackClient::Send(std::string_view bytes) {
    size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return sent == bytes.size();
}

inline void LoopbackClient::ReadAvailable(size_t limit) {
    char buf[65536];
    while (fd_ >= 0 && !atEnd_ && limit > 0) {
        const ssize_t n = ::recv(fd_, buf, std::min(sizeof buf, limit), 0);
        if (n > 0) {
            received_.append(buf, static_cast<size_t>(n));
            limit -= static_cast<size_t>(n);
        } else if (n == 0) {
            atEnd_ = true;
        } else {
            if (errno == ECONNRESET) wasReset_ = atEnd_ = true;
            if (errno != EINTR) return; // would block, timed out, or failed
        }
    }
}

inline bool LoopbackClient::ReadUntilEnd(std::chrono::milliseconds quiet) {
    while (fd_ >= 0 && !atEnd_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0) return false;
        const size_t before = received_.size();
        ReadAvailable();
        if (!atEnd_ && received_.size() == before) return false; // nothing after all
    }
    return atEnd_;
}

inline void LoopbackClient::ReadToEnd() {
    while (fd_ >= 0 && !atEnd_) {
        const size_t before = received_.size();
        ReadAvailable();
        if (!atEnd_ && received_.size() == before) return; // timed out
    }
}

inline int32_t LoopbackClient::LocalPort() const {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
    return ntohs(a.sin_port);
}

inline void LoopbackClient::Reset() {
    if (fd_ < 0) return;
    linger abort{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    Close();
}

inline void LoopbackClient::ShutdownSending() {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
}

inline void LoopbackClient::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

} // namespace pelmora::testing
