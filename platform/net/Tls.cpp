#include "Tls.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace pelmora {

namespace {

// TLS 1.2 only with forward secrecy and an AEAD cipher; TLS 1.3's own suites are all such.
constexpr char kTls12Ciphers[] = "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
                                 "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
                                 "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";
constexpr unsigned char kHttp11[] = {'h', 't', 't', 'p', '/', '1', '.', '1'};
// Sessions resume only on the port's own server.
constexpr unsigned char kSessionContext[] = {'p', 'e', 'l', 'm', 'o', 'r', 'a'};

std::string OpenSslReason() {
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    if (code == 0) return "unknown reason";
    const char* reason = ERR_reason_error_string(code);
    return reason ? reason : "error " + std::to_string(code);
}

// Only HTTP/1.1 is spoken; a client that offers other protocols alone gets no ALPN answer
// and may still go on.
int SelectProtocol(SSL*, const unsigned char** out, unsigned char* outLength,
                   const unsigned char* offered, unsigned int offeredLength, void*) {
    for (unsigned int i = 0; i < offeredLength;) {
        const unsigned int length = offered[i];
        if (i + 1 + length > offeredLength) break;
        if (length == sizeof kHttp11 && std::memcmp(offered + i + 1, kHttp11, length) == 0) {
            *out = offered + i + 1;
            *outLength = static_cast<unsigned char>(length);
            return SSL_TLSEXT_ERR_OK;
        }
        i += 1 + length;
    }
    return SSL_TLSEXT_ERR_NOACK;
}

Failure FileFailure(std::string_view what, const std::string& file, const std::string& why) {
    return {0, std::string(what) + " " + file + ": " + why};
}

} // namespace

Result<std::shared_ptr<TlsContext>> TlsContext::Load(const std::string& certificateFile,
                                                     const std::string& keyFile) {
    struct stat key {};
    if (::stat(keyFile.c_str(), &key) != 0)
        return FileFailure("TLSKEY", keyFile, std::strerror(errno));
    if ((key.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return FileFailure("TLSKEY", keyFile,
                           "the private key may be read or written by others than its owner "
                           "(make it readable by the owner alone: chmod 600)");

    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) return Failure{0, "TLS: " + OpenSslReason()};
    auto context = std::shared_ptr<TlsContext>(new TlsContext(ctx));
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(ctx, SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE |
                                 SSL_OP_NO_COMPRESSION | SSL_OP_ENABLE_KTLS);
    // Writes of a large reply go out in parts as the socket takes them, from a buffer that
    // may have moved by the time a waiting write is repeated.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER |
                              SSL_MODE_RELEASE_BUFFERS);
    if (SSL_CTX_set_cipher_list(ctx, kTls12Ciphers) != 1)
        return Failure{0, "TLS ciphers: " + OpenSslReason()};
    // Browsers open a connection for every request here: tickets let each one resume.
    SSL_CTX_set_session_id_context(ctx, kSessionContext, sizeof kSessionContext);
    SSL_CTX_set_alpn_select_cb(ctx, SelectProtocol, nullptr);

    if (SSL_CTX_use_certificate_chain_file(ctx, certificateFile.c_str()) != 1)
        return FileFailure("TLSCERT", certificateFile,
                           "no certificate could be read (" + OpenSslReason() + ")");
    // The library compares the key with the certificate as it takes it.
    const bool keyTaken = SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) == 1;
    if (!keyTaken && ERR_GET_REASON(ERR_peek_last_error()) != X509_R_KEY_VALUES_MISMATCH)
        return FileFailure("TLSKEY", keyFile,
                           "no private key could be read (" + OpenSslReason() + ")");
    if (!keyTaken || SSL_CTX_check_private_key(ctx) != 1)
        return FileFailure("TLSKEY", keyFile,
                           "the private key is not the one of the certificate " + certificateFile +
                               " (" + OpenSslReason() + ")");
    return context;
}

TlsContext::~TlsContext() {
    SSL_CTX_free(ctx_);
}

TlsSession::TlsSession(const TlsContext& context, int fd) : ssl_(SSL_new(context.Native())) {
    if (!ssl_) return;
    SSL_set_fd(ssl_, fd);
    SSL_set_accept_state(ssl_);
}

TlsSession::~TlsSession() {
    SSL_free(ssl_);
}

TlsSession::Step TlsSession::Outcome(int result) {
    if (result > 0) return {Io::kDone, static_cast<size_t>(result)};
    switch (SSL_get_error(ssl_, result)) {
    case SSL_ERROR_WANT_READ:
        return {Io::kWantRead, 0};
    case SSL_ERROR_WANT_WRITE:
        return {Io::kWantWrite, 0};
    case SSL_ERROR_ZERO_RETURN:
        return {Io::kClosed, 0};
    case SSL_ERROR_SYSCALL:
        // The system's errno is left for the caller; an end of stream without one is a
        // connection cut off.
        if (errno == 0) errno = ECONNRESET;
        ERR_clear_error();
        return {Io::kFailed, 0};
    default:
        ERR_clear_error();
        errno = ECONNRESET;
        return {Io::kFailed, 0};
    }
}

TlsSession::Io TlsSession::Handshake() {
    if (!ssl_) return Io::kFailed;
    if (established_) return Io::kDone;
    ERR_clear_error();
    errno = 0;
    const int result = SSL_do_handshake(ssl_);
    if (result == 1) {
        established_ = true;
        return Io::kDone;
    }
    const Step step = Outcome(result);
    // A handshake that ends before it is done failed, whatever the alert said.
    return step.io == Io::kClosed ? Io::kFailed : step.io;
}

TlsSession::Step TlsSession::Read(char* buffer, size_t size) {
    ERR_clear_error();
    errno = 0;
    size_t got = 0;
    const int result = SSL_read_ex(ssl_, buffer, size, &got);
    if (result == 1) return {Io::kDone, got};
    return Outcome(result);
}

TlsSession::Step TlsSession::Write(const char* data, size_t size) {
    ERR_clear_error();
    errno = 0;
    size_t written = 0;
    const int result = SSL_write_ex(ssl_, data, size, &written);
    if (result == 1) return {Io::kDone, written};
    return Outcome(result);
}

bool TlsSession::KernelSends() const {
    return established_ && BIO_get_ktls_send(SSL_get_wbio(ssl_)) != 0;
}

TlsSession::Step TlsSession::SendFile(int file, int64_t offset, size_t size) {
    ERR_clear_error();
    errno = 0;
    const ossl_ssize_t result = SSL_sendfile(ssl_, file, static_cast<off_t>(offset), size, 0);
    if (result > 0) return {Io::kDone, static_cast<size_t>(result)};
    if (result == 0) return {Io::kDone, 0};
    return Outcome(-1);
}

size_t TlsSession::Pending() const {
    // Before the handshake the library counts a record of application data that came too
    // early as pending, though it will never be read: a client could hold its connection
    // past the time limit with one, as bytes waiting unread are the server's delay.
    return ssl_ && established_ ? static_cast<size_t>(SSL_pending(ssl_)) : 0;
}

void TlsSession::Shutdown() {
    if (!ssl_ || !established_) return;
    ERR_clear_error();
    SSL_shutdown(ssl_);
    ERR_clear_error();
}

} // namespace pelmora
