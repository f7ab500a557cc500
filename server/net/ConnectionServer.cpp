#include "ConnectionServer.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>
#include <limits>
#include <new>
#include <string_view>
#include <utility>

#include "common/LeadingNumber.h"
#include "common/Limits.h"
#include "common/Log.h"
#include "common/Pause.h"
#include "common/Text.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "server/common/Globals.h"
#include "server/config/ClientFilter.h"
#include "server/config/Config.h"
#include "server/localization/Languages.h"
#include "server/pages/ReplyFrame.h"
#include "server/status/modLan.h"

namespace pelmora {

namespace {

constexpr int32_t kPortInUse = winsock_error::kAddressInUse;
constexpr int32_t kConnectionAborted = winsock_error::kConnectionAborted;
constexpr int32_t kWouldBlock = winsock_error::kWouldBlock;
constexpr int32_t kHighestPort = limits::kHighestSmallNumber;
constexpr int64_t kLargestRequest = limits::kLongestText;
constexpr int32_t kOutOfMemory = 7;
constexpr int32_t kInternalError = 51;
constexpr int32_t kNoSuchElement = 340;
constexpr char kUndefinedAddress[] = "Undefined (invalid port number assigned).";

// The status of a framed reply from its first bytes ("HTTP/1.1 200 OK"); 0 for any other.
int16_t StatusOf(std::string_view head) {
    constexpr std::string_view kStatusLine = "HTTP/1.1 ";
    if (head.size() < kStatusLine.size() + 3 || !head.starts_with(kStatusLine)) return 0;
    int16_t status = 0;
    for (char c : head.substr(kStatusLine.size(), 3)) {
        if (c < '0' || c > '9') return 0;
        status = static_cast<int16_t>(status * 10 + (c - '0'));
    }
    return status;
}

// A streamed reply whose first piece, with its status line, is read as it leaves.
class StatusNotingSource final : public ReplySource {
  public:
    StatusNotingSource(std::shared_ptr<ReplySource> inner, std::function<void(int16_t)> note)
        : inner_(std::move(inner)), note_(std::move(note)) {}
    void Start(std::function<void()> ready) override { inner_->Start(std::move(ready)); }
    Piece Next() override {
        Piece piece = inner_->Next();
        if (note_ && !piece.bytes.empty()) {
            note_(StatusOf(piece.bytes));
            note_ = nullptr;
        }
        return piece;
    }

