#pragma once
// A reply with status line and header, taken apart strictly, so that a test sees every
// malformed header the way a browser would refuse it.

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelmora::testing {

struct HttpReply {
    bool wellFormed = false; // status line, "Name: value" lines, the empty line
    int status = 0;
    std::string statusLine;
    // In order of arrival, duplicates kept; Header gives the first match.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The value of header `name` (letter case ignored); empty when it is missing.
    std::string Header(std::string_view name) const {
        for (const auto& [n, v] : headers)
            if (SameName(n, name)) return v;
        return {};
    }
    // Tells a header with an empty value from a missing one.
    bool Has(std::string_view name) const {
        for (const auto& [n, v] : headers)
            if (SameName(n, name)) return true;
        return false;
    }

  private:
    static bool SameName(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
};

inline bool IsTokenCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

inline HttpReply ParseHttpReply(const std::string& bytes) {
    HttpReply r;
    const size_t end = bytes.find("\r\n\r\n");
    if (end == std::string::npos) return r;
    r.body = bytes.substr(end + 4);
    // Keeps the last line's CRLF, so each search for a line end below succeeds.
    const std::string head = bytes.substr(0, end + 2);
    size_t pos = head.find("\r\n");
    r.statusLine = head.substr(0, pos);
    // The shortest line that passes has 13 characters: 9 for the version and its space, 3 for the
    // code, 1 for the space after it. The reason phrase may be empty.
    if (r.statusLine.size() < 13 || r.statusLine.compare(0, 9, "HTTP/1.1 ") != 0 ||
        !std::isdigit(static_cast<unsigned char>(r.statusLine[9])) || r.statusLine[12] != ' ')
        return r;
    r.status = std::stoi(r.statusLine.substr(9, 3));
    for (pos += 2; pos < head.size();) {
        const size_t lineEnd = head.find("\r\n", pos);
        const std::string line = head.substr(pos, lineEnd - pos);
        pos = lineEnd + 2;
        // "Name: " gives an empty value; "Name:" without the space is refused.
        const size_t colon = line.find(": ");
        if (colon == std::string::npos || colon == 0) return r;
        for (size_t i = 0; i < colon; ++i)
            if (!IsTokenCharacter(line[i])) return r;
        // Without the cast, bytes from 0x80 up would count as control characters where char is
        // signed.
        for (char c : line.substr(colon + 2))
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return r;
        r.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    }
    r.wellFormed = true;
    return r;
}

// The bytes of a body sent in chunks, when it came whole: every chunk and the last, empty
// one; nothing when it is malformed or was cut short.
inline std::optional<std::string> Dechunked(std::string_view body) {
    std::string bytes;
    for (;;) {
        const size_t line = body.find("\r\n");
        if (line == std::string_view::npos || line == 0) return std::nullopt;
        size_t size = 0;
        for (char c : body.substr(0, line)) {
            const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                              : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                              : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                                                                          : -1;
            if (digit < 0 || size > (SIZE_MAX >> 4)) return std::nullopt;
            size = size * 16 + static_cast<size_t>(digit);
        }
        body.remove_prefix(line + 2);
        if (size == 0) return body == "\r\n" ? std::optional<std::string>(bytes) : std::nullopt;
        if (body.size() < size + 2 || body.substr(size, 2) != "\r\n") return std::nullopt;
        bytes.append(body.substr(0, size));
        body.remove_prefix(size + 2);
    }
}

} // namespace pelmora::testing
