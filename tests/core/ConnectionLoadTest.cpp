// Many short connections and one long reply, on loopback, with the clients in their own
// thread while the test thread runs the server's events.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "server/common/Globals.h"
#include "server/net/ConnectionServer.h"
#include "tests/support/LoopbackSupport.h"

namespace pelmora {
namespace {

using namespace testing;
namespace st = socket_state;

constexpr char kRequest[] = "GET /index.htm HTTP/1.0\r\n\r\n";

// The server and its handler run on the test thread; a client thread shares only atomics with it,
// plus port, which is set before the thread starts, and a string read after the join. requests can
// therefore be a plain int.
class ConnectionLoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProgramState();
        port = FreePort();
        settings.serverPort = port; // nothing to save
        view.portText = std::to_string(port);
        server.ApplyPort();
        ASSERT_EQ(server.State(0), st::kListening);
        server.SetRequestHandler(
            [this](SocketArray& sockets, int16_t index, const std::string&, const RequestHead&) {
                ++requests;
                (void)sockets.SendText(index, "");
            });
    }
    void TearDown() override { ResetProgramState(); }

    bool AllSettled() const {
        // Element 0 is the listener and stays open, so the loop starts at 1. Both end states are
        // accepted, since a reset leaves its element in the error state.
        for (int16_t i = 1; i <= server.SocketCount(); ++i)
            if (server.State(i) != st::kClosed && server.State(i) != st::kError) return false;
        return true;
    }

    // Runs the server's events until the client thread has finished, then joins it.
    void RunWhile(std::thread& clients, const std::atomic<bool>& finished) {
        // EXPECT and not ASSERT, because ASSERT would return before join, and destroying a thread
        // that was not joined ends the program.
        EXPECT_TRUE(RunEventsUntil([&] { return finished.load(); }, std::chrono::seconds(120)));
        clients.join();
    }

    LoopPump loopPump;
    FakeStatusView view;
    LogRecorder log;
    MessageRecorder messages;
    ServerSettings settings;
    // Declared after what it is built from, so that it is destroyed before the view and settings
    // it was given.
    ConnectionServer server{view, SocketLoop(), settings};
    int32_t port = 0;
    int requests = 0;
};

TEST_F(ConnectionLoadTest, TwoThousandMixedConnectionsLeakNoDescriptor) {
    ASSERT_EQ(DescriptorsOnPort(port), 1) << "the listener alone";
    constexpr int kBatches = 20, kPerBatch = 100;
    std::atomic<int> answered{0}, toAnswer{0};
    std::atomic<bool> finished{false};
    std::thread clients([&] {
        for (int batch = 0; batch < kBatches; ++batch) {
            std::vector<std::unique_ptr<LoopbackClient>> open;
            for (int i = 0; i < kPerBatch; ++i)
                open.push_back(std::make_unique<LoopbackClient>(port, true));
            for (int i = 0; i < kPerBatch; ++i) {
                LoopbackClient& c = *open[static_cast<size_t>(i)];
                // Numbered across batches, so the mix shifts from one batch to the next. Of 0 to
                // 1999, 667 numbers divide by 3 (0 to 1998); those connections send a request, the
                // others close or reset without a word.
                switch ((batch * kPerBatch + i) % 3) {
                case 0:
                    c.Send(kRequest);
                    ++toAnswer;
                    break;
                case 1:
                    c.Close();
                    break; // sends nothing
                default:
                    c.Reset();
                    break;
                }
            }
            for (auto& c : open) {
                if (!c->Connected()) continue;
                c->ReadToEnd();
                // Counts only an orderly end with no bytes, which is what the empty reply looks
                // like to a client.
                if (c->AtEnd() && !c->WasReset() && c->Received().empty()) ++answered;
            }
        }
        finished = true;
    });
    RunWhile(clients, finished);

    EXPECT_EQ(toAnswer.load(), 667);
    EXPECT_EQ(answered.load(), toAnswer.load());
    EXPECT_EQ(requests, toAnswer.load());
    // The clients may finish before the server has handled the last closes and resets, so the
    // descriptors are counted only after it has caught up.
    ASSERT_TRUE(RunEventsUntil([&] { return AllSettled(); }));
    EXPECT_EQ(log.Count("\r\n[127.0.0.1]: Connected on port #" + std::to_string(port) + "."),
              size_t(kBatches * kPerBatch));
    EXPECT_EQ(DescriptorsOnPort(port), 1) << "closed and failed elements hold no descriptor";

    LoopbackClient last(port);
    ASSERT_TRUE(last.Send(kRequest));
    ASSERT_TRUE(RunEventsUntil([&] {
        last.ReadAvailable();
        return last.AtEnd();
    }));
    EXPECT_FALSE(last.WasReset());
    EXPECT_EQ(requests, toAnswer.load() + 1);
}

TEST_F(ConnectionLoadTest, ALargeReplyToASlowReaderNeitherBlocksOthersNorIsCutShort) {
    std::string big(500000, '\0');
    // 251 shares no factor with block sizes such as 4096, so a piece lost, repeated or moved
    // changes the bytes: 4096 % 251 is 80, not 0.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i % 251);
    server.SetRequestHandler(
        [&](SocketArray& sockets, int16_t index, const std::string& text, const RequestHead&) {
            ++requests;
            (void)sockets.SendText(index, text.starts_with("BIG") ? big : std::string());
        });

    std::atomic<bool> otherAnswered{false}, finished{false};
    std::string slowReply;
    std::thread slow([&] {
        LoopbackClient reader(port, true, 4096);
        reader.Send("BIG /picture.gif HTTP/1.0\r\n\r\n");
        // Takes nothing until the other connection has had its answer.
        for (int waited = 0; !otherAnswered && waited < 20000; ++waited)
            std::this_thread::sleep_for(1ms);
        // A read that waits and brings nothing ends the loop, so a stalled reply fails the size
        // check and does not hang the test.
        while (!reader.AtEnd()) {
            const size_t before = reader.Received().size();
            reader.ReadAvailable(1000);
            if (reader.Received().size() == before && !reader.AtEnd()) break; // timed out
            std::this_thread::sleep_for(100us);
        }
        // A plain string is enough: it is written before finished is set and read after the join.
        slowReply = reader.Received();
        finished = true;
    });

    ASSERT_TRUE(RunEventsUntil([&] { return requests == 1; }));
    LoopbackClient other(port);
    ASSERT_TRUE(other.Send(kRequest));
    // Kept in a variable and checked later: the slow thread first has to be released and joined.
    const bool answered = RunEventsUntil([&] {
        other.ReadAvailable();
        return other.AtEnd();
    });
    otherAnswered = true;
    RunWhile(slow, finished);
    EXPECT_TRUE(answered) << "the other connection waited for the slow reader";
    EXPECT_EQ(slowReply.size(), big.size());
    // Not EXPECT_EQ, which would print the big texts on a failure.
    EXPECT_TRUE(slowReply == big);
}

} // namespace
} // namespace pelmora
