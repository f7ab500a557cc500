// Arbitrary first bytes of a connection to a TLS port, as the server's TLS session steps its
// handshake over them: whatever comes, the step says that it waits for more or that the
// handshake failed, and never that a handshake was made (no input can complete one without
// the server's key share); decrypted bytes are never offered; nothing is left behind. The
// last byte says whether the client ends its side after the bytes.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/net/Tls.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

using pelmora::TlsSession;
using pelmora::fuzzing::Require;

std::shared_ptr<pelmora::TlsContext> context;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/pelmora-fuzz-tls-XXXXXX";
    if (!::mkdtemp(folder)) std::abort();
    const std::string certificate = std::string(folder) + "/cert.pem";
    const std::string key = std::string(folder) + "/key.pem";
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2"
        " -subj /CN=localhost -keyout " +
        key + " -out " + certificate + " >/dev/null 2>&1 && chmod 600 " + key;
    Require(std::system(command.c_str()) == 0, "a test certificate is made");
    pelmora::Result<std::shared_ptr<pelmora::TlsContext>> loaded =
        pelmora::TlsContext::Load(certificate, key);
    Require(loaded.ok(), "the test certificate loads");
    context = *loaded;
    ::unlink(certificate.c_str());
    ::unlink(key.c_str());
    ::rmdir(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool halfClose = (data[size - 1] & 1) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size - 1);
    int ends[2];
    Require(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) == 0,
            "a socket pair");
    int buffer = 1 << 20;
    ::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    Require(::send(ends[0], bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                static_cast<ssize_t>(bytes.size()),
            "the input fits the socket's buffer");
    if (halfClose) ::shutdown(ends[0], SHUT_WR);
    {
        TlsSession session(*context, ends[1]);
        TlsSession::Io io = TlsSession::Io::kWantWrite;
        // The server's own flight may fill what the client end holds; it is drained between
        // the steps, as a client that reads would.
        char sink[16384];
        for (int step = 0; step < 64 && io == TlsSession::Io::kWantWrite; ++step) {
            io = session.Handshake();
            while (::recv(ends[0], sink, sizeof sink, 0) > 0) {
            }
        }
        Require(io != TlsSession::Io::kDone && !session.Established(), "no handshake is made");
        Require(io == TlsSession::Io::kWantRead || io == TlsSession::Io::kFailed,
                "the step waits for the client or fails");
        Require(session.Pending() == 0, "nothing decrypted is offered");
        session.Shutdown();
    }
    ::close(ends[0]);
    ::close(ends[1]);
    return 0;
}
