#include "LoopbackSupport.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cerrno>

#include "tests/core/FreePort.h"

namespace pelmora::testing {

namespace {

sockaddr_in Loopback(int32_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

} // namespace

int32_t FreePort() {
    return FreePortIn(20000, 32766);
}

bool RunEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // The tick wakes the loop now and then, so a condition that no event announces (a
    // client's data, another thread's progress) is seen too.
    QTimer tick;
    tick.start(2);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void RunEventsFor(std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    RunEventsUntil([&] { return std::chrono::steady_clock::now() > until; }, span + 1s);
}

int OpenDescriptorCount() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return -1;
    int count = 0;
    while (const dirent* e = ::readdir(dir))
        if (e->d_name[0] != '.') ++count;
    ::closedir(dir);
    return count - 1; // the listing's own descriptor
}

LoopbackClient::LoopbackClient(int32_t port, bool blocking, int receiveBuffer) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    if (receiveBuffer > 0)
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    timeval timeout{10, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const sockaddr_in a = Loopback(port);
    // The kernel completes the handshake by itself, so connecting never waits for the server.
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    if (!blocking) ::fcntl(fd_, F_SETFL, O_NONBLOCK);
}

LoopbackClient::~LoopbackClient() {
    Close();
}

bool LoopbackClient::Send(std::string_view bytes) {
    size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return sent == bytes.size();
}

void LoopbackClient::ReadAvailable(size_t limit) {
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

void LoopbackClient::ReadToEnd() {
    while (fd_ >= 0 && !atEnd_) {
        const size_t before = received_.size();
        ReadAvailable();
        if (!atEnd_ && received_.size() == before) return; // timed out
    }
}

int32_t LoopbackClient::LocalPort() const {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
    return ntohs(a.sin_port);
}

void LoopbackClient::Reset() {
    if (fd_ < 0) return;
    linger abort{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    Close();
}

void LoopbackClient::ShutdownSending() {
    if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
}

void LoopbackClient::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

LogRecorder::LogRecorder()
    : previous_(SetLogSink([this](const std::string& text, int16_t priority) {
          entries.emplace_back(text, priority);
      })) {}

LogRecorder::~LogRecorder() {
    SetLogSink(std::move(previous_));
}

size_t LogRecorder::Count(std::string_view text) const {
    size_t n = 0;
    for (const auto& e : entries)
        n += e.first == text;
    return n;
}

size_t LogRecorder::CountContaining(std::string_view text) const {
    size_t n = 0;
    for (const auto& e : entries)
        n += e.first.find(text) != std::string::npos;
    return n;
}

MessageRecorder::MessageRecorder()
    : previous_(SetMessageBoxHandler(
          [this](const std::string& text, const std::string&) { texts.push_back(text); })) {}

MessageRecorder::~MessageRecorder() {
    SetMessageBoxHandler(std::move(previous_));
}

} // namespace pelmora::testing