  private:
    std::shared_ptr<ReplySource> inner_;
    std::function<void(int16_t)> note_;
};

// Whether a reply's end is told on standard error: only there, and only at every detail, so
// that a server that tells nothing does not read its replies' first lines or wrap its
// streams for it.
bool TellsReplies() {
    return LogToStandardError && LogKeeps(priority::kConnection);
}

Failure NoSuchElement(int16_t index) {
    return {kNoSuchElement, "Control array element '" + std::to_string(index) + "' doesn't exist"};
}

// Descriptors kept back from connections: the toolkit, the log file, the browser window
// and the files being read all need some, and the toolkit ends the process without one.
long DescriptorReserve(long limit) {
    return std::clamp(limit / 4, 16L, 256L);
}

int CapFor(long limit) {
    const long cap = (limit - DescriptorReserve(limit)) / 2;
    return static_cast<int>(std::clamp(cap, 1L, long{std::numeric_limits<int16_t>::max()}));
}

// A request is whole at the end of its header block and of the body a POST announces. A
// request line without a protocol version is the oldest form of request: whole at its end.
bool RequestComplete(const RequestHead& head) {
    if (!head.FirstLineEnded()) return false;
    if (head.OldestForm()) return true;
    return head.HeadComplete() && head.Size() - head.HeadEnd() >= head.BodyLength();
}

std::string RefusalText(ConnectionServer::Refusal why, int32_t requestTimeout) {
    switch (why) {
    case ConnectionServer::Refusal::kTooManyConnections:
        return "Refused: too many connections.";
    case ConnectionServer::Refusal::kTooLarge:
        return "Closed: request larger than " + std::to_string(kLargestRequest) + " bytes.";
    case ConnectionServer::Refusal::kTimedOut:
        return "Closed: no whole request within " + std::to_string(requestTimeout) + " seconds.";
    case ConnectionServer::Refusal::kReplyNotTaken:
        return "Closed: reply not taken within " + std::to_string(requestTimeout) + " seconds.";
    case ConnectionServer::Refusal::kNotAllowed:
        return "Refused: not an address that ALLOW= lets in.";
    case ConnectionServer::Refusal::kNothingToSend:
        break;
    }
    return "Closed: nothing to send.";
}

void LogRefusal(const std::string& address, ConnectionServer::Refusal why, int32_t requestTimeout) {
    AddToLog(kCrLf + "[" + address + "]: " + RefusalText(why, requestTimeout), priority::kError);
}

void ShowPortInUse(const std::string& portText) {
    ShowMessage(LoadText("Another internet server or proxy is already using port", " ", 301) +
                portText + ".  " +
                LoadText("You must select another port for this service to use.", "", 302));
}

// A listener already on `port` is kept: reopening it would reset the connections the
// kernel has queued on it, and the window becomes active more than once at start-up.
Status ListenOn(Winsock& listener, int32_t port, const ServerSettings& settings) {
    if (listener.State() == socket_state::kListening && listener.LocalPort() == port) return Ok{};
    listener.Close();
    (void)listener.SetLocalPort(port);
    listener.SetBindAddress(ParseAddress(settings.listenAddress).value_or(0));
    listener.SetTls(settings.tls);
    return listener.Listen();
}

ClientFilter AllowedFilter(const std::string& allowedClients) {
    Result<ClientFilter> filter = ClientFilter::Parse(allowedClients);
    return filter ? *filter : ClientFilter();
}

} // namespace

ConnectionServer::ConnectionServer(StatusView& view, EventLoop& loop, ServerSettings& settings)
    : view_(view), loop_(loop), settings_(settings),
      connectionCap_(CapFor(process::DescriptorLimit())),
      // Config.qvo was refused at start-up when ALLOW= could not be read.
      allowed_(AllowedFilter(settings.allowedClients)),
      // The timer is a member, so the sweep cannot outlive this.
      staleSweep_(loop.MakeTimer([this] { CloseStaleConnections(); })) {
    winsck_.push_back(std::make_unique<Winsock>(0, *this, loop_));
    receptions_.emplace_back();
    staleSweep_->SetInterval(std::chrono::seconds(1));
}

ConnectionServer::~ConnectionServer() = default;

void ConnectionServer::SetRequestHandler(RequestHandler handler) {
    handler_ = std::move(handler);
}

void ConnectionServer::SetPauseTest(PauseTest test) {
    mayPause_ = std::move(test);
}

int32_t ConnectionServer::SocketCount() const {
    return static_cast<int32_t>(winsck_.size()) - 1;
}

Winsock* ConnectionServer::Element(int16_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= winsck_.size()) return nullptr;
    return winsck_[static_cast<size_t>(index)].get();
}

void ConnectionServer::ApplyPort() {
    if (view_.Closing()) return;
    view_.SetHostText(kUndefinedAddress);
    const std::string portText = view_.PortText();
    const double n = LeadingNumber(portText);
    if (n < 1 || n > kHighestPort) return;

    const int32_t port = *RoundToInt32(n);
    if (Status listening = ListenOn(*winsck_[0], port, settings_); !listening) {
        const Failure& f = listening.failure();
        if (f.number == kPortInUse)
            ShowPortInUse(portText);
        else
            ShowMessage("Winsock error " + std::to_string(f.number) + ": " + f.description);
        // Left in the box, the port would be tried again at the window's next activation,
        // which closing the message brings: the same message, again and again.
        view_.SetPortText("");
        return;
    }
    const bool tls = settings_.ServesTls();
    const std::string_view defaultPort = tls ? "443" : "80";
    view_.SetHostText((tls ? "https://" : "http://") + HostName() +
                      (portText == defaultPort ? "" : ":" + portText) + "/index.htm");
    // The unrounded value is compared, so "80.4" on port 80 saves the same line again.
    if (n != settings_.serverPort) {
        settings_.serverPort = port;
        SaveConfigValue("SERVERPORT", std::to_string(settings_.serverPort));
    }
}

