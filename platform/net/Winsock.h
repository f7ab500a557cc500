#pragma once
// One element of a socket control array: a TCP socket that listens, or serves one accepted
// connection, over non-blocking POSIX sockets. The elements of one event loop are driven by
// one watch on it (the window thread's loop in the program), so their events arrive between
// the loop's other events, one at a time, and also inside Pause.
//
// Nothing here ever blocks: a send that the kernel does not take at once goes out when the
// socket becomes writable, and its completion is an event. Failures carry the Windows socket
// numbers (WinsockErrorNumber) and the system's wording.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "common/Result.h"
#include "platform/UniqueFd.h"
#include "platform/net/EventLoop.h"

struct sockaddr_in;

namespace pelmora {

// An element's state numbers, which the page server reads through its socket array.
namespace socket_state {
inline constexpr int16_t kClosed = 0;
inline constexpr int16_t kOpen = 1;
inline constexpr int16_t kListening = 2;
inline constexpr int16_t kConnectionPending = 3;
inline constexpr int16_t kResolvingHost = 4;
inline constexpr int16_t kHostResolved = 5;
inline constexpr int16_t kConnecting = 6;
inline constexpr int16_t kConnected = 7;
inline constexpr int16_t kPeerClosing = 8;
inline constexpr int16_t kError = 9;
} // namespace socket_state

// The events of an element, each with the element's index. They are delivered from the event
// loop, never from inside an operation of the element, so a handler may call any operation.
class WinsockEvents {
  public:
    virtual ~WinsockEvents() = default;
    // A peer asks to connect to a listening element; accept it with Accept(requestId) on
    // another element, or ignore it: an ignored request stays queued and is raised again
    // with the next arrival.
    virtual void OnConnectionRequest(int16_t index, int32_t requestId) = 0;
    // New data has arrived; `bytesTotal` is everything waiting, taken or not. Also raised
    // with nothing waiting when the peer ends its stream after bytes that were taken and
    // not answered (InputEnded is then true): they may be a request that has no other end.
    virtual void OnDataArrival(int16_t index, int64_t bytesTotal) = 0;
    // Everything sent so far has been handed to the network.
    virtual void OnSendComplete(int16_t index) = 0;
    // The element has gone into the error state (9) and has given its descriptor back.
    virtual void OnError(int16_t index, int32_t number, const std::string& description) = 0;
    // The peer has closed its side; the element is in state 8 until it is closed.
    virtual void OnClose(int16_t index) = 0;
};

// The Windows socket error numbers the system reports and acts on.
namespace winsock_error {
inline constexpr int32_t kAccessDenied = 10013;
inline constexpr int32_t kTooManySockets = 10024;
inline constexpr int32_t kWouldBlock = 10035;
inline constexpr int32_t kAddressInUse = 10048;
inline constexpr int32_t kAddressNotAvailable = 10049;
inline constexpr int32_t kConnectionAborted = 10053;
inline constexpr int32_t kConnectionReset = 10054;
inline constexpr int32_t kTimedOut = 10060;
inline constexpr int32_t kConnectionRefused = 10061;
} // namespace winsock_error

// The Windows socket error number for an errno value: the well-known ones by name, any other
// as 10000 plus its value.
int32_t WinsockErrorNumber(int errnoValue);
Failure WinsockFailure(int errnoValue); // that number with the system's description
// An IPv4 address (network byte order) in dotted form, as RemoteHostIP gives it.
std::string DottedAddress(uint32_t networkOrder);

// The control's own failures, for operations in the wrong state.
inline constexpr int32_t kWinsockBadState = 40006;  // send on a socket that is not connected
inline constexpr int32_t kWinsockInvalidOp = 40020; // listen, accept or set the port when open

class WinsockPoller;
class TlsContext;
class TlsSession;

// The rest of a reply that is made while it goes out, for one too large to be held whole:
// it is asked for its next piece only when everything queued before has gone to the
// system, so what it holds at a time stays what one piece is, however slowly the client
// reads. Its calls all come on the event loop's thread.
class ReplySource {
  public:
    enum class End { kNotYet, kDone, kBroken };
    struct Piece {
        std::string bytes;
        // kBroken: the reply cannot be finished; the connection is reset, so that the client
        // does not take what came for all there is.
        End end = End::kNotYet;
    };
    virtual ~ReplySource() = default;
    // Once, when the source is queued: `ready` asks for sending to go on, after Next gave
    // an empty piece that was not the end; harmless once the connection has gone.
    virtual void Start(std::function<void()> ready) = 0;
    virtual Piece Next() = 0;
};

class Winsock {
  public:
    // The element runs on `loop`, which outlives it; every element living at a time on one
    // loop shares one poller there, and a request raised on one is accepted on another of
    // the same loop.
    Winsock(int16_t index, WinsockEvents& events, EventLoop& loop);
    ~Winsock();
    Winsock(const Winsock&) = delete;
    Winsock& operator=(const Winsock&) = delete;

