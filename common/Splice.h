#pragma once
// Length-guarded replacement of a span of a text, shared by the configuration writer
// and the active-page engine. Positions are 1-based and must fit in 16 bits.

#include <string>
#include <string_view>

#include "Result.h"

namespace pelmora {

// Put in place of every refused replacement, so the refusal shows in the text itself.
inline constexpr std::string_view kTooLargeMarker = " ERROR: INCLUDE FILE(S) TOO LARGE ";
inline constexpr int kReplaceBetweenLimit = 32760;

// Replaces characters first..last of `text` (last = first - 1: an insertion) by `insert`
// when text length + insert length (the span is not subtracted) is below `limit`, else by
// the marker. Returns true when the insert went in, false when the marker did. A span
// whose first - 1 or last + 1 does not fit in 16 bits is an Overflow failure and leaves
// the text unchanged.
Result<bool> SpliceText(std::string& text, std::string_view insert, long first, long last,
                        long limit);

// Finds the first start marker (ignoring case) and the first end marker after it, and
// splices from the start marker's first character through the end marker's last, with the
// limit 32760. False with the text unchanged when a marker is missing.
Result<bool> ReplaceBetween(std::string& text, std::string_view insert,
                            std::string_view startMarker, std::string_view endMarker);

} // namespace pelmora
