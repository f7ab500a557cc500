/*
 * Reads a number from the front of a text and rounds numbers into 16 or 32 bits. The scan copies
 * only the accepted characters for strtod, so exponents, hexadecimal and names such as "inf" are
 * not read as numbers.
 */
#include "LeadingNumber.h"

#include <cmath>
#include <string>

namespace pelmora {

double LeadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::string digits;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) digits += text[i++];
    bool any = false, point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            any = true;
        } else if (c == '.' && !point) {
            digits += c;
            point = true;
        } else {
            break;
        }
    }
    // A sign or point without a digit gives 0.
    if (!any) return 0.0;
    return std::strtod(digits.c_str(), nullptr);
}

namespace {
template <class T> Result<T> RoundTo(double value, double lo, double hi) {
    double r = std::nearbyint(value); // the default rounding mode sends halves to even
    // Checked after rounding: 32767.4 fits, 32767.5 becomes 32768 and overflows. The negated form
    // also refuses NaN.
    if (!(r >= lo && r <= hi)) return OverflowFailure();
    return static_cast<T>(r);
}
} // namespace

Result<int16_t> RoundToInt16(double value) {
    return RoundTo<int16_t>(value, -32768.0, 32767.0);
}

Result<int32_t> RoundToInt32(double value) {
    return RoundTo<int32_t>(value, -2147483648.0, 2147483647.0);
}

} // namespace pelmora
