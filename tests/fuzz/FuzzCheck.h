#pragma once
// What a fuzz target does when a rule it checks is broken: say which, and abort, so that
// libFuzzer keeps the input as a crash. And the few text helpers the targets share.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace pelmora::fuzzing {

inline void Require(bool holds, std::string_view rule) {
    if (holds) return;
    std::fprintf(stderr, "rule broken: %.*s\n", static_cast<int>(rule.size()), rule.data());
    std::abort();
}

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

} // namespace pelmora::fuzzing
