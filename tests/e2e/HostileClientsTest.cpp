// The real server program against clients that leave early, reset, flood it, hold
// connections idle, send too much or send their request in pieces. Each test ends with the
// server alive and answering a plain request.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "ManyClients.h"
#include "ServerProcess.h"
#include "tests/support/RequestText.h"

namespace pelmora {
namespace {

using namespace std::chrono_literals;
using testing::ClientOutcome;
using testing::ClientPlan;
using testing::Get;
using testing::Reply;
using testing::RunClients;
using testing::ServerOptions;
using testing::ServerProcess;
using testing::TempFolder;

// The report page answers with the fields of its own request; Time is shown unchanged when
// it does not begin with "1".
std::string ReportRequest(const std::string& time) {
    return Get("/report.asp?Time=" + time);
}
std::string Report(const std::string& time) {
    return "<p>\r\nTime of transaction: <FONT class=Data>" + time +
           "</FONT><br>\r\nService provided by: <FONT class=Data></FONT><br>\r\n"
           "Service provided for: <FONT class=Data></FONT><br>\r\n"
           "Services: <FONT class=Data></FONT>\r\n\r\n</p>";
}

void WriteSite(const TempFolder& f) {
    f.Write("style.css", "body { color: #123; }\r\n");
    f.Write("inc/head.htm", "<head>H</head>");
    f.Write("page.htm", "<html><!--#include file=\"inc/head.htm\" --><body>B</body></html>");
    f.Write("report.asp", "<p>\r\n<div method=\"qvo.PostTrans()\">x</div>\r\n</p>");
    f.Write("img/a.gif", std::string(20000, 'G'));
}

const std::string kStyle = "body { color: #123; }\r\n";

::testing::AssertionResult AnswersAPlainRequest(ServerProcess& server) {
    if (std::optional<int> status = server.ExitStatus())
        return ::testing::AssertionFailure() << "the server ended, status " << *status;
    Reply r = server.Request(Get("/style.css"));
    if (r.bytes != kStyle || !r.closedByServer)
        return ::testing::AssertionFailure() << "plain request answered with '" << r.bytes << "'";
    return ::testing::AssertionSuccess();
}

// Polls `holds` until it does or `limit` passes; whether it held.
template <typename Condition> bool Within(std::chrono::milliseconds limit, Condition holds) {
    for (auto end = std::chrono::steady_clock::now() + limit; !static_cast<bool>(holds());
         std::this_thread::sleep_for(5ms))
        if (std::chrono::steady_clock::now() >= end) return false;
    return true;
}

class HostileClients : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The flood tests open thousands of connections from this process.
        testing::AllowDescriptors(13000);
        folder_ = new TempFolder;
        WriteSite(*folder_);
        // Twelve thousand pausing reports take half a minute on a slower machine, and the
        // ones still waiting then would be closed by the default time limit: these floods
        // are about what the server answers, the time limit has tests of its own.
        ServerOptions options;
        options.config = "REQUESTTIMEOUT=300\r\n";
        server_ = new ServerProcess(*folder_, options);
    }
    static void TearDownTestSuite() {
        delete server_;
        delete folder_;
    }
    void SetUp() override { ASSERT_TRUE(server_->listening()); }
    void TearDown() override { EXPECT_TRUE(AnswersAPlainRequest(*server_)); }

    static TempFolder* folder_;
    static ServerProcess* server_;
};

TempFolder* HostileClients::folder_ = nullptr;
ServerProcess* HostileClients::server_ = nullptr;

TEST_F(HostileClients, AReportGoesOnlyToTheClientThatAskedForIt) {
    // Clients that leave while their report pauses free their socket's index for the next
    // connection; their reports must not reach the clients that come after them.
    constexpr int kRounds = 3, kPairs = 300;
    int wrong = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<ClientPlan> plans;
        for (int i = 0; i < kPairs; ++i) {
            // Leaving at different moments, some of them while the report pauses.
            plans.push_back({.request = ReportRequest("L" + std::to_string(i)),
                             .sendAfterMs = 0,
                             .leaveAfterMs = 1 + i % 30});
            // Browsers that take their time to send the request after connecting.
            plans.push_back(
                {.request = ReportRequest("S" + std::to_string(i)), .sendAfterMs = i % 40});
        }
        std::vector<ClientOutcome> outcomes = RunClients(server_->port(), plans, 100, 60s);
        for (int i = 0; i < kPairs; ++i) {
            const ClientOutcome& stayer = outcomes[static_cast<size_t>(2 * i + 1)];
            EXPECT_TRUE(stayer.closedByServer) << i;
            if (stayer.bytes != Report("S" + std::to_string(i)) && ++wrong == 1)
                ADD_FAILURE() << "S" << i << " received: " << stayer.bytes;
        }
    }
    EXPECT_EQ(wrong, 0) << "replies that were not the client's own report, of " << kRounds * kPairs;
}