Result<int32_t> ConnectionServer::Listen(int32_t port) {
    if (port < 0 || port > kHighestPort) return MakeFailure(failure::kInvalidCall);
    if (Status listening = ListenOn(*winsck_[0], port, settings_); !listening)
        return listening.failure();
    return winsck_[0]->LocalPort();
}

void ConnectionServer::OnConnectionRequest(int16_t index, int32_t requestId) {
    if (view_.Closing() || index != 0) return;
    if (Winsock::OpenConnections() >= connectionCap_) {
        RefuseRequest(requestId);
        return;
    }
    const int16_t s = FindFreeSocket();
    if (s < 0) return;
    Winsock& socket = *Element(s);
    if (Status accepted = socket.Accept(requestId); !accepted) {
        ReportError(accepted.failure().number,
                    "Winsck_ConnectionRequest: " + accepted.failure().description);
        return;
    }
    if (!allowed_.Allows(socket.RemoteHostIP())) {
        LogRefusal(socket.RemoteHostIP(), Refusal::kNotAllowed, settings_.requestTimeout);
        socket.Close();
        return;
    }
    receptions_[static_cast<size_t>(s)] = Reception{};
    if (!staleSweep_->Active()) staleSweep_->Start();
    if (LogKeeps(priority::kConnection))
        AddToLog(kCrLf + "[" + socket.RemoteHostIP() + "]: Connected on port #" +
                     std::to_string(socket.LocalPort()) + ".",
                 priority::kConnection);
}

void ConnectionServer::RefuseRequest(int32_t requestId) {
    Result<std::string> address = winsck_[0]->Refuse(requestId);
    if (!address) {
        ReportError(address.failure().number,
                    "Winsck_ConnectionRequest: " + address.failure().description);
        return;
    }
    LogRefusal(*address, Refusal::kTooManyConnections, settings_.requestTimeout);
}

void ConnectionServer::Refuse(int16_t index, Refusal why) {
    Winsock* socket = Element(index);
    if (!socket || socket->State() == socket_state::kClosed) return;
    LogRefusal(socket->RemoteHostIP(), why, settings_.requestTimeout);
    if (why == Refusal::kTooLarge && AnswerTooLarge(index)) return;
    // The system would go on offering the rest of a reply nobody reads for minutes.
    if (why == Refusal::kReplyNotTaken)
        socket->Reset();
    else
        socket->Close();
}

// With framed replies (HTTPHEADERS) a request that names HTTP/1.0 or 1.1 is told why: 413,
// and the connection closes once that is sent. What has arrived is taken and dropped, and so
// is what follows, so that the close is orderly and not a reset that could cut the answer off.
bool ConnectionServer::AnswerTooLarge(int16_t index) {
    if (!settings_.httpHeaders) return false;
    Winsock& socket = *Element(index);
    Reception& reception = receptions_[static_cast<size_t>(index)];
    Result<std::string> start = socket.GetData(kLargestRequest);
    if (!start) return false;
    const std::string received = reception.text + *start;
    reception.head.Extend(received);
    const std::string reply = OversizeReply(reception.head, std::time(nullptr), true);
    if (reply.empty()) return false;
    while (socket.BytesReceived() > 0 && socket.GetData(kLargestRequest)) {
    }
    reception.text.clear();
    reception.head = RequestHead{};
    reception.handedOn = true;
    return socket.SendData(reply).ok();
}

