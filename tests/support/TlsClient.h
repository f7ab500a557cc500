#pragma once
// A TLS client on loopback for the tests: non-blocking, so that a test can step it between
// the events of a server on its own thread (Pump inside RunEventsUntil), or wait on it for a
// server in another process (PumpUntil). Also makes the throw-away certificates the tests
// use, with the openssl command, at test time.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

namespace pelmora::testing {

// Writes a self-signed certificate for localhost and 127.0.0.1 and its key (mode 0600) into
// the two files; false when the openssl command failed.
inline bool MakeTestCertificate(const std::string& certificateFile, const std::string& keyFile) {
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2"
        " -subj /CN=localhost -addext subjectAltName=DNS:localhost,IP:127.0.0.1"
        " -keyout '" +
        keyFile + "' -out '" + certificateFile + "' >/dev/null 2>&1 && chmod 600 '" + keyFile + "'";
    return std::system(command.c_str()) == 0;
}

struct TlsClientOptions {
    std::string trustedCertificate; // verify the server against it; empty: take any
    int maxVersion = 0;             // e.g. TLS1_1_VERSION; 0: the library's newest
    bool offerHttp11 = true;        // ALPN
    SSL_SESSION* resume = nullptr;  // a session of an earlier connection to resume
    std::string ciphers;            // TLS 1.2 ciphers offered; empty: the library's
};

class TlsClient {
  public:
    explicit TlsClient(int port, const TlsClientOptions& options = {}) {
        ctx_ = SSL_CTX_new(TLS_client_method());
        if (options.maxVersion != 0) {
            // Old versions are off by default even in the client; a test of a server that
            // refuses them has to offer them.
            SSL_CTX_set_security_level(ctx_, 0);
            const std::string ciphers =
                (options.ciphers.empty() ? std::string("DEFAULT") : options.ciphers) +
                "@SECLEVEL=0";
            SSL_CTX_set_cipher_list(ctx_, ciphers.c_str());
            SSL_CTX_set_min_proto_version(ctx_, TLS1_VERSION);
            SSL_CTX_set_max_proto_version(ctx_, options.maxVersion);
        }
        if (!options.trustedCertificate.empty()) {
            SSL_CTX_load_verify_locations(ctx_, options.trustedCertificate.c_str(), nullptr);
            SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
        }
        if (options.offerHttp11) {
            static constexpr unsigned char kAlpn[] = "\x08http/1.1";
            SSL_CTX_set_alpn_protos(ctx_, kAlpn, sizeof kAlpn - 1);
        }
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        if (!connected_) return;
        const int flags = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &flags, sizeof flags);
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
        ssl_ = SSL_new(ctx_);
        SSL_set_fd(ssl_, fd_);
        SSL_set_tlsext_host_name(ssl_, "localhost");
        SSL_set1_host(ssl_, "localhost");
        if (options.resume) SSL_set_session(ssl_, options.resume);
        SSL_set_connect_state(ssl_);
    }
    ~TlsClient() {
        if (ssl_) SSL_free(ssl_);
        if (fd_ >= 0) ::close(fd_);
        SSL_CTX_free(ctx_);
    }
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;

    bool Connected() const { return connected_; }
    bool Established() const { return established_; }
    bool Failed() const { return failed_; }
    // The library's reason for a failed handshake ("tlsv1 alert protocol version").
    const std::string& FailureReason() const { return reason_; }
    bool AtEnd() const { return atEnd_; }
    // The connection ended without the server's close_notify.
    bool CutOff() const { return cutOff_; }
    const std::string& Received() const { return received_; }
    std::string NegotiatedProtocol() const {
        const unsigned char* p = nullptr;
        unsigned int n = 0;
        SSL_get0_alpn_selected(ssl_, &p, &n);
        return std::string(reinterpret_cast<const char*>(p), n);
    }
    std::string Version() const { return ssl_ ? SSL_get_version(ssl_) : ""; }
    std::string Cipher() const { return ssl_ ? SSL_get_cipher_name(ssl_) : ""; }
    bool Resumed() const { return ssl_ && SSL_session_reused(ssl_) == 1; }
    // The session to resume on a later connection, owned by the caller (SSL_SESSION_free);
    // over TLS 1.3 it comes with the tickets the server sends after the handshake.
    SSL_SESSION* Session() const { return ssl_ ? SSL_get1_session(ssl_) : nullptr; }

    // Queued; it goes out as the handshake and the socket allow.
    void Send(std::string text) { outgoing_ += std::move(text); }

    // One round of whatever can be done now without waiting.
    void Pump() {
        if (!ssl_ || failed_ || atEnd_) return;
        if (!established_) {
            ERR_clear_error();
            const int r = SSL_do_handshake(ssl_);
            if (r == 1) {
                established_ = true;
            } else {
                Check(r);
                return;
            }
        }
        while (!outgoing_.empty()) {
            size_t written = 0;
            ERR_clear_error();
            const int r = SSL_write_ex(ssl_, outgoing_.data(), outgoing_.size(), &written);
            if (r != 1) {
                Check(r);
                break;
            }
            outgoing_.erase(0, written);
        }
        char buffer[16384];
        for (;;) {
            size_t got = 0;
            ERR_clear_error();
            const int r = SSL_read_ex(ssl_, buffer, sizeof buffer, &got);
            if (r != 1) {
                Check(r);
                return;
            }
            received_.append(buffer, got);
        }
    }

    // Pumps, waiting on the socket, until `done` holds or `limit` passes.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            Pump();
            if (done()) return true;
            if (failed_ || atEnd_ || std::chrono::steady_clock::now() >= deadline) return done();
            pollfd p{fd_, static_cast<short>(POLLIN | (outgoing_.empty() ? 0 : POLLOUT)), 0};
            ::poll(&p, 1, 50);
        }
    }

    // The whole reply to one request: until the server ends the connection.
    std::string Exchange(const std::string& request) {
        Send(request);
        PumpUntil([this] { return atEnd_ || failed_; });
        return received_;
    }

  private:
    void Check(int result) {
        const int e = SSL_get_error(ssl_, result);
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) return;
        if (e == SSL_ERROR_ZERO_RETURN) {
            atEnd_ = true;
            return;
        }
        // An end of stream without close_notify is an end too once the handshake is done;
        // before, it is a failed handshake.
        const unsigned long code = ERR_peek_last_error();
        if (established_ && (e == SSL_ERROR_SYSCALL ||
                             ERR_GET_REASON(code) == SSL_R_UNEXPECTED_EOF_WHILE_READING)) {
            atEnd_ = true;
            cutOff_ = true;
            return;
        }
        failed_ = true;
        const char* why = code != 0 ? ERR_reason_error_string(code) : nullptr;
        reason_ = why ? why : "connection ended (" + std::to_string(errno) + ")";
        ERR_clear_error();
    }

    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    int fd_ = -1;
    bool connected_ = false;
    bool established_ = false;
    bool failed_ = false;
    bool atEnd_ = false;
    bool cutOff_ = false;
    std::string reason_;
    std::string outgoing_;
    std::string received_;
};

} // namespace pelmora::testing
