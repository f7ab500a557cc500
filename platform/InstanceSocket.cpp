#include "InstanceSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/FileSystem.h"

namespace pelmora::process {

namespace {

// The address of `name` in the abstract namespace: a NUL, then the name, no terminator.
socklen_t AbstractAddress(const std::string& name, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const size_t length = std::min(name.size(), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.data(), length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

bool PeerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// A stable 64-bit FNV-1a: the server that holds a name and the one that asks for it may be
// different builds, so std::hash, whose value is not fixed, would not do.
uint64_t Fnv1a(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Reads until the peer closes, `limit` bytes have come, or `waitMs` pass without a byte.
// Room for a windowless answer's address.
constexpr size_t kLongestAnswer = 512;

// Until the holder closes, `limit` bytes came, or `waitMs` passed without a byte.
std::string ReadAnswer(int fd, int waitMs, size_t limit) {
    std::string answer;
    char buf[64];
    while (answer.size() < limit) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, waitMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        answer.append(buf, static_cast<size_t>(n));
    }
    return answer;
}

} // namespace

std::string RealFolder(std::string_view folder) {
    std::string path(folder);
    for (char& c : path)
        if (c == '\\') c = '/';
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string InstanceName(std::string_view folder) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(Fnv1a(RealFolder(folder))));
    return "pelmora/" + std::to_string(::geteuid()) + "/" + hash;
}

Result<bool> InstanceSocket::Claim() {
    if (fd_.IsOpen()) return true;
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.IsOpen()) return fs::FailureFromErrno(errno, {});
    sockaddr_un address;
    const socklen_t length = AbstractAddress(name_, address);
    if (::bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), length) != 0) {
        if (errno == EADDRINUSE) return false;
        return fs::FailureFromErrno(errno, {});
    }
    if (::listen(fd.Get(), 8) != 0) return fs::FailureFromErrno(errno, {});
    fd_ = std::move(fd);
    return true;
}

UniqueFd InstanceSocket::TakeRequest() const {
    while (fd_.IsOpen()) {
        UniqueFd connection(::accept4(fd_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!connection.IsOpen()) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return {};
        }
        if (PeerIsThisUser(connection.Get())) return connection;
    }
    return {};
}

void InstanceSocket::Answer(UniqueFd connection, std::string_view answer) {
    (void)::send(connection.Get(), answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

Handover InstanceSocket::AskHolderToRaise(const std::string& name, int waitMs,
                                          std::string* served) {
    const UniqueFd connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!connection.IsOpen()) return Handover::NoAnswer;
    const int fd = connection.Get();
    sockaddr_un address;
    const socklen_t length = AbstractAddress(name, address);
    // Refused: the holder has bound the name but does not listen yet, or has just ended.
    // A full queue (EAGAIN) means a holder that takes no requests.
    Handover outcome = Handover::NoAnswer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) {
        // The credentials of a connected socket's peer are those of the listener, so a
        // name taken by someone else is recognised before anything is asked of it.
        if (!PeerIsThisUser(fd))
            outcome = Handover::NotOurs;
        else if (const std::string answer = ReadAnswer(fd, waitMs, kLongestAnswer);
                 answer == kRaisedAnswer)
            outcome = Handover::Raised;
        else if (answer.starts_with(kWindowlessAnswer) && answer.ends_with('\n')) {
            outcome = Handover::Windowless;
            if (served)
                *served = answer.substr(kWindowlessAnswer.size(),
                                        answer.size() - kWindowlessAnswer.size() - 1);
        }
    }
    return outcome;
}

} // namespace pelmora::process