void ConnectionServer::CloseStaleConnections() {
    ++ticks_;
    if (Winsock::OpenConnections() == 0) {
        staleSweep_->Stop();
        return;
    }
    if (settings_.requestTimeout <= 0) return;
    for (size_t i = 1; i < winsck_.size(); ++i) {
        const Winsock& socket = *winsck_[i];
        const int16_t state = socket.State();
        if (state != socket_state::kConnected && state != socket_state::kPeerClosing) continue;
        Reception& r = receptions_[i];
        const auto index = static_cast<int16_t>(i);
        if (!r.handedOn) {
            // Bytes that have come and not been read yet: the server is behind, the client
            // may well have sent its whole request.
            if (socket.BytesReceived() > 0) continue;
            if (++r.waitedTicks > settings_.requestTimeout) Refuse(index, Refusal::kTimedOut);
            continue;
        }
        // A reply the client stops taking would hold the connection, and the part still to
        // send, for as long as the client likes. One that is taken slowly goes on: what the
        // system holds unacknowledged falls with every piece the client reads, while the
        // system asks for more to send only once a good part of its buffer is free.
        // Bytes the server has yet to offer while the system holds none of them are the
        // server's delay, not the client's. A reply made while it is sent goes on too while
        // what it has handed to the system grows, even when each sweep finds it waiting for
        // its next piece.
        const int64_t toSend = socket.BytesToSend();
        const int64_t held = toSend > 0 ? socket.BytesUnacknowledged() : 0;
        const int64_t unsent = held > toSend ? held + socket.BytesHanded() : 0;
        if (unsent == 0 || unsent != r.unsent) {
            r.unsent = unsent;
            r.unsentTick = ticks_;
        } else if (ticks_ - r.unsentTick > settings_.requestTimeout) {
            Refuse(index, Refusal::kReplyNotTaken);
        }
    }
}

int16_t ConnectionServer::FindFreeSocket() {
    const int32_t count = SocketCount();
    int16_t taken = -1;
    // An element in the error state has already given its descriptor back: it is as free
    // as a closed one, or resets would use up the indexes.
    for (int32_t i = 1; i <= count && taken < 0; ++i) {
        Winsock& socket = *winsck_[static_cast<size_t>(i)];
        if (socket.State() == socket_state::kError) socket.Close();
        if (socket.State() == socket_state::kClosed) taken = static_cast<int16_t>(i);
    }
    if (taken < 0) {
        // Indexes are 16-bit: past the last one no element can be created.
        if (count >= std::numeric_limits<int16_t>::max()) {
            ReportError(failure::kOverflow, "Winsck_ConnectionRequest");
            return -1;
        }
        taken = static_cast<int16_t>(count + 1);
        winsck_.push_back(std::make_unique<Winsock>(taken, *this, loop_));
        receptions_.emplace_back();
        view_.SetSocketCountText(std::to_string(SocketCount()));
    }
    (void)Element(taken)->SetLocalPort(0);
    return taken;
}

void ConnectionServer::OnDataArrival(int16_t index, int64_t bytesTotal) {
    try {
        HandleArrival(index, bytesTotal);
    } catch (const std::bad_alloc&) {
        ReportError(kOutOfMemory, "Winsck_DataArrival");
    } catch (const std::exception&) {
        ReportError(kInternalError, "Winsck_DataArrival");
    }
}

void ConnectionServer::HandleArrival(int16_t index, int64_t bytesTotal) {
    Winsock* socket = Element(index);
    // An arrival of nothing but the peer's end of stream ends what has been collected.
    if (bytesTotal == 0 && !(socket && socket->InputEnded())) {
        AddToLog(kCrLf + "No data!", priority::kArrival);
        return;
    }
    if (!socket) {
        ReportError(kNoSuchElement, "Winsck_DataArrival");
        return;
    }
    Reception& reception = receptions_[static_cast<size_t>(index)];
    // Only what this event announced: bytes arriving meanwhile get an event of their own.
    if (reception.handedOn) {
        // One request per connection. What follows it is taken and dropped, so that the
        // close after the answer is orderly and not a reset that could cut the answer off.
        (void)socket->GetData(bytesTotal);
        return;
    }
    if (static_cast<int64_t>(reception.text.size()) + bytesTotal > kLargestRequest) {
        AddToLog(kCrLf + "Too much data!", priority::kArrival);
        Refuse(index, Refusal::kTooLarge);
        return;
    }
    Result<std::string> text = socket->GetData(bytesTotal);
    if (!text) {
        ReportError(text.failure().number, "Winsck_DataArrival");
        return;
    }
    // The whole request usually comes in one arrival, and is then handed on as it came.
    std::string request = reception.text.empty() ? std::move(*text) : reception.text + *text;
    reception.head.Extend(request);
    if (!RequestComplete(reception.head)) {
        if (!socket->InputEnded()) {
            reception.text = std::move(request);
            return;
        }
        // Nothing more can come: what came is the whole request, once it has a request line.
        if (!reception.head.FirstLineEnded()) {
            reception.text.clear();
            reception.head = RequestHead{};
            return;
        }
    }
    reception.text.clear();
    RequestHead head = std::exchange(reception.head, RequestHead{});
    reception.handedOn = true;
    if (!handler_) return;
    Admit(index, std::move(request), std::move(head));
}

