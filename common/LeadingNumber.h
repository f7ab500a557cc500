#pragma once
// The value of the decimal number with which a text begins: leading blanks skipped,
// an optional sign, digits with an optional fraction; 0 when there is no number.
// Used for the port box, configuration values and update package versions.

#include <cstdint>
#include <string_view>

#include "Result.h"

namespace pelmora {

double LeadingNumber(std::string_view text);

// Rounding to a whole number as the port and level settings need it: to the nearest,
// halves to the even neighbour; a value that does not fit is an Overflow failure (6).
Result<int16_t> RoundToInt16(double value);
Result<int32_t> RoundToInt32(double value);

} // namespace pelmora
