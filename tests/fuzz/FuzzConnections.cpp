// Arbitrary arrivals through the connection server: a client on loopback sends the input's
// text in pieces whose sizes the input also gives, the server collecting each piece before
// the next is sent, and a simple handler stands in for the page server. The last byte says
// whether the client half-closes after its pieces, whether replies are framed, and what the
// handler does (answers, pauses first, or sends nothing).
//
// The server hands on at most one request per connection, a prefix of what was sent that
// holds a request line and no more than 32000 bytes; a client that half-closes after a
// request line is answered; one that sent less and no whole request is kept waiting; an
// answer reaches the client whole and in order; and every connection is given back once
// the client has gone.
#include <arpa/inet.h>
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/Pause.h"
#include "platform/net/PollEventLoop.h"
#include "platform/net/Winsock.h"
#include "server/common/Globals.h"
#include "server/net/ConnectionServer.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/FreePort.h"

namespace {

using namespace std::chrono_literals;
using pelmora::fuzzing::Require;
namespace st = pelmora::socket_state;

constexpr size_t kLargestRequest = 32000;

enum Flags : uint8_t {
    kHalfClose = 1,
    kFramed = 2,
    kSendNothing = 4,
    kPauseFirst = 8,
};

class MemoryView final : public pelmora::StatusView {
  public:
    std::string portText;
    std::string PortText() const override { return portText; }
    void SetPortText(const std::string& text) override { portText = text; }
    void SetHostText(const std::string&) override {}
    void SetSocketCountText(const std::string&) override {}
    bool Closing() const override { return false; }
};

// A client on loopback from an address of 127.1.0.0/16 of its own: a client that closes
// first keeps its port in TIME_WAIT for a minute, and thousands of inputs a minute from one
// address would use up the ports that connect can pick.
class Client {
  public:
    // A loaded machine running other fuzz targets beside this one may refuse a connection
    // for want of a moment (a full backlog, a port in its wait); a few tries tell that from
    // a server that does not listen, and the error of the last is kept for the report.
    Client(int32_t port, uint32_t serial) {
        for (int attempt = 0; attempt < 3 && fd_ < 0; ++attempt)
            TryConnecting(port, serial);
    }
    ~Client() { Close(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool Connected() const { return fd_ >= 0; }
    int Error() const { return error_; }
    bool Send(std::string_view bytes) {
        return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                               static_cast<ssize_t>(bytes.size());
    }
    void ShutdownSending() { ::shutdown(fd_, SHUT_WR); }
    void ReadAvailable() {
        char buffer[4096];
        while (fd_ >= 0 && !atEnd_) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n > 0) {
                received_.append(buffer, static_cast<size_t>(n));
            } else if (n == 0) {
                atEnd_ = true;
            } else {
                if (errno == ECONNRESET) wasReset_ = atEnd_ = true;
                if (errno != EINTR) return;
            }
        }
    }
    const std::string& Received() const { return received_; }
    bool AtEnd() const { return atEnd_; }
    bool WasReset() const { return wasReset_; }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    void TryConnecting(int32_t port, uint32_t serial) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl((127u << 24) | (1u << 16) | (serial & 0xFFFFu));
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<uint16_t>(port));
        // The kernel completes the handshake by itself, so connecting never waits for the
        // server; sending and reading never wait either.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
            ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 ||
            ::fcntl(fd_, F_SETFL, O_NONBLOCK) != 0) {
            error_ = errno;
            Close();
        }
    }

    int fd_ = -1;
    int error_ = 0;
    std::string received_;
    bool atEnd_ = false, wasReset_ = false;
};

// One listening server for the whole run; its loop runs only while an input is fed.
struct Harness {
    pelmora::PollEventLoop loop;
    MemoryView view;
    pelmora::ServerSettings settings;
    pelmora::ConnectionServer server{view, loop, settings};
    int32_t port = 0;
    uint32_t clients = 0;
    // The input being fed.
    uint8_t flags = 0;
    int handed = 0;
    std::string handedText;
    std::string reply;

