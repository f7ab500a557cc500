/*
 * Drives the page server from request text to reply: a test writes files into a temporary install
 * folder, passes a request to HandleRequest on a fake socket, then compares what was sent, closed
 * and logged. The fixture holds the folder, sockets and log recorder that the steps of one test
 * share, so files must be written before the request that reads them. Answer suits requests with
 * at most one send, while tests of pictures or several connections call HandleRequest directly.
 * Tests of overlapping requests replace EventPump, which runs their code inside the pause a
 * transaction report makes.
 */
#include <gtest/gtest.h>

#include <utility>

#include "common/Pause.h"
#include "common/Splice.h"
#include "server/localization/Languages.h"
#include "server/pages/ActivePage.h"
#include "server/pages/ServerPages.h"
#include "server/pages/modAspServer.h"
#include "server/transactions/modLookup.h"
#include "tests/support/FakeSockets.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/RequestText.h"
#include "tests/support/TempFolder.h"

namespace pelmora {
namespace {

// The fixture connects this socket for each test; tests that need further connections use the
// numbers 4 to 6 beside it.
constexpr int16_t kSocket = 3;

using testing::Get;

// Built with LoadText and ErrorPage instead of literal text, so the tests check which text and
// language were chosen and do not depend on the wording.
std::string MissingPage(int16_t language) {
    return ErrorPage(LoadText("Unable to locate the requested page.", "", 317, language), language);
}

// The description follows the localized text as it is: only text 318 depends on the language.
std::string UnopenablePage(const std::string& description, int16_t language = 1) {
    return ErrorPage(LoadText("Unable to open the requested page.", ": ", 318, language) +
                         description,
                     language);
}

class PageServer : public ::testing::Test {
  protected:
    PageServer() { sockets.Connect(kSocket); }

    // Answers one request on the test socket and returns what it sent; a request that sent
    // nothing gives "(nothing)".
    std::string Answer(const std::string& text) {
        // Counted first because the fake keeps earlier sends: without the count, a request that
        // sent nothing would seem to have given the previous reply.
        const size_t before = sockets.Sends(kSocket).size();
        HandleRequest(sockets, kSocket, text);
        const std::vector<std::string>& sends = sockets.Sends(kSocket);
        // Keeps "nothing sent" apart from an empty reply that was sent, which is what a page ended
        // by an error gives.
        if (sends.size() == before) return "(nothing)";
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a string cannot do.
        EXPECT_EQ(sends.size(), before + 1) << text;
        return sends.back();
    }
    // The log entries after the request's own "Command...<" entry.
    std::vector<std::string> Reports() const {
        std::vector<std::string> out;
        // Matches from the closing bracket of the address on, so request lines are left out
        // whichever machine they came from.
        for (const auto& [text, priority] : log.entries)
            if (text.find("]: Command...<") == std::string::npos) out.push_back(text);
        return out;
    }

    // Members are destroyed in reverse order: the recorder goes first and the install folder last,
    // after everything that might still use it.
    testing::TempInstallFolder site;
    testing::FakeSockets sockets;
    testing::LogRecorder log;
};

TEST_F(PageServer, LogsTheRequestLineThenSendsThePassiveFileByteForByte) {
    // The include directive shows that passive files are not expanded. The NUL is added as a
    // character because a literal converted to std::string would end there, and the last two bytes
    // are not valid UTF-8, so any text conversion would show.
    const std::string bytes =
        std::string("body { color: red }\r\n<!--#include file=\"x\"-->") + '\0' + "\xF6\xFF";
    site.Write("style.css", bytes);
    EXPECT_EQ(Answer(Get("/style.css")), bytes);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].first, "\r\n[10.0.0.7]: Command...<GET /style.css HTTP/1.1>");
    // Request lines are logged at 3 and refusals at 2, so a level of 2 keeps only the refusals.
    EXPECT_EQ(log.entries[0].second, 3);
    EXPECT_TRUE(sockets.Closed().empty());
}

