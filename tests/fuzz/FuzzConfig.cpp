// Arbitrary configuration texts and values through the line edits of the configuration
// writer and the value reading of start-up. The input's first line is the new value, its
// first byte's low bits pick the key, and the rest is the file's text. Checks that after an
// accepted edit the key reads back as the new value and every other byte of the text is
// kept, and that the numbers read from the values either fit or are refused as overflow.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/LeadingNumber.h"
#include "common/Text.h"
#include "server/config/Config.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

using pelmora::fuzzing::Require;

constexpr std::string_view kKeys[] = {"LANGUAGE1", "SERVERPORT", "serverport", "DELAY"};

void ReadNumbers(const std::string& text) {
    (void)pelmora::RoundToInt32(
        pelmora::LeadingNumber(pelmora::GetConfigValue("SERVERPORT=", text)));
    const std::string updates = pelmora::GetConfigValue("UPDATES=", text);
    for (size_t from = 0; from != std::string::npos;) {
        const pelmora::Result<int16_t> level =
            pelmora::RoundToInt16(pelmora::LeadingNumber(std::string_view(updates).substr(from)));
        if (!level) Require(level.failure().number == 6, "a level that does not fit overflows");
        const size_t dash = updates.find('-', from);
        from = dash == std::string::npos ? dash : dash + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 33000) return 0;
    const std::string input = pelmora::fuzzing::Text(data, size);
    const std::string_view key = kKeys[static_cast<uint8_t>(input[0]) % std::size(kKeys)];
    const size_t newline = input.find('\n', 1);
    const std::string value =
        input.substr(1, newline == std::string::npos ? std::string::npos : newline - 1);
    std::string text = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    // The writer works on a text that ends in CR LF.
    if (!pelmora::fuzzing::EndsWith(text, "\r\n")) text += "\r\n";

    ReadNumbers(text);
    std::string edited = text;
    const pelmora::Result<bool> applied = pelmora::ApplyConfigValue(edited, key, value);
    if (!applied || !*applied || key == "DELAY") {
        if (applied && key == "DELAY") Require(edited == text, "other keys change nothing");
        return 0;
    }
    const std::string upper = pelmora::UCase(key);
    const std::string line = upper + "=" + value + "\r\n";
    Require(pelmora::GetConfigValue(upper + "=", edited) == value, "the key reads back its value");

    const size_t at = pelmora::InStr(text, upper + "=");
    std::string expected;
    if (at != 0) {
        const size_t end = text.find("\r\n", at - 1) + 2;
        expected = text.substr(0, at - 1) + line + text.substr(end);
    } else if (const size_t name = pelmora::InStr(text, "NAME1"); name != 0) {
        expected = text.substr(0, name - 1) + line + text.substr(name - 1);
    } else {
        expected = text + line;
    }
    Require(edited == expected, "only the key's line changes");
    ReadNumbers(edited);
    return 0;
}