TEST_F(HostileClients, ManyResetConnectionsLeaveTheServerAnswering) {
    // More resets than there are 16-bit socket indexes.
    std::vector<ClientPlan> plans(40000, ClientPlan{.request = "", .reset = true});
    std::vector<ClientOutcome> outcomes = RunClients(server_->port(), plans, 64, 120s);
    size_t connected = 0;
    for (const ClientOutcome& o : outcomes)
        connected += o.connected;
    EXPECT_EQ(connected, plans.size());
}

TEST_F(HostileClients, ManyConcurrentReportsAreEachAnsweredOrRefused) {
    // Every report pauses, letting the others in; the server must neither overflow its
    // stack nor mix the reports up.
    constexpr int kReports = 12000;
    if (!testing::AllowDescriptors(kReports + 500))
        GTEST_SKIP() << "this process may not open " << kReports << " connections";
    std::vector<ClientPlan> plans;
    for (int i = 0; i < kReports; ++i)
        plans.push_back({.request = ReportRequest("C" + std::to_string(i)), .sendAfterMs = -1});
    std::vector<ClientOutcome> outcomes = RunClients(server_->port(), plans, kReports, 180s);
    ASSERT_FALSE(server_->ExitStatus()) << "the server ended";
    int answered = 0, refused = 0, wrong = 0;
    for (int i = 0; i < kReports; ++i) {
        const ClientOutcome& o = outcomes[static_cast<size_t>(i)];
        if (o.closedByServer && o.bytes == Report("C" + std::to_string(i)))
            ++answered;
        else if (o.closedByServer && o.bytes.empty())
            ++refused;
        else
            ++wrong;
    }
    EXPECT_EQ(wrong, 0) << answered << " answered, " << refused << " refused";
    EXPECT_GT(answered, kReports / 2) << refused << " refused";
}

TEST_F(HostileClients, OverLargeRequestsAreClosedAndLeaveNoDescriptor) {
    // Sockets only: the toolkit opens other descriptors when it likes.
    const int before = server_->OpenDescriptors("socket:");
    std::vector<ClientPlan> plans(
        20, ClientPlan{.request = "GET /" + std::string(1 << 20, 'x'), .leaveAfterMs = 500});
    std::vector<ClientOutcome> outcomes = RunClients(server_->port(), plans, 20, 10s);
    for (const ClientOutcome& o : outcomes)
        EXPECT_EQ(o.bytes, "");
    int after = server_->OpenDescriptors("socket:");
    for (auto end = std::chrono::steady_clock::now() + 5s;
         after > before && std::chrono::steady_clock::now() < end;
         after = server_->OpenDescriptors("socket:"))
        std::this_thread::sleep_for(50ms);
    EXPECT_LE(after, before);
}

