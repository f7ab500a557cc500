// The real server program starting without a display: what it tells on standard
// error, whether it listens or ends, and what happens to the first clients
// while it starts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ServerProcess.h"
#include "server/config/Config.h"
#include "tests/support/RequestText.h"

namespace pelmora {
namespace {

using testing::ServerOptions;
using testing::ServerProcess;
using testing::TempFolder;

using namespace std::chrono_literals;

// Waits, bounded, until `done` holds or the server has ended; whether it holds.
template <class Done> bool WaitUntil(ServerProcess& server, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!done()) {
        if (server.ExitStatus() || std::chrono::steady_clock::now() >= deadline) return done();
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

TEST(StartupWithoutDisplay, MessagesGoToStandardErrorAndNothingWaitsForAButton) {
    struct Case {
        const char* name;
        const char* file;   // put into the install folder first, when given
        std::string config; // further Config.qvo lines
        bool unlisted;      // the folder's files can be opened by name, it cannot be listed
        const char* told;   // on standard error
        bool listens;       // else the process ends with a failure status
    };
    const Case cases[] = {
        {"XML warning", "Config.qvo.xml", "", false,
         "This QVO version does not support XML files.\r\n"
         "For more information go to  ",
         true},
        {"a level that does not fit", nullptr, "UPDATES=40000\r\n", false, "Overflow", false},
        {"a log file that cannot be opened", "QVO-Log.txt/x", "", false, "Path/File access error",
         false},
        {"an install folder that cannot be listed", "Up1.cab", "", true, "Permission denied",
         false},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        if (c.file) folder.Write(c.file, "");
        ServerOptions options;
        options.config = c.config;
        if (c.unlisted) {
            folder.Write("QVO-Log.txt", "");
            ::chmod((folder / "QVO-Log.txt").c_str(), 0666);
            ::chmod(folder.path().c_str(), 0311);
            options.userWhenRoot = 65534;
        }
        ServerProcess server(folder, options);
        EXPECT_EQ(server.listening(), c.listens) << c.name;
        if (c.listens) {
            EXPECT_EQ(server.ExitStatus(), std::nullopt) << c.name;
        } else {
            const std::optional<int> status = server.ExitStatus(30s);
            ASSERT_TRUE(status.has_value()) << c.name << ": still running";
            EXPECT_NE(*status, 0) << c.name;
            EXPECT_LT(*status, 128) << c.name << ": ended by a signal";
        }
        EXPECT_NE(server.StandardError().find(c.told), std::string::npos)
            << c.name << ": " << server.StandardError();
    }
}

TEST(StartupWithoutDisplay, APortInUseIsToldOnceAndTheServerStaysUp) {
    TempFolder first, second;
    ServerProcess holder(first);
    ASSERT_TRUE(holder.listening());
    ServerOptions options;
    options.waitForIt = false;
    options.port = holder.port();
    ServerProcess server(second, options);
    const std::string told = "Another internet server or proxy is already using port " +
                             std::to_string(holder.port()) +
                             ".  You must select another port for this service to use.";
    WaitUntil(server, [&] { return server.StandardError().find(told) != std::string::npos; });
    const std::string standardError = server.StandardError();
    const size_t at = standardError.find(told);
    ASSERT_NE(at, std::string::npos) << standardError;
    EXPECT_EQ(standardError.find(told, at + 1), std::string::npos) << "told twice";
    EXPECT_EQ(server.ExitStatus(500ms), std::nullopt);
}

// A service's system journal reads like an access log: each framed reply's status and the
// bytes that went out, beside the log's own entries; a bare reply has no status to tell.
TEST(StartupWithoutDisplay, EachFramedReplyIsToldWithItsStatusAndSize) {
    TempFolder folder;
    folder.Write("a.txt", "a\r\n");
    ServerOptions options;
    options.config = "HTTPHEADERS=1\r\nLOGDETAILS=1\r\n";
    ServerProcess server(folder, options);
    ASSERT_TRUE(server.listening());
    const struct {
        std::string request, told;
    } cases[] = {
        {testing::Get("/a.txt"), "Answered 200"},
        {testing::Get("/missing.htm?For=2011"), "Answered 404"},
        {"GET /a.txt\r\n\r\n", ""},
    };
    // Every connection so far has ended (the one that found the server listening too, whose
    // entries may come late).
    const auto settled = [&] {
        const std::string text = server.StandardError();
        const auto count = [&](std::string_view what) {
            size_t n = 0;
            for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
                ++n;
            return n;
        };
        return count("]: Connected on port") == count("]: Disconnected.");
    };
    for (const auto& c : cases) {
        const size_t before = server.StandardError().size();
        const testing::Reply reply = server.Request(c.request);
        ASSERT_TRUE(reply.closedByServer) << c.request;
        const std::string line =
            "[127.0.0.1]: " + c.told + ", " + std::to_string(reply.bytes.size()) + " bytes sent.\n";
        const std::string command = "Command...<" + c.request.substr(0, c.request.find('\r'));
        ASSERT_TRUE(WaitUntil(server, [&] {
            const std::string text = server.StandardError();
            return text.find(c.told.empty() ? command : line, before) != std::string::npos &&
                   settled();
        })) << server.StandardError();
        const std::string told = server.StandardError().substr(before);
        if (c.told.empty()) {
            EXPECT_EQ(told.find("Answered"), std::string::npos) << told;
        }
        EXPECT_EQ(told.find("For=2011"), std::string::npos) << told;
    }
}

// The way to the first administrator names the folder as it is typed in a terminal.
TEST(StartupWithoutDisplay, SignInWithoutAnAdministratorSaysWhereToMakeOne) {
    TempFolder folder;
    ServerOptions options;
    options.config = "HTTPHEADERS=1\r\nSIGNIN=1\r\n";
    ServerProcess server(folder, options);
    const std::string told = "\"bin/pelmora-admin account add NAME --role admin\" in " +
                             folder.path() + " (installed as a package";
    EXPECT_TRUE(WaitUntil(server, [&] {
        return server.StandardError().find(told) != std::string::npos;
    })) << server.StandardError();
}

// The libraries a process has mapped whose file name holds `part`.
std::vector<std::string> MappedLibraries(pid_t pid, std::string_view part) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::vector<std::string> found;
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos || line.find(part, slash) == std::string::npos) continue;
        if (found.empty() || found.back() != line.substr(slash))
            found.push_back(line.substr(slash));
    }
    return found;
}

