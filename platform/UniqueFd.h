#pragma once
// An open descriptor with one owner, closed when the owner lets it go: every way out of a
// routine that opened a file or a socket closes it, and a routine that takes a descriptor
// over says so in its parameter's type.

#include <unistd.h>

#include <memory>
#include <utility>

namespace pelmora {

class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Gives the descriptor up without closing it: -1 when none is held.
    int Release() { return std::exchange(fd_, -1); }
    // Closes the descriptor held, if any, and holds `fd` instead.
    void Reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

// A descriptor that several owners may hold at once (a kept open file that replies to
// several connections are sent from), closed when the last one lets go. Its users read it
// at offsets of their own (pread, sendfile with an offset), never from its position.
class SharedFd {
  public:
    SharedFd() = default;
    // Takes a descriptor of one owner over; implicit, so that a sole owner may hand it on.
    SharedFd(UniqueFd fd)
        : fd_(fd.IsOpen() ? std::make_shared<const UniqueFd>(std::move(fd)) : nullptr) {}

    int Get() const { return fd_ ? fd_->Get() : -1; }
    bool IsOpen() const { return fd_ != nullptr; }
    // Lets go; the descriptor closes when no other owner holds it.
    void Reset() { fd_.reset(); }

  private:
    std::shared_ptr<const UniqueFd> fd_;
};

} // namespace pelmora
