// The real server program with HTTPHEADERS on, off and missing, over the same files: framed
// replies carry exactly the bytes of the bare ones, and the bare ones stay as they were.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "ServerProcess.h"
#include "server/pages/ReplyFrame.h"
#include "tests/support/FramedSite.h"
#include "tests/support/HttpReply.h"
#include "tests/support/RequestText.h"

namespace pelmora {
namespace {

using testing::Get;
using testing::HttpReply;
using testing::ParseHttpReply;
using testing::Reply;
using testing::ServerProcess;
using testing::TempFolder;

// The modification time the framed site's files are expected to carry; the conditional requests
// below derive their dates from it, so it has to stay the same constant that the site writer uses.
constexpr int64_t kFileTime = testing::kFramedSiteFileTime;

// The values index folders_ and servers_, and their order must match the configuration lines in
// SetUpTestSuite: kKeyOff is 1, so it picks the server started with HTTPHEADERS=0.
enum Server { kKeyMissing, kKeyOff, kKeyOn };

// Three servers, one for each state of the key, are started once and shared by the tests of this
// fixture. The tests only send requests and leave the folders alone, so none depends on what
// another did.
class FramedRepliesEndToEnd : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const char* lines[] = {"", "HTTPHEADERS=0\r\n", "HTTPHEADERS=1\r\n"};
        // Each server gets a folder of its own with the same site written into it, so a difference
        // between two replies can come only from the configuration line. The site is written
        // before the server starts on it.
        for (int i = 0; i < 3; ++i) {
            folders_[i] = std::make_unique<TempFolder>();
            testing::WriteFramedSite(*folders_[i]);
            servers_[i] = std::make_unique<ServerProcess>(
                *folders_[i], testing::ServerOptions{.config = lines[i]});
        }
    }
    static void TearDownTestSuite() {
        for (int i = 0; i < 3; ++i) {
            // The server goes before the folder it was started on, so it never runs over files
            // that are already removed.
            servers_[i].reset();
            folders_[i].reset();
        }
    }
    static Reply Ask(Server s, const std::string& request) { return servers_[s]->Request(request); }

    static std::array<std::unique_ptr<TempFolder>, 3> folders_;
    static std::array<std::unique_ptr<ServerProcess>, 3> servers_;
};

std::array<std::unique_ptr<TempFolder>, 3> FramedRepliesEndToEnd::folders_;
std::array<std::unique_ptr<ServerProcess>, 3> FramedRepliesEndToEnd::servers_;

// Each request goes to all three servers. The server without the key gives the reference: the one
// with 0 must match it byte for byte, and the one with 1 must carry the same bytes as the body of
// a well-formed reply.
TEST_F(FramedRepliesEndToEnd, StatusTypeAndLengthFrameTheBareBytes) {
    for (auto& server : servers_)
        ASSERT_TRUE(server->listening());
    const std::string html = "text/html; charset=windows-1252";
    struct Case {
        std::string request;
        int status;
        std::string type;
        bool bareSends; // false: the bare mode closes the connection without a byte
    };
    // The list mixes found files, error pages, HTTP/1.0, and a request line and header name in odd
    // letter case. In the last four cases the bare server sends nothing, while the framed one
    // still states a status and a plain text type.
    const Case cases[] = {
        {Get("/style.css"), 200, "text/css", true},
        {Get("/notes.txt"), 200, "text/plain; charset=windows-1252", true},
        {Get("/trans.js"), 200, "text/javascript", true},
        {Get("/index.htm"), 200, html, true},
        {Get("/"), 200, html, true},
        {Get("/img/a.gif"), 200, "image/gif", true},
        {Get("/img/photo.jpg"), 200, "image/jpeg", true},
        {Get("/favicon.ico"), 200, "image/x-icon", true},
        {Get("/carelog.csv"), 200, "text/csv; charset=utf-8", true},
        {Get("/carelog.csv?day=yesterday"), 400, html, true},
        {Get("/missing.css", "de-DE"), 404, html, true},
        {Get("/nofolder/page.htm"), 404, html, true},
        {Get("/folder.txt"), 500, html, true},
        {"GET /style.css HTTP/1.0\r\n\r\n", 200, "text/css", true},
        {"get /style.css http/1.1\r\nhOsT: x\r\n\r\n", 200, "text/css", true},
        {"GET /carelog.csv HTTP/1.0\r\n\r\n", 200, "text/csv; charset=utf-8", true},
        {Get("/broken.htm"), 500, "text/plain; charset=windows-1252", false},
        {Get("/x.html"), 403, "text/plain; charset=windows-1252", false},
        {Get("/img/missing.gif"), 404, "text/plain; charset=windows-1252", false},
        {Get("/img/big.gif"), 404, "text/plain; charset=windows-1252", false},
    };
    for (const Case& c : cases) {
        const Reply missing = Ask(kKeyMissing, c.request);
        const Reply off = Ask(kKeyOff, c.request);
        EXPECT_EQ(off.bytes, missing.bytes) << c.request;
        EXPECT_EQ(off.closedByServer, missing.closedByServer) << c.request;
        EXPECT_TRUE(missing.closedByServer) << c.request;
        // Both directions are checked: for /x.html bareSends is false and the reply must be empty,
        // for /style.css it is true and an empty reply fails.
        EXPECT_EQ(missing.bytes.empty(), !c.bareSends) << c.request;

        const Reply on = Ask(kKeyOn, c.request);
        EXPECT_TRUE(on.closedByServer) << c.request;
        HttpReply framed = ParseHttpReply(on.bytes);
        ASSERT_TRUE(framed.wellFormed) << c.request << on.bytes.substr(0, 300);
        EXPECT_EQ(framed.status, c.status) << c.request;
        EXPECT_EQ(framed.Header("Content-Type"), c.type) << c.request;
        // The journal's spreadsheet is written while it is sent: in chunks, or to HTTP/1.0
        // up to the connection's end.
        if (framed.Header("Transfer-Encoding") == "chunked") {
            EXPECT_FALSE(framed.Has("Content-Length")) << c.request;
            std::optional<std::string> body = testing::Dechunked(framed.body);
            ASSERT_TRUE(body) << c.request << framed.body;
            // From here on the body is the content without its chunk sizes, so the comparison with
            // the bare bytes at the end of the loop works for chunked replies too.
            framed.body = *body;
        } else if (c.request.find("carelog.csv HTTP/1.0") != std::string::npos) {
            EXPECT_FALSE(framed.Has("Content-Length")) << c.request;
        } else {
            EXPECT_EQ(framed.Header("Content-Length"), std::to_string(framed.body.size()))
                << c.request;
        }
        EXPECT_EQ(framed.Header("Connection"), "close") << c.request;
        EXPECT_TRUE(ParseHttpDate(framed.Header("Date"))) << c.request;
        // Only successful HTML pages are held to no-cache; error pages of the same type and other
        // files are not checked for it.
        if (c.status == 200 && c.type == html) {
            EXPECT_EQ(framed.Header("Cache-Control"), "no-cache") << c.request;
        }
        // Where the bare server closed without a byte there is nothing to compare, and the framed
        // reply has a body of its own.
        if (!missing.bytes.empty()) {
            EXPECT_EQ(framed.body, missing.bytes) << c.request;
        }
    }
}

