/*
 * Runs the server's listening socket and the connections it accepts. ApplyPort starts the listener
 * from the port box; a connection request then takes a free element of winsck_, and what arrives
 * there goes through HandleArrival to the request handler, which gets the array and the index to
 * answer on. The end of the answer closes the element, which makes it available to the next
 * connection. Elements are reused but not removed, so an index stays usable once it exists. After
 * the window reports Closing, no port is applied and no connection is accepted.
 */
#include "ConnectionServer.h"

#include <unistd.h>

#include <exception>
#include <limits>
#include <new>

#include "platform/MessageBox.h"
#include "server/common/Globals.h"
#include "server/common/LeadingNumber.h"
#include "server/common/Log.h"
#include "server/common/Pause.h"
#include "server/common/Text.h"
#include "server/config/Config.h"
#include "server/localization/Languages.h"
#include "server/status/modLan.h"

namespace pelmora {

namespace {

constexpr int32_t kPortInUse = 10048;
constexpr int32_t kConnectionAborted = 10053;
constexpr int32_t kWouldBlock = 10035;
// The largest signed 16-bit value. A port box entry above it counts as invalid, although TCP
// itself has ports up to 65535.
constexpr int32_t kHighestPort = 32767;
// Limits the size announced by one arrival event, not the sum of several: 32000 bytes are read,
// 32001 are refused.
constexpr int64_t kLargestRequest = 32000;
constexpr int32_t kOutOfMemory = 7;
constexpr int32_t kInternalError = 51;
constexpr int32_t kNoSuchElement = 340;
constexpr char kUndefinedAddress[] = "Undefined (invalid port number assigned).";

// The failure for an index outside the array; index 7 gives "Control array element '7' doesn't
// exist".
Failure NoSuchElement(int16_t index) {
    return {kNoSuchElement, "Control array element '" + std::to_string(index) + "' doesn't exist"};
}

void ShowPortInUse(const std::string& portText) {
    ShowMessage(LoadText("Another internet server or proxy is already using port", " ", 301) +
                portText + ".  " +
                LoadText("You must select another port for this service to use.", "", 302));
}

// A listener already on `port` is kept: reopening it would reset the connections the
// kernel has queued on it, and the window becomes active more than once at start-up.
Status ListenOn(Winsock& listener, int32_t port) {
    if (listener.State() == socket_state::kListening && listener.LocalPort() == port) return Ok{};
    // The old port is given up before the new one is tried, so after a failed Listen neither of
    // them is served.
    listener.Close();
    (void)listener.SetLocalPort(port);
    return listener.Listen();
}

} // namespace

ConnectionServer::ConnectionServer(StatusView& view, QObject* parent)
    : QObject(parent), view_(view) {
    // Element 0 exists from here on. ApplyPort uses winsck_[0] without a check, and SocketCount
    // subtracts this one element.
    winsck_.push_back(std::make_unique<Winsock>(0, *this));
}

ConnectionServer::~ConnectionServer() = default;

void ConnectionServer::SetRequestHandler(RequestHandler handler) {
    handler_ = std::move(handler);
}

int32_t ConnectionServer::SocketCount() const {
    return static_cast<int32_t>(winsck_.size()) - 1;
}

// Null for an index outside the array. The pointer stays valid when FindFreeSocket grows the
// vector, because the vector holds owning pointers and the sockets themselves do not move.
Winsock* ConnectionServer::Element(int16_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= winsck_.size()) return nullptr;
    return winsck_[static_cast<size_t>(index)].get();
}

void ConnectionServer::ApplyPort() {
    if (view_.Closing()) return;
    // Set before anything can fail, so each early return below leaves this text showing; only a
    // successful listen replaces it.
    view_.SetHostText(kUndefinedAddress);
    const std::string portText = view_.PortText();
    const double n = LeadingNumber(portText);
    // An entry out of range returns before ListenOn, so element 0 keeps the state it had.
    if (n < 1 || n > kHighestPort) return;

    // n lies between 1 and 32767 here, well inside 32 bits, which is why the rounded result is
    // used without a check.
    const int32_t port = *RoundToInt32(n);
    if (Status listening = ListenOn(*winsck_[0], port); !listening) {
        const Failure& f = listening.failure();
        if (f.number == kPortInUse) {
            ShowPortInUse(portText);
            view_.SetPortText("");
        } else {
            ShowMessage("Winsock error " + std::to_string(f.number) + ": " + f.description);
        }
        return;
    }
    // Port 80 is the default of HTTP and is left out of the address; "8080" adds ":8080" after the
    // host name.
    view_.SetHostText("http://" + HostName() + (portText == "80" ? "" : ":" + portText) +
                      "/index.htm");
    // The unrounded value is compared, so "80.4" on port 80 saves the same line again.
    if (n != ServerPort) {
        ServerPort = port;
        SaveConfigValue("SERVERPORT", std::to_string(ServerPort));
    }
}

