// The real server program starting without a display: what happens to the first clients
// while it starts.
#include <gtest/gtest.h>

#include <thread>

#include "ServerProcess.h"
#include "tests/core/RequestText.h"

namespace pelmora {
namespace {

using testing::Reply;
using testing::ServerOptions;
using testing::ServerProcess;
using testing::TempFolder;

using namespace std::chrono_literals;

// Connects over and over from the moment the server is started, and asks every connection
// that gets through for a page, until `wanted` replies are in. Returns how many connections
// got no reply (reset or left unanswered).
int UnansweredWhileStarting(ServerProcess& server, int wanted) {
    int answered = 0, unanswered = 0;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (answered < wanted && std::chrono::steady_clock::now() < deadline) {
        const int s = testing::Connect(server.port());
        if (s < 0) {
            if (server.ExitStatus()) break;
            continue;
        }
        const std::string request = testing::Get("/a.txt");
        ::send(s, request.data(), request.size(), MSG_NOSIGNAL);
        const Reply r = testing::ReadReply(s);
        ::close(s);
        if (r.bytes == "a\r\n")
            ++answered;
        else
            ++unanswered;
    }
    EXPECT_EQ(answered, wanted);
    return unanswered;
}

TEST(StartupWithoutDisplay, ConnectionsQueuedWhileTheServerStartsAreAnswered) {
    constexpr int kStartUps = 8;
    int startUpsWithLosses = 0;
    for (int i = 0; i < kStartUps; ++i) {
        TempFolder folder;
        folder.Write("a.txt", "a\r\n");
        ServerOptions options;
        options.waitForIt = false;
        ServerProcess server(folder, options);
        if (UnansweredWhileStarting(server, 3) > 0) ++startUpsWithLosses;
    }
    EXPECT_EQ(startUpsWithLosses, 0) << "of " << kStartUps << " start-ups";
}

} // namespace
} // namespace pelmora
