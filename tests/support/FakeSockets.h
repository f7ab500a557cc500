#pragma once
// An in-memory socket array that records what the page server asks it to send. It holds
// no test assertions, so fuzz targets use it as well as the tests.

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/Pause.h"
#include "server/pages/SocketArray.h"

namespace pelmora::testing {

class FakeSockets : public SocketArray {
  public:
    // Element `index` connected from `remoteIP` to a server at `localIP`.
    void Connect(int16_t index, std::string remoteIP = "10.0.0.7",
                 std::string localIP = "10.0.0.1") {
        SocketProperties& p = sockets_[index];
        p.localHostName = "carehost";
        p.localIP = std::move(localIP);
        p.localPort = 8080;
        p.remoteHostIP = std::move(remoteIP);
        p.remotePort = 50123;
        p.state = socket_state::kConnected;
    }
    void SetState(int16_t index, int16_t state) { sockets_[index].state = state; }
    // Another connection on the same index, as after the first one's client left.
    void Reconnect(int16_t index) { ++serials_[index]; }

    int16_t State(int16_t index) const override {
        auto it = sockets_.find(index);
        return it == sockets_.end() ? socket_state::kClosed : it->second.state;
    }
    uint64_t Serial(int16_t index) const override {
        auto it = serials_.find(index);
        return it == serials_.end() ? 0 : it->second;
    }
    std::string RemoteHostIP(int16_t index) const override {
        auto it = sockets_.find(index);
        return it == sockets_.end() ? std::string() : it->second.remoteHostIP;
    }
    Result<SocketProperties> Properties(int16_t index) const override {
        auto it = sockets_.find(index);
        if (it == sockets_.end()) return MakeFailure(failure::kInvalidCall);
        return it->second;
    }
    Status SendText(int16_t index, std::string bytes) override {
        if (State(index) != socket_state::kConnected) return Failure{40006, "Wrong protocol"};
        sends_[index].push_back(std::move(bytes));
        return Ok{};
    }
    Status SendFile(int16_t index, SharedFd fd, int64_t size) override {
        std::string bytes(static_cast<size_t>(size), '\0');
        const ssize_t got = ::pread(fd.Get(), bytes.data(), bytes.size(), 0);
        fd.Reset();
        ++filesSent_;
        if (got != static_cast<ssize_t>(size)) return Failure{1005, "Input/output error"};
        return SendText(index, std::move(bytes));
    }
    // Takes every piece of the source at once, as one send; work the source has done on
    // another thread is run here, as the event loop would run it. A broken source leaves
    // what came before it and a reset connection.
    Status SendSource(int16_t index, std::shared_ptr<ReplySource> source) override {
        if (State(index) != socket_state::kConnected) return Failure{40006, "Wrong protocol"};
        std::mutex m;
        std::condition_variable cv;
        std::deque<std::function<void()>> posted;
        const decltype(RunOnLoop)::Scoped loop(RunOnLoop, [&](std::function<void()> work) {
            const std::lock_guard lock(m);
            posted.push_back(std::move(work));
            cv.notify_all();
        });
        source->Start([] {});
        std::string bytes;
        for (;;) {
            ReplySource::Piece piece = source->Next();
            bytes += piece.bytes;
            if (piece.end == ReplySource::End::kBroken) {
                sends_[index].push_back(std::move(bytes));
                Close(index);
                return Ok{};
            }
            if (piece.end == ReplySource::End::kDone) break;
            if (!piece.bytes.empty()) continue;
            std::unique_lock lock(m);
            if (!cv.wait_for(lock, std::chrono::seconds(30), [&] { return !posted.empty(); }))
                throw std::logic_error("a reply source that never went on");
            std::function<void()> work = std::move(posted.front());
            posted.pop_front();
            lock.unlock();
            work();
        }
        ++sourcesSent_;
        sends_[index].push_back(std::move(bytes));
        return Ok{};
    }
    void Close(int16_t index) override {
        sockets_[index].state = socket_state::kClosed;
        closed_.push_back(index);
    }

    // Every send made on `index`, in order.
    const std::vector<std::string>& Sends(int16_t index) { return sends_[index]; }
    // The one reply sent on `index`. Anything but exactly one send throws, which fails the
    // test that asked.
    std::string Reply(int16_t index) {
        const std::vector<std::string>& s = Sends(index);
        if (s.size() != 1)
            throw std::logic_error(std::to_string(s.size()) + " sends on socket " +
                                   std::to_string(index) + ", not one");
        return s.back();
    }
    const std::vector<int16_t>& Closed() const { return closed_; }
    int FilesSent() const { return filesSent_; }
    int SourcesSent() const { return sourcesSent_; }

  private:
    std::map<int16_t, SocketProperties> sockets_;
    std::map<int16_t, std::vector<std::string>> sends_;
    std::map<int16_t, uint64_t> serials_;
    std::vector<int16_t> closed_;
    int filesSent_ = 0;
    int sourcesSent_ = 0;
};

} // namespace pelmora::testing
