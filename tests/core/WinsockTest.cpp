/*
 * Drives the socket elements over real loopback connections and checks which events they raise, in
 * what order and with what numbers. A listener reports a request, the handler accepts it on a
 * connection element, and from there data, completed sends, errors and closes arrive as events
 * that the recorder stores. Events are delivered while the test runs the loop, or while a handler
 * pauses, which nests further events inside the first. Many tests turn on that nesting, on bytes
 * left untaken, or on a peer that ends early. Clients run in the same thread, so a wait for a
 * reply also has to read for them.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "common/Pause.h"
#include "platform/net/Winsock.h"
#include "tests/support/LoopbackSupport.h"
#include "tests/support/TempFolder.h"

namespace pelmora {
namespace {

using namespace testing;
namespace st = socket_state;

// One entry per event; value stays 0 for a completed send and a close, and only errors carry a
// description.
struct Event {
    char kind; // R request, D data, S send complete, E error, C close
    int16_t index;
    int64_t value; // request id, bytes waiting or error number
    std::string description;
};

// Records every event; each hook, when set, runs after the event was recorded.
class EventRecorder : public WinsockEvents {
  public:
    std::vector<Event> events;
    std::function<void(int32_t requestId)> onRequest;
    std::function<void(int16_t index, int64_t bytes)> onData;

    // Storing before calling the hook lets the hook count its own event. A hook may pause and so
    // append more entries, which can move the vector: no reference into it may be kept across a
    // hook.
    void OnConnectionRequest(int16_t index, int32_t id) override {
        events.push_back({'R', index, id, {}});
        if (onRequest) onRequest(id);
    }
    void OnDataArrival(int16_t index, int64_t bytes) override {
        events.push_back({'D', index, bytes, {}});
        if (onData) onData(index, bytes);
    }
    void OnSendComplete(int16_t index) override { events.push_back({'S', index, 0, {}}); }
    void OnError(int16_t index, int32_t number, const std::string& text) override {
        events.push_back({'E', index, number, text});
    }
    void OnClose(int16_t index) override { events.push_back({'C', index, 0, {}}); }

    size_t CountOf(char kind) const {
        size_t n = 0;
        for (const Event& e : events)
            n += e.kind == kind;
        return n;
    }
    // Gives the order at a glance: "RDS" is a request, then data, then a completed send.
    std::string Kinds() const {
        std::string k;
        for (const Event& e : events)
            k += e.kind;
        return k;
    }
};

// A listener on a port of the system's choosing and one connection element that accepts
// every request.
class WinsockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(listener.Listen().ok());
        recorder.onRequest = [this](int32_t id) { ASSERT_TRUE(connection.Accept(id).ok()); };
    }

    // Connects a client and waits until the element has accepted it.
    std::unique_ptr<LoopbackClient> ConnectClient(int receiveBuffer = 0) {
        // A small receive buffer makes the client a slow reader, so that a large send has to wait
        // in the element.
        auto client = std::make_unique<LoopbackClient>(listener.LocalPort(), false, receiveBuffer);
        EXPECT_TRUE(client->Connected());
        // The system completes the client's connect before the listener's handler has run, so only
        // the element's own state shows that it was accepted.
        EXPECT_TRUE(RunEventsUntil([&] { return connection.State() == st::kConnected; }));
        return client;
    }

    // Runs nested events, as a pause inside a handler does, until `done` holds (bounded).
    static bool PauseUntil(const std::function<bool()>& done) {
        // At most 2000 rounds of at least a millisecond each: a condition that never comes true
        // fails the test instead of hanging it.
        for (int round = 0; round < 2000 && !done(); ++round) {
            Pause(0);
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }

    LoopPump loopPump;
    // Declared before the two sockets that refer to it, and so destroyed after them.
    EventRecorder recorder;
    Winsock listener{0, recorder, SocketLoop()};
    Winsock connection{1, recorder, SocketLoop()};
};

TEST(WinsockErrors, MapsErrnoToTheWindowsNumbers) {
    struct Case {
        int errnoValue;
        int32_t number;
    };
    // Errors with a Windows number of their own are translated, as EADDRINUSE to 10048. Others
    // become 10000 plus errno: EPERM is 1 and gives 10001.
    constexpr Case cases[] = {{EADDRINUSE, 10048}, {EACCES, 10013},        {ECONNABORTED, 10053},
                              {ECONNRESET, 10054}, {EAGAIN, 10035},        {EWOULDBLOCK, 10035},
                              {ETIMEDOUT, 10060},  {ECONNREFUSED, 10061},  {EADDRNOTAVAIL, 10049},
                              {EMFILE, 10024},     {EPIPE, 10000 + EPIPE}, {EPERM, 10001}};
    for (const Case& c : cases)
        EXPECT_EQ(WinsockErrorNumber(c.errnoValue), c.number) << c.errnoValue;
    // Only the number is translated; the text remains the system's.
    EXPECT_EQ(WinsockFailure(ECONNRESET).description, "Connection reset by peer");
}

TEST(WinsockAddresses, AreWrittenAsTheSystemWritesThem) {
    // Every value of each octet, in each place, against the system's own formatter.
    for (int place = 0; place < 4; ++place) {
        for (uint32_t value = 0; value < 256; ++value) {
            const uint32_t host = (0x0A01FE7Fu & ~(0xFFu << (8 * place))) | (value << (8 * place));
            // DottedAddress takes the address in network byte order, as in_addr holds it.
            in_addr a{htonl(host)};
            char text[INET_ADDRSTRLEN] = {};
            ASSERT_NE(::inet_ntop(AF_INET, &a, text, sizeof text), nullptr);
            EXPECT_EQ(DottedAddress(a.s_addr), text);
        }
    }
}

TEST_F(WinsockTest, ListensAndRefusesASecondListenerOnThePort) {
    EXPECT_EQ(listener.State(), st::kListening);
    EXPECT_GT(listener.LocalPort(), 0);
    Winsock other(2, recorder, SocketLoop());
    ASSERT_TRUE(other.SetLocalPort(listener.LocalPort()).ok());
    // A port that is taken shows only at Listen, and the element that failed is closed again, not
    // left half open.
    Status second = other.Listen();
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.failure().number, 10048);
    EXPECT_EQ(second.failure().description, "Address already in use");
    EXPECT_EQ(other.State(), st::kClosed);
    // The port cannot be changed, nor Listen repeated, while the element is listening.
    EXPECT_EQ(listener.SetLocalPort(80).failure().number, kWinsockInvalidOp);
    EXPECT_EQ(listener.Listen().failure().number, kWinsockInvalidOp);
}

TEST_F(WinsockTest, AcceptsTakesDataSendsAndCloses) {
    auto client = ConnectClient();
    EXPECT_EQ(connection.RemoteHostIP(), "127.0.0.1");
    EXPECT_EQ(connection.RemotePort(), client->LocalPort());
    EXPECT_EQ(connection.LocalPort(), listener.LocalPort());
    EXPECT_EQ(connection.Protocol(), 0);

    // 16 characters with the line end and one byte above 127, 17 in all; that byte must come
    // through unconverted.
    ASSERT_TRUE(client->Send("GET / HTTP/1.0\r\n\xF6"));
    ASSERT_TRUE(RunEventsUntil([&] { return recorder.CountOf('D') == 1; }));
    EXPECT_EQ(recorder.events.back().value, 17);
    EXPECT_EQ(connection.BytesReceived(), 17);
    // Without a count GetData takes all that waits, which brings BytesReceived back to 0.
    Result<std::string> data = connection.GetData();
    ASSERT_TRUE(data.ok());
    EXPECT_EQ(*data, "GET / HTTP/1.0\r\n\xF6");
    EXPECT_EQ(connection.BytesReceived(), 0);

    ASSERT_TRUE(connection.SendData("reply \xE9").ok());
    EXPECT_EQ(recorder.CountOf('S'), 0u) << "completion is an event, never raised inside the send";
    ASSERT_TRUE(RunEventsUntil([&] { return recorder.CountOf('S') == 1; }));
    connection.Close();
    EXPECT_EQ(connection.State(), st::kClosed);
    // The peer's address can still be read after the close.
    EXPECT_EQ(connection.RemoteHostIP(), "127.0.0.1");
    ASSERT_TRUE(RunEventsUntil([&] {
        client->ReadAvailable();
        return client->AtEnd();
    }));
    EXPECT_EQ(client->Received(), "reply \xE9");
    // No "C": that event tells of the peer's end, and here the element closed first.
    EXPECT_EQ(recorder.Kinds(), "RDS");
    connection.Close(); // harmless when not open
}

TEST_F(WinsockTest, AnEmptySendRaisesSendComplete) {
    auto client = ConnectClient();
    // Nothing has to be written, yet a caller that goes on at the completion event would otherwise
    // wait forever.
    ASSERT_TRUE(connection.SendData("").ok());
    ASSERT_TRUE(RunEventsUntil([&] { return recorder.CountOf('S') == 1; }));
}

TEST_F(WinsockTest, SendingFailsUnlessConnected) {
    EXPECT_EQ(connection.SendData("x").failure().number, kWinsockBadState);
    EXPECT_EQ(connection.GetData().failure().number, kWinsockBadState);
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // The descriptor is handed over with the call, whether or not it succeeds, so the caller must
    // not close it again.
    EXPECT_EQ(connection.SendFile(UniqueFd(fd), 1).failure().number, kWinsockBadState);
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the descriptor is closed on failure too";
}

TEST_F(WinsockTest, AnIgnoredRequestStaysQueuedAndIsRaisedAgainOnTheNextArrival) {
    // Without a hook the request is recorded but nobody accepts it.
    recorder.onRequest = nullptr;
    LoopbackClient first(listener.LocalPort());
    ASSERT_TRUE(RunEventsUntil([&] { return recorder.CountOf('R') == 1; }));
    // Gives a wrongly repeated request the time to show up.
    RunEventsFor(50ms);
    EXPECT_EQ(recorder.CountOf('R'), 1u) << "no repeated request without a new arrival";

    Winsock second(2, recorder, SocketLoop());
    // The next arrival raises the older request again as well. That one finds the connection
    // element closed and takes it, and the newer request then goes to the second element.
    recorder.onRequest = [&](int32_t id) {
        Winsock& free = connection.State() == st::kClosed ? connection : second;
        ASSERT_TRUE(free.Accept(id).ok());
    };
    LoopbackClient next(listener.LocalPort());
    ASSERT_TRUE(RunEventsUntil([&] { return second.State() == st::kConnected; }));
    EXPECT_EQ(connection.RemotePort(), first.LocalPort()) << "the queue is served in order";
    EXPECT_EQ(second.RemotePort(), next.LocalPort());
}

TEST_F(WinsockTest, ConnectionsAcceptedTogetherEachKeepTheirOwnRequest) {
    // Every request is there before the listener's pass, which accepts them all and reads
    // each: one data event per connection, with that connection's bytes alone.
    constexpr int kClients = 12;
    std::vector<std::unique_ptr<Winsock>> elements;
    std::map<int16_t, std::string> taken;
    recorder.onRequest = [&](int32_t id) {
        // Indexes start at 2 because 0 and 1 belong to the fixture's sockets: the first element is
        // built while the vector is empty and gets 0 + 2. Its slot is therefore index - 2 in the
        // handlers.
        elements.push_back(
            std::make_unique<Winsock>(int16_t(elements.size() + 2), recorder, SocketLoop()));
        ASSERT_TRUE(elements.back()->Accept(id).ok());
    };
    recorder.onData = [&](int16_t index, int64_t bytes) {
        taken[index] += *elements[size_t(index - 2)]->GetData(bytes);
    };
    std::map<int32_t, std::string> sentFrom; // by the client's port
    std::vector<std::unique_ptr<LoopbackClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<LoopbackClient>(listener.LocalPort()));
        // Client i asks for i + 1 copies of its own letter, "/ccc" for i = 2, so both length and
        // content tell the connections apart.
        const std::string request =
            "GET /" + std::string(size_t(i + 1), char('a' + i)) + " HTTP/1.0\r\n\r\n";
        ASSERT_TRUE(clients.back()->Send(request));
        // The client's port is the key both sides know: the accepted element reports it as
        // RemotePort.
        sentFrom[clients.back()->LocalPort()] = request;
    }
    ASSERT_TRUE(RunEventsUntil([&] { return taken.size() == size_t(kClients); }));
    for (const auto& element : elements)
        EXPECT_EQ(taken[element->Index()], sentFrom[element->RemotePort()]) << element->Index();
    // Each event has to announce a whole request. With the count below this rules out a request
    // that came in parts or was raised twice.
    for (const Event& e : recorder.events) {
        if (e.kind != 'D') continue;
        EXPECT_EQ(e.value, int64_t(sentFrom[elements[size_t(e.index - 2)]->RemotePort()].size()));
    }
    EXPECT_EQ(recorder.CountOf('D'), size_t(kClients));
}

TEST_F(WinsockTest, MoreArrivalsThanOnePassTakesAreEachRaisedOnceWithTheLoopsCallsBetween) {
    // More waiting connections get something at once than one pass of the loop takes: each
    // is raised once, and a call posted from the first handler runs before the last one, as
    // window events and timers get their turn.
    constexpr size_t kClients = 150;
    std::vector<std::unique_ptr<Winsock>> elements;
    recorder.onRequest = [&](int32_t id) {
        elements.push_back(
            std::make_unique<Winsock>(int16_t(elements.size() + 2), recorder, SocketLoop()));
        ASSERT_TRUE(elements.back()->Accept(id).ok());
    };
    std::vector<std::unique_ptr<LoopbackClient>> clients;
    for (size_t i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<LoopbackClient>(listener.LocalPort()));
        ASSERT_TRUE(clients.back()->Connected());
    }
    // All connections are accepted and idle before anything is sent, so the arrivals fall
    // together.
    ASSERT_TRUE(RunEventsUntil([&] { return elements.size() == kClients; }));

    std::map<int16_t, int> raised;
    size_t postedAfter = 0;
    recorder.onData = [&](int16_t index, int64_t bytes) {
        ++raised[index];
        (void)elements[size_t(index - 2)]->GetData(bytes);
        // Posted while only one element has been raised. The call notes how many arrivals had been
        // handled when its turn came.
        if (raised.size() == 1) SocketLoop().Post([&] { postedAfter = recorder.CountOf('D'); });
    };
    // Every client sends before the loop runs again, so all 150 are ready at once.
    for (const auto& client : clients)
        ASSERT_TRUE(client->Send("x"));
    ASSERT_TRUE(RunEventsUntil([&] { return recorder.CountOf('D') == kClients; }));
    // Leaves time for a second event of the same arrival, which the counts below would show.
    RunEventsFor(50ms);
    EXPECT_EQ(raised.size(), kClients);
    for (const auto& [index, times] : raised)
        EXPECT_EQ(times, 1) << index;
    EXPECT_GT(postedAfter, 0u);
    // A count of all 150 would mean that the posted call had to wait for the whole batch.
    EXPECT_LT(postedAfter, kClients);
}

TEST_F(WinsockTest, ARequestBegunBeforeTheAcceptAndEndedLaterArrivesInTwoEvents) {
    std::string seen;
    recorder.onData = [&](int16_t, int64_t bytes) { seen += *connection.GetData(bytes); };
    LoopbackClient client(listener.LocalPort());
    // 17 bytes that end in the middle of the version.
    ASSERT_TRUE(client.Send("GET /index.htm HT"));
    ASSERT_TRUE(RunEventsUntil([&] { return recorder.CountOf('D') == 1; }));
    EXPECT_EQ(recorder.events.back().value, 17);
    // The rest is sent only after a while, so the two parts cannot merge into one arrival.
    RunEventsFor(50ms);
    ASSERT_TRUE(client.Send("TP/1.0\r\n\r\n"));
    ASSERT_TRUE(RunEventsUntil([&] { return recorder.CountOf('D') == 2; }));
    // The first part was already taken, so only the 10 new bytes are announced.
    EXPECT_EQ(recorder.events.back().value, 10);
    EXPECT_EQ(seen, "GET /index.htm HTTP/1.0\r\n\r\n");
    EXPECT_EQ(recorder.Kinds(), "RDD");
}

TEST_F(WinsockTest, APeerThatClosesWhileItsFirstArrivalIsHandledIsSeenByNestedEvents) {
    // The request was there at the accept; the handler pauses, as a report does, and the
    // peer goes away meanwhile: the pause delivers the close.
    LoopbackClient client(listener.LocalPort());
    bool closedInside = false;
    recorder.onData = [&](int16_t, int64_t bytes) {
        // The nested events may bring another arrival; without this return the handler would start
        // over inside itself.
        if (recorder.CountOf('D') > 1) return;
        EXPECT_EQ(*connection.GetData(bytes), "GET /report HTTP/1.0\r\n\r\n");
        Pause(0);
        client.Close();
        // The outer handler has not returned yet, so a close counted here was delivered from
        // within the pause.
        closedInside = PauseUntil([&] { return recorder.CountOf('C') == 1; });
    };
    ASSERT_TRUE(client.Send("GET /report HTTP/1.0\r\n\r\n"));
    ASSERT_TRUE(RunEventsUntil([&] { return recorder.CountOf('D') >= 1; }));
    EXPECT_TRUE(closedInside);
    EXPECT_EQ(connection.State(), st::kPeerClosing);
    RunEventsFor(50ms);
    // Just the first two are compared, since a further arrival may stand before the close.
    EXPECT_EQ(recorder.Kinds().substr(0, 2), "RD");
    EXPECT_EQ(recorder.CountOf('C'), 1u);
}

TEST_F(WinsockTest, AnEndThatCameWithTheRequestWaitsForTheAnswerMadeAfterAPause) {
    // Request and end of sending arrive together, before the accept; the handler pauses
    // before it answers, with more than the kernel takes at once. Nothing ends the
    // connection meanwhile, and the whole answer goes out.
    const std::string answer(300000, 'r');
    LoopbackClient client(listener.LocalPort());
    size_t closesInside = 0;
    recorder.onData = [&](int16_t, int64_t bytes) {
        // An arrival with no bytes brings no request, and answering it would send the reply twice.
        if (bytes == 0) return;
        (void)connection.GetData(bytes);
        // Some twenty milliseconds of nested events, time enough for the peer's end to be noticed
        // before the answer is made.
        for (int round = 0; round < 20; ++round) {
            Pause(0);
            std::this_thread::sleep_for(1ms);
        }
        closesInside = recorder.CountOf('C');
        EXPECT_TRUE(connection.SendData(answer).ok());
    };
    ASSERT_TRUE(client.Send("GET /a.txt HTTP/1.0\r\n\r\n"));
    // Ends only the client's sending side; it can still read the answer.
    client.ShutdownSending();
    ASSERT_TRUE(RunEventsUntil([&] {
        client.ReadAvailable();
        return recorder.CountOf('S') == 1;
    }));
    EXPECT_EQ(closesInside, 0u);
    // The element knows that the peer has ended, but the list of events below holds no "C": the
    // answer had to go out first.
    EXPECT_EQ(connection.State(), st::kPeerClosing);
    connection.Close();
    ASSERT_TRUE(RunEventsUntil([&] {
        client.ReadAvailable();
        return client.AtEnd();
    }));
    EXPECT_TRUE(client.Received() == answer) << client.Received().size();
    EXPECT_EQ(recorder.Kinds(), "RDS");
}

TEST_F(WinsockTest, ClosingWithBytesNobodyTookResetsTheConnection) {
    // As when the system still holds them, whether or not the element read them already.
    struct Case {
        const char* name;
        bool take;
        bool reset;
    };
    for (const Case c : {Case{"left", false, true}, Case{"taken", true, false}}) {
        // The recorder and the connection element serve both cases, so each one has to count from
        // nothing.
        recorder.events.clear();
        recorder.onData = [&](int16_t, int64_t bytes) {
            if (c.take) (void)connection.GetData(bytes);
        };
        LoopbackClient client(listener.LocalPort());
        ASSERT_TRUE(client.Send("GET / HTTP/1.0\r\n\r\n"));
        ASSERT_TRUE(RunEventsUntil([&] { return recorder.CountOf('D') == 1; })) << c.name;
        // TCP answers a close over unread bytes with a reset. The element may have read them from
        // the system already, and the client must still see the same.
        connection.Close();
        ASSERT_TRUE(RunEventsUntil([&] {
            client.ReadAvailable();
            return client.AtEnd();
        })) << c.name;
        EXPECT_EQ(client.WasReset(), c.reset) << c.name;
    }
}

TEST_F(WinsockTest, AClosingListenerResetsTheConnectionOfAnIgnoredRequest) {
    recorder.onRequest = nullptr;
    LoopbackClient client(listener.LocalPort());
    ASSERT_TRUE(RunEventsUntil([&] { return recorder.CountOf('R') == 1; }));
    // The request was never accepted, so closing the listener is what ends the client's
    // connection.
    listener.Close();
    ASSERT_TRUE(RunEventsUntil([&] {
        client.ReadAvailable();
        return client.AtEnd();
    }));
    EXPECT_TRUE(client.WasReset());
}

TEST_F(WinsockTest, EachArrivalIsOneEventAndACloseIsSeenBehindUnreadData) {
    auto client = ConnectClient();
    ASSERT_TRUE(client->Send(std::string(100, 'a')));
    ASSERT_TRUE(RunEventsUntil([&] { return recorder.CountOf('D') == 1; }));
    RunEventsFor(50ms);
    EXPECT_EQ(recorder.CountOf('D'), 1u) << "unread data raises no further event";
    ASSERT_TRUE(client->Send(std::string(50, 'b')));
    ASSERT_TRUE(RunEventsUntil([&] { return recorder.CountOf('D') == 2; }));
    // The value is all that waits, the 100 bytes not taken plus the 50 new ones, not just the
    // latest arrival.
    EXPECT_EQ(recorder.events.back().value, 150);
    client->Close();
    ASSERT_TRUE(RunEventsUntil([&] { return recorder.CountOf('C') == 1; }));
    // The close is raised although 150 bytes are still unread, so a handler that takes nothing
    // still hears of it.
    EXPECT_EQ(connection.State(), st::kPeerClosing);
    EXPECT_EQ(recorder.Kinds(), "RDDC");
}

TEST_F(WinsockTest, DataAndCloseTogetherArriveInThatOrder) {
    auto client = ConnectClient();
    std::string seen;
    recorder.onData = [&](int16_t, int64_t) { seen = *connection.GetData(); };
    // Data and close are both sent before the loop runs, so the element finds them together and
    // must raise the data first.
    ASSERT_TRUE(client->Send("last words"));
    client->Close();
    ASSERT_TRUE(RunEventsUntil([&] { return recorder.CountOf('C') == 1; }));
    EXPECT_EQ(seen, "last words");
    EXPECT_EQ(recorder.Kinds(), "RDC");
}

TEST_F(WinsockTest, AResetGivesTheErrorStateAndReleasesTheDescriptor) {
    auto client = ConnectClient();
    ASSERT_EQ(DescriptorsOnPort(listener.LocalPort()), 3) << "listener, element and client";
    // Ends the connection with a reset instead of a normal close.
    client->Reset();
    ASSERT_TRUE(RunEventsUntil([&] { return recorder.CountOf('E') == 1; }));
    const Event& e = recorder.events.back();
    EXPECT_EQ(e.index, 1);
    EXPECT_EQ(e.value, 10054);
    EXPECT_EQ(e.description, "Connection reset by peer");
    EXPECT_EQ(connection.State(), st::kError);
    EXPECT_EQ(connection.RemoteHostIP(), "127.0.0.1");
    // Only the listener's is left: the element gave its descriptor back with the error, before any
    // Close.
    EXPECT_EQ(DescriptorsOnPort(listener.LocalPort()), 1) << "client and element gave theirs back";
    // After an error the element stays in the error state until Close makes it usable again.
    connection.Close();
    EXPECT_EQ(connection.State(), st::kClosed);
}

TEST_F(WinsockTest, ALargeSendWaitsForTheReaderWithoutBlocking) {
    // More than the kernel can hold for a reader that takes nothing: the rest must wait in
    // the element until the socket is writable again.
    size_t sendBufferMax = 4 << 20;
    // The file holds the smallest, the default and the largest send buffer; reading three times
    // into one variable keeps the last. If it cannot be opened, the 4 MiB set above remain.
    std::ifstream("/proc/sys/net/ipv4/tcp_wmem") >> sendBufferMax >> sendBufferMax >> sendBufferMax;
    // Twice the largest buffer and 1 MiB more, 9 MiB with the fallback value, so part of it has to
    // stay in the element.
    const size_t size = 2 * sendBufferMax + (1 << 20);
    std::string payload(size, '\0');
    for (size_t i = 0; i < size; ++i)
        payload[i] = static_cast<char>(i % 251);

    auto client = ConnectClient(4096);
    ASSERT_TRUE(connection.SendData(payload).ok());
    // Less than the whole is left, so the system has taken some; the client has read nothing yet,
    // so the rest must still wait and no completion may come.
    ASSERT_TRUE(RunEventsUntil([&] { return connection.BytesToSend() < int64_t(size); }));
    EXPECT_GT(connection.BytesToSend(), 0);
    EXPECT_EQ(recorder.CountOf('S'), 0u);
    // Through a 4096-byte receive buffer the transfer goes in small steps, hence the longer limit.
    ASSERT_TRUE(RunEventsUntil(
        [&] {
            client->ReadAvailable();
            return recorder.CountOf('S') == 1;
        },
        60s));
    connection.Close();
    ASSERT_TRUE(RunEventsUntil([&] {
        client->ReadAvailable();
        return client->AtEnd();
    }));
    EXPECT_TRUE(client->Received() == payload) << client->Received().size() << " of " << size;
}

TEST_F(WinsockTest, SendsAFileStraightFromItsDescriptor) {
    const TempFolder folder;
    std::string content(300000, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 % 256);
    folder.Write("reply.bin", content);
    // Makes sure that the file was stored whole, so that a short reply cannot come from a short
    // file.
    ASSERT_EQ(folder.Read("reply.bin").size(), content.size());
    const int fd = ::open((folder / "reply.bin").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::lseek(fd, 1000, SEEK_SET); // the reply starts at the file's start whatever its position

    auto client = ConnectClient();
    ASSERT_TRUE(connection.SendData("head:").ok());
    // Fewer bytes than the 300000 in the file: the reply must stop at the size given, not at the
    // end of the file.
    ASSERT_TRUE(connection.SendFile(UniqueFd(fd), 200000).ok());
    ASSERT_TRUE(RunEventsUntil([&] {
        client->ReadAvailable();
        // One completion for both sends, raised once text and file have gone out in that order.
        return recorder.CountOf('S') == 1;
    }));
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the element closes the file when done";
    connection.Close();
    ASSERT_TRUE(RunEventsUntil([&] {
        client->ReadAvailable();
        return client->AtEnd();
    }));
    EXPECT_TRUE(client->Received() == "head:" + content.substr(0, 200000));
}

TEST_F(WinsockTest, ClosingDropsAQueuedFileAndClosesIt) {
    auto client = ConnectClient(4096);
    const int fd = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    // An endless source and a size of 2^40 bytes, so the send cannot be finished when the close
    // comes.
    ASSERT_TRUE(connection.SendFile(UniqueFd(fd), int64_t(1) << 40).ok());
    connection.Close();
    // No events ran since Close, so the file was closed within the call itself.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
    EXPECT_EQ(connection.BytesToSend(), 0);
}

} // namespace
} // namespace pelmora
