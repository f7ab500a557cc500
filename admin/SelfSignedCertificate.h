#pragma once
// A certificate for a first try of TLS: self-signed, for this machine's names and addresses,
// so that a browser that is told to trust it (or that the user lets go on) reaches the
// server under any of them. A facility's own certificate replaces it.

#include <string>
#include <vector>

#include "common/Result.h"

namespace pelmora::admin {

struct CertificateNames {
    std::vector<std::string> hosts;     // DNS names
    std::vector<std::string> addresses; // IPv4 and IPv6 addresses, as text
};

// This machine's host name (and "localhost") and the addresses of its interfaces that are up.
CertificateNames ThisMachine();

// Writes a new P-256 key to `keyFile` (mode 0600, never over an existing file) and a
// certificate for `names`, valid from now for `days`, to `certificateFile`. Returns the
// certificate's SHA-256 fingerprint, in the colon form browsers show.
Result<std::string> WriteSelfSigned(const std::string& certificateFile, const std::string& keyFile,
                                    const CertificateNames& names, int days);

// The text of Config.qvo with `key` (which includes its "=") set to `value`: the line that
// begins with the key, in any case, keeps its place and every other byte stays; a missing one
// is added at the end.
std::string WithConfigLine(std::string text, const std::string& key, const std::string& value);

} // namespace pelmora::admin
