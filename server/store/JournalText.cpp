/*
 * Escapes journal text for HTML and converts Windows-1252 form text to UTF-8, with the browser's
 * character references either kept as written or turned into their characters. Both functions that
 * heed references share one scanner, which cuts the text into plain runs and references and passes
 * each to a callback; they differ only in the callbacks they give it.
 */
#include "JournalText.h"

#include "common/Cp1252.h"
#include "common/Text.h"

namespace pelmora::journal {

std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {

// `text` rewritten: its plain runs through `plain`, each of the browser's references through
// `reference` (its text as written and its code point).
template <typename Plain, typename Reference>
std::string Rewritten(std::string_view text, Plain plain, Reference reference) {
    std::string out;
    size_t start = 0;
    for (size_t pos = text.find("&#"); pos != std::string_view::npos;
         pos = text.find("&#", pos + 1)) {
        const CharacterReference ref = CharacterReferenceAt(text.substr(pos));
        // An "&#" that begins no reference stays in the current plain run, as start does not move.
        if (ref.length == 0) continue;
        out += plain(text.substr(start, pos - start));
        out += reference(text.substr(pos, ref.length), ref.codePoint);
        start = pos + ref.length;
        // The loop's step searches from pos + 1, so a reference that follows directly is still
        // found: after one of length 5 at 0, start is 5, pos becomes 4 and the search resumes at
        // 5.
        pos = start - 1;
    }
    return out + plain(text.substr(start));
}

} // namespace

std::string EscapeHtmlKeepingReferences(std::string_view text) {
    return Rewritten(text, EscapeHtml,
                     [](std::string_view written, char32_t) { return std::string(written); });
}

std::string Utf8WithReferences(std::string_view text) {
    return Rewritten(text, Cp1252ToUtf8,
                     [](std::string_view, char32_t c) { return CodePointToUtf8(c); });
}

} // namespace pelmora::journal