    int16_t Index() const { return index_; }

    // Gives the descriptor back and drops whatever was not sent yet; the state becomes 0.
    // Harmless when the element is not open. Raises no event.
    void Close();
    // Close, with a reset: what the kernel still holds for the peer is dropped at once
    // instead of being sent after the close, and the peer learns that it was cut off.
    void Reset();
    // Only on a closed element (or one in the error state).
    Status SetLocalPort(int32_t port);
    // The local IPv4 address (host order) that Listen binds; 0, the default, is every one.
    void SetBindAddress(uint32_t address) { bindAddress_ = address; }
    // The connections this listening element accepts from now on speak TLS over `context`
    // (none: plain TCP). Their events and data are those of a plain connection: the element
    // steps the handshake and the records itself, on the same readiness. A connection that
    // opens with something other than a TLS handshake is told in plain text where to go and
    // closed; a failed handshake closes it. Either ends with the close event.
    void SetTls(std::shared_ptr<TlsContext> context);
    bool Secure() const { return session_ != nullptr; }
    // Listens on every local IPv4 address at LocalPort (0: a port the system picks, which
    // LocalPort then reads). A failed listen leaves the element closed.
    Status Listen();
    // Accepts the pending connection of `requestId` (from OnConnectionRequest of a listening
    // element) on this closed element, which becomes connected (7).
    Status Accept(int32_t requestId);
    // Takes every byte waiting, one character per byte. A reset found here puts the element
    // into the error state and is returned (no error event).
    // At most `maxLength` bytes when it is not negative.
    Result<std::string> GetData(int64_t maxLength = -1);
    // Queues the bytes and returns at once; OnSendComplete follows once the queue is empty,
    // also for an empty text. Fails unless connected.
    Status SendData(std::string bytes);
    // Queues `size` bytes of the open file `fd` from its start, sent by the kernel straight
    // from the file, which is closed when done or when the element is closed.
    Status SendFile(SharedFd fd, int64_t size);
    // Queues a reply made while it is sent. Dropping the connection drops the source.
    Status SendSource(std::shared_ptr<ReplySource> source);

    // Refuses the pending connection of `requestId` on this listening element: accepted and
    // closed at once, no element taken. The peer's dotted address, for the log.
    Result<std::string> Refuse(int32_t requestId);

    int16_t State() const { return state_; }
    // The identity of the connection accepted last on this element: no other connection of
    // the process, earlier or later, on any element, has the same. 0 before the first.
    uint64_t Serial() const { return serial_; }
    // Something has been queued for sending since the connection was accepted.
    bool Answered() const { return answered_; }
    // The peer's end of stream came with the event being delivered now.
    bool InputEnded() const { return inputEnded_; }
    // Connections accepted and not yet closed, over every element of the process, on every
    // loop.
    static int OpenConnections();
    // Before events run nested inside a handler (Pause): the replies made so far in the
    // running batch are sent, and every connection accepted and read in the running pass
    // starts to receive its events, as one accepted earlier does.
    static void WatchAll();
    int32_t LocalPort() const { return localPort_; }
    std::string RemoteHostIP() const { return remoteHostIP_; } // kept after close
    int64_t BytesReceived() const;                             // waiting, not yet taken
    std::string LocalHostName() const;
    std::string LocalIP() const;
    int16_t Protocol() const { return 0; }        // TCP
    std::string RemoteHost() const { return {}; } // names are never looked up
    int32_t RemotePort() const { return remotePort_; }
    // Bytes queued but not yet handed to the kernel.
    int64_t BytesToSend() const;
    // Those and the bytes the kernel holds that the peer has not acknowledged: this falls
    // whenever the peer reads, however slowly, and stays put while it does not.
    int64_t BytesUnacknowledged() const;
    // Bytes handed to the system since the connection was accepted.
    int64_t BytesHanded() const { return handed_; }

