/*
 * Makes a self-signed TLS certificate with its key, and edits a setting in the text of a
 * configuration file. ThisMachine gathers names and addresses in the form WriteSelfSigned takes;
 * that builds and signs the certificate in memory and touches the disk only once this has
 * succeeded, the key file first. WithConfigLine stands apart from both and works on text alone, so
 * reading and writing the file is up to the caller.
 */
#include "SelfSignedCertificate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

#include "common/Text.h"
#include "platform/Process.h"

namespace pelmora::admin {

namespace {

// The free function is a template argument, so the deleter holds no data and each pointer stays
// the size of a plain one.
template <typename T, void (*Free)(T*)> struct Freer {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Freer<X509, X509_free>>;
using Extension = std::unique_ptr<X509_EXTENSION, Freer<X509_EXTENSION, X509_EXTENSION_free>>;

// Takes the most recent error and empties OpenSSL's queue, so that a later message cannot report
// an old failure. Call it right after the call that failed.
std::string OpenSslReason() {
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    const char* reason = code != 0 ? ERR_reason_error_string(code) : nullptr;
    return reason ? reason : "unknown reason";
}

// Keeps the order of first arrival, which matters for hosts: the first becomes the certificate's
// common name.
void AddUnique(std::vector<std::string>& list, std::string item) {
    if (!item.empty() && std::ranges::find(list, item) == list.end())
        list.push_back(std::move(item));
}

// The certificate is given as both issuer and subject, as it signs itself. The "hash" value is
// computed from its public key, which must therefore be set before. X509_add_ext stores a copy, so
// the local extension is still freed here.
bool AddExtension(X509* certificate, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, certificate, certificate, nullptr, nullptr, 0);
    Extension extension(X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str()));
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

// The file is made here, so that nobody else can open the key between its creation and its
// mode being set.
Status WritePem(const std::string& file, mode_t mode, const std::function<int(FILE*)>& write) {
    // O_EXCL makes an existing file a failure instead of overwriting it. The umask may take bits
    // from the mode given here (077 turns 0644 into 0600), so fchmod then sets it exactly.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return Failure{0, file + " cannot be made: " + std::strerror(errno)};
    ::fchmod(fd, mode);
    FILE* out = ::fdopen(fd, "w");
    if (!out) {
        ::close(fd);
        return Failure{0, file + " cannot be written: " + std::strerror(errno)};
    }
    const bool written = write(out) == 1;
    // Buffered bytes may reach the disk only on closing, so a full disk can show up first here.
    // The partial file is removed, as it would make the next attempt fail on O_EXCL.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
        ::unlink(file.c_str());
        return Failure{0, file + " cannot be written: " + OpenSslReason()};
    }
    return Ok{};
}

} // namespace

CertificateNames ThisMachine() {
    CertificateNames names;
    AddUnique(names.hosts, process::HostName());
    AddUnique(names.hosts, "localhost");
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (ifaddrs* i = list; i; i = i->ifa_next) {
            // An interface entry may come without an address, so the pointer is tested before its
            // family is read.
            if (!i->ifa_addr || !(i->ifa_flags & IFF_UP)) continue;
            // Stays empty for other address families, and AddUnique drops an empty text.
            char text[INET6_ADDRSTRLEN] = {};
            if (i->ifa_addr->sa_family == AF_INET) {
                const auto* a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
                ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
            } else if (i->ifa_addr->sa_family == AF_INET6) {
                const auto* a = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
                // A link-local address needs its interface, which no certificate can name.
                if (IN6_IS_ADDR_LINKLOCAL(&a->sin6_addr)) continue;
                ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
            }
            AddUnique(names.addresses, text);
        }
        ::freeifaddrs(list);
    }
    // Usually found on the loopback interface already; added here for when the interfaces cannot
    // be listed.
    AddUnique(names.addresses, "127.0.0.1");
    return names;
}