TEST_F(FramedRepliesEndToEnd, UnchangedFilesAreNotModifiedAndHeadHasNoBody) {
    const std::string stamp = HttpDate(kFileTime);
    // A plain GET supplies the length that the conditional and HEAD cases for the same file must
    // repeat, so the style sheet's size is not written down here.
    const HttpReply css = ParseHttpReply(Ask(kKeyOn, Get("/style.css")).bytes);
    EXPECT_EQ(css.Header("Last-Modified"), stamp);
    struct Case {
        std::string request;
        int status;
        std::string length; // empty: none
    };
    // A date equal to the file's time gives 304, whatever the letter case of the header name. A
    // date 60 seconds earlier gives the whole picture, and an unreadable or empty date counts as
    // no condition. HEAD states the length that GET would.
    const Case cases[] = {
        {"GET /style.css HTTP/1.1\r\nIf-Modified-Since: " + stamp + "\r\n\r\n", 304, ""},
        {"GET /img/photo.jpg HTTP/1.1\r\nif-modified-since: " + stamp + "\r\n\r\n", 304, ""},
        {"GET /img/photo.jpg HTTP/1.1\r\nIF-MODIFIED-SINCE: " + HttpDate(kFileTime - 60) +
             "\r\n\r\n",
         200, "500000"},
        {"GET /style.css HTTP/1.1\r\nIf-Modified-Since: not a date\r\n\r\n", 200,
         css.Header("Content-Length")},
        {"GET /style.css HTTP/1.1\r\nIf-Modified-Since: \r\n\r\n", 200,
         css.Header("Content-Length")},
        {"HEAD /style.css HTTP/1.1\r\n\r\n", 200, css.Header("Content-Length")},
        {"HEAD /img/photo.jpg HTTP/1.0\r\n\r\n", 200, "500000"},
        {"HEAD /index.htm HTTP/1.1\r\n\r\n", 200,
         ParseHttpReply(Ask(kKeyOn, Get("/index.htm")).bytes).Header("Content-Length")},
        {"HEAD /x.html HTTP/1.1\r\n\r\n", 403, "15"},
    };
    for (const Case& c : cases) {
        const Reply r = Ask(kKeyOn, c.request);
        EXPECT_TRUE(r.closedByServer) << c.request;
        const HttpReply reply = ParseHttpReply(r.bytes);
        ASSERT_TRUE(reply.wellFormed) << c.request;
        EXPECT_EQ(reply.status, c.status) << c.request;
        EXPECT_EQ(reply.Header("Content-Length"), c.length) << c.request;
        const bool bodiless = c.status == 304 || c.request.starts_with("HEAD");
        // The length is converted only when a body is due: a 304 has an empty length here, and
        // std::stoul would throw on it.
        EXPECT_EQ(reply.body.size(), bodiless ? 0u : std::stoul(c.length)) << c.request;
    }
}

