#pragma once
// The socket control array of the status window: element 0 listens on the port of the
// port box, elements 1 to SocketCount serve one request per connection.

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/Winsock.h"
#include "server/pages/SocketArray.h"
#include "server/status/StatusView.h"

namespace pelmora {

class ConnectionServer : public QObject, public SocketArray, public WinsockEvents {
    Q_OBJECT
  public:
    // Answers one arrival; the page server's HandleRequest in the program.
    using RequestHandler =
        std::function<void(SocketArray& sockets, int16_t index, const std::string& text)>;

    explicit ConnectionServer(StatusView& view, QObject* parent = nullptr);
    ~ConnectionServer() override;

    void SetRequestHandler(RequestHandler handler);

    // Checks the port box, (re)starts listening on element 0 (kept as it is when it already
    // listens on that port), shows the address and saves a changed port.
    void ApplyPort();

    int32_t SocketCount() const;

    // Shut-down: closes each open connection socket from 1 to SocketCount, pausing after
    // each. The listening socket is left to the end of the process.
    void CloseConnections();

    // SocketArray
    int16_t State(int16_t index) const override;
    std::string RemoteHostIP(int16_t index) const override;
    Result<SocketProperties> Properties(int16_t index) const override;
    Status SendText(int16_t index, std::string bytes) override;
    Status SendFile(int16_t index, int fd, int64_t size) override;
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

  private:
    Winsock* Element(int16_t index) const;
    void Disconnect(int16_t index);
    void HandleArrival(int16_t index, int64_t bytesTotal);

    StatusView& view_;
    RequestHandler handler_;
    // Element 0 listens; elements are created when first needed and live as long as this.
    std::vector<std::unique_ptr<Winsock>> winsck_;
};

} // namespace pelmora
