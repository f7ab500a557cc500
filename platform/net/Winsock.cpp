#include "Winsock.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Process.h"
#include "platform/net/Tls.h"

namespace pelmora {

namespace {

constexpr uint32_t kConnectionEvents = EPOLLIN | EPOLLRDHUP | EPOLLET;
// A listening element raises at most this many requests before it lets other events run.
constexpr int kRequestsPerPass = 64;
constexpr int kEventsPerPass = 64;
// A TLS connection's records are decrypted into the element as they come, up to this much:
// far more than a request may be, so a connection that sends more is turned away before it
// needs the rest.
constexpr size_t kSecureInboxLimit = 131072;
// A picture sent over TLS without kernel TLS is read and encrypted a piece at a time.
constexpr size_t kFilePiece = 65536;
// What a plain request on a TLS port is read for: its Host line.
constexpr size_t kPlainHeadLimit = 4096;

struct ErrnoNumber {
    int errnoValue;
    int32_t number;
};
constexpr ErrnoNumber kErrnoNumbers[] = {
    {EADDRINUSE, winsock_error::kAddressInUse},
    {EACCES, winsock_error::kAccessDenied},
    {ECONNABORTED, winsock_error::kConnectionAborted},
    {ECONNRESET, winsock_error::kConnectionReset},
    {EAGAIN, winsock_error::kWouldBlock},
    {EWOULDBLOCK, winsock_error::kWouldBlock},
    {ETIMEDOUT, winsock_error::kTimedOut},
    {ECONNREFUSED, winsock_error::kConnectionRefused},
    {EADDRNOTAVAIL, winsock_error::kAddressNotAvailable},
    {EMFILE, winsock_error::kTooManySockets},
};

Failure StateFailure(int32_t number) {
    return {number, number == kWinsockBadState
                        ? "Wrong protocol or connection state for the requested transaction or "
                          "request"
                        : "Invalid operation at current state"};
}

// Running out of descriptors or memory is not the fault of one connection: the listener
// stops raising requests until the next one arrives.
bool IsStarvation(int e) {
    return e == EMFILE || e == ENFILE || e == ENOBUFS || e == ENOMEM;
}

int PendingError(int fd) {
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return errno;
    return err;
}

int32_t PortOf(const sockaddr_in& a) {
    return ntohs(a.sin_port);
}

// A close that resets the connection instead of ending it in order.
void SetAbortiveClose(int fd) {
    const linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

// The host of a request's Host line when it is a plain host name or address (with its
// port), else empty.
std::string HostLine(std::string_view head) {
    constexpr std::string_view kField = "\nhost:";
    for (size_t pos = head.find('\n'); pos != std::string_view::npos;
         pos = head.find('\n', pos + 1)) {
        if (head.size() - pos < kField.size()) break;
        bool same = true;
        for (size_t i = 0; i < kField.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(head[pos + i])) == kField[i];
        if (!same) continue;
        size_t from = pos + kField.size();
        while (from < head.size() && (head[from] == ' ' || head[from] == '\t'))
            ++from;
        size_t to = from;
        while (to < head.size() &&
               (std::isalnum(static_cast<unsigned char>(head[to])) ||
                std::string_view(".-:[]").find(head[to]) != std::string_view::npos))
            ++to;
        const std::string_view rest = head.substr(to);
        if (to == from || to - from > 255 || !(rest.starts_with("\r") || rest.starts_with("\n")))
            return {};
        return std::string(head.substr(from, to - from));
    }
    return {};
}

int32_t BoundPort(int fd) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
    return PortOf(a);
}

} // namespace

// Written out by hand: the system's formatter goes through printf for every connection.
std::string DottedAddress(uint32_t networkOrder) {
    const uint32_t address = ntohl(networkOrder);
    std::string text;
    text.reserve(INET_ADDRSTRLEN);
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto octet = static_cast<unsigned>((address >> shift) & 0xFF);
        if (octet >= 100) text += static_cast<char>('0' + octet / 100);
        if (octet >= 10) text += static_cast<char>('0' + octet / 10 % 10);
        text += static_cast<char>('0' + octet % 10);
        if (shift > 0) text += '.';
    }
    return text;
}

int32_t WinsockErrorNumber(int errnoValue) {
    for (const ErrnoNumber& e : kErrnoNumbers)
        if (e.errnoValue == errnoValue) return e.number;
    return 10000 + errnoValue;
}

Failure WinsockFailure(int errnoValue) {
    return {WinsockErrorNumber(errnoValue), std::strerror(errnoValue)};
}

