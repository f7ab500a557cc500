// The real server program on a temporary install folder: raw requests in, replies compared
// byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "ServerProcess.h"
#include "tests/support/RequestText.h"

namespace pelmora {
namespace {

using testing::Reply;
using testing::ServerProcess;
using testing::TempFolder;

using testing::Get;

// One temporary install folder and one server process are built before the first test and shared
// by the whole suite, so each test sees the same files and none may change them. A test sends raw
// request text through ServerProcess::Request, which opens a connection per call and returns the
// bytes received and whether the server closed it. Successful replies here are the bare content
// without status line or headers, because the default configuration written by ServerProcess does
// not turn framing on. The checks cover exact contents, error pages, silent refusals, the echo
// page and simultaneous reports.
class ServerEndToEnd : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        const TempFolder& f = *folder_;
        f.Write("style.css", "body { color: #123; }\r\n");
        f.Write("a.txt", "top a\r\n");
        f.Write("de-DE/a.txt", "deutsch a \xF6\r\n");
        f.Write("sub/default.htm", "<p>sub default</p>");
        f.Write("inc/head.htm", "<head>H</head>");
        f.Write("page.htm", "<html><!--#include file=\"inc/head.htm\" --><body>B</body></html>");
        f.Write("report.asp", "<p>\r\n<div method=\"qvo.PostTrans()\">x</div>\r\n</p>");
        // These two pictures sit on either side of a size limit: 500000 bytes is still served,
        // while 500001 bytes gets an empty reply in the refusal test.
        f.Write("img/exact.gif", std::string(500000, 'G'));
        f.Write("img/big.gif", std::string(500001, 'B'));
        // The explicit length is needed because the first byte is NUL, and a string built from the
        // bare literal would be empty. The nine bytes mix NUL, CR LF and high values, so text
        // conversion on the way out would show.
        f.Write("img/bytes.jpg", std::string("\0\xFF\r\n\x80\x1AJPG", 9));
        // Started last, so that every file is in place before the server can answer.
        server_ = new ServerProcess(f);
    }
    static void TearDownTestSuite() {
        // The server goes first: it holds a reference to the folder and runs inside it.
        delete server_;
        delete folder_;
    }
    static TempFolder* folder_;
    static ServerProcess* server_;
};

TempFolder* ServerEndToEnd::folder_ = nullptr;
ServerProcess* ServerEndToEnd::server_ = nullptr;

TEST_F(ServerEndToEnd, ServesFilesPagesAndReportsExactly) {
    ASSERT_TRUE(server_->listening());
    struct Case {
        const char* name;
        // Both texts are std::string rather than char pointers, since a binary reply may contain
        // NUL bytes.
        std::string request;
        std::string reply;
    };
    // The report case shows how the fields are read: the year counts from 1900, so 103/06/15
    // becomes 2003/06/15; plus signs separate values, so By=JD1+XX9 is two codes, of which XX9 has
    // no known name; and nm=20 supplies the minutes of NursingMin.
    const Case cases[] = {
        {"passive file", Get("/style.css"), "body { color: #123; }\r\n"},
        {"language variant", Get("/a.txt", "de-DE,de;q=0.5"), "deutsch a \xF6\r\n"},
        {"no variant for en-US", Get("/a.txt", "en-US"), "top a\r\n"},
        {"a folder's default document", Get("/sub/"), "<p>sub default</p>"},
        {"include from the current folder", Get("/page.htm"),
         "<html><head>H</head><body>B</body></html>"},
        {"transaction report",
         Get("/report.asp?Time=103/06/15+10:30&By=JD1+XX9&For=2011&Svc=NursingMin+Signl&nm=20"),
         "<p>\r\nTime of transaction: <FONT class=Data>2003/06/15 10:30</FONT><br>\r\n"
         "Service provided by: <FONT class=Data>Ola Brandt (undefined nurse):XX9 </FONT><br>\r\n"
         "Service provided for: <FONT class=Data>Room 201-1 Mr. T. Okafor </FONT><br>\r\n"
         "Services: <FONT class=Data>Nursing time: 20 min. Patient signalled for assistance.  "
         "</FONT>\r\n\r\n</p>"},
        {"binary picture", Get("/img/bytes.jpg"), std::string("\0\xFF\r\n\x80\x1AJPG", 9)},
        {"picture of exactly 500000 bytes", Get("/img/exact.gif"), std::string(500000, 'G')},
    };
    for (const Case& c : cases) {
        Reply r = server_->Request(c.request);
        // Checked apart from the bytes, because a complete reply on a connection left open would
        // otherwise pass after the three-second quiet wait.
        EXPECT_TRUE(r.closedByServer) << c.name;
        EXPECT_EQ(r.bytes, c.reply) << c.name;
    }
}

