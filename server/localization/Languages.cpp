#include "Languages.h"

#include "common/Text.h"
#include "server/common/Globals.h"

namespace pelmora {

std::string LoadText(std::string_view fallback, std::string_view suffix, int32_t textNumber,
                     int16_t language) {
    const int64_t lang = language != 0 ? language : CurrentLanguage;
    // Ids are 16-bit: a text number whose id would not fit has no row, it must not overflow.
    const int64_t id = int64_t{textNumber} * 100 + lang;
    std::optional<std::string_view> row;
    if (id >= 0 && id <= 0xFFFF) row = StringTableRow(static_cast<int32_t>(id));
    std::string out(row && !row->empty() ? *row : fallback);
    out.append(suffix);
    return out;
}

int16_t LanguageNumber(std::string_view code) {
    // The order matters: "en-UK" is tested first and gives US English, and "fr-CA" gives
    // Parisian French, so a configuration never starts in languages 2 or 21.
    if (EqualsIgnoreCase(code, "en-UK")) return 1;
    if (EqualsIgnoreCase(code, "de-DE")) return 10;
    if (EqualsIgnoreCase(code, "fr-FR") || EqualsIgnoreCase(code, "fr") ||
        EqualsIgnoreCase(code, "fr-CA"))
        return 20;
    if (EqualsIgnoreCase(code, "it-IT")) return 35;
    if (EqualsIgnoreCase(code, "es-ES")) return 40;
    return 1;
}

std::string LanguageCode(int16_t number) {
    switch (number) {
    case 2:
        return "en-UK";
    case 10:
        return "de-DE";
    case 20:
        return "fr-FR";
    case 21:
        return "fr-CA";
    case 35:
        return "it-IT";
    case 40:
        return "es-ES";
    default:
        return "en-US";
    }
}

} // namespace pelmora
