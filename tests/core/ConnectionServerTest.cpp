/*
 * Exercises ConnectionServer over real loopback sockets, from the port box to the end of a reply.
 * Clients and server share one thread, so nothing moves on the server's side until a test runs its
 * events. The usual path is Listen, Connect, Send and then RunEventsUntil: the server accepts the
 * connection on an element from 1 up, element 0 being the listener, collects the request, calls
 * the handler, sends what it gave to SocketArray and closes. Outcomes are read from the socket
 * states, the recorded log and messages, the fake view and the bytes of Config.qvo.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "common/Log.h"
#include "common/Pause.h"
#include "common/Text.h"
#include "server/common/Globals.h"
#include "server/config/Config.h"
#include "server/net/ConnectionServer.h"
#include "server/pages/RequestHead.h"
#include "server/pages/modParsers.h"
#include "server/status/modLan.h"
#include "tests/support/LoopbackSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TlsClient.h"

namespace pelmora {
namespace {

using namespace testing;
namespace st = socket_state;

const std::string kUndefined = "Undefined (invalid port number assigned).";

std::string ReadFile(const std::string& path) {
    // Binary mode keeps each CR LF, which the comparisons with Config.qvo depend on; a file that
    // cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The answer of the program before the page server is wired in: log the first line, send
// an empty text.
void LogFirstLineAndAnswerEmpty(SocketArray& sockets, int16_t index, const std::string& text,
                                const RequestHead&) {
    // For a first line of GET / HTTP/1.0 the end is at 14 and the entry shows those 14 characters.
    // Without a CR LF the command is logged as empty rather than whole.
    const size_t end = text.find("\r\n");
    AddToLog("\r\n[" + sockets.RemoteHostIP(index) + "]: Command...<" +
                 text.substr(0, end == std::string::npos ? 0 : end) + ">",
             3);
    (void)sockets.SendText(index, "");
}

// A connection server listening on a free port, in an install folder of its own whose
// Config.qvo says port 80.
class ConnectionServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The reset comes before the globals are set. ConfigPath needs InstallFolder, and port 80
        // in settings has to agree with the file, because a differing port is what makes ApplyPort
        // save.
        ResetProgramState();
        InstallFolder = folder.path() + "/";
        CurrentLanguage = 1;
        settings.serverPort = 80;
        configText = NewConfigText("en-US");
        // The unnamed stream is destroyed at the end of the statement, so the text is on disk
        // before the server looks for it.
        std::ofstream(ConfigPath(), std::ios::binary) << configText;
        server.SetRequestHandler(LogFirstLineAndAnswerEmpty);
    }
    void TearDown() override { ResetProgramState(); }

    std::string ConfigPath() const { return InstallFolder + "Config.qvo"; }
    std::string ConfigWithPort(const std::string& portText) const {
        // Starts from configText and not from the file, so a comparison with it also proves that
        // no other line changed.
        return ReplaceAll(configText, "SERVERPORT=80\r\n", "SERVERPORT=" + portText + "\r\n");
    }

    // Listens on a free port; the port box keeps its text.
    int32_t Listen() {
        // The port differs from the 80 that SetUp put in settings, so the first call also rewrites
        // Config.qvo. EXPECT is used below because ASSERT cannot stand in a function that returns
        // a value.
        port = FreePort();
        view.portText = std::to_string(port);
        server.ApplyPort();
        EXPECT_EQ(server.State(0), st::kListening) << port;
        return port;
    }

    std::unique_ptr<LoopbackClient> Connect() {
        // Succeeds without running events: the kernel completes the connection on the listening
        // socket, and the server accepts it later.
        auto client = std::make_unique<LoopbackClient>(port);
        EXPECT_TRUE(client->Connected());
        return client;
    }

    static bool AnsweredAndClosed(LoopbackClient& client) {
        // Made to be polled: each call takes what has arrived and tells whether the server has
        // closed. It says nothing about how much was received.
        client.ReadAvailable();
        return client.AtEnd();
    }

    std::string Entry(const std::string& text) const { return "\r\n[127.0.0.1]: " + text; }
    std::string Connected() const {
        return Entry("Connected on port #" + std::to_string(port) + ".");
    }

    TempFolder folder;
    std::string configText;
    LoopPump loopPump;
    FakeStatusView view;
    LogRecorder log;
    MessageRecorder messages;
    ServerSettings settings;
    // Declared after the view, settings and folder it works with, so it is destroyed before them.
    ConnectionServer server{view, SocketLoop(), settings};
    int32_t port = 0;
};

TEST_F(ConnectionServerTest, TheFirstConnectionCreatesElementOneAndIsAnswered) {
    Listen();
    auto client = Connect();
    ASSERT_TRUE(client->Send("GET /index.htm HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_TRUE(RunEventsUntil([&] { return AnsweredAndClosed(*client); }));
    EXPECT_EQ(client->Received(), "");
    EXPECT_FALSE(client->WasReset());
    EXPECT_EQ(server.SocketCount(), 1);
    EXPECT_EQ(view.socketCountText, "1");
    EXPECT_EQ(server.State(1), st::kClosed);
    // The client can see the end before the server has made its last entry, so the log is waited
    // for separately.
    ASSERT_TRUE(RunEventsUntil([&] { return log.entries.size() == 3; }));
    const std::vector<std::pair<std::string, int16_t>> expected = {
        {Connected(), 3},
        {Entry("Command...<GET /index.htm HTTP/1.1>"), 3},
        {Entry("Disconnected."), 3}};
    EXPECT_EQ(log.entries, expected);
}

TEST_F(ConnectionServerTest, AtErrorsOnlyConnectionEntriesAreNotMade) {
    // Lets through priorities up to 2 until the test ends, while connecting and disconnecting are
    // logged at 3.
    const decltype(LogFilter)::Scoped filter(LogFilter,
                                             [](int16_t priority) { return priority <= 2; });
    Listen();
    auto client = Connect();
    ASSERT_TRUE(client->Send("GET /index.htm HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_TRUE(RunEventsUntil([&] { return AnsweredAndClosed(*client); }));
    ASSERT_TRUE(RunEventsUntil([&] { return server.State(1) == st::kClosed; }));
    // Only the test's own handler logs (without asking the filter).
    const std::vector<std::pair<std::string, int16_t>> expected = {
        {Entry("Command...<GET /index.htm HTTP/1.1>"), 3}};
    EXPECT_EQ(log.entries, expected);
}

TEST_F(ConnectionServerTest, ARequestThatEndsWithTheClientsHalfCloseIsStillAnswered) {
    // The request and the end of the client's sending arrive together; the answer, larger
    // than the kernel takes at once, must still go out whole before the connection closes.
    const std::string answer(300000, 'r');
    server.SetRequestHandler(
        [&](SocketArray& sockets, int16_t index, const std::string&, const RequestHead&) {
            EXPECT_TRUE(sockets.SendText(index, answer).ok());
        });
    Listen();
    auto client = Connect();
    ASSERT_TRUE(client->Send("GET /a.txt HTTP/1.0\r\n\r\n"));
    // No events have run yet, so the server finds the request and the end of sending together. It
    // must not take that end as a closed connection while 300000 bytes are still to go out.
    client->ShutdownSending();
    ASSERT_TRUE(RunEventsUntil([&] { return AnsweredAndClosed(*client); }));
    EXPECT_EQ(client->Received().size(), answer.size());
    EXPECT_EQ(client->Received(), answer);
    ASSERT_TRUE(RunEventsUntil([&] { return log.Count(Entry("Disconnected.")) == 1; }));
    EXPECT_EQ(server.State(1), st::kClosed);
}

TEST_F(ConnectionServerTest, SimultaneousConnectionsUseOneAndTwoAndSequentialOnesReuseOne) {
    Listen();
    server.SetRequestHandler(nullptr); // hold the connections open
    auto a = Connect();
    // Waiting for element 1 before b connects fixes which client gets which element.
    ASSERT_TRUE(RunEventsUntil([&] { return server.State(1) == st::kConnected; }));
    auto b = Connect();
    ASSERT_TRUE(RunEventsUntil([&] { return server.State(2) == st::kConnected; }));
    EXPECT_EQ(view.socketCountText, "2");
    a->Close();
    b->Close();
    ASSERT_TRUE(RunEventsUntil([&] { return log.Count(Entry("Disconnected.")) == 2; }));

    server.SetRequestHandler(LogFirstLineAndAnswerEmpty);
    for (int i = 0; i < 3; ++i) {
        auto c = Connect();
        ASSERT_TRUE(c->Send("GET /p" + std::to_string(i) + ".gif HTTP/1.0\r\n\r\n"));
        ASSERT_TRUE(RunEventsUntil([&] { return AnsweredAndClosed(*c); }));
        // The client may see the end first; element 1 must be closed too, or the next connection
        // would take another one.
        ASSERT_TRUE(RunEventsUntil([&] { return server.State(1) == st::kClosed; }));
    }
    // Two held connections and three in sequence make five entries, yet the array stays at two
    // elements.
    EXPECT_EQ(server.SocketCount(), 2);
    EXPECT_EQ(log.Count(Connected()), 5u);
}

// A whole request of up to 32000 bytes is handed on; a larger one is logged and closed
// without being read, so that its client's close is seen.
TEST_F(ConnectionServerTest, RequestsUpTo32000BytesAreHandedOnLargerOnesAreClosed) {
    Listen();
    std::vector<size_t> handed;
    server.SetRequestHandler(
        [&](SocketArray& sockets, int16_t index, const std::string& text, const RequestHead&) {
            handed.push_back(text.size());
            (void)sockets.SendText(index, "");
        });
    struct Case {
        size_t size;
        size_t handedOn;
        size_t tooMuch;
    };
    constexpr Case cases[] = {{32000, 1, 0}, {32001, 0, 1}};
    const std::string head = "GET /a.txt HTTP/1.0\r\nX: ";
    for (const Case& c : cases) {
        handed.clear();
        log.entries.clear();
        auto client = Connect();
        // head has 24 characters and the ending 4, so for 32000 the filler is 31972 and the total
        // comes out exact. One character more is refused.
        ASSERT_TRUE(client->Send(head + std::string(c.size - head.size() - 4, 'x') + "\r\n\r\n"));
        ASSERT_TRUE(RunEventsUntil([&] { return AnsweredAndClosed(*client); })) << c.size;
        EXPECT_EQ(handed.size(), c.handedOn) << c.size;
        if (c.handedOn) {
            EXPECT_EQ(handed[0], c.size);
        }
        EXPECT_EQ(log.Count("\r\nToo much data!"), c.tooMuch) << c.size;
        EXPECT_EQ(log.Count(Entry("Closed: request larger than 32000 bytes.")), c.tooMuch);
        if (c.tooMuch) {
            EXPECT_EQ(log.entries.back().second, 1) << "logged at Errors Only";
        }
        ASSERT_TRUE(RunEventsUntil([&] { return server.State(1) == st::kClosed; })) << c.size;
    }
}

// Arrivals are collected until the request is whole: its header block, and the body that
// a POST announces. The page server sees it once.
TEST_F(ConnectionServerTest, ARequestInSeveralArrivalsIsHandedOnOnceWhole) {
    Listen();
    std::vector<std::string> calls;
    server.SetRequestHandler(
        [&](SocketArray& sockets, int16_t index, const std::string& text, const RequestHead&) {
            calls.push_back(std::to_string(index) + ":" + text);
            (void)sockets.SendText(index, "");
        });
    struct Case {
        std::vector<std::string> pieces;
        std::string whole;
    };
    // The pieces cut through the path, the blank line and the body. Lines may end in a bare LF,
    // and content-length is read in lower case with extra blanks: 5 means that ab, c and de are
    // all awaited.
    const Case cases[] = {
        {{"GET /a", "b.htm HTTP/1.0\r\n\r\n"}, "GET /ab.htm HTTP/1.0\r\n\r\n"},
        {{"GET /a.htm HTTP/1.1\r\nHost: x\r\n", "\r\n"}, "GET /a.htm HTTP/1.1\r\nHost: x\r\n\r\n"},
        {{"GET /a.htm HTTP/1.0\n", "\n"}, "GET /a.htm HTTP/1.0\n\n"},
        {{"POST /t.asp HTTP/1.1\r\ncontent-length:  5\r\n\r\nab", "c", "de"},
         "POST /t.asp HTTP/1.1\r\ncontent-length:  5\r\n\r\nabcde"},
        {{"GET /a.htm\r\n"}, "GET /a.htm\r\n"}, // no version: the request line is all
    };
    for (const Case& c : cases) {
        calls.clear();
        auto client = Connect();
        for (const std::string& piece : c.pieces) {
            ASSERT_TRUE(client->Send(piece));
            // Lets the server read this piece before the next is sent; otherwise TCP could deliver
            // them as one arrival.
            RunEventsFor(30ms);
        }
        ASSERT_TRUE(RunEventsUntil([&] { return AnsweredAndClosed(*client); })) << c.whole;
        EXPECT_EQ(calls, std::vector<std::string>{"1:" + c.whole});
    }
}

// Whatever the points at which a request is cut into arrivals, the head read on with each of
// them is the head of the whole text: the page server gets the same text and reads the same
// fields from it as when the request came at once.
TEST_F(ConnectionServerTest, ARequestCutAnywhereIsReadAsTheWholeOne) {
    Listen();
    // What the handler was given, as the client reads it back.
    const auto describe = [](const std::string& text, const RequestHead& head) {
        const RequestHeaders& h = head.Headers();
        std::string d = std::to_string(text.size()) + "|" + head.Verb() + "|" + head.RequestLine() +
                        "|" + head.AcceptLanguage() + "|" + head.IfModifiedSince().value_or("-") +
                        "|" + h.session + "|" + h.origin + "|" + h.fetchSite + "|" + h.host + "|" +
                        h.contentType + "|" + std::to_string(head.HeadEnd()) + "|" +
                        std::to_string(head.BodyLength()) + "|" + std::string(BodyOf(head, text)) +
                        "|";
        // The parsed result is added too, so a head that looks right but leads the parser astray
        // is also noticed.
        return d + ParseRequest(head, text).RawData;
    };
    server.SetRequestHandler(
        [&](SocketArray& sockets, int16_t index, const std::string& text, const RequestHead& head) {
            // The given head was built up arrival by arrival; RequestHead::Of reads the finished
            // text afresh. The description also goes back as the reply, so the client can compare
            // it between runs.
            EXPECT_EQ(describe(text, head), describe(text, RequestHead::Of(text)));
            (void)sockets.SendText(index, describe(text, head));
        });
    // Each is whole only at its last byte.
    const std::string requests[] = {
        "GET /index.htm HTTP/1.1\r\nHost: carehost\r\nAccept-Language: de-DE,de;q=0.9\r\n"
        "If-Modified-Since: Sun, 06 Nov 1994 08:49:37 GMT\r\n\r\n",
        "GET /journal.htm?day=3 HTTP/1.1\r\nHost: carehost\r\nCookie: theme=dark; "
        "pelmora_session=AbC123\r\nSec-Fetch-Site: Same-Origin\r\ncookie: other=1\r\n\r\n",
        "POST /signin HTTP/1.1\r\nHost: carehost\r\nOrigin: http://carehost\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 26\r\n\r\n"
        "name=nurse&password=secret",
        "POST /PostTrans.asp HTTP/1.0\r\ncontent-length:  4\r\n\r\nab\r\n",
        "POST /t.asp HTTP/1.1\r\nContent-Length: 0\r\nAccept-Language: fr-FR\r\n\r\n",
        "GET /a.htm HTTP/1.0\nHost: carehost\nCookie: pelmora_session=bare\n\n",
        "POST /t.asp HTTP/1.1\nContent-Length: 3\r\nHost: h\n\r\nx=1",
        "HEAD /style.css HTTP/1.1\r\nHost: carehost\r\n\r\n",
        "GET /a.htm\r\n", // no version: whole at the end of its line
    };
    // The fixed seed gives the same cuts in each run. Plain remainders are used because the
    // results of the standard distributions may differ between libraries.
    std::mt19937 random(20270101);
    const auto takenUp = [&] {
        // True after the accept and again after each piece is read. Properties fails until element
        // 1 exists, hence the test of p first.
        const Result<SocketProperties> p = server.Properties(1);
        return p && p->state == st::kConnected && p->bytesReceived == 0;
    };
    for (const std::string& request : requests) {
        std::string whole;
        for (int split = 0; split <= 4; ++split) {
            // The first time at once; then at one to three random points.
            std::vector<size_t> cuts;
            for (int n = split == 0 ? 0 : 1 + static_cast<int>(random() % 3); n > 0; --n)
                cuts.push_back(1 + random() % (request.size() - 1));
            // Cuts lie between 1 and size - 1, for the 12 characters of the last request between 1
            // and 11. Two may fall together and give an empty piece; the size added at the end
            // sends the rest.
            std::sort(cuts.begin(), cuts.end());
            cuts.push_back(request.size());
            auto client = Connect();
            ASSERT_TRUE(RunEventsUntil(takenUp)) << request;
            size_t from = 0;
            for (size_t cut : cuts) {
                ASSERT_TRUE(client->Send(std::string_view(request).substr(from, cut - from)));
                from = cut;
                // Each piece is read before the next is sent, so that it is an arrival of
                // its own.
                if (cut < request.size()) {
                    ASSERT_TRUE(RunEventsUntil(takenUp)) << request;
                }
            }
            ASSERT_TRUE(RunEventsUntil([&] { return AnsweredAndClosed(*client); })) << request;
            if (split == 0) {
                whole = client->Received();
                EXPECT_EQ(whole, describe(request, RequestHead::Of(request)));
            } else {
                EXPECT_EQ(client->Received(), whole) << "cut at " << ::testing::PrintToString(cuts);
            }
            // takenUp watches element 1, so the next connection must find it free.
            ASSERT_TRUE(RunEventsUntil([&] { return server.State(1) == st::kClosed; }));
        }
    }
}

TEST_F(ConnectionServerTest, ConnectionsWithoutAWholeRequestAreClosedAfterTheTimeLimit) {
    settings.requestTimeout = 1;
    Listen();
    std::vector<std::unique_ptr<LoopbackClient>> clients;
    // One client stays silent and the other stops before the blank line; to the server both are
    // requests that are not whole.
    for (const char* partial : {"", "GET /a.htm HTTP/1.1\r\nHost: x\r\n"}) {
        clients.push_back(Connect());
        ASSERT_TRUE(clients.back()->Send(partial));
    }
    ASSERT_TRUE(RunEventsUntil(
        [&] { return AnsweredAndClosed(*clients[0]) && AnsweredAndClosed(*clients[1]); }));
    EXPECT_EQ(log.Count(Entry("Closed: no whole request within 1 seconds.")), 2u);
    // The partial request must not reach the handler, not even when its time is up.
    EXPECT_EQ(log.CountContaining("Command...<"), 0u);
}

TEST_F(ConnectionServerTest, OtherRequestsAreAnsweredWhileAHandlerPauses) {
    Listen();
    std::unique_ptr<LoopbackClient> other;
    bool otherAnswered = false;
    server.SetRequestHandler(
        [&](SocketArray& sockets, int16_t index, const std::string& text, const RequestHead&) {
            // The handler for the second connection runs inside this one, on the same stack. Its
            // request must not begin with SLOW, or it would open a further connection and nest
            // again.
            if (text.starts_with("SLOW")) {
                other = Connect();
                EXPECT_TRUE(other->Send("GET / HTTP/1.0\r\n\r\n"));
                // The program's Pause runs pending events the same way, nested in its caller.
                otherAnswered = RunEventsUntil([&] { return AnsweredAndClosed(*other); });
            }
            (void)sockets.SendText(index, "from " + std::to_string(index));
        });
    auto slow = Connect();
    ASSERT_TRUE(slow->Send("SLOW / HTTP/1.0\r\n\r\n"));
    ASSERT_TRUE(RunEventsUntil([&] { return AnsweredAndClosed(*slow); }));
    EXPECT_TRUE(otherAnswered);
    EXPECT_EQ(other->Received(), "from 2") << "accepted on a socket other than the one paused";
    EXPECT_EQ(slow->Received(), "from 1");
}

TEST_F(ConnectionServerTest, PausingRequestsNestBoundedAndThoseBeneathGoOnBeforeLaterOnes) {
    Listen();
    // Has to be at least kDeepestRequests, or the deepest nesting expected below is not reached.
    constexpr int kPausing = 20;
    int depth = 0, deepest = 0;
    bool plainAnsweredWhileOthersPaused = false;
    std::vector<std::string> steps;
    // Tells the server which requests may pause before it calls the handler, so that it can hold
    // those back at the limit and still answer the others.
    server.SetPauseTest(
        [](const std::string& text, const RequestHead&) { return text.starts_with("PAUSE"); });
    server.SetRequestHandler(
        [&](SocketArray& sockets, int16_t index, const std::string& text, const RequestHead&) {
            if (!text.starts_with("PAUSE")) {
                plainAnsweredWhileOthersPaused = depth > 0;
                (void)sockets.SendText(index, "plain");
                return;
            }
            // For "PAUSE 7 HTTP/1.0" the blank after the number is at 7, so one character from 6
            // is taken: 7.
            const std::string name = text.substr(6, text.find(' ', 6) - 6);
            steps.push_back("start " + name);
            // depth counts the pausing handlers now on the stack. It goes up before events run, so
            // a nested call sees those beneath it.
            deepest = std::max(deepest, ++depth);
            // As the program's Pause: events run nested in the caller for a while.
            Winsock::WatchAll();
            RunEventsFor(30ms);
            --depth;
            steps.push_back("end " + name);
            (void)sockets.SendText(index, "done " + name);
        });
    std::vector<std::unique_ptr<LoopbackClient>> clients;
    for (int i = 0; i < kPausing; ++i) {
        clients.push_back(Connect());
        ASSERT_TRUE(clients.back()->Send("PAUSE " + std::to_string(i) + " HTTP/1.0\r\n\r\n"));
    }
    auto plain = Connect();
    ASSERT_TRUE(plain->Send("GET /style.css HTTP/1.0\r\n\r\n"));
    ASSERT_TRUE(RunEventsUntil([&] {
        bool all = AnsweredAndClosed(*plain);
        // The call stands before && all, so that each client is read in each round even after one
        // was found unfinished.
        for (auto& c : clients)
            all = AnsweredAndClosed(*c) && all;
        return all;
    }));
    for (int i = 0; i < kPausing; ++i)
        EXPECT_EQ(clients[static_cast<size_t>(i)]->Received(), "done " + std::to_string(i));
    EXPECT_EQ(plain->Received(), "plain");
    EXPECT_TRUE(plainAnsweredWhileOthersPaused) << "a request that never pauses waits its turn";
    // Equal and not just at most: the limit must be reached as well as kept.
    EXPECT_EQ(deepest, ConnectionServer::kDeepestRequests);
    // Once the deepest was reached, none began before every one beneath had ended.
    ASSERT_EQ(steps.size(), 2u * kPausing);
    // After an end with others still open, those must finish before a new start. Start A, start B,
    // end B leaves open at 1 and unwinding true, so a start of C would fail; end A brings open to
    // 0 and C may begin.
    int open = 0;
    bool unwinding = false;
    for (const std::string& step : steps) {
        if (step.starts_with("start")) {
            EXPECT_FALSE(unwinding) << step << " began above one that was waiting to go on";
            ++open;
        } else {
            unwinding = --open > 0;
        }
    }
}

TEST_F(ConnectionServerTest, AnEmptyArrivalIsLoggedAsNoData) {
    server.OnDataArrival(1, 0);
    EXPECT_EQ(log.entries, (std::vector<std::pair<std::string, int16_t>>{{"\r\nNo data!", 4}}));
}

// An answer that sends nothing closes the connection instead of leaving its client
// waiting; so does a failure of the page server.
TEST_F(ConnectionServerTest, AnAnswerThatSendsNothingClosesTheConnection) {
    Listen();
    struct Case {
        const char* name;
        ConnectionServer::RequestHandler handler;
        size_t failures;
    };
    // Both rows end in the same closing entry, but the thrown one is logged as an error first. The
    // exception must be caught by the server, as it would otherwise leave the event loop.
    const Case cases[] = {
        {"nothing sent", [](SocketArray&, int16_t, const std::string&, const RequestHead&) {}, 0},
        {"failure",
         [](SocketArray&, int16_t, const std::string&, const RequestHead&) {
             throw std::runtime_error("boom");
         },
         1},
    };
    for (const Case& c : cases) {
        log.entries.clear();
        server.SetRequestHandler(c.handler);
        auto client = Connect();
        ASSERT_TRUE(client->Send("GET / HTTP/1.0\r\n\r\n"));
        ASSERT_TRUE(RunEventsUntil([&] { return AnsweredAndClosed(*client); })) << c.name;
        EXPECT_EQ(client->Received(), "") << c.name;
        EXPECT_EQ(log.Count("\r\nError:51 in Winsck_DataArrival"), c.failures) << c.name;
        EXPECT_EQ(log.entries.back(), std::make_pair(Entry("Closed: nothing to send."), int16_t(1)))
            << c.name;
        EXPECT_EQ(server.State(1), st::kClosed) << c.name;
    }
}

TEST_F(ConnectionServerTest, AResetIsReportedAndItsElementIsReused) {
    Listen();
    auto first = Connect();
    // The connection must have been accepted before the reset, or there is no element to report it
    // on.
    ASSERT_TRUE(RunEventsUntil([&] { return log.Count(Connected()) == 1; }));
    first->Reset();
    ASSERT_TRUE(RunEventsUntil([&] { return log.CountContaining("Winsck_Error") == 1; }));
    EXPECT_EQ(log.entries.back(),
              std::make_pair(std::string("\r\nError:0 in Winsck_Error 10054 on socket 1 from "
                                         "RemoteHostIP 127.0.0.1 Connection reset by peer"),
                             int16_t(1)));
    // The element stays in the error state and not in the closed one; both count as free, so the
    // second connection takes element 1 again.
    EXPECT_EQ(server.State(1), st::kError);

    auto second = Connect();
    ASSERT_TRUE(second->Send("GET / HTTP/1.0\r\n\r\n"));
    ASSERT_TRUE(RunEventsUntil([&] { return AnsweredAndClosed(*second); }));
    EXPECT_EQ(server.SocketCount(), 1);
    EXPECT_EQ(view.socketCountText, "1");
    EXPECT_EQ(server.State(1), st::kClosed);
}

// A connection's identity outlives it: a later connection on the same index has another.
// The cap follows the descriptor limit at the time the server is made: with 64 descriptors,
// 16 stay in reserve and half of the rest may be connections.
TEST_F(ConnectionServerTest, ConnectionsBeyondTheCapAreRefusedAndLogged) {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Only the soft limit is lowered, which the process may raise again without privilege.
    rlimit low = saved;
    low.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    // A second server is needed, as the cap is worked out when a server is made: (64 - 16) / 2 =
    // 24.
    ConnectionServer capped{view, SocketLoop(), settings};
    // Raised again at once, since clients and accepted sockets all draw on this process's
    // descriptors.
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(capped.ConnectionCap(), 24);
    capped.SetRequestHandler(LogFirstLineAndAnswerEmpty);

    port = FreePort();
    view.portText = std::to_string(port);
    capped.ApplyPort();
    ASSERT_EQ(capped.State(0), st::kListening);
    std::vector<std::unique_ptr<LoopbackClient>> clients;
    // Two more than the cap. Each outcome is awaited before the next client connects, so exactly
    // the last two are refused.
    for (int i = 0; i < 26; ++i) {
        clients.push_back(Connect());
        ASSERT_TRUE(RunEventsUntil([&] {
            return log.Count(Connected()) + log.Count(Entry("Refused: too many connections.")) ==
                   clients.size();
        }));
    }
    EXPECT_EQ(log.Count(Connected()), 24u);
    EXPECT_EQ(capped.SocketCount(), 24) << "a refusal takes no element";
    EXPECT_EQ(log.entries.back().second, 1);
    ASSERT_TRUE(RunEventsUntil([&] { return AnsweredAndClosed(*clients.back()); }));
    EXPECT_EQ(clients.back()->Received(), "");

    clients.front()->Close(); // a place comes free
    // Element 1 belonged to the first client; once it is closed the next connection is accepted
    // again, as entry number 25.
    ASSERT_TRUE(RunEventsUntil([&] { return capped.State(1) == st::kClosed; }));
    auto next = Connect();
    ASSERT_TRUE(next->Send("GET / HTTP/1.0\r\n\r\n"));
    ASSERT_TRUE(RunEventsUntil([&] { return AnsweredAndClosed(*next); }));
    EXPECT_EQ(log.Count(Connected()), 25u);
}

TEST_F(ConnectionServerTest, EachConnectionOnAnIndexHasAnIdentityOfItsOwn) {
    Listen();
    server.SetRequestHandler(nullptr);
    std::vector<uint64_t> serials;
    for (int i = 0; i < 3; ++i) {
        auto client = Connect();
        ASSERT_TRUE(RunEventsUntil([&] { return server.State(1) == st::kConnected; }));
        serials.push_back(server.Serial(1));
        client->Close();
        ASSERT_TRUE(RunEventsUntil([&] { return server.State(1) == st::kClosed; }));
    }
    EXPECT_EQ(server.SocketCount(), 1);
    // 0 is what an index without an element gives, as index 99 shows, so a real serial must differ
    // from it. The numbers rise although the index stays 1, so a serial noted earlier tells its
    // connection from a successor on the same index.
    EXPECT_NE(serials[0], 0u);
    EXPECT_LT(serials[0], serials[1]);
    EXPECT_LT(serials[1], serials[2]);
    EXPECT_EQ(server.Serial(99), 0u);
}

TEST_F(ConnectionServerTest, SocketErrorsAreToldApart) {
    Listen();
    server.SetRequestHandler(nullptr);
    auto client = Connect();
    ASSERT_TRUE(RunEventsUntil([&] { return server.State(1) == st::kConnected; }));
    log.entries.clear();
    // OnError is called directly, so the order of the errors is fixed. 10035 leaves only a star,
    // 99 is logged in full, and 10053 closes the connection like an ordinary end, without an error
    // entry.
    server.OnError(1, 10035, "Resource temporarily unavailable");
    server.OnError(1, 99, "Timed out");
    EXPECT_EQ(server.State(1), st::kConnected) << "other errors leave the socket as it is";
    server.OnError(1, 10053, "Software caused connection abort");
    EXPECT_EQ(server.State(1), st::kClosed);
    const std::vector<std::pair<std::string, int16_t>> expected = {
        {"*", 1},
        {"\r\nError:0 in Winsck_Error 99 on socket 1 from RemoteHostIP 127.0.0.1 Timed out", 1},
        {Entry("Disconnected."), 3}};
    EXPECT_EQ(log.entries, expected);
}

TEST_F(ConnectionServerTest, ConnectionRequestsAreIgnoredWhileClosing) {
    Listen();
    view.closing = true;
    auto client = Connect();
    // Runs for a fixed time, as there is no event to wait for when nothing should happen.
    RunEventsFor(100ms);
    EXPECT_EQ(server.SocketCount(), 0);
    EXPECT_TRUE(log.entries.empty());
    server.OnConnectionRequest(0, 1);
    EXPECT_EQ(server.SocketCount(), 0);
    view.closing = false;
    server.OnConnectionRequest(1, 1); // only the listening element takes requests
    EXPECT_EQ(server.SocketCount(), 0);
}

TEST_F(ConnectionServerTest, ShutDownClosesOpenConnectionsInOrderPausingAfterEach) {
    Listen();
    server.SetRequestHandler(nullptr);
    std::vector<std::unique_ptr<LoopbackClient>> clients;
    for (int16_t i = 1; i <= 3; ++i) {
        clients.push_back(Connect());
        ASSERT_TRUE(RunEventsUntil([&] { return server.State(i) == st::kConnected; }));
    }
    // A gap in the middle: an element already closed must be passed over without a pause.
    server.Close(2);
    log.entries.clear();
    std::vector<std::string> seen; // the states of 1, 2 and 3 at each round of a pause
    // Takes the place of the event pump, so each round of a pause records the three states and
    // runs no real events.
    const decltype(EventPump)::Scoped pump(EventPump, [&] {
        seen.push_back(std::to_string(server.State(1)) + std::to_string(server.State(2)) +
                       std::to_string(server.State(3)));
    });
    server.CloseConnections();
    // Closed shows as 0 and connected as 7. Element 1 closes and ten rounds see 007; element 2 is
    // skipped; element 3 closes and ten rounds see 000. A pause for element 2 would make 30
    // rounds.
    std::vector<std::string> expected(10, "007");
    expected.resize(20, "000");
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(server.State(0), st::kListening);
}

TEST_F(ConnectionServerTest, SendFileSendsExactlyTheGivenBytes) {
    Listen();
    const std::string path = InstallFolder + "picture.gif";
    // 15 bytes, of which 6 are asked for: the count given decides, not the length of the file.
    std::ofstream(path, std::ios::binary) << "GIF89a-and-more";
    server.SetRequestHandler([&](SocketArray& sockets, int16_t index, const std::string&,
                                 const RequestHead&) {
        EXPECT_TRUE(
            sockets.SendFile(index, UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), 6).ok());
    });
    auto client = Connect();
    ASSERT_TRUE(client->Send("GET /picture.gif HTTP/1.0\r\n\r\n"));
    ASSERT_TRUE(RunEventsUntil([&] { return AnsweredAndClosed(*client); }));
    EXPECT_EQ(client->Received(), "GIF89a");
}

// A reply made while it is sent, a piece at a time: each `every` after the one before was
// taken, `count` of them, each `size` bytes of its own letter.
class SlowSource final : public ReplySource {
  public:
    SlowSource(int count, size_t size, std::chrono::milliseconds every)
        : left_(count), size_(size), every_(every) {}
    // ready is the server's callback, kept for the whole reply; calling it asks the server to come
    // back to Next.
    void Start(std::function<void()> ready) override { ready_ = std::move(ready); }
    Piece Next() override {
        // Three outcomes: finished when no piece is left, an empty piece while the timer runs, or
        // the next piece. Each piece needs at least two calls, one that starts the timer and one
        // after the time has passed.
        if (left_ == 0) return {{}, End::kDone};
        if (!due_) {
            // Next may be called again before the time is up; the flag keeps that from starting
            // the timer anew.
            if (!waiting_) {
                waiting_ = true;
                if (!timer_) {
                    timer_ = SocketLoop().MakeTimer([this] {
                        // Stopped first, because a timer left running would fire again for a piece
                        // nobody asked for.
                        timer_->Stop();
                        // Set before ready_, which may lead to Next at once.
                        due_ = true;
                        ready_();
                    });
                    timer_->SetInterval(every_);
                }
                timer_->Start();
            }
            return {};
        }
        // Both flags go back, so that the following call starts a new wait. left_ is lowered
        // before the letter is chosen: a count of 8 gives h first and a last.
        due_ = waiting_ = false;
        --left_;
        return {std::string(size_, static_cast<char>('a' + left_ % 26)), End::kNotYet};
    }

  private:
    int left_;
    size_t size_;
    std::chrono::milliseconds every_;
    std::function<void()> ready_;
    std::unique_ptr<EventLoop::Timer> timer_; // once, `every` after a piece was asked for
    // due_ means that the time has passed and a piece may go out, waiting_ that the wait for this
    // piece has begun.
    bool due_ = false, waiting_ = false;
};

TEST_F(ConnectionServerTest, AReplyMadeWhileItIsSentGoesOnPastTheTimeLimitWhileItGrows) {
    // Eight pieces at 400 ms take 3.2 seconds, over three times the limit, yet no planned gap
    // reaches 1 second. The limit must therefore count from the last progress and not from the
    // start of the reply.
    settings.requestTimeout = 1;
    Listen();
    server.SetRequestHandler(
        [&](SocketArray& sockets, int16_t index, const std::string&, const RequestHead&) {
            EXPECT_TRUE(sockets
                            .SendSource(index, std::make_shared<SlowSource>(
                                                   8, 1000, std::chrono::milliseconds(400)))
                            .ok());
        });
    auto client = Connect();
    ASSERT_TRUE(client->Send("GET /carelog.csv HTTP/1.1\r\n\r\n"));
    ASSERT_TRUE(RunEventsUntil([&] { return AnsweredAndClosed(*client); }));
    EXPECT_FALSE(client->WasReset());
    ASSERT_EQ(client->Received().size(), 8000u);
    // The letters fall from h to a, so a lost or swapped piece shows and not only a wrong length.
    for (size_t piece = 0; piece < 8; ++piece)
        EXPECT_EQ(client->Received().substr(piece * 1000, 1000),
                  std::string(1000, static_cast<char>('a' + (7 - piece) % 26)));
}

TEST_F(ConnectionServerTest, AReplyMadeWhileItIsSentToAClientThatStopsReadingIsCutOff) {
    settings.requestTimeout = 1;
    Listen();
    // Up to 100000 pieces of 1 MiB are offered, far more than the kernel's buffers take, so the
    // sending is bound to stall.
    server.SetRequestHandler(
        [&](SocketArray& sockets, int16_t index, const std::string&, const RequestHead&) {
            EXPECT_TRUE(sockets
                            .SendSource(index, std::make_shared<SlowSource>(
                                                   100000, 1 << 20, std::chrono::milliseconds(1)))
                            .ok());
        });
    auto client = Connect();
    ASSERT_TRUE(client->Send("GET /carelog.csv HTTP/1.1\r\n\r\n"));
    // Nothing is read until the server has let the connection go.
    ASSERT_TRUE(RunEventsUntil([&] { return server.State(1) == st::kConnected; }));
    // The state is watched and not the client, because AnsweredAndClosed would read and let the
    // reply go on.
    ASSERT_TRUE(RunEventsUntil([&] { return server.State(1) != st::kConnected; }));
    EXPECT_EQ(log.CountContaining("Closed: reply not taken within 1 seconds."), 1u);
}

TEST_F(ConnectionServerTest, PropertiesOfAConnection) {
    Listen();
    Result<SocketProperties> none = server.Properties(5);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.failure().number, 340);
    SocketProperties seen;
    // Taken inside the handler, while the connection is still open.
    server.SetRequestHandler([&](SocketArray& sockets, int16_t index, const std::string&,
                                 const RequestHead&) { seen = *sockets.Properties(index); });
    auto client = Connect();
    ASSERT_TRUE(client->Send("GET /echo HTTP/1.0\r\n\r\n"));
    // state starts at 0, so another value means the handler has run.
    ASSERT_TRUE(RunEventsUntil([&] { return seen.state != 0; }));
    EXPECT_EQ(seen.state, st::kConnected);
    EXPECT_EQ(seen.bytesReceived, 0);
    EXPECT_EQ(seen.localPort, port);
    EXPECT_EQ(seen.remoteHostIP, "127.0.0.1");
    EXPECT_EQ(seen.remotePort, client->LocalPort());
    EXPECT_EQ(seen.protocol, 0);
    EXPECT_EQ(seen.localHostName, HostName());
    in_addr parsed{};
    // The address depends on the machine, so only its form as IPv4 is checked.
    EXPECT_EQ(::inet_pton(AF_INET, seen.localIP.c_str(), &parsed), 1) << seen.localIP;
}

// The port box.

TEST_F(ConnectionServerTest, InvalidPortsLeaveTheListenerAndTheFileAlone) {
    const int32_t listening = Listen();
    const std::string fileBefore = ReadFile(ConfigPath());
    // 32768 is the first number too high, and 0.4 comes to 0 when made whole.
    for (const char* text : {"0", "abc", "40000", "", "32768", "-5", "0.4"}) {
        view.portText = text;
        view.hostText = "(unknown)";
        server.ApplyPort();
        EXPECT_EQ(view.hostText, kUndefined) << text;
        EXPECT_EQ(view.portText, text);
        EXPECT_EQ(server.State(0), st::kListening) << text;
        EXPECT_EQ(settings.serverPort, listening) << text;
    }
    EXPECT_EQ(ReadFile(ConfigPath()), fileBefore);
    EXPECT_TRUE(messages.texts.empty());
    auto client = Connect(); // still on the old port
    ASSERT_TRUE(client->Send("GET / HTTP/1.0\r\n\r\n"));
    ASSERT_TRUE(RunEventsUntil([&] { return AnsweredAndClosed(*client); }));
}

TEST_F(ConnectionServerTest, AValidPortListensShowsTheAddressAndSavesOneLine) {
    const int32_t p = Listen();
    EXPECT_EQ(view.hostText, "http://" + HostName() + ":" + std::to_string(p) + "/index.htm");
    EXPECT_EQ(settings.serverPort, p);
    EXPECT_EQ(ReadFile(ConfigPath()), ConfigWithPort(std::to_string(p)));
    EXPECT_TRUE(messages.texts.empty());

    // Applying it again keeps listening and saves nothing new.
    std::ofstream(ConfigPath(), std::ios::binary) << configText;
    // The file now says 80 again while the server listens on p. If applying saved regardless, the
    // file would change, so an untouched file proves that an unchanged port is not written.
    server.ApplyPort();
    EXPECT_EQ(server.State(0), st::kListening);
    EXPECT_EQ(ReadFile(ConfigPath()), configText);
    EXPECT_TRUE(messages.texts.empty());
}

// With a certificate and its key the port speaks TLS: the address says so, requests arrive
// decrypted as on a plain port, and a handshake left unfinished is closed by the time limit.
TEST_F(ConnectionServerTest, ATlsPortShowsItsAddressAnswersAndClosesUnfinishedHandshakes) {
    ASSERT_TRUE(MakeTestCertificate(folder / "cert.pem", folder / "key.pem"));
    std::ofstream(ConfigPath(), std::ios::binary)
        << configText << "TLSCERT=cert.pem\r\nTLSKEY=key.pem\r\nREQUESTTIMEOUT=1\r\n";
    // Must come before Listen, since these settings decide whether the port speaks TLS.
    ASSERT_TRUE(LoadConfig(settings).ok());
    const int32_t p = Listen();
    EXPECT_EQ(view.hostText, "https://" + HostName() + ":" + std::to_string(p) + "/index.htm");

    TlsClient client(p);
    client.Send("GET /index.htm HTTP/1.1\r\nHost: x\r\n\r\n");
    // The handshake needs turns from each side on the one thread, so the client is pumped between
    // the server's events.
    ASSERT_TRUE(RunEventsUntil([&] {
        client.Pump();
        return client.AtEnd() || client.Failed();
    }));
    EXPECT_FALSE(client.Failed()) << client.FailureReason();
    ASSERT_TRUE(RunEventsUntil([&] { return log.entries.size() >= 3; }));
    EXPECT_EQ(log.entries[1].first, Entry("Command...<GET /index.htm HTTP/1.1>"));

    auto halfway = Connect();
    // The length is given because the bytes include zeros, at which a plain literal would end.
    // They open a handshake that is never completed.
    ASSERT_TRUE(halfway->Send(std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11)));
    ASSERT_TRUE(RunEventsUntil([&] { return AnsweredAndClosed(*halfway); }));
    EXPECT_EQ(halfway->Received(), "");
    ASSERT_TRUE(RunEventsUntil([&] {
        return !log.entries.empty() &&
               log.entries.back().first.ends_with("Closed: no whole request within 1 seconds.");
    }));
}

TEST_F(ConnectionServerTest, ApplyingTheSamePortKeepsTheConnectionsQueuedOnIt) {
    const int32_t p = Listen();
    struct Case {
        std::string portText;
        std::string address;
    };
    // The same port in two spellings: the address repeats the text as typed, while the comparison
    // and the saved value use the number.
    const Case cases[] = {
        {std::to_string(p), ":" + std::to_string(p) + "/index.htm"},
        {"0" + std::to_string(p), ":0" + std::to_string(p) + "/index.htm"}, // same port
    };
    for (const Case& c : cases) {
        // The kernel has completed the connection; the server has not accepted it yet.
        auto client = Connect();
        ASSERT_TRUE(client->Send("GET / HTTP/1.0\r\n\r\n"));
        view.portText = c.portText;
        // Reopening the listening socket would reset the connection queued on it, so for an
        // unchanged port it must be left alone.
        server.ApplyPort();
        EXPECT_EQ(view.hostText, "http://" + HostName() + c.address) << c.portText;
        ASSERT_TRUE(RunEventsUntil([&] { return AnsweredAndClosed(*client); })) << c.portText;
        EXPECT_FALSE(client->WasReset()) << c.portText;
    }
    EXPECT_EQ(ReadFile(ConfigPath()), ConfigWithPort(std::to_string(p)));
    EXPECT_TRUE(messages.texts.empty());

    // Another port moves the listener.
    const int32_t other = FreePort();
    view.portText = std::to_string(other);
    server.ApplyPort();
    EXPECT_EQ(server.Properties(0)->localPort, other);
    // The old port must be given up, not kept beside the new one.
    EXPECT_FALSE(LoopbackClient(p).Connected());
    EXPECT_EQ(ReadFile(ConfigPath()), ConfigWithPort(std::to_string(other)));
}

TEST_F(ConnectionServerTest, APortHeldByAnotherSocketIsReportedAndTheBoxEmptied) {
    const int32_t held = FreePort();
    const int other = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Held on all addresses, so the server's bind collides whichever local address it uses.
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(static_cast<uint16_t>(held));
    ASSERT_EQ(::bind(other, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(other, 1), 0);

    // The number is read out of the text, but the message quotes the text itself: its own blank
    // follows the one in the message, hence two blanks after port, and the x stays.
    view.portText = " " + std::to_string(held) + "x";
    server.ApplyPort();
    ::close(other);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], "Another internet server or proxy is already using port  " +
                                     std::to_string(held) +
                                     "x.  You must select another port for this service to use.");
    EXPECT_EQ(view.portText, "");
    EXPECT_EQ(view.hostText, kUndefined);
    EXPECT_EQ(server.State(0), st::kClosed);
    // A port that was not obtained is neither kept in settings nor saved.
    EXPECT_EQ(settings.serverPort, 80);
    EXPECT_EQ(ReadFile(ConfigPath()), configText);
}

TEST_F(ConnectionServerTest, TheHighestPortIs32767) {
    // A fixed port, since the highest allowed value is what counts; if it cannot be had the test
    // is skipped.
    view.portText = "32767";
    server.ApplyPort();
    if (!messages.texts.empty()) GTEST_SKIP() << "port 32767 is in use here: " << messages.texts[0];
    EXPECT_EQ(server.State(0), st::kListening);
    EXPECT_EQ(view.hostText, "http://" + HostName() + ":32767/index.htm");
    EXPECT_EQ(ReadFile(ConfigPath()), ConfigWithPort("32767"));
}

// Port 80 may be held by another program on the machine, or need privileges; then the
// message is the outcome, and nothing is saved either way.
TEST_F(ConnectionServerTest, Port80HasNoColonAnd080HasOneAndIsNotSaved) {
    struct Case {
        const char* text;
        const char* address;
    };
    // Both texts mean port 80, but only the text 80 itself drops the colon. settings already holds
    // 80, so neither row has a reason to save.
    constexpr Case cases[] = {{"80", "/index.htm"}, {"080", ":080/index.htm"}};
    for (const Case& c : cases) {
        messages.texts.clear();
        view.portText = c.text;
        server.ApplyPort();
        if (messages.texts.empty()) {
            EXPECT_EQ(server.State(0), st::kListening) << c.text;
            EXPECT_EQ(server.Properties(0)->localPort, 80) << c.text;
            EXPECT_EQ(view.hostText, "http://" + HostName() + c.address) << c.text;
        } else {
            EXPECT_TRUE(messages.texts[0].find(" 80.  ") != std::string::npos ||
                        messages.texts[0].find(" 080.  ") != std::string::npos ||
                        messages.texts[0] == "Winsock error 10013: Permission denied")
                << messages.texts[0];
            EXPECT_EQ(view.hostText, kUndefined);
        }
        EXPECT_EQ(settings.serverPort, 80);
        EXPECT_EQ(ReadFile(ConfigPath()), configText) << c.text;
    }
}

// A port that cannot be had gives its message once: the port box is emptied, so that the
// next activation of the window does not try the same port and show it again.
TEST_F(ConnectionServerTest, APortThatCannotBeHadGivesTheWinsockMessageOnce) {
    struct Case {
        const char* name;
        std::string port, listen, message;
    };
    const Case cases[] = {
        {"a privileged port without privilege", "81", "", "Winsock error 10013: Permission denied"},
        // A documentation address, which no machine has.
        {"an address of another machine", std::to_string(FreePort()), "192.0.2.1",
         "Winsock error 10049: Cannot assign requested address"},
    };
    for (const Case& c : cases) {
        if (c.listen.empty() && ::geteuid() == 0) continue; // root may take any port
        messages.texts.clear();
        settings.listenAddress = c.listen;
        view.portText = c.port;
        server.ApplyPort();
        // The first attempt emptied the box, so the second finds no valid port and shows the
        // notice without another message.
        server.ApplyPort(); // the window is activated again once the message is gone
        settings.listenAddress.clear();
        EXPECT_EQ(messages.texts, std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(view.portText, "") << c.name;
        EXPECT_EQ(view.hostText, kUndefined) << c.name;
        EXPECT_EQ(ReadFile(ConfigPath()), configText) << c.name;
    }
}

TEST_F(ConnectionServerTest, NothingHappensWhileClosing) {
    view.closing = true;
    view.portText = std::to_string(FreePort());
    server.ApplyPort();
    // The starting text of the view is still there, so ApplyPort returned before it touched the
    // address.
    EXPECT_EQ(view.hostText, "(unknown)");
    EXPECT_EQ(server.State(0), st::kClosed);
}

} // namespace
} // namespace pelmora