void ConnectionServer::Admit(int16_t index, std::string request, RequestHead head) {
    // Nothing else is being answered: the usual case, decided without looking at the request.
    if (answering_ == 0 && waiting_.empty()) {
        Answer(index, request, head, true);
        return;
    }
    if (mayPause_ && !mayPause_(request, head)) {
        Answer(index, request, head, false);
        return;
    }
    // Those already waiting go first.
    if (unwinding_ || !waiting_.empty()) {
        waiting_.push_back({.index = index,
                            .serial = Element(index)->Serial(),
                            .text = std::move(request),
                            .head = std::move(head)});
        return;
    }
    if (answering_ + 1 >= kDeepestRequests) unwinding_ = true;
    Answer(index, request, head, true);
}

void ConnectionServer::Answer(int16_t index, const std::string& request, const RequestHead& head,
                              bool mayPause) {
    const uint64_t serial = Element(index)->Serial();
    ++answering_;
    // Last resort only: whatever the page server leaves uncaught ends here, reported once.
    try {
        handler_(*this, index, request, head);
    } catch (const std::bad_alloc&) {
        ReportError(kOutOfMemory, "Winsck_DataArrival");
    } catch (const std::exception&) {
        ReportError(kInternalError, "Winsck_DataArrival");
    }
    --answering_;
    if (answering_ == 0) {
        unwinding_ = false;
        if (!waiting_.empty()) TakeUpSoon();
    } else if (mayPause) {
        // The one beneath may go on now; another one begun above it would hold it again.
        unwinding_ = true;
    }
    // An answer that sends nothing would leave the client waiting until it gives up, and
    // hold the connection until then.
    const Winsock* socket = Element(index);
    if (socket->Serial() == serial && socket->State() == socket_state::kConnected &&
        !socket->Answered())
        Refuse(index, Refusal::kNothingToSend);
}

// From the event loop, so that each request taken up here may pause and the next one be
// taken up inside that pause, as it would have been had it come then.
void ConnectionServer::TakeUpSoon() {
    if (takeUpPosted_) return;
    takeUpPosted_ = true;
    loop_.Post(lifetime_.Guard([this] { TakeUpWaiting(); }));
}

void ConnectionServer::TakeUpWaiting() {
    takeUpPosted_ = false;
    while (!waiting_.empty() && !unwinding_ && answering_ < kDeepestRequests) {
        Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        const Winsock* socket = Element(next.index);
        // Closed meanwhile (the client gave up, or shut-down): nobody to answer.
        if (!socket || socket->Serial() != next.serial ||
            socket->State() != socket_state::kConnected)
            continue;
        if (answering_ + 1 >= kDeepestRequests) unwinding_ = true;
        if (!waiting_.empty()) TakeUpSoon();
        Answer(next.index, next.text, next.head, true);
    }
}

void ConnectionServer::OnSendComplete(int16_t index) {
    Disconnect(index);
}

void ConnectionServer::OnClose(int16_t index) {
    Disconnect(index);
}

