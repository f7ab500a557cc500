#pragma once
// In-memory stand-ins for the page server's surroundings: a socket array that records what
// it is asked to send, a recorder of activity-log entries, and a temporary install folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "server/common/Globals.h"
#include "server/common/Log.h"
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

    int16_t State(int16_t index) const override {
        auto it = sockets_.find(index);
        return it == sockets_.end() ? socket_state::kClosed : it->second.state;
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
    Status SendFile(int16_t index, int fd, int64_t size) override {
        std::string bytes(static_cast<size_t>(size), '\0');
        const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
        ::close(fd);
        ++filesSent_;
        if (got != static_cast<ssize_t>(size)) return Failure{1005, "Input/output error"};
        return SendText(index, std::move(bytes));
    }
    void Close(int16_t index) override {
        sockets_[index].state = socket_state::kClosed;
        closed_.push_back(index);
    }

    // Every send made on `index`, in order.
    const std::vector<std::string>& Sends(int16_t index) { return sends_[index]; }
    // The one reply sent on `index`; fails the test when there was not exactly one.
    std::string Reply(int16_t index) {
        const std::vector<std::string>& s = Sends(index);
        EXPECT_EQ(s.size(), 1u) << "sends on socket " << index;
        return s.empty() ? std::string() : s.back();
    }
    const std::vector<int16_t>& Closed() const { return closed_; }
    int FilesSent() const { return filesSent_; }

  private:
    std::map<int16_t, SocketProperties> sockets_;
    std::map<int16_t, std::vector<std::string>> sends_;
    std::vector<int16_t> closed_;
    int filesSent_ = 0;
};

// Records every activity-log entry while it lives.
class LogRecorder {
  public:
    LogRecorder()
        : previous_(SetLogSink([this](const std::string& text, int16_t priority) {
              entries.emplace_back(text, priority);
          })) {}
    ~LogRecorder() { SetLogSink(std::move(previous_)); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<std::pair<std::string, int16_t>> entries;

  private:
    LogSink previous_;
};

// A fresh install folder under the system's temporary folder, also the current folder
// while it lives, so include directives name files in it.
class TempInstallFolder {
  public:
    TempInstallFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pelmora-site-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        previousFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
        InstallFolder = root_.string() + "/";
    }
    ~TempInstallFolder() {
        std::filesystem::current_path(previousFolder_);
        InstallFolder.clear();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempInstallFolder(const TempInstallFolder&) = delete;
    TempInstallFolder& operator=(const TempInstallFolder&) = delete;

    // Writes `bytes` to the file at `relative`, making its folders.
    void Write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    const std::filesystem::path& Root() const { return root_; }

  private:
    std::filesystem::path root_;
    std::filesystem::path previousFolder_;
};

} // namespace pelmora::testing