Result<std::string> WriteSelfSigned(const std::string& certificateFile, const std::string& keyFile,
                                    const CertificateNames& names, int days) {
    if (names.hosts.empty()) return Failure{0, "a certificate needs a host name"};
    Key key(EVP_EC_gen("P-256"));
    Certificate certificate(X509_new());
    if (!key || !certificate) return Failure{0, "no key could be made: " + OpenSslReason()};
    X509* c = certificate.get();
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1)
        return Failure{0, "no serial number could be drawn: " + OpenSslReason()};
    serial[0] &= 0x7F; // a positive number
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    // Writes the number into the certificate's own serial field, so the BIGNUM can be freed at
    // once, whether or not this worked.
    const bool serialSet = number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(c));
    BN_free(number);
    // Points into the certificate, which keeps ownership: entries added to it change the
    // certificate directly, and it must not be freed.
    X509_NAME* subject = X509_get_subject_name(c);
    std::string altNames;
    for (const std::string& host : names.hosts)
        altNames += (altNames.empty() ? "DNS:" : ",DNS:") + host;
    for (const std::string& address : names.addresses)
        altNames += ",IP:" + address;
    // The chain stops at the first failure, and its order matters: the subject is filled before it
    // is copied as issuer, the public key is set before its hash is taken, and signing comes last
    // because it covers all the rest. Version 2 is how X.509 encodes v3, which extensions need.
    // Validity begins an hour back, for clients whose clocks run behind. `days` is widened before
    // multiplying, as 25000 days is 2160000000 seconds, more than a 32-bit int holds.
    const bool made =
        serialSet && X509_set_version(c, 2) == 1 &&
        X509_gmtime_adj(X509_getm_notBefore(c), -3600) &&
        X509_gmtime_adj(X509_getm_notAfter(c), static_cast<long>(days) * 24 * 3600) &&
        X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(names.hosts[0].c_str()),
                                   -1, -1, 0) == 1 &&
        X509_set_issuer_name(c, subject) == 1 && X509_set_pubkey(c, key.get()) == 1 &&
        AddExtension(c, NID_basic_constraints, "critical,CA:FALSE") &&
        AddExtension(c, NID_key_usage, "critical,digitalSignature") &&
        AddExtension(c, NID_ext_key_usage, "serverAuth") &&
        AddExtension(c, NID_subject_key_identifier, "hash") &&
        AddExtension(c, NID_subject_alt_name, altNames) &&
        X509_sign(c, key.get(), EVP_sha256()) > 0;
    if (!made) return Failure{0, "the certificate could not be made: " + OpenSslReason()};

    // The key is written without a passphrase, so the server can load it unattended; the file's
    // mode is what keeps other users out.
    if (Status written = WritePem(keyFile, 0600,
                                  [&](FILE* out) {
                                      return PEM_write_PrivateKey(out, key.get(), nullptr, nullptr,
                                                                  0, nullptr, nullptr);
                                  });
        !written)
        return written.failure();
    // If this fails, the key just made is removed as well, since a key left alone would block the
    // next attempt. It cannot be an older key, as WritePem would have refused to replace one.
    if (Status written =
            WritePem(certificateFile, 0644, [&](FILE* out) { return PEM_write_X509(out, c); });
        !written) {
        ::unlink(keyFile.c_str());
        return written.failure();
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    X509_digest(c, EVP_sha256(), digest, &length);
    std::string fingerprint;
    constexpr char kHex[] = "0123456789ABCDEF";
    // Two hex digits a byte, the high half first: 0xA7 becomes A7. The 32 bytes of SHA-256 give 64
    // digits and 31 colons.
    for (unsigned int i = 0; i < length; ++i) {
        if (i > 0) fingerprint += ':';
        fingerprint += kHex[digest[i] >> 4];
        fingerprint += kHex[digest[i] & 0xF];
    }
    return fingerprint;
}

std::string WithConfigLine(std::string text, const std::string& key, const std::string& value) {
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        const size_t lineEnd = end == std::string::npos ? text.size() : end;
        // The length test keeps a match from running past the line's end. Only the first matching
        // line is changed, and the key keeps the spelling it has in the file.
        if (lineEnd - at >= key.size() && UCase(text.substr(at, key.size())) == UCase(key)) {
            size_t valueEnd = lineEnd;
            // A CR before the LF is left out of the replaced part, so the line keeps its own kind
            // of line end.
            if (valueEnd > at && text[valueEnd - 1] == '\r') --valueEnd;
            text.replace(at + key.size(), valueEnd - at - key.size(), value);
            return text;
        }
        at = lineEnd + 1;
    }
    // An unfinished last line is ended first, or the new key would be glued to its value. One that
    // ends in a bare LF is left as it is.
    if (!text.empty() && !text.ends_with("\r\n")) text += text.ends_with('\n') ? "" : "\r\n";
    return text + key + value + "\r\n";
}

} // namespace pelmora::admin