  private:
    friend class WinsockPoller;
    // A queued send: bytes, or a span of an open file when `file` is not -1, or the pieces
    // of a source, the one being sent in `bytes`.
    struct Outgoing {
        std::string bytes;
        size_t sent = 0;
        SharedFd file{};
        int64_t fileOffset = 0;
        int64_t fileEnd = 0;
        std::shared_ptr<ReplySource> source{};
        ReplySource::End end = ReplySource::End::kNotYet;
    };

    void OnReady(uint32_t events);
    void OnListenerReady();
    // Listener: takes the next connection off the kernel's queue into held_; false when the
    // queue is empty.
    bool HoldNext();
    // A connection accepted in its listener's pass: its first arrival is read at once.
    void ReadAtOnce();
    // New bytes read into inbox_ when it is empty, else counted: what is waiting in all.
    // -1 when the read failed (errno tells why).
    int64_t ReadWaiting();
    // Registers the descriptor for its events; false (errno set) when the system refuses.
    bool Watch();
    int64_t KernelWaiting() const; // bytes the system holds for reading
    // ReadWaiting over TLS: the handshake's next step, then every record that has come,
    // decrypted into inbox_. kSecureEnded when the connection's TLS is over.
    int64_t ReadSecure();
    static constexpr int64_t kSecureEnded = -2;
    // A connection that did not open with a TLS handshake: told in plain text where the
    // care log is, and to be closed.
    void AnswerPlainRequest();
    // The close event of a connection whose TLS ended in ReadSecure.
    void EndSecure();
    bool SendSecureFront();
    // Asks for the writable event (a send or handshake step the kernel did not take).
    bool WaitForWrites();
    void Flush();
    void PostFlush();
    bool WatchWrites();
    Status Attach(UniqueFd fd, uint32_t events);
    void Release(int16_t nextState);
    void EnterError(int errnoValue);
    // One step of sending the front of the queue: false when the kernel takes no more now or
    // the element failed.
    bool SendFront();
    // The front's source, when its piece has gone: the next piece, or false when none is
    // ready yet or the source ended the connection.
    bool RefillFront();

    // Takes the pending connection of `requestId` from its listener: the descriptor, or none
    // with errno set. `localPort` receives the listener's port; `listenerOut` the listener.
    UniqueFd TakePending(int32_t requestId, sockaddr_in& peer, int32_t* localPort,
                         Winsock** listenerOut = nullptr);

    int16_t index_;
    WinsockEvents& events_;
    std::shared_ptr<WinsockPoller> poller_;
    UniqueFd fd_;
    uint64_t token_ = 0;          // this descriptor's identity for the poller; never reused
    bool watched_ = false;        // registered for events
    std::string inbox_;           // bytes read from the system and not yet taken
    bool readAtOnce_ = false;     // the first arrival was read straight after the accept
    bool inFirstArrival_ = false; // its handler is running
    // The peer's end of stream was already queued when the element first had to wait for
    // events: it came with the first arrival.
    bool endCameWithData_ = false;
    int16_t state_ = 0;
    int32_t localPort_ = 0;
    uint32_t bindAddress_ = 0;
    std::string remoteHostIP_;
    int32_t remotePort_ = 0;
    uint64_t serial_ = 0;
    bool answered_ = false;
    bool inputEnded_ = false;
    bool taken_ = false; // bytes have been taken since the connection was accepted
    std::deque<Outgoing> outgoing_;
    bool sendCompleteOwed_ = false;
    int64_t handed_ = 0;
    bool flushPosted_ = false;
    bool watchingWrites_ = false;
    int64_t announced_ = 0;        // bytes waiting that a data event has already announced
    int32_t pendingRequestId_ = 0; // listening element: the request raised and not yet taken
    bool acceptStarved_ = false;   // listening element: the last accept ran out of resources
    // Listening element: the connection taken off the kernel's queue ahead of its request,
    // or the accept's errno when taking it failed (held until the request is answered).
    UniqueFd heldFd_;
    int heldError_ = 0;
    uint32_t heldAddress_ = 0; // network order
    uint16_t heldPort_ = 0;    // network order
    bool raising_ = false;     // in the handler of a request of this listener
    Winsock* taker_ = nullptr; // the element that accepted it there
    uint64_t takerToken_ = 0;
    std::shared_ptr<TlsContext> tls_;      // listener: what its connections speak; else theirs
    std::unique_ptr<TlsSession> session_;  // a TLS connection's state
    bool plainChecked_ = false;            // its first byte was that of a TLS handshake
    bool secureWriteWaitsForRead_ = false; // a TLS write waits for the peer's records
};

} // namespace pelmora
