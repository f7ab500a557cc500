#pragma once
// Text helpers over single-byte Windows-1252 text. Positions are 1-based, as the
// page and configuration routines count them; 0 means "not found".

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace pelmora {

inline const std::string kCrLf = "\r\n";

// Letter case of Windows-1252: ASCII letters and the accented Latin-1 letters.
char FoldCase(char c);
char UpperCase(char c);
std::string UCase(std::string_view s);

// Whole-text comparison ignoring letter case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix);

// First occurrence of `what` in `s` at or after 1-based position `start`, ignoring
// case; 0 when there is none. An empty `what` is found at `start` (when start <= len+1).
size_t InStr(std::string_view s, std::string_view what, size_t start = 1);
// Same, comparing bytes exactly.
size_t InStrExact(std::string_view s, std::string_view what, size_t start = 1);
// Last occurrence ignoring case; 0 when there is none.
size_t InStrRev(std::string_view s, std::string_view what);

// 1-based substring helpers that never read past the end.
std::string Mid(std::string_view s, size_t start, size_t length = std::string::npos);
std::string Left(std::string_view s, size_t length);
std::string Right(std::string_view s, size_t length);

std::string Trim(std::string_view s); // blanks only, as the loader's command line needs
std::string ReplaceAll(std::string_view s, std::string_view what, std::string_view with);

// `t` in the machine's local time, written by strftime's `format`: the journal, the audit
// trail, the logs and the codes' retirements all stamp in this one way.
inline constexpr const char* kLocalTimeFormat = "%Y-%m-%d %H:%M:%S";
std::string LocalTimeText(std::time_t t, const char* format = kLocalTimeFormat);

} // namespace pelmora