void ConnectionServer::OnConnectionRequest(int16_t index, int32_t requestId) {
    if (view_.Closing() || index != 0) return;
    const int16_t s = FindFreeSocket();
    // Nothing to report here: FindFreeSocket has already done so when it returns -1.
    if (s < 0) return;
    Winsock& socket = *Element(s);
    if (Status accepted = socket.Accept(requestId); !accepted) {
        ReportError(accepted.failure().number,
                    "Winsck_ConnectionRequest: " + accepted.failure().description);
        return;
    }
    AddToLog(kCrLf + "[" + socket.RemoteHostIP() + "]: Connected on port #" +
                 std::to_string(socket.LocalPort()) + ".",
             priority::kConnection);
}

int16_t ConnectionServer::FindFreeSocket() {
    const int32_t count = SocketCount();
    int16_t taken = -1;
    for (int32_t i = 1; i <= count && taken < 0; ++i)
        if (winsck_[static_cast<size_t>(i)]->State() == socket_state::kClosed)
            taken = static_cast<int16_t>(i);
    if (taken < 0) {
        // Indexes are 16-bit: past the last one no element can be created.
        if (count >= std::numeric_limits<int16_t>::max()) {
            ReportError(failure::kOverflow, "Winsck_ConnectionRequest");
            return -1;
        }
        // Element 0 takes the first place, so the next index equals the vector's size: with
        // elements 0 to 3 the count is 3 and the new one becomes 4. The index given to the Winsock
        // must match its position, as its events come back with it.
        taken = static_cast<int16_t>(count + 1);
        winsck_.push_back(std::make_unique<Winsock>(taken, *this));
        view_.SetSocketCountText(std::to_string(SocketCount()));
    }
    (void)Element(taken)->SetLocalPort(0);
    return taken;
}

void ConnectionServer::OnDataArrival(int16_t index, int64_t bytesTotal) {
    // Last resort only: whatever the page server leaves uncaught ends here, reported once.
    try {
        HandleArrival(index, bytesTotal);
    } catch (const std::bad_alloc&) {
        ReportError(kOutOfMemory, "Winsck_DataArrival");
    } catch (const std::exception&) {
        ReportError(kInternalError, "Winsck_DataArrival");
    }
}

void ConnectionServer::HandleArrival(int16_t index, int64_t bytesTotal) {
    if (bytesTotal == 0) {
        AddToLog(kCrLf + "No data!", priority::kArrival);
        return;
    }
    if (bytesTotal > kLargestRequest) {
        AddToLog(kCrLf + "Too much data!", priority::kArrival);
        return;
    }
    Winsock* socket = Element(index);
    if (!socket) {
        ReportError(kNoSuchElement, "Winsck_DataArrival");
        return;
    }
    // Only what this event announced: bytes arriving meanwhile get an event of their own.
    Result<std::string> text = socket->GetData(bytesTotal);
    if (!text) {
        ReportError(text.failure().number, "Winsck_DataArrival");
        return;
    }
    // Without a handler the bytes have been read and are dropped. The handler answers through
    // SendText or SendFile on the same index.
    if (handler_) handler_(*this, index, *text);
}

void ConnectionServer::OnSendComplete(int16_t index) {
    // One answer per connection: once it has been sent the socket is closed, and FindFreeSocket
    // can hand it out again.
    Disconnect(index);
}

void ConnectionServer::OnClose(int16_t index) {
    Disconnect(index);
}

void ConnectionServer::Disconnect(int16_t index) {
    Winsock* socket = Element(index);
    if (!socket) return;
    socket->Close();
    AddToLog(kCrLf + "[" + socket->RemoteHostIP() + "]: Disconnected.", priority::kConnection);
}

// Only an aborted connection is closed here. A would-block error leaves just a star in the log,
// and other errors are reported with their number inside the text, the socket being left as it is.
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
        // Closed elements are skipped before the pause, so the length of shut-down depends on the
        // open connections and not on the size of the array.
        if (socket.State() == socket_state::kClosed) continue;
        socket.Close();
        Pause(10);
    }
}

int16_t ConnectionServer::State(int16_t index) const {
    const Winsock* socket = Element(index);
    // An index without an element reads as closed, so callers need no separate check for it.
    // Properties, SendText and SendFile return a failure instead.
    return socket ? socket->State() : socket_state::kClosed;
}

std::string ConnectionServer::RemoteHostIP(int16_t index) const {
    const Winsock* socket = Element(index);
    return socket ? socket->RemoteHostIP() : std::string();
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
    return socket->SendData(std::move(bytes));
}

// The caller gives up `fd` in either case: it is closed here when the element does not exist and
// handed to the socket otherwise.
Status ConnectionServer::SendFile(int16_t index, int fd, int64_t size) {
    Winsock* socket = Element(index);
    if (!socket) {
        ::close(fd);
        return NoSuchElement(index);
    }
    return socket->SendFile(fd, size);
}

void ConnectionServer::Close(int16_t index) {
    // Unlike Disconnect, this writes no line to the activity log.
    if (Winsock* socket = Element(index)) socket->Close();
}

} // namespace pelmora
