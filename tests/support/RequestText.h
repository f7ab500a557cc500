#pragma once
// The request a browser sends for `target`, with an Accept-Language line when a language
// is given.

#include <string>
#include <string_view>

namespace pelmora::testing {

inline std::string Get(std::string_view target, std::string_view language = {}) {
    std::string text = "GET " + std::string(target) + " HTTP/1.1\r\nHost: carehost\r\n";
    if (!language.empty()) text += "Accept-Language: " + std::string(language) + "\r\n";
    return text + "\r\n";
}

} // namespace pelmora::testing
