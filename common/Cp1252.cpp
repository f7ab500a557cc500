#include "Cp1252.h"

#include <array>
#include <cstdint>

namespace pelmora {

namespace {
// 0x80..0x9F; 0 marks the five bytes that Windows-1252 leaves undefined (kept as C1).
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F && kHigh[byte - 0x80] != 0) return kHigh[byte - 0x80];
    return byte;
}

char UnicodeToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] != 0 && kHigh[i] == cp) return static_cast<char>(0x80 + i);
    // Only the undefined five pass as themselves: U+0081 gives 0x81, but U+0080 gives '?' because
    // byte 0x80 is the euro sign.
    if (cp >= 0x80 && cp <= 0x9F && kHigh[cp - 0x80] == 0) return static_cast<char>(cp);
    return '?';
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        int extra = b < 0x80             ? 0
                    : (b & 0xE0) == 0xC0 ? 1
                    : (b & 0xF0) == 0xE0 ? 2
                    : (b & 0xF8) == 0xF0 ? 3
                                         : -1;
        if (extra < 0) {
            out += '?';
            ++i;
            continue;
        }
        // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
        // following bytes. E2 82 AC gives 2, then 0x82, then 0x20AC, which becomes byte 0x80.
        char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
        bool bad = false;
        const size_t following = static_cast<size_t>(extra);
        for (size_t k = 1; k <= following; ++k) {
            if (i + k >= utf8.size()) {
                bad = true;
                break;
            }
            auto c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) {
                bad = true;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Only the lead byte is skipped, so a good character after a broken sequence survives: E2
        // followed by 'A' gives "?A".
        if (bad) {
            out += '?';
            ++i;
            continue;
        }
        out += UnicodeToCp1252(cp);
        i += following + 1;
    }
    return out;
}

namespace {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
}

} // namespace

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string CodePointToUtf8(char32_t c) {
    std::string out;
    AppendUtf8(out, c);
    return out;
}

CharacterReference CharacterReferenceAt(std::string_view text) {
    // The longest decimal form of a code point, 1114111, has 7 digits.
    constexpr size_t kMostDigits = 7;
    if (!text.starts_with("&#")) return {};
    char32_t code = 0;
    size_t i = 2;
    for (; i < text.size() && i < 2 + kMostDigits && text[i] >= '0' && text[i] <= '9'; ++i)
        code = code * 10 + static_cast<char32_t>(text[i] - '0');
    if (i == 2 || i >= text.size() || text[i] != ';') return {};
    // A browser writes as bytes every character of Windows-1252, which lies below 0x100
    // apart from a few it holds at 0x80..0x9F; a lower reference was typed as it stands.
    if (code < 0x100 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    return {i + 1, code};
}

} // namespace pelmora