// All elements of a loop share one edge-triggered epoll set behind one watch. Edges
// give each new arrival one event, as the control does, even while earlier data is left
// unread ("Too much data!"), and a peer's close is seen behind unread data; a level-triggered
// notifier per socket would spin on such a socket instead.
//
// A listener takes each connection off the kernel's queue before it raises the request, and
// reads an accepted connection once its pass has raised them all: on loopback the request
// is there by then, is answered and the connection closed before it ever needs the set. A
// connection joins the set only when it has to wait (nothing has come, a request came in
// part, a reply the kernel does not take at once), at the end of the batch at the latest,
// and before any events run nested in a handler, so that those see it as before.
class WinsockPoller : public std::enable_shared_from_this<WinsockPoller> {
  public:
    // The poller of `loop`, made when no element of that loop lives.
    static std::shared_ptr<WinsockPoller> Shared(EventLoop& loop) {
        std::vector<std::weak_ptr<WinsockPoller>>& all = Instances();
        std::erase_if(all, [](const std::weak_ptr<WinsockPoller>& p) { return p.expired(); });
        for (const std::weak_ptr<WinsockPoller>& p : all)
            if (std::shared_ptr<WinsockPoller> poller = p.lock(); &poller->loop_ == &loop)
                return poller;
        auto poller = std::make_shared<WinsockPoller>(loop);
        all.push_back(poller);
        return poller;
    }
    // Every poller of the process: those of the loops on which elements live.
    static std::vector<std::shared_ptr<WinsockPoller>> Existing() {
        std::vector<std::shared_ptr<WinsockPoller>> pollers;
        for (const std::weak_ptr<WinsockPoller>& p : Instances())
            if (std::shared_ptr<WinsockPoller> poller = p.lock()) pollers.push_back(poller);
        return pollers;
    }

    explicit WinsockPoller(EventLoop& loop) : loop_(loop), epfd_(::epoll_create1(EPOLL_CLOEXEC)) {
        // A peer that resets while a file is being sent would otherwise end the process:
        // sendfile has no flag to suppress the signal.
        std::signal(SIGPIPE, SIG_IGN);
        if (!epfd_.IsOpen()) return;
        watch_ = loop_.WatchEpollSet(
            epfd_.Get(), kEventsPerPass,
            [this](const epoll_event* ready, int count) { Dispatch(ready, count); });
    }

    ~WinsockPoller() {
        watch_.reset();
        epfd_.Reset();
    }

    // A new identity for `target`'s descriptor, under which its events will reach it. A
    // count from 1, far below the values the loop keeps for its own in the set.
    uint64_t Adopt(Winsock* target) {
        const uint64_t token = nextToken_++;
        targets_.emplace(token, target);
        return token;
    }

    // Registers the adopted descriptor; false with errno set. With edges, a descriptor that
    // is already readable or closed when it is added reports that at once.
    bool Register(int fd, uint64_t token, uint32_t events) {
        if (!epfd_.IsOpen()) {
            errno = EMFILE;
            return false;
        }
        epoll_event ev{};
        ev.events = events;
        ev.data.u64 = token;
        return ::epoll_ctl(epfd_.Get(), EPOLL_CTL_ADD, fd, &ev) == 0;
    }

    bool Modify(int fd, uint64_t token, uint32_t events) {
        epoll_event ev{};
        ev.events = events;
        ev.data.u64 = token;
        return ::epoll_ctl(epfd_.Get(), EPOLL_CTL_MOD, fd, &ev) == 0;
    }

    // A connection read straight after its accept, registered only once it has to wait:
    // at the end of the batch, or before events run nested inside a handler.
    void WatchLater(uint64_t token) { unwatched_.push_back(token); }

    void WatchPending() {
        // Watching may raise an error event, whose handler may accept again.
        while (!unwatched_.empty()) {
            const uint64_t token = unwatched_.back();
            unwatched_.pop_back();
            auto it = targets_.find(token);
            if (it != targets_.end() && !it->second->watched_) {
                Winsock* w = it->second;
                if (!w->Watch()) w->EnterError(errno);
            }
        }
    }

    // A buffer for reading arrivals, shared by every element: what a read takes is copied
    // into the element's own text at the size that came.
    static constexpr size_t kReadSize = 65536;
    char* ReadBuffer() {
        if (!readBuffer_) readBuffer_ = std::make_unique<char[]>(kReadSize);
        return readBuffer_.get();
    }

    bool Holds(uint64_t token, const Winsock* target) const {
        auto it = targets_.find(token);
        return it != targets_.end() && it->second == target;
    }

    // For a descriptor about to be closed: the close takes it out of the set (nothing else
    // holds it: descriptors are close-on-exec and never duplicated), and an event of it
    // already in a batch finds no target under its token, which is never reused.
    void Forget(uint64_t token) { targets_.erase(token); }

    // Runs `step` on the element from the event loop as a batch of its own, unless its
    // registration has gone.
    void Post(uint64_t token, void (Winsock::*step)()) {
        if (!watch_) return;
        loop_.Post([poller = weak_from_this(), token, step] {
            std::shared_ptr<WinsockPoller> keep = poller.lock();
            if (!keep) return;
            ++keep->dispatching_;
            auto it = keep->targets_.find(token);
            if (it != keep->targets_.end()) (it->second->*step)();
            keep->EndBatch();
        });
    }

