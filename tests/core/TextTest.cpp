/*
 * Checks the text helpers against fixed examples and, for InStr, against a slow reference search.
 * FoldedEverywhere tries each position in turn, and a seeded random loop compares its answer with
 * InStr's for the same text, needle and start. The tests share no state, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include "common/Cp1252.h"
#include "common/LeadingNumber.h"
#include "common/Text.h"

namespace pelmora {
namespace {

// Positions count from 1, and 0 means not found. The start may be one past the end: in a text of
// 3, start 4 finds the empty string at 4, while start 5 finds nothing.
TEST(Text, InStrIsOneBasedAndIgnoresCase) {
    EXPECT_EQ(InStr("abcABC", "BC"), 2u);
    EXPECT_EQ(InStr("abcABC", "BC", 3), 5u);
    EXPECT_EQ(InStr("abc", "x"), 0u);
    EXPECT_EQ(InStr("abc", "", 4), 4u);
    EXPECT_EQ(InStr("abc", "c", 5), 0u);
    EXPECT_EQ(InStrRev("a HTTP b HTTP", " http"), 9u);
    EXPECT_TRUE(EqualsIgnoreCase("St\xF6rung", "ST\xD6RUNG"));
}

// Every place, letter case folded byte by byte: what InStr must find, however it searches.
size_t FoldedEverywhere(std::string_view s, std::string_view what, size_t start) {
    // Refusing 0 here keeps start - 1 below from wrapping round to a huge index.
    if (start < 1 || start > s.size() + 1) return 0;
    if (what.empty()) return start;
    // Written as a sum because s.size() - what.size() would wrap when the needle is longer than
    // the text.
    for (size_t i = start - 1; i + what.size() <= s.size(); ++i)
        if (EqualsIgnoreCase(s.substr(i, what.size()), what)) return i + 1;
    return 0;
}

TEST(Text, InStrFindsWhatAByteByByteSearchFinds) {
    // Letters with two cases (ASCII and accented), letters with one (ß, ÿ), and markup.
    const std::string alphabet = "aAdD\xE9\xC9\xDF\xFF<>-!#i v";
    const std::string needles[] = {"<!--#include ",
                                   "-->",
                                   "<div ",
                                   "</div>",
                                   "a",
                                   "A",
                                   "\xC9",
                                   "\xE9"
                                   "a",
                                   "\xDF",
                                   "\xFF\xDF",
                                   "-",
                                   "aaA"};
    // The fixed seed repeats the same texts on each run, so a mismatch can be reproduced.
    uint32_t seed = 12345;
    auto random = [&] { return seed = seed * 1103515245 + 12345, (seed >> 16) & 0x7FFF; };
    for (int round = 0; round < 3000; ++round) {
        // Every third round joins whole needles, which makes matches frequent; the others draw
        // single letters.
        std::string text;
        for (int n = static_cast<int>(random() % 40); n > 0; --n)
            text += round % 3 == 0 ? needles[random() % std::size(needles)]
                                   : std::string(1, alphabet[random() % alphabet.size()]);
        for (const std::string& what : needles) {
            // Ranges from 1 to size + 2, so the first start beyond the allowed range is tried too.
            const size_t start = 1 + random() % (text.size() + 2);
            ASSERT_EQ(InStr(text, what, start), FoldedEverywhere(text, what, start))
                << text << " / " << what << " from " << start;
        }
    }
}

TEST(LeadingNumber, ReadsTheNumberATextBeginsWith) {
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops where the number can no longer continue: 12.5.cab gives 12.5, and the space
    // after the sign in "- 3" leaves 0.
    constexpr Case cases[] = {{"80", 80},         {"  81", 81}, {"-5x", -5}, {"+7", 7},
                              {"12.5.cab", 12.5}, {".5", 0.5},  {"abc", 0},  {"", 0},
                              {"080", 80},        {"3a", 3},    {"- 3", 0},  {"1-2-3", 1}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << c.text;
}

TEST(LeadingNumber, RoundsHalvesToEvenAndOverflowsOutside16Bits) {
    // A half goes to the even neighbour: 80.5 becomes 80, but 81.5 becomes 82.
    EXPECT_EQ(*RoundToInt16(80.5), 80);
    EXPECT_EQ(*RoundToInt16(81.5), 82);
    EXPECT_EQ(*RoundToInt16(-2.5), -2);
    EXPECT_EQ(*RoundToInt16(32767.4), 32767);
    EXPECT_FALSE(RoundToInt16(40000).ok());
    EXPECT_EQ(RoundToInt16(40000).failure().number, 6);
    EXPECT_EQ(RoundToInt16(40000).failure().description, "Overflow");
    EXPECT_EQ(*RoundToInt32(40000), 40000);
}

TEST(Cp1252, ConvertsUtf8Literals) {
    EXPECT_EQ(Utf8ToCp1252("St\xC3\xB6rung"), "St\xF6rung");
    EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC"), "\x80");
    EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?"); // no such character in the code page
    EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");       // cut sequence
}

TEST(Cp1252, EveryByteGoesToUtf8AndBack) {
    EXPECT_EQ(Cp1252ToUtf8("St\xF6rung \x80"), "St\xC3\xB6rung \xE2\x82\xAC");
    EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xC2\x81"); // undefined in the code page: a C1 control
    std::string all;
    // The counter is an int so that it can reach 256; an unsigned char would wrap to 0 and never
    // end the loop.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

} // namespace
} // namespace pelmora
