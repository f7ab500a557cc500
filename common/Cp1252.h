#pragma once
// Windows-1252, the code page of every text inside the programs. Conversions happen only
// where a text meets Unicode: the window toolkit, and string literals written in UTF-8.

#include <string>
#include <string_view>

namespace pelmora {

char32_t Cp1252ToUnicode(unsigned char byte);
// The byte for a code point, or '?' where Windows-1252 has no such character.
char UnicodeToCp1252(char32_t codePoint);

// Malformed UTF-8 sequences become '?'.
std::string Utf8ToCp1252(std::string_view utf8);
// Every byte has a character (the five undefined ones as C1 controls), so this round-trips
// through Utf8ToCp1252 unchanged.
std::string Cp1252ToUtf8(std::string_view text);

// The UTF-8 bytes of one code point.
std::string CodePointToUtf8(char32_t codePoint);

// A page in Windows-1252 makes the browser send a character that code page lacks as a
// decimal character reference (&#321;). Such a reference at the start of `text`: its
// length and the code point; a length of 0 when none stands there.
struct CharacterReference {
    size_t length = 0;
    char32_t codePoint = 0;
};
CharacterReference CharacterReferenceAt(std::string_view text);

} // namespace pelmora
