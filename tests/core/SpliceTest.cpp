/*
 * Checks the replacement of a span of text, given either by positions or by a start and an end
 * marker, mostly at the edges of what is accepted. Both functions change the text in place and
 * return whether the insert went in. A result of false can mean that the text became too long and
 * received kTooLargeMarker, or that a marker was not found and nothing changed.
 */
#include <gtest/gtest.h>

#include "common/Splice.h"

namespace pelmora {
namespace {

TEST(SpliceText, ReplacesInsertsAndDeletesSpans) {
    struct Case {
        const char* name;
        std::string text, insert;
        // Positions count from 1 and include both ends, so 3 to 4 in "abcdef" is "cd". A last one
        // below first gives an empty span, which makes a pure insertion.
        long first, last, limit;
        std::string expected;
        bool inserted;
    };
    const std::string marker(kTooLargeMarker);
    // The old length plus the insert must stay below the limit, whatever the span removes. In the
    // last case 85 + 20 = 105 is refused although only 55 characters would remain; the marker then
    // takes the place of the span.
    const Case cases[] = {
        {"replace", "abcdef", "XY", 3, 4, 100, "abXYef", true},
        {"delete", "abcdef", "", 3, 4, 100, "abef", true},
        {"insert before 3", "abcdef", "XY", 3, 2, 100, "abXYcdef", true},
        {"span to the end", "abcdef", "XY", 5, 6, 100, "abcdXY", true},
        {"last beyond the end", "abcdef", "XY", 5, 40, 100, "abcdXY", true},
        {"a span that runs backwards keeps both sides", "abcdef", "XY", 5, 2, 100, "abcdXYcdef",
         true},
        {"99 is below 100", std::string(90, 'a'), std::string(9, 'b'), 1, 0, 100,
         std::string(9, 'b') + std::string(90, 'a'), true},
        {"100 is not below 100", std::string(90, 'a'), std::string(10, 'b'), 1, 0, 100,
         marker + std::string(90, 'a'), false},
        {"the span is not subtracted", std::string(85, 'a'), std::string(20, 'b'), 11, 60, 100,
         std::string(10, 'a') + marker + std::string(25, 'a'), false},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        Result<bool> r = SpliceText(text, c.insert, c.first, c.last, c.limit);
        ASSERT_TRUE(r.ok()) << c.name;
        EXPECT_EQ(*r, c.inserted) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

TEST(SpliceText, PositionsBeyond16BitsFailAndLeaveTheText) {
    std::string text(32800, 'a');
    // The end 32767 still fits in a signed 16-bit number, but the position after it does not. The
    // limit of 40000 keeps the length check out of the way.
    Result<bool> r = SpliceText(text, "x", 32760, 32767, 40000);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failure().number, 6);
    EXPECT_EQ(text.size(), 32800u);
    EXPECT_TRUE(SpliceText(text, "x", 32760, 32766, 40000).ok());
}

TEST(ReplaceBetween, ReplacesOneLineIgnoringCase) {
    for (const char* start : {"B=", "b="}) {
        // The replaced span includes both markers, so the insert has to bring its own "B=" and
        // line end.
        std::string text = "A=1\r\nB=2\r\n";
        Result<bool> r = ReplaceBetween(text, "B=3\r\n", start, "\r\n");
        ASSERT_TRUE(r.ok());
        EXPECT_TRUE(*r) << start;
        EXPECT_EQ(text, "A=1\r\nB=3\r\n") << start;
    }
}

TEST(ReplaceBetween, MissingMarkersLeaveTheTextUnchanged) {
    std::string text = "X\r\nB=2";
    EXPECT_FALSE(*ReplaceBetween(text, "B=3\r\n", "B=", "\r\n")); // end marker only before
    EXPECT_FALSE(*ReplaceBetween(text, "C=3\r\n", "C=", "\r\n"));
    EXPECT_EQ(text, "X\r\nB=2");
}

TEST(ReplaceBetween, UsesTheLimit32760) {
    std::string text = "K=1\r\n" + std::string(32750, 'x'); // 32755 + 5 = 32760: refused
    EXPECT_FALSE(*ReplaceBetween(text, "K=2\r\n", "K=", "\r\n"));
    EXPECT_EQ(text.substr(0, kTooLargeMarker.size()), kTooLargeMarker);
    // One character less gives 32754 + 5 = 32759, just below the limit.
    std::string smaller = "K=1\r\n" + std::string(32749, 'x');
    EXPECT_TRUE(*ReplaceBetween(smaller, "K=2\r\n", "K=", "\r\n"));
}

} // namespace
} // namespace pelmora