    // Runs `step` on the element once the current batch of events has been handled, or from
    // the event loop when no batch is running. Sends made while answering a request are
    // flushed this way: never inside the send call, and without a round through the event
    // loop's wake-up for every reply.
    void AfterBatch(uint64_t token, void (Winsock::*step)()) {
        if (dispatching_ == 0) {
            Post(token, step);
            return;
        }
        afterBatch_.emplace_back(token, step);
    }

    uint64_t NewSerial() { return ++nextSerial_; }
    int connections = 0; // accepted and not yet closed

    int32_t NewRequestId() {
        if (++nextRequestId_ <= 0) nextRequestId_ = 1;
        return nextRequestId_;
    }

    void AddListener(Winsock* w) { listeners_.push_back(w); }
    void RemoveListener(Winsock* w) { std::erase(listeners_, w); }
    Winsock* ListenerOf(int32_t requestId) const {
        for (Winsock* w : listeners_)
            if (w->pendingRequestId_ == requestId) return w;
        return nullptr;
    }

    // The steps deferred to the end of the running batches. Also run before events run
    // nested in a handler: a reply made earlier in the batch would otherwise wait, unsent,
    // for as long as the handler pauses.
    void RunDeferred() {
        // A step may defer further steps (a reply that completes and closes); each runs once.
        while (!afterBatch_.empty()) {
            auto [token, step] = afterBatch_.front();
            afterBatch_.pop_front();
            auto it = targets_.find(token);
            if (it != targets_.end()) (it->second->*step)();
        }
    }

  private:
    void EndBatch() {
        RunDeferred();
        WatchPending();
        --dispatching_;
    }

    // One batch per pass of the loop, so window events and timers get their turn in
    // between; what did not fit stays ready in the set for the next pass.
    void Dispatch(const epoll_event* ready, int n) {
        std::shared_ptr<WinsockPoller> keep = shared_from_this();
        ++dispatching_;
        for (int i = 0; i < n; ++i) {
            // epoll_event is packed, so its token is copied out before find binds a reference.
            const uint64_t token = ready[i].data.u64;
            // A handler may have closed an element whose event is still in this batch.
            auto it = targets_.find(token);
            if (it != targets_.end()) it->second->OnReady(ready[i].events);
        }
        EndBatch();
    }

    static std::vector<std::weak_ptr<WinsockPoller>>& Instances() {
        static std::vector<std::weak_ptr<WinsockPoller>> instances;
        return instances;
    }

    EventLoop& loop_;
    UniqueFd epfd_;
    std::unique_ptr<EventLoop::Watch> watch_;
    std::unordered_map<uint64_t, Winsock*> targets_;
    std::vector<Winsock*> listeners_;
    std::deque<std::pair<uint64_t, void (Winsock::*)()>> afterBatch_;
    std::vector<uint64_t> unwatched_;
    std::unique_ptr<char[]> readBuffer_;
    int dispatching_ = 0;
    uint64_t nextToken_ = 1;
    uint64_t nextSerial_ = 0;
    int32_t nextRequestId_ = 0;
};

Winsock::Winsock(int16_t index, WinsockEvents& events, EventLoop& loop)
    : index_(index), events_(events), poller_(WinsockPoller::Shared(loop)) {}

Winsock::~Winsock() {
    Release(socket_state::kClosed);
}

void Winsock::Close() {
    // The peer learns that the reply is whole only when nothing of it is dropped here.
    if (session_ && outgoing_.empty() && inbox_.empty()) session_->Shutdown();
    Release(socket_state::kClosed);
}

void Winsock::SetTls(std::shared_ptr<TlsContext> context) {
    tls_ = std::move(context);
}

void Winsock::Reset() {
    if (fd_.IsOpen() && state_ != socket_state::kListening) SetAbortiveClose(fd_.Get());
    Release(socket_state::kClosed);
}

int Winsock::OpenConnections() {
    int open = 0;
    for (const std::shared_ptr<WinsockPoller>& poller : WinsockPoller::Existing())
        open += poller->connections;
    return open;
}

void Winsock::WatchAll() {
    for (const std::shared_ptr<WinsockPoller>& poller : WinsockPoller::Existing()) {
        poller->RunDeferred();
        poller->WatchPending();
    }
}

void Winsock::Release(int16_t nextState) {
    if (fd_.IsOpen()) {
        poller_->Forget(token_);
        // Bytes taken from the system that nobody took from the element: a close with unread
        // data resets the connection, as it does while the system still holds them.
        if (!inbox_.empty()) SetAbortiveClose(fd_.Get());
        fd_.Reset();
        if (state_ != socket_state::kListening) --poller_->connections;
    }
    if (state_ == socket_state::kListening) poller_->RemoveListener(this);
    // A closing listener resets the connections its queue still holds; the one taken ahead
    // of its request goes the same way.
    if (heldFd_.IsOpen()) SetAbortiveClose(heldFd_.Get());
    heldFd_.Reset();
    heldError_ = 0;
    raising_ = false;
    taker_ = nullptr;
    takerToken_ = 0;
    outgoing_.clear();
    session_.reset();
    plainChecked_ = secureWriteWaitsForRead_ = false;
    token_ = 0;
    watched_ = readAtOnce_ = inFirstArrival_ = endCameWithData_ = false;
    inbox_ = std::string();
    sendCompleteOwed_ = flushPosted_ = watchingWrites_ = acceptStarved_ = false;
    handed_ = 0;
    answered_ = inputEnded_ = taken_ = false;
    pendingRequestId_ = 0;
    announced_ = 0;
    state_ = nextState;
}

