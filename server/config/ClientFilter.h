#pragma once
// LISTEN= and ALLOW= of Config.qvo: the address the port is bound to, and the clients let
// in, as dotted IPv4 addresses and prefixes ("192.168.10.0/24 127.0.0.1").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"

namespace pelmora {

// A dotted IPv4 address in host order; none for anything else.
std::optional<uint32_t> ParseAddress(std::string_view dotted);

class ClientFilter {
  public:
    // Entries separated by blanks or commas; an empty text lets everyone in. Fails, naming
    // the entry, on one that is no address or prefix.
    static Result<ClientFilter> Parse(std::string_view text);
    bool Allows(std::string_view dotted) const;

  private:
    struct Range {
        uint32_t network, mask;
    };
    std::vector<Range> ranges_;
    bool everyone_ = true;
};

} // namespace pelmora