// Without a version, or with HTTP/2, the client gets the bare reply even from the server that
// frames, and HEAD is no exception.
TEST_F(FramedRepliesEndToEnd, RequestsWithoutAVersionKeepTheBareReply) {
    for (const char* request : {"GET /style.css\r\n\r\n", "HEAD /style.css\r\n\r\n",
                                "GET /style.css HTTP/2\r\n\r\n", "GET /img/a.gif\r\n\r\n"}) {
        const Reply bare = Ask(kKeyMissing, request);
        // Makes sure the reference itself is unframed; otherwise the equality below could hold
        // between two framed replies.
        EXPECT_FALSE(bare.bytes.starts_with("HTTP/")) << request;
        EXPECT_EQ(Ask(kKeyOn, request).bytes, bare.bytes) << request;
    }
}

// A request padded by one header line to exactly `size` bytes.
std::string RequestOfSize(size_t size, const std::string& line = "GET /style.css HTTP/1.1") {
    const std::string head = line + "\r\nX-Pad: ";
    // The 4 is the closing pair of line ends. With the default line the head is 32 bytes, so a
    // size of 32000 takes 31964 letters of padding. The size must be at least the head plus 4, or
    // the unsigned subtraction wraps around.
    return head + std::string(size - head.size() - 4, 'p') + "\r\n\r\n";
}

TEST_F(FramedRepliesEndToEnd, ARequestOver32000BytesIsRefusedWith413WhenFramed) {
    // The header block is far below the limit; only together with its 40000 bytes of body does the
    // request exceed it.
    const std::string post = "POST /index.htm HTTP/1.1\r\nContent-Length: 40000\r\n\r\n";
    struct Case {
        const char* name;
        std::string request;
        int status; // 0: closed without a byte
    };
    // The first two cases stand on either side of the limit. In the last one the version comes
    // after more than 40000 bytes, past the limit, so the expected outcome is the same as for a
    // request without a version: no status, just a closed connection.
    const Case cases[] = {
        {"exactly 32000 bytes", RequestOfSize(32000), 200},
        {"32001 bytes", RequestOfSize(32001), 413},
        {"a header block of 100000 bytes", RequestOfSize(100000), 413},
        {"a POST body beyond the limit", post + std::string(40000, 'b'), 413},
        {"HEAD", RequestOfSize(40000, "HEAD /style.css HTTP/1.0"), 413},
        {"no version", "GET /" + std::string(40000, 'a') + ".css\r\n\r\n", 0},
        {"a request line longer than the limit",
         "GET /" + std::string(40000, 'a') + ".css HTTP/1.1\r\n\r\n", 0},
    };
    for (const Case& c : cases) {
        const Reply bare = Ask(kKeyMissing, c.request);
        EXPECT_TRUE(bare.closedByServer) << c.name;
        // The bare server has no way to state a refusal: it answers the request of exactly 32000
        // bytes and closes on the others without a byte.
        EXPECT_EQ(bare.bytes.empty(), c.status != 200) << c.name;
        const Reply r = Ask(kKeyOn, c.request);
        EXPECT_TRUE(r.closedByServer) << c.name;
        if (c.status == 0) {
            EXPECT_EQ(r.bytes, "") << c.name;
            // An empty reply has no status line, so it would fail the well-formed check below.
            continue;
        }
        const HttpReply reply = ParseHttpReply(r.bytes);
        ASSERT_TRUE(reply.wellFormed) << c.name << ": " << r.bytes;
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(reply.Header("Connection"), "close") << c.name;
        // A reply to HEAD has no body to measure, so the length it announces is compared with a
        // fixed 23; for the other methods it must equal the body received.
        EXPECT_EQ(reply.Header("Content-Length"),
                  c.request.starts_with("HEAD") ? "23" : std::to_string(reply.body.size()))
            << c.name;
        if (c.request.starts_with("HEAD")) {
            EXPECT_EQ(reply.body, "") << c.name;
        }
    }
    // A request that crosses the limit in its second piece.
    testing::LoopbackClient client(servers_[kKeyOn]->port());
    ASSERT_TRUE(client.Connected());
    const std::string request = RequestOfSize(50000);
    // 20000 bytes are still within the limit and hold no end of the header block, so the server
    // has to wait for more; the remaining 30000 take the total to 50000.
    client.Send(request.substr(0, 20000));
    // The pause lets the first piece arrive by itself. Sent back to back, the two could be read
    // together and the case would repeat the ones above.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    client.Send(request.substr(20000));
    EXPECT_TRUE(client.ReadUntilEnd(std::chrono::milliseconds(3000)));
    EXPECT_EQ(ParseHttpReply(client.Received()).status, 413) << client.Received();
}

} // namespace
} // namespace pelmora
