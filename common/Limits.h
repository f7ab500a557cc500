#pragma once
// The sizes the system has always been built around: texts of at most 32000 characters
// (an arrival, a page, the configuration file, the activity log), and positions and ports
// counted in 16 signed bits. Each user names its own limit after one of these, so that the
// reason for every number stands in one place.

#include <cstddef>
#include <cstdint>

namespace pelmora::limits {

// The longest text the system holds as one: what one arrival may bring, what an active
// page may grow to, the configuration file read, the activity log kept.
inline constexpr size_t kLongestText = 32000;
// The highest value of a signed 16-bit number: the highest port, the last position in a
// text that may be walked.
inline constexpr int32_t kHighestSmallNumber = 32767;

} // namespace pelmora::limits