TEST_F(HostileClients, ARequestWrittenInPiecesIsAnsweredOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::string reply;
        bool thenEndSending = false; // half-closes after the last piece, in an arrival of its own
    };
    const std::string post = "POST /report.asp?Time=P1 HTTP/1.1\r\nContent-Length: 9\r\n\r\n";
    const Case cases[] = {
        {"request line in two", {"GET /sty", "le.css HTTP/1.1\r\nHost: x\r\n\r\n"}, kStyle},
        {"header block in two", {"GET /style.css HTTP/1.1\r\nHo", "st: x\r\n\r\n"}, kStyle},
        {"blank line alone", {"GET /style.css HTTP/1.1\r\n", "\r\n"}, kStyle},
        {"body after the header block", {post, "Time=P2&x"}, Report("P1")},
        // Once the client has ended its side nothing more can come: what it sent is the request.
        {"request line, then the end", {"GET /style.css HTTP/1.0\r\n"}, kStyle, true},
        {"header lines, then the end", {"GET /style.css HTTP/1.1\r\nHost: x\r\n"}, kStyle, true},
        {"part of a request line, then the end", {"GET /style.c"}, "", true},
    };
    for (const Case& c : cases) {
        testing::LoopbackClient client(server_->port());
        ASSERT_TRUE(client.Connected()) << c.name;
        // Each piece is an arrival of its own: the first is sent once the server has taken
        // the connection, each next one once it has read the one before (or answered).
        ASSERT_TRUE(Within(3s, [&] { return server_->UnreadFrom(client.LocalPort()); }))
            << c.name << ": the server did not take the connection";
        for (const std::string& piece : c.pieces) {
            client.Send(piece);
            EXPECT_TRUE(Within(
                3s, [&] { return server_->UnreadFrom(client.LocalPort()).value_or(0) == 0; }))
                << c.name << ": the server did not read '" << piece << "'";
        }
        if (c.thenEndSending) client.ShutdownSending();
        EXPECT_TRUE(client.ReadUntilEnd(3s)) << c.name;
        EXPECT_EQ(client.Received(), c.reply) << c.name;
    }
}

TEST(HostileClientsAtTheDescriptorLimit, IdleConnectionsBeyondTheLimitLeaveTheServerAnswering) {
    // Idle connections must not take the descriptors the toolkit and the file services
    // need: connections that were let in still get their pages and pictures.
    constexpr int kIdle = 1500, kAsking = 10;
    if (!testing::AllowDescriptors(kIdle + kAsking + 200))
        GTEST_SKIP() << "this process may not open " << kIdle << " connections";
    TempFolder folder;
    WriteSite(folder);
    ServerOptions options;
    options.descriptorLimit = 1024;
    ServerProcess server(folder, options);
    ASSERT_TRUE(server.listening());
    std::vector<ClientPlan> plans;
    const std::string asks[] = {Get("/page.htm"), Get("/img/a.gif")};
    for (int i = 0; i < kAsking; ++i)
        plans.push_back({.request = asks[i % 2], .sendAfterMs = 1500});
    for (int i = 0; i < kIdle; ++i)
        plans.push_back({.request = "", .leaveAfterMs = 2500});
    std::vector<ClientOutcome> outcomes = RunClients(server.port(), plans, plans.size(), 30s);
    ASSERT_FALSE(server.ExitStatus()) << "the server ended";
    const std::string replies[] = {"<html><head>H</head><body>B</body></html>",
                                   std::string(20000, 'G')};
    for (int i = 0; i < kAsking; ++i)
        EXPECT_EQ(outcomes[static_cast<size_t>(i)].bytes, replies[i % 2]) << i;
    EXPECT_TRUE(AnswersAPlainRequest(server));
}

TEST(HostileClientsWithATimeLimit, AConnectionWithoutAWholeRequestIsClosedInTime) {
    TempFolder folder;
    WriteSite(folder);
    ServerOptions options;
    options.config = "REQUESTTIMEOUT=1\r\n";
    ServerProcess server(folder, options);
    ASSERT_TRUE(server.listening());
    for (const std::string partial : {"", "GET /style.css HTTP/1.1\r\nHost: x\r\n"}) {
        testing::LoopbackClient client(server.port());
        ASSERT_TRUE(client.Connected());
        client.Send(partial);
        EXPECT_TRUE(client.ReadUntilEnd(10s)) << "'" << partial << "'";
        EXPECT_EQ(client.Received(), "");
    }
    EXPECT_TRUE(AnswersAPlainRequest(server));
}

