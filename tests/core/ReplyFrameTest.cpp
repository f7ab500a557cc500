// Replies with status line and header (HTTPHEADERS): the pieces, then whole requests through
// the page server, each compared with the bare reply of the same request.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>

#include "server/common/Globals.h"
#include "server/pages/ReplyFrame.h"
#include "server/pages/modAspServer.h"
#include "tests/support/FakeSockets.h"
#include "tests/support/FramedSite.h"
#include "tests/support/HttpReply.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/RequestText.h"
#include "tests/support/TempFolder.h"

namespace pelmora {
namespace {

using testing::Get;
using testing::HttpReply;
using testing::ParseHttpReply;

// The date also stands as literal text in the checks below, such as the Last-Modified of
// /style.css, so a new file time in the site helper means changing those texts too.
constexpr int64_t kNewYear2026 = testing::kFramedSiteFileTime; // Thu, 01 Jan 2026 00:00:00 GMT
// Thirty days after the file time, 31 Jan 2026 00:00:00 GMT. FrameOf and OversizeReply are handed
// this time instead of reading the clock, so the cases around "now" give the same result on
// whatever day the tests run.
constexpr int64_t kNow = kNewYear2026 + 86400 * 30;

// HttpDate writes one form, while ParseHttpDate also reads the two older ones, with a two-digit
// year or in the manner of asctime. A text that doesn't fit a form exactly gives nullopt, which
// callers treat like a missing condition.
TEST(HttpDate, WritesTheFixedFormAndReadsAllThree) {
    EXPECT_EQ(HttpDate(kNewYear2026), "Thu, 01 Jan 2026 00:00:00 GMT");
    EXPECT_EQ(HttpDate(784111777), "Sun, 06 Nov 1994 08:49:37 GMT");
    // 2000 is a leap year because 400 divides it; 2100 is not, so its 29 February is refused
    // further down.
    EXPECT_EQ(HttpDate(951782400), "Tue, 29 Feb 2000 00:00:00 GMT");
    // Seconds before 1970 are negative, and a small year is still padded to four digits. Writing
    // reaches further back than reading does: a date in 1960 is refused by ParseHttpDate.
    EXPECT_EQ(HttpDate(-62135596800), "Mon, 01 Jan 0001 00:00:00 GMT");
    EXPECT_EQ(HttpDate(kNewYear2026), "Thu, 01 Jan 2026 00:00:00 GMT"); // not the last one's
    struct Case {
        const char* text;
        std::optional<int64_t> seconds;
    };
    // In the asctime form a day of one digit is padded with a second blank; the 16th fills both
    // places and lies ten days, 864000 seconds, after the 6th. The leap second 23:59:60 counts as
    // 23:59:59, one second before the new year. Names are matched with their letter case, and a
    // trailing line end is refused, so the caller has to cut the header's value out of its line
    // first.
    const Case cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
        {"Sunday, 06-Nov-94 08:49:37 GMT", 784111777},
        {"Sun Nov  6 08:49:37 1994", 784111777},
        {"Sun Nov 16 08:49:37 1994", 784111777 + 10 * 86400},
        {"Tue, 29 Feb 2000 00:00:00 GMT", 951782400},
        {"Thu, 01 Jan 2026 00:00:00 GMT", kNewYear2026},
        {"Wed, 31 Dec 2025 23:59:60 GMT", kNewYear2026 - 1}, // a leap second
        {"", std::nullopt},
        {"garbage", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 UTC", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 GMT junk", std::nullopt},
        {"sun, 06 nov 1994 08:49:37 gmt", std::nullopt},
        {"Sun, 6 Nov 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Foo 1994 08:49:37 GMT", std::nullopt},
        {"Mon, 29 Feb 2100 00:00:00 GMT", std::nullopt},
        {"Sun, 31 Apr 1994 00:00:00 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:60:00 GMT", std::nullopt},
        {"Sun, 00 Nov 1994 08:00:00 GMT", std::nullopt},
        {"Thu, 01 Jan 1960 00:00:00 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 GMT\r\n", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseHttpDate(c.text), c.seconds) << c.text;
}

// FrameOf gives nullopt when the reply must stay bare. Otherwise the frame carries what the answer
// needs later: whether only the header is wanted, the usable condition, and the time the request
// was judged by.
TEST(ReplyFrame, OnlyRequestsNamingHttp10Or11AreFramedWhileTheKeyIsOn) {
    // It ends its own line, so a further line end after it closes the header block. Put behind the
    // blank line, as in the case about the header block, the same text is body and sets no
    // condition.
    const std::string mtime = "If-Modified-Since: " + HttpDate(kNewYear2026) + "\r\n";
    struct Case {
        const char* name;
        std::string text;
        bool framed;
        bool head;
        std::optional<int64_t> since;
    };
    // The version is looked for at the end of a finished request line: the same text without its
    // line end is not framed. A condition that can't be used never takes the frame away, it only
    // leaves ifModifiedSince empty. The limit for dates is exact: kNow itself is accepted, kNow +
    // 1 is dropped as lying in the future.
    const Case cases[] = {
        {"HTTP/1.1", Get("/a.css"), true, false, std::nullopt},
        {"HTTP/1.0", "GET /a.css HTTP/1.0\r\n\r\n", true, false, std::nullopt},
        {"letter case of the version", "GET /a.css http/1.1\r\n\r\n", true, false, std::nullopt},
        {"no version", "GET /a.css\r\n\r\n", false, false, std::nullopt},
        {"another version", "GET /a.css HTTP/2.0\r\n\r\n", false, false, std::nullopt},
        {"version not at the end", "GET /a.css HTTP/1.1 x\r\n\r\n", false, false, std::nullopt},
        {"no request line", "GET /a.css HTTP/1.1", false, false, std::nullopt},
        {"empty", "", false, false, std::nullopt},
        {"HEAD", "HEAD /a.css HTTP/1.1\r\n\r\n", true, true, std::nullopt},
        {"head in lower case", "head /a.css HTTP/1.1\r\n\r\n", true, true, std::nullopt},
        {"condition", "GET /a.css HTTP/1.1\r\n" + mtime + "\r\n", true, false, kNewYear2026},
        {"header name in any case",
         "GET /a.css HTTP/1.1\r\nif-MODIFIED-since:" + HttpDate(kNewYear2026) + " \t\r\n\r\n", true,
         false, kNewYear2026},
        {"condition of a HEAD", "HEAD /a.css HTTP/1.1\r\n" + mtime + "\r\n", true, true,
         kNewYear2026},
        {"malformed date", "GET /a.css HTTP/1.1\r\nIf-Modified-Since: yesterday\r\n\r\n", true,
         false, std::nullopt},
        {"empty date", "GET /a.css HTTP/1.1\r\nIf-Modified-Since:\r\n\r\n", true, false,
         std::nullopt},
        {"a date after now",
         "GET /a.css HTTP/1.1\r\nIf-Modified-Since: " + HttpDate(kNow + 1) + "\r\n\r\n", true,
         false, std::nullopt},
        {"the last one decides",
         "GET /a.css HTTP/1.1\r\n" + mtime + "If-Modified-Since: " + HttpDate(kNow) + "\r\n\r\n",
         true, false, kNow},
        {"a POST is answered whole", "POST /a.css HTTP/1.1\r\n" + mtime + "\r\n", true, false,
         std::nullopt},
        {"only the header block counts", "GET /a.css HTTP/1.1\r\n\r\n" + mtime, true, false,
         std::nullopt},
        {"a name that only begins alike", "GET /a.css HTTP/1.1\r\nIf-Modified-Since-X: 1\r\n\r\n",
         true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // Tried for each case, the well-formed ones included: with the key off no request text may
        // bring a header into the reply.
        EXPECT_FALSE(FrameOf(c.text, kNow, false).has_value()) << c.name << ": the key is off";
        std::optional<ReplyFrame> frame = FrameOf(c.text, kNow, true);
        // Stops the test on a mismatch, so past this line the frame is there exactly when the case
        // expects it and the next line only has to skip the bare ones.
        ASSERT_EQ(frame.has_value(), c.framed) << c.name;
        if (!frame) continue;
        EXPECT_EQ(frame->head, c.head) << c.name;
        EXPECT_EQ(frame->ifModifiedSince, c.since) << c.name;
        EXPECT_EQ(frame->now, kNow) << c.name;
    }
}

// Pages know just two methods, so HEAD, DELETE and even X run as "Get"; whether a body is sent is
// decided by the frame's head flag, not by Method. The target loses its leading slash and is split
// after the last folder: "/help/a.css" gives "help/" and "a.css", and "/" leaves both empty.
TEST(ReplyFrame, EveryMethodButPostNamesItsTargetAndKeepsItsRequestLine) {
    struct Case {
        const char* line;
        const char* method;
        const char* path;
        const char* fileName;
    };
    const Case cases[] = {
        {"GET /help/a.css HTTP/1.1", "Get", "help/", "a.css"},
        {"HEAD /help/a.css HTTP/1.1", "Get", "help/", "a.css"},
        {"DELETE /help/a.css HTTP/1.1", "Get", "help/", "a.css"},
        {"POST /help/a.asp HTTP/1.1", "Post", "help/", "a.asp"},
        {"X / HTTP/1.0", "Get", "", ""},
    };
    for (const Case& c : cases) {
        PageRequest request = ParseFramedRequest(std::string(c.line) + "\r\nHost: h\r\n\r\n");
        EXPECT_EQ(request.RequestLine, c.line);
        EXPECT_EQ(request.Method, c.method) << c.line;
        EXPECT_EQ(request.Path, c.path) << c.line;
        EXPECT_EQ(request.FileName, c.fileName) << c.line;
    }
}

// The steps of one answer say what they change, in turn: the first file opened decides the
// file's time and its failure, a file a method inserts later changes nothing, a page made
// anew has no time, and each later status, address and cookie stands over the earlier.
TEST(ReplyFrame, TheStepsOfAnAnswerAreTakenInTurn) {
    // A file opened without trouble, known by its modification time. As the first step it fixes
    // the date for the whole answer.
    const auto kept = [](int64_t modified) {
        ReplyOutcome o;
        o.Kept(modified);
        return o;
    };
    // Opened takes the result of opening a file; a failure with kFileNotFound becomes status 404,
    // and there is no time to report.
    const auto missing = [] {
        ReplyOutcome o;
        o.Opened(Result<UniqueFd>(Failure{failure::kFileNotFound, "File not found"}));
        return o;
    };
    // The file could be opened, so its time is known, but reading it failed. The time stays beside
    // the 500, as the case for it expects.
    const auto unreadable = [] {
        ReplyOutcome o;
        o.Kept(kNow - 60);
        o.FileFailed(http_status::kServerError);
        return o;
    };
    // Content made for this request has no file time. The mark holds for later steps too: a file
    // kept after it doesn't bring a date back.
    const auto anew = [] {
        ReplyOutcome o;
        o.Undate();
        return o;
    };
    // Sets both a status and an address. A later step may replace the one and leave the other,
    // which the redirect to a missing page relies on.
    const auto redirect = [](std::string where) {
        ReplyOutcome o;
        o.SeeOther(std::move(where));
        return o;
    };
    struct Case {
        const char* name;
        std::vector<ReplyOutcome> steps;
        int16_t status;
        std::optional<int64_t> lastModified;
        std::string location;
    };
    // With kept(kNow - 60) first, neither a newer file, a missing one nor an unreadable one
    // changes the 200 or the date, since the first file has already decided both. A refusal by a
    // method is no file's failure, so its 400 does get through. After the redirect, the missing
    // page is the first file opened: its 404 replaces the 303, while "/signin" stays because that
    // step names no address.
    const Case cases[] = {
        {"a file", {kept(kNow - 60)}, http_status::kOk, kNow - 60, ""},
        {"a file a method inserts",
         {kept(kNow - 60), kept(kNow - 5)},
         http_status::kOk,
         kNow - 60,
         ""},
        {"a missing file", {missing()}, http_status::kNotFound, std::nullopt, ""},
        {"an inserted file missing", {kept(kNow - 60), missing()}, http_status::kOk, kNow - 60, ""},
        {"a file that cannot be read", {unreadable()}, http_status::kServerError, kNow - 60, ""},
        {"an inserted file that cannot be read",
         {kept(kNow - 60), unreadable()},
         http_status::kOk,
         kNow - 60,
         ""},
        {"a page made anew",
         {kept(kNow - 60), anew(), kept(kNow - 5)},
         http_status::kOk,
         std::nullopt,
         ""},
        {"a method's refusal",
         {kept(kNow - 60), anew(), ReplyOutcome::Failed(400)},
         400,
         std::nullopt,
         ""},
        {"a redirect, then the page it leads to missing",
         {redirect("/signin"), missing()},
         http_status::kNotFound,
         std::nullopt,
         "/signin"},
        {"two redirects",
         {redirect("/a"), redirect("/b")},
         http_status::kSeeOther,
         std::nullopt,
         "/b"},
    };
    for (const Case& c : cases) {
        // Taken one by one into the frame, and first into one outcome: the same.
        ReplyFrame stepwise;
        // Merging starts from an empty outcome, so Then must treat an empty left side as neutral;
        // otherwise the first step's file would not count as the first.
        ReplyOutcome whole;
        for (const ReplyOutcome& step : c.steps) {
            Apply(stepwise, step);
            whole.Then(step);
        }
        // Then and Apply each hold the rules about which step wins, and both ways must agree. A
        // rule changed in one of them alone shows up here as a difference between the two frames.
        ReplyFrame once;
        Apply(once, whole);
        for (const ReplyFrame* frame : {&stepwise, &once}) {
            EXPECT_EQ(frame->status, c.status) << c.name;
            EXPECT_EQ(frame->lastModified, c.lastModified) << c.name;
            EXPECT_EQ(frame->location, c.location) << c.name;
        }
    }
}

// The extension is matched without regard to letter case, and "/" stands for a folder's page. The
// charset is part of the type where one is sent: the pages' own text is windows-1252, csv is
// utf-8, and css and javascript name none.
TEST(ReplyFrame, ContentTypesFollowTheExtension) {
    const std::map<std::string, std::string> types = {
        {"htm", "text/html; charset=windows-1252"},
        {"ASP", "text/html; charset=windows-1252"},
        {"/", "text/html; charset=windows-1252"},
        {"txt", "text/plain; charset=windows-1252"},
        {"css", "text/css"},
        {"Js", "text/javascript"},
        {"gif", "image/gif"},
        {"jpg", "image/jpeg"},
        {"ico", "image/x-icon"},
        {"csv", "text/csv; charset=utf-8"},
    };
    for (const auto& [extension, type] : types)
        EXPECT_EQ(ContentTypeFor(extension), type) << extension;
}

// One socket number serves all requests of a test, so the fake's list of sends keeps growing and
// Answer has to note where its own part begins.
constexpr int16_t kSocket = 4;

// The page server with the key on, next to the same request with the key off.
class FramedPageServer : public ::testing::Test {
  protected:
    // Runs after the members are built, so the folder exists when the site's files are written
    // into it. Each test gets a new fixture, and with it a new site and an empty list of sends.
    FramedPageServer() { testing::WriteFramedSite(site); }

    // Everything sent for one request, joined; "(nothing)" when nothing was sent.
    std::string Answer(const std::string& text, bool framed) {
        sockets.Connect(kSocket); // again after a refusal closed it
        // Fresh settings for each request, with the key as the one difference, so that a bare and
        // a framed answer can be compared byte for byte.
        ServerSettings settings;
        settings.httpHeaders = framed;
        const size_t before = sockets.Sends(kSocket).size();
        HandleRequest(sockets, kSocket, text, settings);
        const std::vector<std::string>& sends = sockets.Sends(kSocket);
        // Counts sends, not bytes: a reply sent with no content gives "" and is told apart from no
        // reply at all. /broken.htm relies on this in bare mode, where a missing picture gives
        // "(nothing)".
        if (sends.size() == before) return "(nothing)";
        std::string all;
        for (size_t i = before; i < sends.size(); ++i)
            all += sends[i];
        return all;
    }

    // Declared first and therefore destroyed last: the folder outlasts the sockets and the log
    // recorder.
    testing::TempInstallFolder site;
    testing::FakeSockets sockets;
    testing::LogRecorder log;
};

TEST_F(FramedPageServer, FramesExactlyTheBareBytesWithTheirStatusAndType) {
    const std::string html = "text/html; charset=windows-1252";
    const std::string plain = "text/plain; charset=windows-1252";
    struct Case {
        std::string target;
        int status;
        std::string type;
        bool fileTime; // Last-Modified, else Cache-Control: no-cache
    };
    // Only files sent as they are carry their time. A page such as /index.htm is produced by
    // running it, so it gets no-cache although it lies on disk, and so do the error pages. Those
    // are html whatever was asked for: /missing.css answers with the html type, not text/css.
    const Case cases[] = {
        {"/style.css", 200, "text/css", true},
        {"/notes.txt", 200, plain, true},
        {"/trans.js", 200, "text/javascript", true},
        {"/empty.txt", 200, plain, true},
        {"/index.htm", 200, html, false},
        {"/", 200, html, false},
        {"/sub/page.htm", 200, html, false}, // the inserted error page does not decide
        {"/img/a.gif", 200, "image/gif", true},
        {"/favicon.ico", 200, "image/x-icon", true},
        {"/any/echo", 200, html, false},
        {"/missing.css", 404, html, false},
        {"/missing.htm", 404, html, false},
        {"/nofolder/x.txt", 404, html, false},
        {"/nofolder/", 404, html, false},
        {"/../outside.txt", 404, html, false},
        // Failures other than a missing file or folder: text 318.
        {"/loop.txt", 500, html, false},
        {"/folder.txt", 500, html, false},
    };
    for (const Case& c : cases) {
        // The same request text goes through both modes, bare first; the body check at the end of
        // the loop then proves that framing adds a header and leaves the content alone.
        const std::string bare = Answer(Get(c.target, "de-DE"), false);
        const HttpReply framed = ParseHttpReply(Answer(Get(c.target, "de-DE"), true));
        ASSERT_TRUE(framed.wellFormed) << c.target;
        EXPECT_EQ(framed.status, c.status) << c.target;
        EXPECT_EQ(framed.Header("Content-Type"), c.type) << c.target;
        // The length is counted from the bytes that arrived, which also covers pictures, whose
        // file content is part of what Answer joins.
        EXPECT_EQ(framed.Header("Content-Length"), std::to_string(framed.body.size())) << c.target;
        EXPECT_EQ(framed.Header("Connection"), "close") << c.target;
        // Its value follows the clock, so only its form is checked.
        EXPECT_TRUE(ParseHttpDate(framed.Header("Date"))) << c.target;
        EXPECT_EQ(framed.Has("Last-Modified"), c.fileTime) << c.target;
        // Exactly one of the two headers is expected. Header is compared with "" here for a reply
        // that should not carry the name.
        EXPECT_EQ(framed.Header("Cache-Control"), c.fileTime ? "" : "no-cache") << c.target;
        if (c.target.ends_with("echo")) continue; // it shows the request, which differs
        EXPECT_EQ(framed.body, bare) << c.target;
    }
    // Compared with written-out text rather than HttpDate's result, so an error in HttpDate could
    // not hide on both sides.
    EXPECT_EQ(ParseHttpReply(Answer(Get("/style.css"), true)).Header("Last-Modified"),
              "Thu, 01 Jan 2026 00:00:00 GMT");
}

TEST_F(FramedPageServer, RepliesTheBareModeLeavesEmptyGetAStatusAndAShortBody) {
    struct Case {
        const char* target;
        const char* bare;
        int status;
    };
    // The bare column holds what Answer returns: "(nothing)" for no send, "" for a send without
    // content. With a header the client can be told the reason, so each of them gets a status
    // instead.
    const Case cases[] = {
        {"/img/missing.gif", "(nothing)", 404},
        {"/img/big.gif", "(nothing)", 404},
        {"/x.html", "(nothing)", 403},
        {"/a.b.htm", "(nothing)", 403},
        {"/broken.htm", "", 500},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Answer(Get(c.target), false), c.bare) << c.target;
        const HttpReply framed = ParseHttpReply(Answer(Get(c.target), true));
        ASSERT_TRUE(framed.wellFormed) << c.target;
        EXPECT_EQ(framed.status, c.status) << c.target;
        EXPECT_EQ(framed.Header("Content-Type"), "text/plain; charset=windows-1252") << c.target;
        // The short body opens with the status in digits and a blank, for example "404 ", so it
        // can be read without the header.
        EXPECT_EQ(framed.body.substr(0, 4), std::to_string(c.status) + " ") << c.target;
        EXPECT_EQ(framed.Header("Content-Length"), std::to_string(framed.body.size())) << c.target;
    }
    // Ten requests have run by now, five in each mode. The list is compared whole, so a framed
    // refusal that closed the socket itself would add an entry and fail here.
    EXPECT_EQ(sockets.Closed(), (std::vector<int16_t>{kSocket, kSocket})); // bare refusals only
}

// The server has to work out the full answer to a HEAD, since status, type and length must equal
// those of the GET; only the body is held back.
TEST_F(FramedPageServer, HeadGetsTheHeadersOfTheGetAlone) {
    for (const char* target :
         {"/style.css", "/index.htm", "/img/a.gif", "/missing.htm", "/x.html", "/broken.htm"}) {
        const HttpReply get = ParseHttpReply(Answer(Get(target), true));
        std::string head = Get(target);
        // Swaps the three letters of "GET" and leaves the rest of the request, so the method is
        // the only difference between the two.
        head.replace(0, 3, "HEAD");
        const HttpReply reply = ParseHttpReply(Answer(head, true));
        ASSERT_TRUE(reply.wellFormed) << target;
        EXPECT_EQ(reply.statusLine, get.statusLine) << target;
        EXPECT_EQ(reply.Header("Content-Type"), get.Header("Content-Type")) << target;
        // Here the length is that of the body the GET would bring, not of the empty one received,
        // so it can't be checked against body.size() as elsewhere.
        EXPECT_EQ(reply.Header("Content-Length"), get.Header("Content-Length")) << target;
        EXPECT_EQ(reply.body, "") << target;
    }
    // Taken just before the request, because the loop above has already fetched the same picture
    // with GET.
    const int filesBefore = sockets.FilesSent();
    Answer("HEAD /img/a.gif HTTP/1.0\r\n\r\n", true);
    EXPECT_EQ(sockets.FilesSent(), filesBefore); // the picture's file is not sent
    // Without a version the bare mode skips four characters, as it always has.
    EXPECT_EQ(Answer("HEAD /style.css\r\n\r\n", true), Answer("HEAD /style.css\r\n\r\n", false));
}

TEST_F(FramedPageServer, AnUnchangedFileIsNotModified) {
    // Builds a request with a single condition. The date goes in as given, so malformed ones can
    // be passed too.
    const auto since = [](const std::string& target, const std::string& date,
                          const char* method = "GET") {
        return std::string(method) + " " + target + " HTTP/1.1\r\nIf-Modified-Since: " + date +
               "\r\n\r\n";
    };
    const std::string stamp = HttpDate(kNewYear2026);
    struct Case {
        std::string request;
        int status;
    };
    // A condition equal to the file time or later gives 304, one second earlier gives the file.
    // These requests are judged by the real clock, not kNow: it must have passed 01:00 GMT on 1
    // Jan 2026, or the condition of kNewYear2026 + 3600 would count as lying in the future and be
    // ignored. The date without "GMT" is unreadable and therefore no condition.
    const Case cases[] = {
        {since("/style.css", stamp), 304},
        {since("/img/a.gif", stamp), 304},
        {since("/style.css", HttpDate(kNewYear2026 + 3600)), 304},
        {since("/style.css", stamp, "HEAD"), 304},
        {since("/style.css", HttpDate(kNewYear2026 - 1)), 200},
        {since("/img/a.gif", HttpDate(kNewYear2026 - 1)), 200},
        {since("/style.css", "Thu, 01 Jan 2026 00:00:00"), 200},
        {since("/style.css", "Sun, 06 Nov 9999 08:49:37 GMT"), 200}, // after now
        {since("/index.htm", HttpDate(std::time(nullptr))), 200},    // active pages never
        {since("/missing.css", HttpDate(std::time(nullptr))), 404},
        {since("/style.css", stamp, "POST"), 200},
    };
    for (const Case& c : cases) {
        const HttpReply reply = ParseHttpReply(Answer(c.request, true));
        ASSERT_TRUE(reply.wellFormed) << c.request;
        EXPECT_EQ(reply.status, c.status) << c.request;
        if (c.status != 304) continue;
        EXPECT_EQ(reply.body, "") << c.request;
        // The file's own time, not the one the client sent: the case with a condition an hour
        // later expects the same stamp.
        EXPECT_EQ(reply.Header("Last-Modified"), stamp) << c.request;
        // A 304 has no body, and a length of 0 could be taken for the size of the file.
        EXPECT_FALSE(reply.Has("Content-Length")) << c.request;
    }
}

// The page sees this request with the method "Get", so the log line has to be made from the kept
// request line, without its line end.
TEST_F(FramedPageServer, TheRequestLineIsLoggedAsReceived) {
    Answer("HEAD /style.css HTTP/1.1\r\n\r\n", true);
    ASSERT_FALSE(log.entries.empty());
    EXPECT_EQ(log.entries.back().first, "\r\n[10.0.0.7]: Command...<HEAD /style.css HTTP/1.1>");
}

// Requests built at random from methods, targets, versions and conditions, well formed and
// not: every framed one gets one well-formed reply whose length is its body's, and every
// other one exactly the bare reply.
TEST_F(FramedPageServer, EveryRandomRequestGetsAWellFormedOrTheBareReply) {
    // The seed is fixed and the standard defines the numbers mt19937 yields, so each run draws the
    // same sequence.
    std::mt19937 random(20261218);
    const auto pick = [&](const std::vector<std::string>& parts) {
        return parts[random() % parts.size()];
    };
    // The blank belongs to the method, so "HEAD" without one runs into the target:
    // "HEAD/style.css".
    const std::vector<std::string> methods = {"GET ", "HEAD ", "POST ", "get ", "DELETE ",
                                              "",     "HEAD",  " ",     "G "};
    // The last target holds a zero byte. Its length of 6 must be given, or the string would end
    // after the slash.
    const std::vector<std::string> targets = {"/",
                                              "/style.css",
                                              "/index.htm",
                                              "/broken.htm",
                                              "/img/a.gif",
                                              "/img/big.gif",
                                              "/x.html",
                                              "/missing.js",
                                              "/any/echo",
                                              "/loop.txt",
                                              "/folder.txt",
                                              "/sub/page.htm",
                                              "/nofolder/",
                                              "/a b.htm",
                                              "",
                                              "/%00.txt",
                                              std::string("/\0.gif", 6)};
    const std::vector<std::string> versions = {" HTTP/1.1", " HTTP/1.0",  " http/1.1", "",
                                               " HTTP/2",   " HTTP/1.1 ", " HTTP"};
    // The bare line end closes the header block early, so headers picked after it land in the
    // body; the empty string adds nothing. The other dates cover an impossible day, an empty value
    // and a number far too long.
    const std::vector<std::string> headers = {
        "If-Modified-Since: " + HttpDate(kNewYear2026) + "\r\n",
        "if-modified-since:" + HttpDate(std::time(nullptr)) + "\r\n",
        "IF-MODIFIED-SINCE: \r\n",
        "If-Modified-Since: Sun, 31 Feb 2026 00:00:00 GMT\r\n",
        "If-Modified-Since: " + std::string(200, '9') + "\r\n",
        "Accept-Language: de-DE\r\n",
        "Content-Length: 5\r\n",
        "X: y\r\n",
        "\r\n",
        ""};
    for (int i = 0; i < 600; ++i) {
        std::string text = pick(methods) + pick(targets) + pick(versions) + "\r\n";
        // Adds none to three headers, repeats allowed, so two conditions may meet in one request.
        for (int h = static_cast<int>(random() % 4); h > 0; --h)
            text += pick(headers);
        // About one request in five lacks the closing blank line.
        text += random() % 5 ? "\r\n" : "";
        // FrameOf itself says which rule applies, rather than a second copy of its conditions
        // here. Only the presence of the frame is used, so it does no harm if the clock moves on a
        // second before Answer runs: the time affects the condition, not the framing.
        const bool framed = FrameOf(text, std::time(nullptr), true).has_value();
        const std::string reply = Answer(text, true);
        if (!framed) {
            EXPECT_EQ(reply, Answer(text, false)) << text;
            continue;
        }
        const HttpReply r = ParseHttpReply(reply);
        ASSERT_TRUE(r.wellFormed) << text << "\n" << reply.substr(0, 400);
        // Looks at the finished text, not at the method picked: "HEAD" with an empty target and "
        // HTTP/1.1" joins to "HEAD HTTP/1.1", which is a HEAD request as well.
        if (r.status == 304 || text.starts_with("HEAD ")) {
            EXPECT_EQ(r.body, "") << text;
        } else {
            EXPECT_EQ(r.Header("Content-Length"), std::to_string(r.body.size())) << text;
        }
    }
}

// OversizeReply returns the text to send, or "" when nothing should be sent, so it is tested
// without sockets or a site.
TEST(ReplyFrame, AnOversizedRequestIsRefusedWith413OnlyWhenFramed) {
    const std::string big = Get("/" + std::string(32000, 'a') + ".htm");
    EXPECT_EQ(OversizeReply(big, kNow, false), "");
    const HttpReply reply = ParseHttpReply(OversizeReply(big, kNow, true));
    ASSERT_TRUE(reply.wellFormed);
    EXPECT_EQ(reply.statusLine, "HTTP/1.1 413 Content Too Large");
    EXPECT_EQ(reply.Header("Connection"), "close");
    EXPECT_EQ(reply.Header("Content-Length"), std::to_string(reply.body.size()));
    // The text breaks off inside the request line, before a version could be read. Without one it
    // can't be known that the client understands a header, so nothing is sent even with the key
    // on.
    EXPECT_EQ(OversizeReply("GET /" + std::string(32000, 'a'), kNow, true), "");
}

} // namespace
} // namespace pelmora
