#pragma once
// Loopback clients, an event pump with a deadline, and recorders for the log and message
// boxes, for the socket tests. Every wait is bounded; nothing here leaves 127.0.0.1.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/MessageBox.h"
#include "server/common/Log.h"
#include "server/status/StatusView.h"

namespace pelmora::testing {

using namespace std::chrono_literals;

// A port from 20000 to 32767 that nothing listens on at the moment of asking.
int32_t FreePort();

// Runs window and socket events until `done` holds; false when `limit` passed first.
bool RunEventsUntil(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(20));
// Runs events for a while, for checks that something does not happen.
void RunEventsFor(std::chrono::milliseconds span);

// Descriptors open in this process.
int OpenDescriptorCount();

// A client on 127.0.0.1. Its calls never wait for the server, so the test thread can keep
// running the server's events; ReadAvailable is polled from RunEventsUntil. With
// `blocking` the socket waits (up to ten seconds a call), for clients in their own thread.
class LoopbackClient {
  public:
    explicit LoopbackClient(int32_t port, bool blocking = false, int receiveBuffer = 0);
    ~LoopbackClient();
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    bool Connected() const { return fd_ >= 0; }
    bool Send(std::string_view bytes);
    // Reads what has arrived into Received(); notes the end of the stream or a reset.
    void ReadAvailable(size_t limit = SIZE_MAX);
    // Blocking clients: reads until the end of the stream, a reset or a timeout.
    void ReadToEnd();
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

// Collects log entries while it lives.
class LogRecorder {
  public:
    LogRecorder();
    ~LogRecorder();
    std::vector<std::pair<std::string, int16_t>> entries;
    size_t Count(std::string_view text) const; // entries equal to text
    size_t CountContaining(std::string_view text) const;

  private:
    LogSink previous_;
};

// Records message boxes instead of showing them.
class MessageRecorder {
  public:
    MessageRecorder();
    ~MessageRecorder();
    std::vector<std::string> texts;

  private:
    MessageBoxHandler previous_;
};

class FakeStatusView : public StatusView {
  public:
    std::string portText;
    std::string hostText = "(unknown)";
    std::string socketCountText = "0";
    bool closing = false;

    std::string PortText() const override { return portText; }
    void SetPortText(const std::string& text) override { portText = text; }
    void SetHostText(const std::string& text) override { hostText = text; }
    void SetSocketCountText(const std::string& text) override { socketCountText = text; }
    bool Closing() const override { return closing; }
};

} // namespace pelmora::testing
