/*
 * Replaces a span given by positions, or by the two markers around it; the marker search only
 * works out the positions and leaves limit and replacement to SpliceText.
 */
#include "Splice.h"

#include "Text.h"

namespace pelmora {

Result<bool> SpliceText(std::string& text, std::string_view insert, long first, long last,
                        long limit) {
    if (first - 1 < -32768 || first - 1 > 32767 || last + 1 < -32768 || last + 1 > 32767)
        return OverflowFailure();
    const bool fits = static_cast<long>(text.size() + insert.size()) < limit;
    std::string_view put = fits ? insert : kTooLargeMarker;
    const size_t head = first > 1 ? std::min(static_cast<size_t>(first - 1), text.size()) : 0;
    // Counts the characters up to the span's end. In "abcdef" with first 3 and last 4, head is 2
    // and tail 4, so "ab" and "ef" stay.
    const size_t tail = last + 1 > 1 ? std::min(static_cast<size_t>(last), text.size()) : 0;
    std::string result;
    result.reserve(head + put.size() + (text.size() - tail));
    result.append(text, 0, head);
    result.append(put);
    result.append(text, tail, std::string::npos);
    text = std::move(result);
    return fits;
}

Result<bool> ReplaceBetween(std::string& text, std::string_view insert,
                            std::string_view startMarker, std::string_view endMarker) {
    const size_t first = InStr(text, startMarker, 1);
    if (first == 0) return false;
    // Searching behind the start marker keeps the two from overlapping, even when they are the
    // same text.
    const size_t e = InStr(text, endMarker, first + startMarker.size());
    if (e == 0) return false;
    const size_t last = e + endMarker.size() - 1;
    return SpliceText(text, insert, static_cast<long>(first), static_cast<long>(last),
                      kReplaceBetweenLimit);
}

} // namespace pelmora