void Winsock::EnterError(int errnoValue) {
    Release(socket_state::kError);
    const Failure f = WinsockFailure(errnoValue);
    events_.OnError(index_, f.number, f.description);
}

Status Winsock::SetLocalPort(int32_t port) {
    if (state_ != socket_state::kClosed) return StateFailure(kWinsockInvalidOp);
    if (port < 0 || port > 65535) return MakeFailure(failure::kInvalidCall);
    localPort_ = port;
    return Ok{};
}

Status Winsock::Attach(UniqueFd fd, uint32_t events) {
    const uint64_t token = poller_->Adopt(this);
    if (!poller_->Register(fd.Get(), token, events)) {
        const int e = errno;
        poller_->Forget(token);
        return WinsockFailure(e);
    }
    fd_ = std::move(fd);
    token_ = token;
    watched_ = true;
    return Ok{};
}

bool Winsock::Watch() {
    // The peer's end already queued behind the first arrival, which was read at once, came
    // with that arrival (as both would have come in one event).
    if (readAtOnce_ && !endCameWithData_) {
        char c = 0;
        const ssize_t n = ::recv(fd_.Get(), &c, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
        endCameWithData_ = n == 0;
    }
    watched_ = true;
    return poller_->Register(fd_.Get(), token_,
                             watchingWrites_ ? kConnectionEvents | EPOLLOUT : kConnectionEvents);
}

Status Winsock::Listen() {
    if (state_ != socket_state::kClosed) return StateFailure(kWinsockInvalidOp);
    UniqueFd listening(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!listening.IsOpen()) return WinsockFailure(errno);
    const int fd = listening.Get();
    // Closed connections leave TIME_WAIT entries on this port; re-listening must not fail on
    // them. Linux still refuses a second listener on the port, so "in use" keeps its meaning.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(bindAddress_);
    a.sin_port = htons(static_cast<uint16_t>(localPort_));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, SOMAXCONN) != 0)
        return WinsockFailure(errno);
    localPort_ = BoundPort(fd);
    if (Status attached = Attach(std::move(listening), EPOLLIN | EPOLLET); !attached)
        return attached;
    state_ = socket_state::kListening;
    poller_->AddListener(this);
    return Ok{};
}

bool Winsock::HoldNext() {
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    const int fd = ::accept4(fd_.Get(), reinterpret_cast<sockaddr*>(&peer), &len,
                             SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) return false;
        heldError_ = errno; // raised as a request whose accept fails
        return true;
    }
    heldFd_.Reset(fd);
    heldAddress_ = peer.sin_addr.s_addr;
    heldPort_ = peer.sin_port;
    return true;
}

