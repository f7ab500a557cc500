#include "ConnectionServer.h"

#include <unistd.h>

// Placeholder until the socket control lands: nothing listens yet.

namespace pelmora {

ConnectionServer::ConnectionServer(StatusView& view, QObject* parent)
    : QObject(parent), view_(view) {}
ConnectionServer::~ConnectionServer() = default;

void ConnectionServer::SetRequestHandler(RequestHandler handler) {
    handler_ = std::move(handler);
}
void ConnectionServer::ApplyPort() {}
int32_t ConnectionServer::SocketCount() const {
    return 0;
}
void ConnectionServer::CloseConnections() {}
int16_t ConnectionServer::State(int16_t) const {
    return socket_state::kClosed;
}
std::string ConnectionServer::RemoteHostIP(int16_t) const {
    return {};
}
Result<SocketProperties> ConnectionServer::Properties(int16_t) const {
    return MakeFailure(failure::kInvalidCall);
}
Status ConnectionServer::SendText(int16_t, std::string) {
    return MakeFailure(failure::kInvalidCall);
}
Status ConnectionServer::SendFile(int16_t, int fd, int64_t) {
    ::close(fd);
    return MakeFailure(failure::kInvalidCall);
}
void ConnectionServer::Close(int16_t) {}

} // namespace pelmora