    Harness() {
        settings.requestTimeout = 0; // no sweep cuts a connection off mid-input
        // As the program's pump: Pause runs the loop nested.
        pelmora::EventPump.Install([this] {
            pelmora::Winsock::WatchAll();
            loop.RunOnce(0ms);
        });
        port = pelmora::testing::FreePortIn(20000, 32766);
        settings.serverPort = port; // nothing to save
        view.portText = std::to_string(port);
        server.ApplyPort();
        Require(server.State(0) == st::kListening, "the server listens");
        server.SetRequestHandler([this](pelmora::SocketArray& sockets, int16_t index,
                                        const std::string& text, const pelmora::RequestHead&) {
            ++handed;
            handedText = text;
            if (flags & kPauseFirst) pelmora::Pause(0);
            if (flags & kSendNothing) return;
            reply = "reply to " + std::to_string(text.size()) + " bytes";
            (void)sockets.SendText(index, reply);
        });
    }

    // The element serving the connection accepted after `serial`.
    std::optional<int16_t> ElementAfter(uint64_t serial) const {
        for (int16_t i = 1; i <= server.SocketCount(); ++i)
            if (server.Serial(i) > serial) return i;
        return std::nullopt;
    }

    bool Open(int16_t index) const {
        const int16_t s = server.State(index);
        return s == st::kConnected || s == st::kPeerClosing;
    }
};

Harness& TheHarness() {
    static Harness* harness = new Harness(); // lives to the end of the run, like the program's
    return *harness;
}

uint64_t LastSerial(const Harness& h) {
    uint64_t serial = 0;
    for (int16_t i = 1; i <= h.server.SocketCount(); ++i)
        serial = std::max(serial, h.server.Serial(i));
    return serial;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 33000 || size < 2) return 0;
    Harness& h = TheHarness();
    FuzzedDataProvider input(data, size);
    h.flags = input.ConsumeIntegral<uint8_t>();
    h.handed = 0;
    h.handedText.clear();
    h.reply.clear();
    h.settings.httpHeaders = (h.flags & kFramed) != 0;

    const uint64_t before = LastSerial(h);
    Client client(h.port, ++h.clients);
    Require(client.Connected(),
            "the client connects (" + std::string(std::strerror(client.Error())) + ")");
    Require(h.loop.RunUntil([&] { return h.ElementAfter(before).has_value(); }, 5s),
            "the connection is accepted");
    const int16_t index = *h.ElementAfter(before);
    const uint64_t serial = h.server.Serial(index);
    const auto same = [&] { return h.server.Serial(index) == serial; };

    std::string sent;
    while (input.remaining_bytes() > 0) {
        const size_t length = input.ConsumeIntegralInRange<size_t>(1, 2048);
        const std::string piece = input.ConsumeBytesAsString(length);
        if (piece.empty()) break;
        if (!same() || !h.Open(index)) break; // the server has ended the connection
        Require(client.Send(piece), "the client sends");
        sent += piece;
        // Each piece is an arrival of its own: the next goes once the server has taken it.
        Require(h.loop.RunUntil(
                    [&] {
                        return !same() || !h.Open(index) ||
                               h.server.Properties(index)->bytesReceived == 0;
                    },
                    5s),
                "the server takes every arrival");
    }
    if (h.flags & kHalfClose) client.ShutdownSending();
    h.loop.RunReady();

    Require(h.handed <= 1, "one request per connection");
    if (h.handed == 1) {
        Require(sent.starts_with(h.handedText), "what is handed on is what came, in order");
        Require(!h.handedText.empty() && h.handedText.size() <= kLargestRequest,
                "what is handed on is a request of at most 32000 bytes");
        Require(h.handedText.find('\n') != std::string::npos, "it holds a request line");
    } else if (sent.size() <= kLargestRequest) {
        if ((h.flags & kHalfClose) && sent.find('\n') != std::string::npos) {
            Require(h.loop.RunUntil([&] { return h.handed == 1; }, 5s),
                    "a request line ended by the client's half-close is answered");
        } else if (!(h.flags & kHalfClose)) {
            Require(same() && h.Open(index), "a client still sending is kept waiting");
        }
    }

    // The server ends a connection it has answered or refused; the client ends the others.
    if (h.handed == 1 && !(h.flags & kSendNothing)) {
        Require(h.loop.RunUntil(
                    [&] {
                        client.ReadAvailable();
                        return client.AtEnd();
                    },
                    5s),
                "an answered connection is closed");
        Require(!client.WasReset() && client.Received() == h.reply,
                "the answer arrives whole, and nothing else");
    }
    client.Close();
    Require(h.loop.RunUntil([&] { return pelmora::Winsock::OpenConnections() == 0; }, 5s),
            "every connection is given back once its client has gone");
    Require(!same() || !h.Open(index), "the element is closed");
    return 0;
}