TEST_F(PageServer, PrefersTheLanguageVariantOfPagesAndFiles) {
    site.Write("style.css", "top");
    site.Write("de-DE/style.css", "german");
    site.Write("help/a.txt", "help");
    site.Write("help/fr-FR/a.txt", "french");
    site.Write("en-US/b.js", "us");
    site.Write("b.js", "plain");
    site.Write("de-DE/page.htm", "<p>deutsch</p>");
    site.Write("page.htm", "<p>english</p>");
    struct Case {
        const char* target;
        const char* language;
        const char* reply;
    };
    // A variant is looked for in a language folder beside the requested file. So "fr-FR" finds
    // none for /style.css and gets "top", while "fr-CA,fr" reaches help/fr-FR. With no language
    // given, en-US/b.js still wins over b.js. Letter case matters neither in the target nor in the
    // language.
    constexpr Case cases[] = {
        {"/style.css", "de-DE", "german"},
        {"/style.css", "fr-FR", "top"},
        {"/style.css", "", "top"},
        {"/help/a.txt", "fr-CA,fr", "french"},
        {"/help/a.txt", "de-DE", "help"},
        {"/b.js", "", "us"},
        {"/PAGE.HTM", "de-de", "<p>deutsch</p>"},
    };
    for (const Case& c : cases) {
        HandleRequest(sockets, kSocket, Get(c.target, c.language));
        EXPECT_EQ(sockets.Sends(kSocket).back(), c.reply) << c.target << " " << c.language;
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PageServer, AMissingFileGetsTheErrorPageUnreported) {
    // The error page follows the request's language as well: de-DE gives language 10, and no
    // language gives 1.
    EXPECT_EQ(Answer(Get("/x.txt", "de-DE")), MissingPage(10));
    EXPECT_EQ(Answer(Get("/x.htm")), MissingPage(1));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PageServer, AMissingFolderIsReportedAndAnsweredWithText318) {
    // A missing folder, unlike a missing file, is an error (76) that is logged under the name of
    // the procedure that met it, one for passive files and one for active pages.
    EXPECT_EQ(Answer(Get("/nofolder/x.txt")), UnopenablePage("Path not found"));
    EXPECT_EQ(Answer(Get("/nofolder/x.htm")), UnopenablePage("Path not found"));
    EXPECT_EQ(Reports(),
              (std::vector<std::string>{"\r\nError:76 in GetPassivePage: Path not found",
                                        "\r\nError:76 in GetActivePage: Path not found"}));
}

TEST_F(PageServer, NoRequestReachesOutsideTheInstallFolder) {
    // A secret beside the install folder and one in the system's own folders.
    testing::TempFolder outside;
    outside.Write("secret.txt", "secret");
    // The file really exists, so a name that climbed out of the install folder would be answered
    // with "secret" and fail the comparison.
    const std::string sibling = "../" + outside.Name() + "/secret.txt";
    site.Write("in/inner.txt", "inner");

    // Climbs by dots, backslashes, an absolute URL, a doubled slash, drive letters, a query and a
    // folder's default document. The reply is the plain missing page, with no report, so it does
    // not tell the client whether the outside file exists.
    const std::string targets[] = {
        "/" + sibling,
        "/in/../" + sibling,
        "/in/./../" + sibling,
        "/in\\..\\..\\" + outside.Name() + "/secret.txt",
        "http://carehost/../" + sibling,
        "//" + outside.path().substr(1) + "/secret.txt",
        "/C:/" + sibling,
        "/in/C:secret.txt",
        "/../etc/hostname.txt",
        "/\\etc\\hostname.txt",
        "/in/" + sibling + "?x=1",
        "/in/../../" + outside.Name() + "/",
        // A NUL byte cannot cut the name short either.
        std::string("/in/inner") + '\0' + ".txt",
    };
    for (const std::string& target : targets)
        EXPECT_EQ(Answer(Get(target)), MissingPage(1)) << target;
    // Shows that the folder itself is served, so the misses above come from the form of the names.
    EXPECT_EQ(Answer(Get("/in/inner.txt")), "inner");
    site.Write("in/ward:3.txt", "colon"); // a colon inside a name is no drive
    EXPECT_EQ(Answer(Get("/in/ward:3.txt")), "colon");
    EXPECT_TRUE(Reports().empty());
    // Escapes are never decoded, so these name folders that do not exist.
    for (const std::string& target : {"/..%2F" + sibling, std::string("/in/%2e%2e/secret.txt")})
        EXPECT_EQ(Answer(Get(target)), UnopenablePage("Path not found")) << target;
}

TEST_F(PageServer, PicksTheFolderDefaultDocument) {
    // The documents are added from the least preferred to the most preferred, so each new one must
    // displace the one before: default.asp, then default.htm, then index.htm.
    site.Write("index.htm", "index");
    EXPECT_EQ(Answer(Get("/")), "index");
    site.Write("default.htm", "default.htm");
    EXPECT_EQ(Answer(Get("/")), "default.htm");
    site.Write("default.asp", "default.asp");
    EXPECT_EQ(Answer(Get("/")), "default.asp");
    // Language folders are not probed for the first two, only for the one chosen.
    site.Write("help/de-DE/default.asp", "nur deutsch");
    site.Write("help/de-DE/index.htm", "index deutsch");
    // Neither default document lies in help itself, so the choice falls to index.htm, and only
    // then is its de-DE variant found. Without a language there is no index.htm to fall back on,
    // hence the missing page below.
    EXPECT_EQ(Answer(Get("/help/", "de-DE")), "index deutsch");
    EXPECT_EQ(Answer(Get("/help/")), MissingPage(1));
    EXPECT_EQ(Answer(Get("/none/")), UnopenablePage("Path not found"));
}

TEST_F(PageServer, ExpandsIncludesFromTheCurrentFolder) {
    site.Write("head.htm", "<title>T</title>");
    site.Write("pages/head.htm", "wrong folder");
    site.Write("nest.htm", "[<!--#include file=\"head.htm\"-->]");
    // Names are resolved from the current folder, which is the site's root here, so pages/head.htm
    // is not used. Letter case and extra words in a directive do no harm, and included text is
    // scanned again. The "virtual" form ends the expansion, so the valid directive after it stays
    // as text.
    site.Write("pages/a.htm", "<!--#INCLUDE FILE=\"head.htm\" -->|"
                              "<!--#include x file=\"nest.htm\" y-->|"
                              "<!--#include virtual=\"head.htm\"-->|"
                              "<!--#include file=\"head.htm\"-->");
    EXPECT_EQ(Answer(Get("/pages/a.htm")), "<title>T</title>|[<title>T</title>]|"
                                           "<!--#include virtual=\"head.htm\"-->|"
                                           "<!--#include file=\"head.htm\"-->");
}

TEST_F(PageServer, ExpandsAtMostTenIncludesNestedOnesCounted) {
    site.Write("i.htm", "i");
    site.Write("two.htm", "<!--#include file=\"i.htm\"--><!--#include file=\"i.htm\"-->");
    // two.htm counts once for itself and twice for its i.htm lines. Of the eight directives added
    // below, seven bring the count to ten and the eighth stays as text: 2 + 7 = 9 letters.
    std::string page = "<!--#include file=\"two.htm\"-->"; // counts 3
    for (int i = 0; i < 8; ++i)
        page += "<!--#include file=\"i.htm\"-->";
    site.Write("many.htm", page);
    EXPECT_EQ(Answer(Get("/many.htm")), "iiiiiiiii<!--#include file=\"i.htm\"-->");
}

TEST_F(PageServer, AMissingIncludeEndsTheWholePage) {
    // The text before the directive is lost too: the error (53) abandons the page instead of
    // leaving a gap in it.
    site.Write("a.htm", "before <!--#include file=\"gone.htm\"--> after");
    EXPECT_EQ(Answer(Get("/a.htm")), "");
    EXPECT_EQ(sockets.Sends(kSocket).size(), 1u); // the empty answer is still sent
    EXPECT_EQ(Reports(), std::vector<std::string>{"\r\nError:53 in GetActivePage"});
}

TEST_F(PageServer, AnIncludeThatWouldReachTheLimitBecomesTheMarker) {
    // The first include fits. The second would bring the page to 62000 characters, so the marker
    // takes its place and the first one's text is kept.
    site.Write("big.htm", std::string(31000, 'b'));
    site.Write("a.htm", "<!--#include file=\"big.htm\"--><!--#include file=\"big.htm\"-->"
                        "<div method=qvo.PostUpdates()></div>!");
    const std::string reply = Answer(Get("/a.htm"));
    EXPECT_EQ(reply, std::string(31000, 'b') + " ERROR: INCLUDE FILE(S) TOO LARGE !");
}

TEST_F(PageServer, ReplacesMethodBlocksByTheirResults) {
    // welcome.htm lies in the folder of the page that calls it and holds a block of its own, so
    // the expected "Hello there" proves that a method's result is expanded again.
    site.Write("care/welcome.htm", "Hello <div method='qvo.PostUpdates'></div>there");
    // A div without attributes is passed over. Quotes may be single, double or absent, and letter
    // case does not matter. PostUpdates and the unknown Other give empty text, and the argument x
    // changes nothing in the report.
    site.Write("care/t.asp", "<div>plain</div>"
                             "A<div id=1 method=\"qvo.PostTrans()\">old</div>B"
                             "<div method='QVO.welcome'>x</div>C"
                             "<div method=hdx.PostUpdates() class=x>y</div>D"
                             "<div method=qvo.Other()></div>E"
                             "<div method=qvo.PostTrans(x)></div>F");
    // The request has no query, so the report of empty fields is the one expected; the test checks
    // where it lands, not what it says.
    const std::string report = PostTrans("");
    EXPECT_EQ(Answer(Get("/care/t.asp")),
              "<div>plain</div>A" + report + "BHello thereCDE" + report + "F");
}

TEST_F(PageServer, AnUnacceptedDivEndsMethodExpansion) {
    struct Case {
        const char* page;
        const char* reply;
    };
    // After an unaccepted div, even a valid block later in the page stays as text. An unquoted
    // name needs parentheses, as the last case shows; in the fourth case those inside the title
    // attribute serve, so the block is replaced by an empty result.
    constexpr Case cases[] = {
        {"<div class=a>1</div><div method=qvo.x()>2</div>",
         "<div class=a>1</div><div method=qvo.x()>2</div>"},
        {"<div method=xyz.x()>1</div><div method=qvo.x()>2</div>",
         "<div method=xyz.x()>1</div><div method=qvo.x()>2</div>"},
        {"<div method=qvo.x(>1</div><div method=qvo.x()>2</div>",
         "<div method=qvo.x(>1</div><div method=qvo.x()>2</div>"},
        {"<div method=qvo.x title='a(b)'>1</div>!", "!"},
        {"<div method=qvo.x()>unclosed", "<div method=qvo.x()>unclosed"},
        {"<div method=qvo.x>1</div>", "<div method=qvo.x>1</div>"},
    };
    for (const Case& c : cases) {
        site.Write("m.htm", c.page);
        EXPECT_EQ(Answer(Get("/m.htm")), c.reply) << c.page;
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PageServer, AMisplacedDotEndsTheWholePage) {
    // The method's value has no dot, and the first one in the tag lies further on, in the class.
    // That raises error 5 instead of leaving the div as text.
    site.Write("m.htm", "<div method='qvoPostTrans' class='a.b'></div>");
    EXPECT_EQ(Answer(Get("/m.htm")), "");
    EXPECT_EQ(Reports(), std::vector<std::string>{"\r\nError:5 in GetActivePage"});
}

TEST_F(PageServer, BlocksBeyondSixteenBitPositionsEndTheWholePage) {
    // Position 32800 lies above 32767, the largest signed 16-bit value, so finding a block or a
    // directive there overflows (error 6).
    site.Write("long.htm", std::string(32800, ' ') + "<div method=qvo.x()></div>");
    EXPECT_EQ(Answer(Get("/long.htm")), "");
    site.Write("long.htm", std::string(32800, ' ') + "<!--#include file=\"x\"-->");
    EXPECT_EQ(Answer(Get("/long.htm")), "");
    EXPECT_EQ(Reports(), (std::vector<std::string>{"\r\nError:6 in GetActivePage",
                                                   "\r\nError:6 in GetActivePage"}));
    // A long page without markup is served whole.
    site.Write("long.htm", std::string(40000, 'x'));
    EXPECT_EQ(Answer(Get("/long.htm")), std::string(40000, 'x'));
}

TEST_F(PageServer, WelcomeWithoutItsFileInsertsTheErrorPage) {
    // The page is nothing but the block, so the whole reply equals the inserted error page.
    site.Write("w.htm", "<div method=qvo.welcome()></div>");
    EXPECT_EQ(Answer(Get("/w.htm")), MissingPage(1));
}

TEST_F(PageServer, BoundsASelfReproducingMethodResult) {
    const std::string block = "<div method=qvo.welcome()></div>";
    // The result is the block itself, so expanding it again would never end by itself; the request
    // must still return, with the block left in the page.
    site.Write("welcome.htm", block);
    site.Write("w.htm", "[" + block + "]");
    EXPECT_EQ(Answer(Get("/w.htm")), "[" + block + "]");
    EXPECT_TRUE(Reports().empty());

    // One that grows runs into the size limit and shows the marker there.
    site.Write("welcome.htm", "W" + block);
    const std::string grown = Answer(Get("/w.htm"));
    // The last character is the page's own "]", so the text after the block survives when the
    // marker replaces the block.
    EXPECT_EQ(grown.substr(grown.size() - kTooLargeMarker.size() - 1),
              std::string(kTooLargeMarker) + "]");
    // Each round adds one W. Without the marker, the page must have stayed below 32000 characters.
    EXPECT_LT(grown.size(), 32000u + kTooLargeMarker.size());
    EXPECT_EQ(grown.find(block), std::string::npos);
}

TEST_F(PageServer, PicturesAreSentFromTheFileUpToTheLimit) {
    // Exactly the largest size accepted; b.JPG below has one byte more and is refused. The factor
    // 7 is odd, so the pattern runs through all 256 byte values before it repeats, NUL included.
    std::string picture(500000, '\0');
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<char>(i * 7);
    site.Write("img/a.gif", picture);
    // Must not be chosen: pictures are sent without regard to the request's language.
    site.Write("img/de-DE/a.gif", "german");
    site.Write("img/b.JPG", picture + "x");
    site.Write("empty.ico", "");

    HandleRequest(sockets, kSocket, Get("/img/a.gif", "de-DE"));
    EXPECT_EQ(sockets.Reply(kSocket), picture);
    sockets.Connect(6);
    HandleRequest(sockets, 6, Get("/IMG/A.Gif")); // looked up ignoring letter case
    EXPECT_EQ(sockets.Reply(6), picture);
    HandleRequest(sockets, 4, Get("/img/b.JPG"));
    HandleRequest(sockets, 4, Get("/logo.gif"));
    HandleRequest(sockets, 4, Get("/none/logo.gif"));
    HandleRequest(sockets, 4, Get("/../logo.gif"));
    sockets.Connect(5);
    HandleRequest(sockets, 5, Get("/empty.ico"));
    EXPECT_EQ(sockets.Sends(4).size(), 0u);
    EXPECT_EQ(sockets.Reply(5), "");
    EXPECT_TRUE(sockets.Closed().empty());
    // Missing pictures are logged, unlike missing pages and text files. The attempt to climb out
    // of the folder reads like any other miss, and the empty picture is no error.
    EXPECT_EQ(Reports(), (std::vector<std::string>{"\r\nError:0 in Picture too large: b.JPG",
                                                   "\r\nError:53 in Picture not found: logo.gif",
                                                   "\r\nError:76 in GetPicture: Path not found",
                                                   "\r\nError:53 in Picture not found: logo.gif"}));
    // Looking for a missing picture must not create an empty file under its name.
    EXPECT_FALSE(std::filesystem::exists(site / "logo.gif"));
}

TEST_F(PageServer, RefusesOtherExtensionsAndClosesTheSocket) {
    // The type is everything after the first dot, so "/a.b.htm" has the type "b.htm" and is
    // refused, and "/readme" has an empty one.
    const char* targets[] = {"/a.html", "/a.jpeg", "/a.png", "/a.b.htm", "/readme"};
    for (const char* target : targets)
        Answer(Get(target));
    EXPECT_TRUE(sockets.Sends(kSocket).empty());
    EXPECT_EQ(sockets.Closed().size(), std::size(targets));
    EXPECT_EQ(Reports(), (std::vector<std::string>{"\r\n[10.0.0.7]: Bad file type: html",
                                                   "\r\n[10.0.0.7]: Bad file type: jpeg",
                                                   "\r\n[10.0.0.7]: Bad file type: png",
                                                   "\r\n[10.0.0.7]: Bad file type: b.htm",
                                                   "\r\n[10.0.0.7]: Bad file type: "}));
    for (const auto& [text, priority] : log.entries)
        EXPECT_EQ(priority, text.find("Bad file type") != std::string::npos ? 2 : 3) << text;
}

TEST_F(PageServer, EntriesTheLevelWouldDropAreNotMadeAtAll) {
    site.Write("style.css", "css");
    std::vector<int16_t> asked;
    // Replaces the level check until the test ends and notes each priority it is asked about. Both
    // requests ask once, for their request line at 3; the refusal at 2 is logged without asking.
    const decltype(LogFilter)::Scoped filter(LogFilter, [&](int16_t priority) {
        asked.push_back(priority);
        return priority <= 2;
    });
    EXPECT_EQ(Answer(Get("/style.css")), "css");
    Answer(Get("/a.html"));
    EXPECT_EQ(asked, (std::vector<int16_t>{3, 3}));
    EXPECT_EQ(log.entries, (std::vector<std::pair<std::string, int16_t>>{
                               {"\r\n[10.0.0.7]: Bad file type: html", 2}}));
}

// A bare line feed or carriage return inside a request line is no line end for the parser,
// but the log box starts a line at each: a client could write entries that seem to come from
// another machine.
TEST_F(PageServer, ARequestCannotWriteLogLinesOfItsOwn) {
    // The type runs from the first dot to the end of the target, so the forged text reaches both
    // entries. Control characters, 0x7F among them, must appear there as \x and two hex digits.
    Answer("GET /a.txt\n[192.168.1.20]: Connected on port #80.\rX\x01\x7F HTTP/1.1\r\n\r\n");
    EXPECT_EQ(log.entries, (std::vector<std::pair<std::string, int16_t>>{
                               {"\r\n[10.0.0.7]: Command...<GET /a.txt\\x0A[192.168.1.20]: "
                                "Connected on port #80.\\x0DX\\x01\\x7F HTTP/1.1>",
                                3},
                               {"\r\n[10.0.0.7]: Bad file type: txt\\x0A[192.168.1.20]: "
                                "Connected on port #80.\\x0DX\\x01\\x7F",
                                2}}));
}

TEST_F(PageServer, AnUnparsableRequestIsReportedAndRefused) {
    // Handling goes on after the parser's error 5 with empty fields: the command entry is empty,
    // and the empty type then leads to the usual refusal and close.
    Answer("GET /index.htm HTTP/1.0");
    EXPECT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[0].first, "\r\nError:5 in Winsck_DataArrival");
    EXPECT_EQ(log.entries[1].first, "\r\n[10.0.0.7]: Command...<>");
    EXPECT_EQ(log.entries[2].first, "\r\n[10.0.0.7]: Bad file type: ");
    EXPECT_EQ(sockets.Closed(), std::vector<int16_t>{kSocket});
}

TEST_F(PageServer, NothingIsSentOnAnUnusableSocket) {
    site.Write("a.txt", "a");
    site.Write("a.gif", "gif");
    // a.txt and a.gif exist and a.htm would get an error page, so a usable socket would have had
    // something to send. Pictures are counted by FilesSent as well.
    for (int16_t state :
         {socket_state::kPeerClosing, socket_state::kError, socket_state::kClosed}) {
        sockets.SetState(kSocket, state);
        for (const char* target : {"/a.txt", "/a.htm", "/a.gif", "/echo"})
            HandleRequest(sockets, kSocket, Get(target));
    }
    EXPECT_TRUE(sockets.Sends(kSocket).empty());
    EXPECT_EQ(sockets.FilesSent(), 0);
    EXPECT_TRUE(Reports().empty());
}

TEST(SocketUnusable, IsFalseOnlyForTheStatesOneToSeven) {
    testing::FakeSockets sockets;
    // Steps over both edges: 0 and 8 are unusable, 1 and 7 are usable.
    for (int16_t state = -1; state <= 10; ++state) {
        sockets.SetState(1, state);
        EXPECT_EQ(SocketUnusable(sockets, 1), state < 1 || state > 7) << state;
    }
    // A socket that was never set up counts as unusable too.
    EXPECT_TRUE(SocketUnusable(sockets, 99));
}

// A transaction page whose report pauses lets a second request be answered in full inside
// the pause; each gets the report of its own fields.
TEST_F(PageServer, NestedTransactionsEachGetTheirOwnReport) {
    site.Write("t.asp", "<div method=qvo.PostTrans()></div>");
    sockets.Connect(4);
    bool nested = false;
    const decltype(EventPump)::Scoped pump(EventPump, [&] {
        if (nested) return;
        // Set before the call because the inner request pauses as well and runs this pump again;
        // set later, it would start requests without end.
        nested = true;
        HandleRequest(sockets, 4, Get("/t.asp?By=RH1"));
    });
    HandleRequest(sockets, kSocket, Get("/t.asp?By=JD1"));
    // The inner request finishes while the outer one is still paused, so fields kept in one shared
    // place would give both replies the same name.
    EXPECT_NE(sockets.Reply(4).find("by: <FONT class=Data>Petra Quist </FONT>"), std::string::npos);
    EXPECT_NE(sockets.Reply(kSocket).find("by: <FONT class=Data>Ola Brandt </FONT>"),
              std::string::npos);
}

// The client leaves during the report's pause and a new connection takes its socket: the
// report must not reach the newcomer, which has asked for something else.
TEST_F(PageServer, AReportIsDroppedWhenItsConnectionHasGoneDuringThePause) {
    site.Write("t.asp", "<div method=qvo.PostTrans()></div>");
    bool reconnected = false;
    const decltype(EventPump)::Scoped pump(EventPump, [&] {
        // The pump can run several times in one pause, and only the first run may swap the
        // connection.
        if (!std::exchange(reconnected, true)) sockets.Reconnect(kSocket);
    });
    HandleRequest(sockets, kSocket, Get("/t.asp?By=JD1"));
    // Makes sure the pause really ran the pump; otherwise the check below would not be testing a
    // changed connection.
    EXPECT_TRUE(reconnected);
    EXPECT_TRUE(sockets.Sends(kSocket).empty());
}

} // namespace
} // namespace pelmora
