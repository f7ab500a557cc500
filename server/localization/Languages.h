#pragma once
// The seven languages, the numbered string table and LoadText. A text number N has its
// row for language L under the id N * 100 + L; texts are Windows-1252.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelmora {

// The language numbers, in the order the language picker lists them.
inline constexpr std::array<int16_t, 7> kLanguageNumbers = {1, 2, 10, 20, 21, 35, 40};

// The row of a 16-bit id, or nothing when the table has no such row.
std::optional<std::string_view> StringTableRow(int32_t id);

// The row of text `textNumber` in `language` (0: CurrentLanguage) followed by `suffix`;
// the fallback followed by the suffix when the row is missing or empty. Never fails.
std::string LoadText(std::string_view fallback, std::string_view suffix, int32_t textNumber,
                     int16_t language = 0);

// Whole codes, letter case ignored: "en-UK" 1, "de-DE" 10, "fr-FR"/"fr"/"fr-CA" 20,
// "it-IT" 35, "es-ES" 40, anything else 1.
int16_t LanguageNumber(std::string_view code);
// "en-UK" 2, "de-DE" 10, "fr-FR" 20, "fr-CA" 21, "it-IT" 35, "es-ES" 40, else "en-US".
std::string LanguageCode(int16_t number);

} // namespace pelmora
