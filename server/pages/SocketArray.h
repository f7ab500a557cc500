#pragma once
// What the page server needs of the socket control array: the state and properties of a
// connection socket, sending on it and closing it. The status window's connection server
// implements it over real sockets; tests implement it in memory.

#include <cstdint>
#include <memory>
#include <string>

#include "common/Result.h"
#include "platform/UniqueFd.h"
#include "platform/net/Winsock.h"

namespace pelmora {

struct SocketProperties {
    int64_t bytesReceived = 0; // bytes waiting, not yet taken
    std::string localHostName;
    std::string localIP;
    int32_t localPort = 0;
    int16_t protocol = 0; // 0: TCP
    std::string remoteHost;
    std::string remoteHostIP;
    int32_t remotePort = 0;
    int16_t state = socket_state::kClosed;
};

class SocketArray {
  public:
    virtual ~SocketArray() = default;

    // State of element `index`; an element that does not exist reads as closed.
    virtual int16_t State(int16_t index) const = 0;
    // The peer's dotted address, still readable after the socket was closed.
    virtual std::string RemoteHostIP(int16_t index) const = 0;
    // The identity of the connection last accepted on element `index`, which a later
    // connection on the same index does not share; 0 when there was none.
    virtual uint64_t Serial(int16_t index) const = 0;
    // Every property the diagnostic page shows; fails for an element that does not exist.
    virtual Result<SocketProperties> Properties(int16_t index) const = 0;

    // Sends the bytes without blocking; send complete is raised once all of them (and all
    // sent before) have gone out, also for an empty text. Fails when the socket is not
    // connected.
    virtual Status SendText(int16_t index, std::string bytes) = 0;
    // Sends `size` bytes of the open file `fd` from its start, as one binary send, and lets
    // it go when done (it closes unless it is held elsewhere, as a kept descriptor is).
    virtual Status SendFile(int16_t index, SharedFd fd, int64_t size) = 0;
    // Sends a reply made while it goes out (Winsock::SendSource); send complete is raised
    // once the source has ended and its last piece has gone.
    virtual Status SendSource(int16_t index, std::shared_ptr<ReplySource> source) = 0;
    // Closes the element; harmless when it is not open. Raises no close event.
    virtual void Close(int16_t index) = 0;
};

} // namespace pelmora
