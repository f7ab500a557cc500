/*
 * Pins how page text is searched for include directives and method blocks, and how a page is
 * expanded from them. Positions are 16-bit, count from 1, and end names the last character of the
 * match; start goes in as the place to search from and comes out as the place found. ExpandPage
 * puts the text its runner returns in place of a block and expands blocks within that text too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/pages/ActivePage.h"
#include "server/pages/modAspServer.h"

namespace pelmora {
namespace {

TEST(FindInclude, FindsTheQuotedFileNameAndSpansTheDirective) {
    struct Case {
        const char* page;
        int16_t from;
        const char* name;
        int16_t start;
        int16_t end;
    };
    // The first directive is 28 characters long and begins at 3, so it ends at 30. A start of 0
    // means that no file name was found, even where end is set: the virtual form still reports its
    // closing mark at 27.
    constexpr Case cases[] = {
        {"ab<!--#include file=\"h.htm\"-->cd", 1, "h.htm", 3, 30},
        {"<!--#Include  FILE=\"a b\" x -->", 1, "a b", 1, 30},
        {"<!--#include file=\"\"-->", 1, "", 1, 23},
        {"<!--#include file=\"a\"--><!--#include file=\"b\"-->", 2, "b", 25, 48},
        {"<!--#include file=\"a\"-->", 2, "", 0, 0},
        {"<!--#include virtual=\"a\"-->", 1, "", 0, 27},
        {"<!--#include file='a'-->", 1, "", 0, 24},
        {"<!--#include file=\"a-->", 1, "", 0, 23},
        {"<!--#include file=\"a\"", 1, "", 0, 0},
        {"<!--#includefile=\"a\"-->", 1, "", 0, 0},
        {"<!--#include -->file=\"a\"-->", 1, "", 0, 16},
        {"", 1, "", 0, 0},
    };
    for (const Case& c : cases) {
        int16_t start = c.from, end = 0;
        Result<std::string> name = FindInclude(c.page, start, end);
        ASSERT_TRUE(name.ok()) << c.page;
        EXPECT_EQ(*name, c.name) << c.page;
        EXPECT_EQ(start, c.start) << c.page;
        EXPECT_EQ(end, c.end) << c.page;
    }
}

TEST(FindMethodBlock, ReadsTheValueBetweenItsTerminators) {
    struct Case {
        const char* page;
        bool found;
        const char* prefix;
        const char* name;
        int16_t start;
        int16_t end;
    };
    // The prefix is not checked here, so xyz and even an empty one are found. The name runs to the
    // opening parenthesis when a pair follows, even past a blank, as the title row shows; without
    // a pair the closing quote ends it. A bare qvo.x right before the angle bracket is not found.
    constexpr Case cases[] = {
        {"x<div method=\"qvo.PostTrans()\">old</div>y", true, "qvo", "PostTrans", 2, 40},
        {"<DIV METHOD='QVO.welcome'></DIV>", true, "QVO", "welcome", 1, 32},
        {"<div method=hdx.PostUpdates() class=a></div>", true, "hdx", "PostUpdates", 1, 44},
        {"<div method=qvo.a(b)c></div>", true, "qvo", "a", 1, 28},
        {"<div method=qvo.a title='x(y)'></div>", true, "qvo", "a title='x", 1, 37},
        {"<div method='qvo.a' id=b></div>", true, "qvo", "a", 1, 31},
        {"<div method=xyz.a()></div>", true, "xyz", "a", 1, 26},
        {"<div method=.a()></div>", true, "", "a", 1, 23},
        {"<div id=a method=qvo.x() ></div>", true, "qvo", "x", 1, 32},
        {"<div>a</div><div method=qvo.x()></div>", true, "qvo", "x", 13, 38},
        {"<div class=a></div>", false, "", "", 1, 0},
        {"<div method=qvo.x(></div>", false, "", "", 1, 0},
        {"<div method=qvo.x></div>", false, "", "", 1, 0},
        {"<div method=qvo.x()>", false, "", "", 1, 0},
        {"<div method=qvo.x()", false, "", "", 1, 0},
        {"<div method=qvox()></div>", false, "", "", 1, 0},
        {"<div method=", false, "", "", 1, 0},
        {"<divmethod=qvo.x()></div>", false, "", "", 1, 0},
    };
    for (const Case& c : cases) {
        int16_t start = 1, end = 0;
        std::string prefix, name;
        Result<bool> found = FindMethodBlock(c.page, start, end, prefix, name);
        ASSERT_TRUE(found.ok()) << c.page;
        EXPECT_EQ(*found, c.found) << c.page;
        EXPECT_EQ(prefix, c.prefix) << c.page;
        EXPECT_EQ(name, c.name) << c.page;
        EXPECT_EQ(start, c.start) << c.page;
        EXPECT_EQ(end, c.end) << c.page;
    }
}

TEST(FindMethodBlock, FailsOnADotBeyondTheNameAndOnLongPositions) {
    struct Case {
        std::string page;
        int32_t number;
    };
    // With no dot at all, qvox() above is a plain miss, but a dot after the end of the value gives
    // failure 5. The other rows pass the int16_t limit of 32767: one block begins at 32768, the
    // other begins at 32701 but ends at 32826.
    const Case cases[] = {
        {"<div method='qvoPostTrans' class='a.b'></div>", 5},
        {"<div method=qvo(x) a.b></div>", 5},
        {std::string(32767, ' ') + "<div method=qvo.x()></div>", 6},
        {std::string(32700, ' ') + "<div method=qvo.x()>" + std::string(100, ' ') + "</div>", 6},
    };
    for (const Case& c : cases) {
        int16_t start = 1, end = 0;
        std::string prefix, name;
        Result<bool> found = FindMethodBlock(c.page, start, end, prefix, name);
        ASSERT_FALSE(found.ok()) << c.page.substr(c.page.find('<'));
        EXPECT_EQ(found.failure().number, c.number) << c.page.substr(c.page.find('<'));
    }
    int16_t start = 1, end = 0;
    EXPECT_EQ(FindInclude(std::string(32767, ' ') + "<!--#include file=\"a\"-->", start, end)
                  .failure()
                  .number,
              6);
}

TEST(ExpandPage, ExpandsATextInMemoryThroughTheGivenMethods) {
    std::vector<std::string> ran;
    // Records the name before answering, so ran holds the order of the calls. The name arrives
    // without its qvo or HDX prefix.
    const MethodRunner run = [&](std::string_view name) {
        ran.emplace_back(name);
        return name == "outer" ? std::string("<div method=qvo.inner ></div>!")
                               : "[" + ran.back() + "]";
    };
    std::string page = "a<div method=\"qvo.One()\">x</div>b<div method=HDX.outer >y</div>c"
                       "<div class=d></div><div method=qvo.after></div>";
    ASSERT_TRUE(ExpandPage(page, run).ok());
    // The text from outer brings in a block for inner, which is expanded in place. The after block
    // stays as it was, its name being closed by no blank, quote or parenthesis.
    EXPECT_EQ(page, "a[One]b[inner]!c<div class=d></div><div method=qvo.after></div>");
    EXPECT_EQ(ran, (std::vector<std::string>{"One", "outer", "inner"}));

    std::string missing =
        "<!--#include file=\"no-such-include-file.htm\"--><div method=qvo.x></div>";
    // Names left from the first page would fail the emptiness check below, which shows that a
    // missing include stops the expansion before a method runs.
    ran.clear();
    Status failed = ExpandPage(missing, run);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.failure().number, 53);
    EXPECT_TRUE(ran.empty());
}

} // namespace
} // namespace pelmora
