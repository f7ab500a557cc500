#include "Text.h"

#include <algorithm>
#include <cstring>

namespace pelmora {

namespace {
// 0xD7 is the multiplication sign, which has no other case.
bool IsLatinUpper(unsigned char u) {
    return u >= 0xC0 && u <= 0xDE && u != 0xD7;
}
// 0xF7 is the division sign. 0xDF and 0xFF stay out too, because their capitals do not lie 32
// below them.
bool IsLatinLower(unsigned char u) {
    return u >= 0xE0 && u <= 0xFE && u != 0xF7;
}
bool HasOtherCase(char c) {
    return FoldCase(c) != c || UpperCase(c) != c;
}
} // namespace

char FoldCase(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
    if (IsLatinUpper(u)) return static_cast<char>(u + 32);
    return c;
}

char UpperCase(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
    if (IsLatinLower(u)) return static_cast<char>(u - 32);
    return c;
}

std::string UCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = UpperCase(c);
    return r;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

// Pages are searched for markup on every request: the candidates for the first character
// (at most two bytes fold to it) are found with memchr, and only they are compared
// ignoring case; a text without letters is found byte for byte.
size_t InStr(std::string_view s, std::string_view what, size_t start) {
    // The place just behind the text is a valid start: an empty search text is found there, at 4
    // in "abc".
    if (start < 1 || start > s.size() + 1) return 0;
    if (what.empty()) return start;
    // Without this the subtraction for last would wrap around.
    if (what.size() > s.size()) return 0;
    if (std::none_of(what.begin(), what.end(), HasOtherCase)) return InStrExact(s, what, start);

    const char lower = FoldCase(what[0]), upper = UpperCase(lower);
    const bool twoCases = upper != lower && FoldCase(upper) == lower;
    const char* const base = s.data();
    const char* const last = base + (s.size() - what.size()); // the last place it may begin
    auto next = [last](const char* from, char c) -> const char* {
        if (from > last) return nullptr;
        return static_cast<const char*>(std::memchr(from, c, static_cast<size_t>(last - from) + 1));
    };
    // p and q hold the next candidate of each case. The nearer one is tried first and only that
    // one moves on, so the leftmost match wins: for "ab" in "xAbab", q is at offset 1 and p at 3,
    // and the answer is 2.
    const char* p = next(base + start - 1, lower);
    const char* q = twoCases ? next(base + start - 1, upper) : nullptr;
    while (p || q) {
        const char* at = !q || (p && p < q) ? p : q;
        if (EqualsIgnoreCase(std::string_view(at + 1, what.size() - 1), what.substr(1)))
            return static_cast<size_t>(at - base) + 1;
        if (at == p)
            p = next(p + 1, lower);
        else
            q = next(q + 1, upper);
    }
    return 0;
}

size_t InStrExact(std::string_view s, std::string_view what, size_t start) {
    if (start < 1 || start > s.size() + 1) return 0;
    size_t p = s.find(what, start - 1);
    return p == std::string_view::npos ? 0 : p + 1;
}

size_t InStrRev(std::string_view s, std::string_view what) {
    if (what.size() > s.size()) return 0;
    // Starts at the last place where the text fits and counts down; testing before the decrement
    // lets offset 0 be tried without wrapping. An empty search text gives the length plus 1.
    for (size_t i = s.size() - what.size() + 1; i-- > 0;)
        if (EqualsIgnoreCase(s.substr(i, what.size()), what)) return i + 1;
    return 0;
}

std::string Mid(std::string_view s, size_t start, size_t length) {
    if (start < 1 || start > s.size()) return {};
    return std::string(s.substr(start - 1, length));
}

std::string Left(std::string_view s, size_t length) {
    return std::string(s.substr(0, std::min(length, s.size())));
}

std::string Right(std::string_view s, size_t length) {
    // The comparison comes first because the subtraction would wrap for a length beyond the text.
    return length >= s.size() ? std::string(s) : std::string(s.substr(s.size() - length));
}

std::string Trim(std::string_view s) {
    // Only spaces are trimmed; tabs and line ends stay.
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

std::string ReplaceAll(std::string_view s, std::string_view what, std::string_view with) {
    // An empty search text would match at the same place forever.
    if (what.empty()) return std::string(s);
    std::string r;
    r.reserve(s.size());
    size_t pos = 0;
    // The search goes on behind each hit in the source, so inserted text is not searched again:
    // replacing "aa" by "b" in "aaa" gives "ba".
    for (size_t hit; (hit = s.find(what, pos)) != std::string_view::npos; pos = hit + what.size()) {
        r.append(s.substr(pos, hit - pos));
        r.append(with);
    }
    r.append(s.substr(pos));
    return r;
}

std::string LocalTimeText(std::time_t t, const char* format) {
    std::tm local{};
    ::localtime_r(&t, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, format, &local);
    return text;
}

} // namespace pelmora