TEST_F(ServerEndToEnd, AnswersAMissingPageWithTheErrorPageInTheBrowsersLanguage) {
    Reply r = server_->Request(Get("/missing.txt", "de-DE"));
    EXPECT_TRUE(r.closedByServer);
    // The literal is split after each \xFC because a hex escape takes in all hex digits that
    // follow, and the next letters, b and f, are such digits. The closing NUL is part of the reply
    // and is added as a counted string, since a literal would end before it.
    const std::string expected =
        "<HTML> <HEAD> <TITLE> Error on page </TITLE> </HEAD>"
        "<BODY BGCOLOR='#DDDDDD' TEXT='#000000'><H2>St\xF6rung auf Seite</H2> <HR>\r\n"
        "Nicht imstande, die erbetene Seite zu errichten.\r\n"
        "Bitten Sie Ihren Verwalter, das ' aktuelle Verzeichnis ' des Bedienerprogramms zu "
        "\xFC"
        "berpr\xFC"
        "fen.<HR>"
        "<P><FONT SIZE=1>Copyright (c) 2026 Mirenvale Care Systems. All rights "
        "reserved.<br>Mirenvale Care Systems, 14 Linden Row, Harwick, ME 04011<br>"
        "<A HREF='mailto:support@mirenvale.example'>support@mirenvale.example</A>"
        "</FONT></P></BODY> </HTML>" +
        std::string(1, '\0');
    EXPECT_EQ(r.bytes, expected);
}

TEST_F(ServerEndToEnd, RefusesWhatItDoesNotServe) {
    // Nothing is sent, and the connection is closed rather than left for the client to give
    // up on.
    for (const char* target : {"/img/big.gif", "/img/missing.gif", "/x.html"}) {
        Reply r = server_->Request(Get(target));
        EXPECT_EQ(r.bytes, "") << target;
        EXPECT_TRUE(r.closedByServer) << target;
    }
    // Unlike the targets above, a .txt target that cannot be served is answered with the error
    // page, here in English.
    Reply outside = server_->Request(Get("/../../etc/passwd.txt"));
    EXPECT_EQ(outside.bytes.find("root:"), std::string::npos);
    EXPECT_NE(outside.bytes.find("Unable to locate the requested page."), std::string::npos);
}

TEST_F(ServerEndToEnd, AnswersWithoutLoadingTheBrowserEngine) {
    // The engine comes with the first browser window; none has opened.
    EXPECT_EQ(server_->Request(Get("/style.css")).bytes, "body { color: #123; }\r\n");
    // Read after a request has been answered, so that libraries loaded while serving it would be
    // listed too.
    std::ifstream maps("/proc/" + std::to_string(server_->pid()) + "/maps");
    // Without this check an unreadable file would give no lines and the loop would pass without
    // testing anything.
    ASSERT_TRUE(maps);
    std::string mapping;
    while (std::getline(maps, mapping))
        EXPECT_EQ(mapping.find("WebEngine"), std::string::npos) << mapping;
}

TEST_F(ServerEndToEnd, AnswersEchoWithTheDiagnosticPage) {
    Reply r = server_->Request(Get("/any/folder/echo?x=1"));
    EXPECT_TRUE(r.closedByServer);
    // Must stop the test here, as back() below is undefined on an empty string.
    ASSERT_FALSE(r.bytes.empty());
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.bytes.rfind("<HTML> <HEAD> <TITLE> Testing ZIZOva </TITLE> </HEAD>", 0), 0u);
    EXPECT_NE(r.bytes.find("<H2> Socket Info </H2>"), std::string::npos);
    EXPECT_NE(r.bytes.find("RemoteHostIP = 127.0.0.1<br>"), std::string::npos);
    EXPECT_NE(r.bytes.find("State = 7<br>"), std::string::npos);
    // Punctuation in the echoed request comes back as numeric entities: 47 is the slash, 63 the
    // question mark and 61 the equals sign.
    EXPECT_NE(r.bytes.find("GET &#47;any&#47;folder&#47;echo&#63;x&#61;1 HTTP&#47;1.1<br>"),
              std::string::npos);
    EXPECT_EQ(r.bytes.back(), '\0');
}

TEST_F(ServerEndToEnd, NestedTransactionReportsEachGetTheirOwnFields) {
    // The second request arrives while the first one's report pauses; each report must show
    // only its own fields.
    std::vector<Reply> replies(4);
    // Each thread writes only its own element of the presized vector, so no lock is needed; the
    // joins below come before any element is read.
    std::vector<std::thread> clients;
    const char* nurses[] = {"JD1", "RH1", "NF1", "MS1"};
    for (int i = 0; i < 4; ++i)
        clients.emplace_back([&, i] {
            replies[i] = server_->Request(Get(std::string("/report.asp?By=") + nurses[i]));
        });
    for (auto& t : clients)
        t.join();
    const char* names[] = {"Ola Brandt ", "Petra Quist ", "Greta Lund ", "Tove Ekdahl "};
    for (int i = 0; i < 4; ++i) {
        // The match runs from the opening tag to the closing one, so a report with a second
        // nurse's name in the same field fails.
        EXPECT_NE(
            replies[i].bytes.find(std::string("by: <FONT class=Data>") + names[i] + "</FONT>"),
            std::string::npos)
            << nurses[i] << ": " << replies[i].bytes;
    }
}

} // namespace
} // namespace pelmora
