#pragma once
// The socket control array of the server: element 0 listens on the port of the status
// window's port box, elements 1 to SocketCount serve one request per connection.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/EventLoop.h"
#include "platform/net/Winsock.h"
#include "server/config/ClientFilter.h"
#include "server/config/ServerSettings.h"
#include "server/pages/RequestHead.h"
#include "server/pages/SocketArray.h"
#include "server/status/StatusView.h"

namespace pelmora {

class ConnectionServer : public SocketArray, public WinsockEvents {
  public:
    // Answers one whole request, with the head read of it as it came; the page server's
    // HandleRequest in the program.
    using RequestHandler = std::function<void(SocketArray& sockets, int16_t index,
                                              const std::string& text, const RequestHead& head)>;

    // Runs on `loop` with `settings`, which outlive it; a port the port box changes is kept
    // in `settings` (and saved to Config.qvo).
    ConnectionServer(StatusView& view, EventLoop& loop, ServerSettings& settings);
    ~ConnectionServer() override;

    void SetRequestHandler(RequestHandler handler);
    // Whether answering a request may pause (run other events inside it); the page server's
    // RequestMayPause in the program. Without one, any request may.
    using PauseTest = std::function<bool(const std::string& text, const RequestHead& head)>;
    void SetPauseTest(PauseTest test);

    // Requests that may pause are answered one inside the other's pauses at most this deep.
    // Once that depth is reached, or one of them has been answered while those beneath it
    // still pause, further ones wait, in the order they came, until every one of those has
    // been answered: a request on the stack goes on as soon as those above it are done,
    // instead of under an ever new one. Requests that never pause (files, style sheets) are
    // answered at once at any depth; none is closed for the wait.
    static constexpr int kDeepestRequests = 8;

    // Checks the port box, (re)starts listening on element 0 (kept as it is when it already
    // listens on that port), shows the address and saves a changed port.
    void ApplyPort();
    // Listens on element 0 on `port` (0: one the system picks) at LISTEN's address, without
    // the port box: nothing is shown, asked or saved. The port listened on, or why not.
    Result<int32_t> Listen(int32_t port);

    int32_t SocketCount() const;

    // Shut-down: closes each open connection socket from 1 to SocketCount, pausing after
    // each. The listening socket is left to the end of the process.
    void CloseConnections();

    // SocketArray
    int16_t State(int16_t index) const override;
    std::string RemoteHostIP(int16_t index) const override;
    uint64_t Serial(int16_t index) const override;
    Result<SocketProperties> Properties(int16_t index) const override;
    Status SendText(int16_t index, std::string bytes) override;
    Status SendFile(int16_t index, SharedFd fd, int64_t size) override;
    Status SendSource(int16_t index, std::shared_ptr<ReplySource> source) override;
    void Close(int16_t index) override;

    // The handlers of the array's events (Winsck_ConnectionRequest, Winsck_DataArrival, ...).
    void OnConnectionRequest(int16_t index, int32_t requestId) override;
    void OnDataArrival(int16_t index, int64_t bytesTotal) override;
    void OnSendComplete(int16_t index) override;
    void OnError(int16_t index, int32_t number, const std::string& description) override;
    void OnClose(int16_t index) override;

    // The lowest closed connection socket, or a new one; its local port is set to 0. -1 when
    // the 16-bit indexes are used up (reported).
    int16_t FindFreeSocket();

    // Why the server itself ends a connection: each is logged at "Errors Only" with the
    // peer's address.
    enum class Refusal {
        kTooManyConnections, // at the cap; refused as it arrives
        kTooLarge,           // the request passed 32000 bytes
        kTimedOut,           // no whole request within REQUESTTIMEOUT seconds of its own
        kNothingToSend,      // the page server answered without sending anything
        kReplyNotTaken,      // the client took none of its reply for REQUESTTIMEOUT seconds
        kNotAllowed,         // its address is not one that ALLOW= lets in
    };
    // Closes connection `index` for `why`. The one place where the server turns a
    // connection away: a reply that tells the client why would be sent from here.
    void Refuse(int16_t index, Refusal why);
    // Connections accepted at most at a time: half of the descriptors left after a reserve
    // for the toolkit and the file services (a picture being sent holds a second one).
    int ConnectionCap() const { return connectionCap_; }

  private:
    // The request of one connection, collected over its arrivals.
    struct Reception {
        std::string text;
        RequestHead head; // of `text`, read on with each arrival
        // Sweeps at which the server waited for this client's bytes. One at which bytes of
        // it were waiting unread is the server's delay, not the client's, and not counted.
        int64_t waitedTicks = 0;
        bool handedOn = false; // the request has gone to the page server, or waits for it
        // What was still to send at the last sweep, and the sweep at which that changed.
        int64_t unsent = 0;
        int64_t unsentTick = 0;
        // The status of a framed reply, read off its first line as it is sent; 0: bare.
        int16_t replyStatus = 0;
    };

    Winsock* Element(int16_t index) const;
    void Disconnect(int16_t index);
    // The first status of a framed reply on `index` is the one its end is logged with.
    void NoteReplyStatus(int16_t index, int16_t status);
    void HandleArrival(int16_t index, int64_t bytesTotal);
    void RefuseRequest(int32_t requestId);
    // The 413 reply of an over-large request, when one is due; false: just close.
    bool AnswerTooLarge(int16_t index);
    void CloseStaleConnections();
    // Answers a whole request now, or keeps it for when the requests being answered are.
    void Admit(int16_t index, std::string request, RequestHead head);
    void Answer(int16_t index, const std::string& request, const RequestHead& head, bool mayPause);
    void TakeUpWaiting();
    void TakeUpSoon();

    // A whole request kept until the stack of requests being answered has unwound.
    struct Waiting {
        int16_t index;
        uint64_t serial;
        std::string text;
        RequestHead head;
    };

    StatusView& view_;
    EventLoop& loop_;
    ServerSettings& settings_;
    RequestHandler handler_;
    PauseTest mayPause_;
    std::deque<Waiting> waiting_;
    int answering_ = 0;      // requests being answered, each inside the one before's pauses
    bool unwinding_ = false; // none that may pause is taken up until all are done
    bool takeUpPosted_ = false;
    // Element 0 listens; elements are created when first needed and live as long as this.
    std::vector<std::unique_ptr<Winsock>> winsck_;
    std::vector<Reception> receptions_; // by element index
    int connectionCap_;
    ClientFilter allowed_;
    std::unique_ptr<EventLoop::Timer> staleSweep_; // once a second while connections are open
    int64_t ticks_ = 0;
    Lifetime lifetime_; // last: calls posted for this run only while all of it lives
};

} // namespace pelmora
