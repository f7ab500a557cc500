/*
 * Turns a list of IPv4 addresses and prefixes into network and mask pairs and tests clients
 * against them. Entries and clients pass through the same parser into host order, so one integer
 * AND decides a match. A filter starts out open to everyone and closes with its first valid entry.
 */
#include "ClientFilter.h"

#include <arpa/inet.h>

namespace pelmora {

std::optional<uint32_t> ParseAddress(std::string_view dotted) {
    // inet_pton needs a terminated string, which a view does not promise.
    const std::string text(dotted);
    in_addr a{};
    if (::inet_pton(AF_INET, text.c_str(), &a) != 1) return std::nullopt;
    return ntohl(a.s_addr);
}

Result<ClientFilter> ClientFilter::Parse(std::string_view text) {
    ClientFilter filter;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = text.find_first_not_of(" \t,", pos);
        if (start == std::string_view::npos) break;
        const size_t end = std::min(text.find_first_of(" \t,", start), text.size());
        const std::string_view entry = text.substr(start, end - start);
        pos = end;
        // Without a slash, substr(0, npos) is the whole entry and bits stays 32, a single host.
        const size_t slash = entry.find('/');
        const std::optional<uint32_t> address = ParseAddress(entry.substr(0, slash));
        int bits = 32;
        bool valid = address.has_value();
        if (valid && slash != std::string_view::npos) {
            const std::string_view digits = entry.substr(slash + 1);
            // Two digits at most keep stoi from throwing; "/", "/+8" and "/024" are refused.
            valid = !digits.empty() && digits.size() <= 2 &&
                    digits.find_first_not_of("0123456789") == std::string_view::npos;
            if (valid) bits = std::stoi(std::string(digits));
            valid = valid && bits <= 32;
        }
        if (!valid)
            return Failure{0, "ALLOW= in Config.qvo: \"" + std::string(entry) +
                                  "\" is no IPv4 address or prefix (such as 192.168.10.0/24)"};
        const uint32_t mask = bits == 0 ? 0 : ~uint32_t{0} << (32 - bits);
        filter.ranges_.push_back({*address & mask, mask});
        filter.everyone_ = false;
    }
    return filter;
}

bool ClientFilter::Allows(std::string_view dotted) const {
    if (everyone_) return true;
    const std::optional<uint32_t> address = ParseAddress(dotted);
    // Once there are entries, a client whose address cannot be parsed is turned away.
    if (!address) return false;
    for (const Range& r : ranges_)
        if ((*address & r.mask) == r.network) return true;
    return false;
}

} // namespace pelmora