void ConnectionServer::Disconnect(int16_t index) {
    Winsock* socket = Element(index);
    if (!socket) return;
    const int64_t handed = socket->BytesHanded();
    socket->Close();
    if (!LogKeeps(priority::kConnection)) return;
    // A service's system journal has no window to show the request's end in, so it gets
    // what an access log would say; the window's log stays as it is.
    Reception& reception = receptions_[static_cast<size_t>(index)];
    if (LogToStandardError && reception.replyStatus != 0)
        TellStandardError("[" + socket->RemoteHostIP() + "]: Answered " +
                          std::to_string(reception.replyStatus) + ", " + std::to_string(handed) +
                          " bytes sent.");
    reception.replyStatus = 0;
    AddToLog(kCrLf + "[" + socket->RemoteHostIP() + "]: Disconnected.", priority::kConnection);
}

void ConnectionServer::OnError(int16_t index, int32_t number, const std::string& description) {
    if (number == kConnectionAborted) {
        Disconnect(index);
    } else if (number == kWouldBlock) {
        AddToLog("*", priority::kError);
    } else {
        ReportError(0, "Winsck_Error " + std::to_string(number) + " on socket " +
                           std::to_string(index) + " from RemoteHostIP " + RemoteHostIP(index) +
                           " " + description);
    }
}

void ConnectionServer::CloseConnections() {
    const int32_t count = SocketCount();
    for (int32_t i = 1; i <= count; ++i) {
        Winsock& socket = *winsck_[static_cast<size_t>(i)];
        if (socket.State() == socket_state::kClosed) continue;
        socket.Close();
        Pause(10);
    }
}

int16_t ConnectionServer::State(int16_t index) const {
    const Winsock* socket = Element(index);
    return socket ? socket->State() : socket_state::kClosed;
}

std::string ConnectionServer::RemoteHostIP(int16_t index) const {
    const Winsock* socket = Element(index);
    return socket ? socket->RemoteHostIP() : std::string();
}

uint64_t ConnectionServer::Serial(int16_t index) const {
    const Winsock* socket = Element(index);
    return socket ? socket->Serial() : 0;
}

Result<SocketProperties> ConnectionServer::Properties(int16_t index) const {
    const Winsock* socket = Element(index);
    if (!socket) return NoSuchElement(index);
    return SocketProperties{.bytesReceived = socket->BytesReceived(),
                            .localHostName = socket->LocalHostName(),
                            .localIP = socket->LocalIP(),
                            .localPort = socket->LocalPort(),
                            .protocol = socket->Protocol(),
                            .remoteHost = socket->RemoteHost(),
                            .remoteHostIP = socket->RemoteHostIP(),
                            .remotePort = socket->RemotePort(),
                            .state = socket->State()};
}

Status ConnectionServer::SendText(int16_t index, std::string bytes) {
    Winsock* socket = Element(index);
    if (!socket) return NoSuchElement(index);
    if (TellsReplies()) NoteReplyStatus(index, StatusOf(bytes));
    return socket->SendData(std::move(bytes));
}

Status ConnectionServer::SendFile(int16_t index, SharedFd fd, int64_t size) {
    Winsock* socket = Element(index);
    if (!socket) return NoSuchElement(index);
    return socket->SendFile(std::move(fd), size);
}

Status ConnectionServer::SendSource(int16_t index, std::shared_ptr<ReplySource> source) {
    Winsock* socket = Element(index);
    if (!socket) return NoSuchElement(index);
    if (TellsReplies()) {
        const uint64_t serial = socket->Serial();
        source = std::make_shared<StatusNotingSource>(std::move(source),
                                                      [this, index, serial](int16_t status) {
                                                          if (Serial(index) == serial)
                                                              NoteReplyStatus(index, status);
                                                      });
    }
    return socket->SendSource(std::move(source));
}

void ConnectionServer::NoteReplyStatus(int16_t index, int16_t status) {
    int16_t& noted = receptions_[static_cast<size_t>(index)].replyStatus;
    if (noted == 0) noted = status;
}

void ConnectionServer::Close(int16_t index) {
    if (Winsock* socket = Element(index)) socket->Close();
}

} // namespace pelmora
