#pragma once
// TLS over the socket control's own non-blocking descriptors (OpenSSL 3). A context holds the
// certificate, the key and the rules every connection of a port follows; a session is one
// connection's TLS state, stepped by the element whenever its descriptor is ready, so that a
// handshake or a record that needs the network only says which way it waits.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/Result.h"

struct ssl_ctx_st;
struct ssl_st;

namespace pelmora {

class TlsContext {
  public:
    // The certificate chain and private key of two PEM files. Fails, with a text that names
    // the file and what is wrong, when either cannot be read, when the key may be read or
    // written by others than its owner, or when the key is not the certificate's.
    static Result<std::shared_ptr<TlsContext>> Load(const std::string& certificateFile,
                                                    const std::string& keyFile);
    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    ssl_ctx_st* Native() const { return ctx_; }

  private:
    explicit TlsContext(ssl_ctx_st* ctx) : ctx_(ctx) {}
    ssl_ctx_st* ctx_;
};

class TlsSession {
  public:
    // How a step ended: kDone with bytes moved, or what it waits for, or the end of the
    // connection's TLS (the peer's close_notify), or a failure that leaves it unusable.
    enum class Io { kDone, kWantRead, kWantWrite, kClosed, kFailed };
    struct Step {
        Io io = Io::kDone;
        size_t bytes = 0;
    };

    // A server session on the connected descriptor `fd`, which the caller keeps.
    TlsSession(const TlsContext& context, int fd);
    ~TlsSession();
    TlsSession(const TlsSession&) = delete;
    TlsSession& operator=(const TlsSession&) = delete;

    // One step of the handshake; kDone once it is complete.
    Io Handshake();
    bool Established() const { return established_; }
    Step Read(char* buffer, size_t size);
    // A write that is waited for must be repeated with the same bytes (they may move).
    Step Write(const char* data, size_t size);
    // The kernel encrypts what it sends (kernel TLS was set up in the handshake): files can
    // go out with SendFile.
    bool KernelSends() const;
    Step SendFile(int file, int64_t offset, size_t size);
    // Decrypted bytes held that no Read has taken yet; none before the handshake is done.
    size_t Pending() const;
    // One try at telling the peer that nothing more comes (close_notify); never waits.
    void Shutdown();

  private:
    Step Outcome(int result);
    ssl_st* ssl_;
    bool established_ = false;
};

// The first byte of a TLS handshake record; a connection that opens with any other byte
// does not speak TLS.
inline constexpr unsigned char kTlsHandshakeRecord = 0x16;

} // namespace pelmora