UniqueFd Winsock::TakePending(int32_t requestId, sockaddr_in& peer, int32_t* localPort,
                              Winsock** listenerOut) {
    Winsock* listener = poller_->ListenerOf(requestId);
    if (!listener || requestId == 0) {
        errno = EINVAL;
        return {};
    }
    listener->pendingRequestId_ = 0;
    // The listener listens on every local address, so a connection it accepts has its port.
    if (localPort) *localPort = listener->localPort_;
    if (listenerOut) *listenerOut = listener;
    UniqueFd fd = std::move(listener->heldFd_);
    const int error = listener->heldError_;
    listener->heldError_ = 0;
    if (fd.IsOpen()) {
        peer.sin_family = AF_INET;
        peer.sin_addr.s_addr = listener->heldAddress_;
        peer.sin_port = listener->heldPort_;
        return fd;
    }
    if (error == 0) { // raised earlier and left: the connection is taken now
        socklen_t len = sizeof peer;
        fd.Reset(::accept4(listener->fd_.Get(), reinterpret_cast<sockaddr*>(&peer), &len,
                           SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (fd.IsOpen()) return fd;
    } else {
        errno = error;
    }
    listener->acceptStarved_ = IsStarvation(errno);
    return {};
}

Status Winsock::Accept(int32_t requestId) {
    if (state_ != socket_state::kClosed) return StateFailure(kWinsockInvalidOp);
    sockaddr_in peer{};
    int32_t localPort = 0;
    Winsock* listener = nullptr;
    UniqueFd fd = TakePending(requestId, peer, &localPort, &listener);
    if (!fd.IsOpen()) return WinsockFailure(errno);
    if (listener->raising_ && !listener->taker_) {
        // In its listener's pass: its first arrival is read there once the request has been
        // answered, and it is registered only when it has to wait.
        fd_ = std::move(fd);
        token_ = poller_->Adopt(this);
        poller_->WatchLater(token_);
        listener->taker_ = this;
        listener->takerToken_ = token_;
    } else if (Status attached = Attach(std::move(fd), kConnectionEvents); !attached) {
        return attached;
    }
    ++poller_->connections;
    tls_ = listener->tls_;
    if (tls_) session_ = std::make_unique<TlsSession>(*tls_, fd_.Get());
    serial_ = poller_->NewSerial();
    remoteHostIP_ = DottedAddress(peer.sin_addr.s_addr);
    remotePort_ = PortOf(peer);
    localPort_ = localPort;
    state_ = socket_state::kConnected;
    return Ok{};
}

Result<std::string> Winsock::Refuse(int32_t requestId) {
    if (state_ != socket_state::kListening) return StateFailure(kWinsockInvalidOp);
    sockaddr_in peer{};
    if (!TakePending(requestId, peer, nullptr).IsOpen()) return WinsockFailure(errno);
    return DottedAddress(peer.sin_addr.s_addr);
}

int64_t Winsock::ReadWaiting() {
    if (session_) return ReadSecure();
    if (!inbox_.empty()) return BytesReceived();
    char* buffer = poller_->ReadBuffer();
    ssize_t n;
    do {
        n = ::recv(fd_.Get(), buffer, WinsockPoller::kReadSize, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    if (n == 0) return 0; // the peer's end: its event tells
    inbox_.assign(buffer, static_cast<size_t>(n));
    // A full buffer may have left more behind.
    return n == static_cast<ssize_t>(WinsockPoller::kReadSize) ? n + KernelWaiting() : n;
}

int64_t Winsock::ReadSecure() {
    if (!session_->Established()) {
        if (!plainChecked_) {
            unsigned char first = 0;
            ssize_t n;
            do {
                n = ::recv(fd_.Get(), &first, 1, MSG_PEEK);
            } while (n < 0 && errno == EINTR);
            if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
            if (n == 0) return 0; // the peer's end: its event tells
            if (first != kTlsHandshakeRecord) {
                AnswerPlainRequest();
                return kSecureEnded;
            }
            plainChecked_ = true;
        }
        switch (session_->Handshake()) {
        case TlsSession::Io::kDone:
            break;
        case TlsSession::Io::kWantRead:
            return 0;
        case TlsSession::Io::kWantWrite:
            return WaitForWrites() ? 0 : -1;
        default: // garbage, a refused version or cipher, or a client that went away
            return kSecureEnded;
        }
    }
    char* buffer = poller_->ReadBuffer();
    while (inbox_.size() < kSecureInboxLimit) {
        const TlsSession::Step step = session_->Read(buffer, WinsockPoller::kReadSize);
        if (step.io == TlsSession::Io::kDone) {
            inbox_.append(buffer, step.bytes);
            continue;
        }
        if (step.io == TlsSession::Io::kFailed) return -1;
        if (step.io == TlsSession::Io::kWantWrite && !WaitForWrites()) return -1;
        break; // all that has come, or the peer's close_notify, whose end of stream follows
    }
    return BytesReceived();
}

void Winsock::AnswerPlainRequest() {
    // What came is read first: a close with it unread would reset the connection, and the
    // reset could reach the client before it has read the answer.
    std::string head;
    char* buffer = poller_->ReadBuffer();
    for (ssize_t n = 1; n > 0 && head.size() < kPlainHeadLimit;) {
        n = ::recv(fd_.Get(), buffer, std::min(WinsockPoller::kReadSize, kPlainHeadLimit), 0);
        if (n > 0) head.append(buffer, static_cast<size_t>(n));
        if (n < 0 && errno == EINTR) n = 1;
    }
    std::string host = HostLine(head);
    if (host.empty()) {
        sockaddr_in local{};
        socklen_t len = sizeof local;
        if (::getsockname(fd_.Get(), reinterpret_cast<sockaddr*>(&local), &len) == 0)
            host = DottedAddress(local.sin_addr.s_addr);
    }
    if (host.find(':') == std::string::npos && localPort_ != 443)
        host += ":" + std::to_string(localPort_);
    // Neither the path nor the query goes back: what a form sent there may be care data.
    const std::string address = "https://" + host + "/";
    const std::string body = "This port speaks HTTPS only: " + address + "\r\n";
    const std::string reply = "HTTP/1.1 302 Found\r\nLocation: " + address +
                              "\r\nContent-Type: text/plain; charset=us-ascii\r\n"
                              "Content-Length: " +
                              std::to_string(body.size()) +
                              "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
    // Short enough for any socket's buffer: it is sent once, never waited for.
    (void)::send(fd_.Get(), reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(fd_.Get(), SHUT_WR);
}

void Winsock::EndSecure() {
    Release(socket_state::kPeerClosing);
    events_.OnClose(index_);
}

bool Winsock::WaitForWrites() {
    if (watchingWrites_) return true;
    watchingWrites_ = true;
    return watched_ ? poller_->Modify(fd_.Get(), token_, kConnectionEvents | EPOLLOUT) : Watch();
}

void Winsock::ReadAtOnce() {
    const uint64_t token = token_;
    const int64_t waiting = ReadWaiting();
    if (waiting == kSecureEnded) {
        EndSecure();
        return;
    }
    if (waiting < 0) {
        EnterError(errno);
        return;
    }
    if (waiting == 0) { // nothing yet, or only the peer's end
        if (!watched_ && !Watch()) EnterError(errno);
        return;
    }
    readAtOnce_ = true;
    announced_ = waiting;
    inputEnded_ = false;
    inFirstArrival_ = true;
    events_.OnDataArrival(index_, waiting);
    if (token_ != token) return;
    inFirstArrival_ = false;
    // Registered inside the handler (a pause), the element found the peer's end queued
    // behind this arrival: it is handled as if both had come in one event.
    if (endCameWithData_ && state_ == socket_state::kConnected) {
        state_ = socket_state::kPeerClosing;
        if (sendCompleteOwed_ || !outgoing_.empty()) {
            Flush();
            return;
        }
        events_.OnClose(index_);
    }
}

void Winsock::OnReady(uint32_t events) {
    if (state_ == socket_state::kListening) {
        OnListenerReady();
        return;
    }
    const uint64_t token = token_;
    if (events & EPOLLERR) {
        if (const int err = PendingError(fd_.Get()); err != 0) {
            EnterError(err);
            return;
        }
    }
    // The peer's close is an input edge too; only bytes no event has announced count.
    inputEnded_ = (events & (EPOLLRDHUP | EPOLLHUP)) != 0;
    // An end that came with the first arrival belongs to it while its handler still runs.
    const bool endTold = inFirstArrival_ && endCameWithData_ && !(events & EPOLLHUP);
    bool arrived = false;
    // A handshake goes on whichever way it waited.
    if ((events & EPOLLIN) || (session_ && !session_->Established())) {
        const int64_t waiting = ReadWaiting();
        if (waiting == kSecureEnded) {
            EndSecure();
            return;
        }
        if (waiting < 0) {
            EnterError(errno);
            return;
        }
        if (waiting > announced_) {
            announced_ = waiting;
            arrived = true;
            events_.OnDataArrival(index_, waiting);
            if (token_ != token) return;
        }
    }
    // A peer that half-closes after an unfinished request, in an event of its own, still
    // waits for the answer to it.
    if (!arrived && inputEnded_ && !endTold && !(events & EPOLLHUP) &&
        state_ == socket_state::kConnected && taken_ && !answered_ && announced_ == 0) {
        arrived = true;
        events_.OnDataArrival(index_, 0);
        if (token_ != token) return;
    }
    const bool writeMayGoOn =
        (events & EPOLLOUT) || (secureWriteWaitsForRead_ && (events & EPOLLIN));
    if (writeMayGoOn && !outgoing_.empty()) {
        secureWriteWaitsForRead_ = false;
        Flush();
        if (token_ != token) return;
    }
    if ((events & (EPOLLRDHUP | EPOLLHUP)) && !endTold && state_ == socket_state::kConnected) {
        state_ = socket_state::kPeerClosing;
        // A client that sends its request and then shuts its sending side (as some command
        // line tools do) delivers both at once. The answer made for that request still goes
        // out; its send complete closes the connection in place of the close event.
        if ((arrived || endCameWithData_) && !(events & EPOLLHUP) &&
            (sendCompleteOwed_ || !outgoing_.empty())) {
            Flush();
            return;
        }
        events_.OnClose(index_);
    }
}

void Winsock::OnListenerReady() {
    const uint64_t token = token_;
    // The connections accepted in this pass, read once every request of the queue has been
    // raised: on loopback a request has usually come by then, and one read takes it.
    std::vector<std::pair<uint64_t, Winsock*>> taken;
    for (int raised = 0; raised < kRequestsPerPass; ++raised) {
        // Each connection is taken off the queue ahead of its request; an empty queue ends
        // the pass and re-arms the edge.
        if (!heldFd_.IsOpen() && heldError_ == 0 && !HoldNext()) break;
        pendingRequestId_ = poller_->NewRequestId();
        acceptStarved_ = false;
        raising_ = true;
        taker_ = nullptr;
        events_.OnConnectionRequest(index_, pendingRequestId_);
        if (taker_) taken.emplace_back(takerToken_, taker_);
        raising_ = false;
        taker_ = nullptr;
        if (token_ != token) break; // closed or re-listened by a handler
        // An ignored request stays held, and the next arrival raises it again; a failed
        // accept is tried again then.
        if (pendingRequestId_ != 0) heldError_ = 0;
        if (pendingRequestId_ != 0 || acceptStarved_) break;
        if (raised + 1 == kRequestsPerPass) poller_->Post(token_, &Winsock::OnListenerReady);
    }
    for (auto [takerToken, taker] : taken)
        if (poller_->Holds(takerToken, taker) && !taker->watched_) taker->ReadAtOnce();
}

Result<std::string> Winsock::GetData(int64_t maxLength) {
    if (state_ != socket_state::kConnected && state_ != socket_state::kPeerClosing)
        return StateFailure(kWinsockBadState);
    // What the element has read already comes first, and usually is all there is.
    std::string data;
    if (!inbox_.empty()) {
        if (maxLength < 0 || static_cast<size_t>(maxLength) >= inbox_.size()) {
            data = std::move(inbox_);
            inbox_ = std::string();
        } else {
            data = inbox_.substr(0, static_cast<size_t>(maxLength));
            inbox_.erase(0, static_cast<size_t>(maxLength));
        }
    }
    // A bounded take (the length a data event announced) reads up to it: what is waiting
    // is at least that much, and asking the kernel again would cost a call per request.
    // An unbounded take has emptied the element's own bytes by now.
    const size_t wanted = maxLength >= 0 ? static_cast<size_t>(maxLength)
                                         : data.size() + static_cast<size_t>(KernelWaiting());
    size_t got = data.size();
    if (got < wanted && inbox_.empty()) {
        data.resize(wanted);
        while (got < data.size()) {
            if (session_) {
                const TlsSession::Step step = session_->Read(data.data() + got, data.size() - got);
                if (step.io == TlsSession::Io::kDone) {
                    got += step.bytes;
                    continue;
                }
                if (step.io == TlsSession::Io::kFailed) {
                    const int e = errno;
                    Release(socket_state::kError);
                    return WinsockFailure(e);
                }
                break;
            }
            const ssize_t n = ::recv(fd_.Get(), data.data() + got, data.size() - got, 0);
            if (n > 0) {
                got += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                const int e = errno;
                Release(socket_state::kError);
                return WinsockFailure(e);
            }
            break; // end of stream or nothing more: the close event tells the rest
        }
        data.resize(got);
    }
    taken_ = taken_ || got > 0;
    announced_ = std::max<int64_t>(0, announced_ - static_cast<int64_t>(got));
    return data;
}

Status Winsock::SendData(std::string bytes) {
    if (state_ != socket_state::kConnected) return StateFailure(kWinsockBadState);
    if (!bytes.empty()) outgoing_.push_back(Outgoing{.bytes = std::move(bytes)});
    sendCompleteOwed_ = answered_ = true;
    PostFlush();
    return Ok{};
}

Status Winsock::SendFile(SharedFd fd, int64_t size) {
    if (state_ != socket_state::kConnected) return StateFailure(kWinsockBadState);
    if (size > 0)
        outgoing_.push_back(Outgoing{
            .bytes = {}, .sent = 0, .file = std::move(fd), .fileOffset = 0, .fileEnd = size});
    sendCompleteOwed_ = answered_ = true;
    PostFlush();
    return Ok{};
}

Status Winsock::SendSource(std::shared_ptr<ReplySource> source) {
    if (state_ != socket_state::kConnected) return StateFailure(kWinsockBadState);
    ReplySource& started = *source;
    outgoing_.push_back(Outgoing{.bytes = {}, .source = std::move(source)});
    sendCompleteOwed_ = answered_ = true;
    // The element outlives its sources, but not its registration: a source that says it is
    // ready after the connection went finds no target under the token.
    started.Start([poller = std::weak_ptr<WinsockPoller>(poller_), token = token_, this] {
        const std::shared_ptr<WinsockPoller> held = poller.lock();
        if (held && held->Holds(token, this) && token_ == token) PostFlush();
    });
    PostFlush();
    return Ok{};
}

void Winsock::PostFlush() {
    if (flushPosted_) return;
    flushPosted_ = true;
    poller_->AfterBatch(token_, &Winsock::Flush);
}

void Winsock::Flush() {
    flushPosted_ = false;
    while (!outgoing_.empty())
        if (!SendFront()) return;
    if (sendCompleteOwed_) {
        sendCompleteOwed_ = false;
        events_.OnSendComplete(index_);
    }
}

bool Winsock::RefillFront() {
    Outgoing& o = outgoing_.front();
    if (o.end == ReplySource::End::kDone) {
        outgoing_.pop_front();
        return true;
    }
    const uint64_t token = token_;
    ReplySource::Piece piece = o.source->Next();
    if (token_ != token) return false;
    if (piece.end == ReplySource::End::kBroken) {
        Reset();
        return false;
    }
    o.bytes = std::move(piece.bytes);
    o.sent = 0;
    o.end = piece.end;
    if (!o.bytes.empty()) return true;
    if (o.end == ReplySource::End::kDone) outgoing_.pop_front();
    return o.end == ReplySource::End::kDone;
}

bool Winsock::SendSecureFront() {
    Outgoing& o = outgoing_.front();
    if (o.source && o.sent == o.bytes.size()) return RefillFront();
    TlsSession::Step step;
    if (o.file.IsOpen() && o.sent == o.bytes.size()) {
        const auto left = static_cast<size_t>(o.fileEnd - o.fileOffset);
        if (session_->KernelSends()) {
            step = session_->SendFile(o.file.Get(), o.fileOffset, left);
            if (step.io == TlsSession::Io::kDone) {
                o.fileOffset += static_cast<int64_t>(step.bytes);
                handed_ += static_cast<int64_t>(step.bytes);
                if (o.fileOffset == o.fileEnd || step.bytes == 0) {
                    outgoing_.pop_front();
                }
                return true;
            }
        } else {
            // The next piece; a file that has become shorter than promised ends early.
            o.bytes.resize(std::min(left, kFilePiece));
            ssize_t n;
            do {
                n = ::pread(o.file.Get(), o.bytes.data(), o.bytes.size(), o.fileOffset);
            } while (n < 0 && errno == EINTR);
            if (n <= 0) {
                outgoing_.pop_front();
                return true;
            }
            o.bytes.resize(static_cast<size_t>(n));
            o.sent = 0;
            o.fileOffset += n;
        }
    }
    if (step.io == TlsSession::Io::kDone)
        step = session_->Write(o.bytes.data() + o.sent, o.bytes.size() - o.sent);
    if (step.io == TlsSession::Io::kDone) {
        o.sent += step.bytes;
        handed_ += static_cast<int64_t>(step.bytes);
        if (o.sent == o.bytes.size() && !o.source && o.fileOffset == o.fileEnd) {
            outgoing_.pop_front();
        }
        return true;
    }
    if (step.io == TlsSession::Io::kWantWrite) {
        if (!WaitForWrites()) EnterError(errno);
        return false;
    }
    if (step.io == TlsSession::Io::kWantRead) {
        secureWriteWaitsForRead_ = true;
        if (!watched_ && !Watch()) EnterError(errno);
        return false;
    }
    EnterError(errno != 0 ? errno : EPIPE);
    return false;
}

bool Winsock::SendFront() {
    if (session_) return SendSecureFront();
    Outgoing& o = outgoing_.front();
    if (o.source && o.sent == o.bytes.size()) return RefillFront();
    ssize_t n;
    if (o.source) {
        n = ::send(fd_.Get(), o.bytes.data() + o.sent, o.bytes.size() - o.sent, MSG_NOSIGNAL);
        if (n > 0) o.sent += static_cast<size_t>(n);
    } else if (!o.file.IsOpen()) {
        // A header followed by a file waits in the kernel for the file's first bytes, so
        // the two leave in one segment instead of the header in a small one of its own.
        const bool fileNext = outgoing_.size() > 1 && outgoing_[1].file.IsOpen();
        n = ::send(fd_.Get(), o.bytes.data() + o.sent, o.bytes.size() - o.sent,
                   MSG_NOSIGNAL | (fileNext ? MSG_MORE : 0));
        if (n > 0) o.sent += static_cast<size_t>(n);
        if (o.sent == o.bytes.size()) outgoing_.pop_front();
    } else {
        off_t offset = static_cast<off_t>(o.fileOffset);
        n = ::sendfile(fd_.Get(), o.file.Get(), &offset,
                       static_cast<size_t>(o.fileEnd - o.fileOffset));
        if (n > 0) o.fileOffset += n;
        // A file that has become shorter than promised ends its part of the reply early.
        if (o.fileOffset == o.fileEnd || n == 0) outgoing_.pop_front();
    }
    if (n > 0) handed_ += n;
    if (n >= 0) return true;
    if (errno == EINTR) return true;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (!WaitForWrites()) EnterError(errno);
        return false;
    }
    EnterError(errno);
    return false;
}

int64_t Winsock::KernelWaiting() const {
    // Over TLS what the system holds is records, not bytes of the request: only what has been
    // decrypted and not read counts.
    if (session_) return static_cast<int64_t>(session_->Pending());
    if (!fd_.IsOpen() || state_ == socket_state::kListening) return 0;
    int waiting = 0;
    if (::ioctl(fd_.Get(), FIONREAD, &waiting) != 0) return 0;
    return waiting;
}

int64_t Winsock::BytesReceived() const {
    return static_cast<int64_t>(inbox_.size()) + KernelWaiting();
}

int64_t Winsock::BytesToSend() const {
    int64_t total = 0;
    for (const Outgoing& o : outgoing_)
        total += static_cast<int64_t>(o.bytes.size() - o.sent) +
                 (o.file.IsOpen() ? o.fileEnd - o.fileOffset : 0);
    // A source that has not ended has more to send, though none of it is made yet.
    for (const Outgoing& o : outgoing_)
        if (o.source && o.end == ReplySource::End::kNotYet) ++total;
    return total;
}

int64_t Winsock::BytesUnacknowledged() const {
    int held = 0;
    if (!fd_.IsOpen() || state_ == socket_state::kListening ||
        ::ioctl(fd_.Get(), SIOCOUTQ, &held) != 0)
        held = 0;
    return BytesToSend() + held;
}

std::string Winsock::LocalHostName() const {
    return process::HostName();
}

std::string Winsock::LocalIP() const {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return "127.0.0.1";
    std::string ip;
    for (ifaddrs* i = list; i && ip.empty(); i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        ip = DottedAddress(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
    }
    ::freeifaddrs(list);
    return ip.empty() ? "127.0.0.1" : ip;
}

} // namespace pelmora