// A client that asks for a large reply and then takes none of it would hold its connection,
// and the part of the reply still to send, for as long as it likes; enough such clients use
// up the connections and the memory. One that takes its reply slowly keeps it.
TEST(HostileClientsWithATimeLimit, AClientThatTakesNoneOfItsReplyIsClosedInTime) {
    TempFolder folder;
    WriteSite(folder);
    // Larger than what the two ends' socket buffers hold (a picture never is).
    const std::string large(24 << 20, 'L');
    folder.Write("large.txt", large);
    ServerOptions options;
    options.config = "REQUESTTIMEOUT=2\r\n";
    ServerProcess server(folder, options);
    ASSERT_TRUE(server.listening());
    {
        // Reads nothing for longer than the time limit: the server cuts the reply off.
        testing::LoopbackClient client(server.port(), false, 4096);
        ASSERT_TRUE(client.Connected());
        client.Send(Get("/large.txt"));
        // Until the server has let the connection go, or long past the time limit.
        auto held = [&] { return server.UnreadFrom(client.LocalPort()).has_value(); };
        EXPECT_TRUE(Within(10s, held)) << "the server did not take the connection";
        Within(10s, [&] { return !held(); });
        EXPECT_TRUE(client.ReadUntilEnd(10s));
        EXPECT_LT(client.Received().size(), large.size()) << "the server waited for the client";
    }
    // Taken slowly, a piece at a time with pauses longer than the time limit between, the
    // reply arrives whole.
    testing::LoopbackClient slow(server.port(), false, 1 << 20);
    ASSERT_TRUE(slow.Connected());
    slow.Send(Get("/large.txt"));
    for (int i = 0; i < 3 && !slow.AtEnd(); ++i) {
        std::this_thread::sleep_for(1500ms);
        slow.ReadAvailable(1 << 20);
    }
    EXPECT_TRUE(slow.ReadUntilEnd(10s));
    EXPECT_EQ(slow.Received().size(), large.size());
    EXPECT_TRUE(AnswersAPlainRequest(server));
}

TEST(HostileClientsWithATimeLimit, RepliesNobodyReadsDoNotStopTheServer) {
    // Clients that ask for a large picture and never read hold their connections while the
    // reply waits; more of them than the server lets in at once would lock everyone out.
    constexpr int kStalling = 450; // beyond the cap at 1,024 descriptors
    if (!testing::AllowDescriptors(kStalling + 200))
        GTEST_SKIP() << "this process may not open " << kStalling << " connections";
    TempFolder folder;
    WriteSite(folder);
    const std::string picture(500000, 'B'); // as large as a picture may be
    folder.Write("img/big.gif", picture);
    ServerOptions options;
    options.descriptorLimit = 1024;
    options.config = "REQUESTTIMEOUT=1\r\n";
    ServerProcess server(folder, options);
    ASSERT_TRUE(server.listening());
    // A client that reads slowly but steadily keeps its connection: at 20 KB a second its
    // picture is still leaving the server long after the time limit, and the kernel wakes
    // the server to send more only every few seconds.
    testing::LoopbackClient slow(server.port(), false, 4096, 1460);
    ASSERT_TRUE(slow.Send(Get("/img/big.gif")));
    std::thread slowReader([&slow] {
        for (auto fast = std::chrono::steady_clock::now() + 7s;
             !slow.AtEnd() && std::chrono::steady_clock::now() < fast;
             std::this_thread::sleep_for(200ms))
            slow.ReadAvailable(4096);
        slow.ReadUntilEnd(5s);
    });
    const std::vector<ClientPlan> plans(kStalling, ClientPlan{.request = Get("/img/big.gif"),
                                                              .receiveBuffer = 4096,
                                                              .maxSegment = 1460,
                                                              .neverRead = true});
    std::vector<ClientOutcome> outcomes;
    std::thread stalling([&] { outcomes = RunClients(server.port(), plans, plans.size(), 40s); });
    // Once their connections have stopped coming in, a new client must be let in in time.
    for (int count = 0, last = -1, steady = 0; steady < 5 && count < 10000 / 20; ++count) {
        std::this_thread::sleep_for(20ms);
        const int now = server.OpenDescriptors("socket:");
        steady = now > kStalling / 2 && now == last ? steady + 1 : 0;
        last = now;
    }
    std::string reply;
    for (auto end = std::chrono::steady_clock::now() + 15s;
         reply != kStyle && std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(100ms))
        reply = server.Request(Get("/style.css"), 1s).bytes;
    EXPECT_EQ(reply, kStyle);
    stalling.join();
    slowReader.join();
    EXPECT_TRUE(slow.Received() == picture) << slow.Received().size() << " bytes read slowly";
    int ended = 0;
    for (const ClientOutcome& o : outcomes)
        ended += o.closedByServer;
    EXPECT_EQ(ended, kStalling) << "connections the server did not end";
}

} // namespace
} // namespace pelmora
