/*
 * Starts complete servers inside the test and talks to one of them over a loopback connection,
 * then ties the journal's life to the server that chose it. A server is built from its settings, a
 * status view and the socket loop, but it also reads program-wide values such as the install
 * folder. Each test therefore resets that state first and again at its end, so nothing leaks into
 * the next one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/common/Globals.h"
#include "server/server/Server.h"
#include "server/store/CurrentStore.h"
#include "tests/support/LoopbackSupport.h"
#include "tests/support/TempFolder.h"

namespace pelmora {
namespace {

using namespace testing;

constexpr char kPage[] = "<html><body>Care log</body></html>";

// The whole server without a window: its settings reach the page server it answers with.
TEST(Server, ListensOnAPortTheSystemPicksAndAnswersAPageWithItsSettings) {
    ResetProgramState();
    TempFolder folder;
    folder.Write("index.htm", kPage);
    InstallFolder = folder.path() + "/";
    CurrentLanguage = 1;
    LoopPump loopPump;
    LogRecorder log;
    struct Case {
        const char* name;
        bool httpHeaders;
        std::string replyStart; // the bare reply is the page alone
    };
    const Case cases[] = {
        {"bare", false, kPage},
        {"framed", true, "HTTP/1.1 200 OK\r\n"},
    };
    for (const Case& c : cases) {
        FakeStatusView view;
        ServerSettings settings;
        settings.httpHeaders = c.httpHeaders;
        Server server(settings, view, SocketLoop());
        // Port 0 leaves the choice to the system, so a busy port cannot fail the test; the result
        // carries the real number, which the client needs.
        const Result<int32_t> port = server.Listen(0);
        ASSERT_TRUE(port.ok()) << c.name;
        ASSERT_GT(*port, 0) << c.name;
        EXPECT_EQ(view.portText, "") << c.name << ": no port box was asked or filled";

        LoopbackClient client(*port);
        ASSERT_TRUE(client.Connected()) << c.name;
        ASSERT_TRUE(client.Send("GET /index.htm HTTP/1.0\r\n\r\n")) << c.name;
        // The end of the stream marks the reply as complete. The client has to read in every
        // round, or it would never come to that end.
        ASSERT_TRUE(RunEventsUntil([&] {
            client.ReadAvailable();
            return client.AtEnd();
        })) << c.name;
        // In the bare case this check and the next look for the same page, so a header line in
        // front of it would fail here.
        EXPECT_TRUE(client.Received().starts_with(c.replyStart)) << c.name << client.Received();
        EXPECT_TRUE(client.Received().ends_with(kPage)) << c.name << client.Received();
        server.ShutDown();
    }
    ResetProgramState();
}

// The journal's store is the server's own: chosen by it, gone with it.
TEST(Server, TheJournalItChoseGoesWithIt) {
    ResetProgramState();
    TempFolder folder;
    InstallFolder = folder.path() + "/";
    ASSERT_FALSE(journal::IsOn());
    {
        FakeStatusView view;
        Server server(ServerSettings{}, view, SocketLoop());
        EXPECT_FALSE(journal::IsOn()) << "off until chosen";
        EXPECT_TRUE(server.ChooseJournal());
        EXPECT_TRUE(journal::IsOn());
    }
    // Leaving the block destroyed the server, and that alone closed the journal: nothing called
    // ShutDown.
    EXPECT_FALSE(journal::IsOn());

    // Only signIn is set and httpHeaders keeps its default, the combination for which
    // ChooseJournal answers false.
    ServerSettings signInWithoutFraming;
    signInWithoutFraming.signIn = true;
    FakeStatusView view;
    Server server(signInWithoutFraming, view, SocketLoop());
    EXPECT_FALSE(server.ChooseJournal());
    EXPECT_FALSE(journal::IsOn()) << "sign-in without framing keeps the journal closed";
    ResetProgramState();
}

} // namespace
} // namespace pelmora