TEST(StartupWithoutDisplay, NothingOfTheWindowToolkitIsLoaded) {
    TempFolder folder;
    folder.Write("a.txt", "a\r\n");
    ServerProcess server(folder);
    ASSERT_EQ(server.Request(testing::Get("/a.txt")).bytes, "a\r\n");
    for (const std::string_view part : {"Qt6", "pelmora-windows", "libX", "libxcb", "libGL"})
        EXPECT_EQ(MappedLibraries(server.pid(), part), std::vector<std::string>{}) << part;
}

TEST(StartupWithoutDisplay, WindowsThatCannotBeLoadedAreToldAndTheServerServesWithoutThem) {
    TempFolder folder;
    folder.Write("a.txt", "a\r\n");
    ServerOptions options;
    options.platform = "xcb";       // a display is asked for ...
    options.windowsLibrary = false; // ... but the windows are missing
    ServerProcess server(folder, options);
    EXPECT_EQ(server.Request(testing::Get("/a.txt")).bytes, "a\r\n");
    EXPECT_NE(server.StandardError().find("The windows could not be loaded ("), std::string::npos)
        << server.StandardError();
    EXPECT_NE(server.StandardError().find("pelmora-windows.so"), std::string::npos);
}

TEST(StartupWithoutDisplay, AFirstRunMakesNoLanguageChoiceAndGoesOn) {
    TempFolder folder;
    ServerOptions options;
    options.firstRun = true;
    options.waitForIt = false;
    ServerProcess server(folder, options);
    WaitUntil(server, [&] { return !folder.Read("Config.qvo").empty(); });
    EXPECT_EQ(folder.Read("Config.qvo"), NewConfigText("en-US"));
}

// Connects over and over from the moment the server is started, and asks every
// connection that gets through for a page, until `wanted` replies are in.
// Returns how many connections got no reply (reset or left unanswered).
int UnansweredWhileStarting(ServerProcess& server, int wanted) {
    int answered = 0, unanswered = 0;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (answered < wanted && std::chrono::steady_clock::now() < deadline) {
        testing::LoopbackClient client(server.port());
        if (!client.Connected()) {
            if (server.ExitStatus()) break;
            continue;
        }
        client.Send(testing::Get("/a.txt"));
        client.ReadUntilEnd(3s);
        if (client.Received() == "a\r\n")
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
