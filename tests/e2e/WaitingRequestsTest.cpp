// The real server program while it is busy answering care reports: a whole request that has
// to wait for the server is answered, never closed by the request time limit, and reports
// that came first are not held back under an endless stream of later ones.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ServerProcess.h"
#include "tests/support/RequestText.h"

namespace pelmora {
namespace {

using namespace std::chrono_literals;
using testing::Get;
using testing::LoopbackClient;
using testing::Reply;
using testing::ServerOptions;
using testing::ServerProcess;
using testing::TempFolder;

const std::string kStyle = "body { color: #123; }\r\n";

void WriteSite(const TempFolder& f) {
    f.Write("style.css", kStyle);
    f.Write("tx.asp", "<p>\r\n<div method=\"qvo.PostTrans()\">x</div>\r\n</p>");
}

// A report whose page shows its own name back, in the comment.
std::string ReportRequest(const std::string& name) {
    return Get("/tx.asp?tid=" + name +
               "&Time=126/12/18+10:30&By=JD1&For=2011&Svc=Comment&cmt=" + name + "x");
}
bool IsReportOf(const std::string& reply, const std::string& name) {
    return reply.find(name + "x") != std::string::npos && reply.ends_with("</p>");
}

std::unique_ptr<ServerProcess> Start(const TempFolder& folder, const std::string& config = "") {
    ServerOptions options;
    options.config = config;
    auto server = std::make_unique<ServerProcess>(folder, options);
    EXPECT_TRUE(server->listening());
    return server;
}

template <typename Condition> bool WaitFor(Condition done, std::chrono::milliseconds most = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + most;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(WaitingRequests, AWholeRequestWaitingBehindBusyWorkIsAnsweredNotClosedByTheTimeLimit) {
    TempFolder folder;
    WriteSite(folder);
    auto server = Start(folder, "REQUESTTIMEOUT=1\r\n");
    ASSERT_TRUE(IsReportOf(server->Request(ReportRequest("first")).bytes, "first"));

    // Three connections the server has taken and waits on, for nothing has come yet.
    const int before = server->OpenDescriptors("socket:");
    std::vector<std::unique_ptr<LoopbackClient>> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(std::make_unique<LoopbackClient>(server->port()));
    ASSERT_TRUE(WaitFor([&] { return server->OpenDescriptors("socket:") >= before + 3; }));

    // Another program holds the journal's write lock, so each report waits for it (up to the
    // store's busy time) while the server lets events run.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "CareLog.db").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // All three requests arrive while the server is stopped, so that it learns of them at
    // once: the style sheet's request then waits, whole, behind both reports, for longer
    // than the time limit.
    ASSERT_EQ(::kill(server->pid(), SIGSTOP), 0);
    EXPECT_TRUE(clients[0]->Send(ReportRequest("busy1")));
    EXPECT_TRUE(clients[1]->Send(ReportRequest("busy2")));
    EXPECT_TRUE(clients[2]->Send(Get("/style.css")));
    ASSERT_EQ(::kill(server->pid(), SIGCONT), 0);

    for (auto& client : clients)
        EXPECT_TRUE(client->ReadUntilEnd(20s));
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_TRUE(clients[0]->Received().ends_with("</p>")) << clients[0]->Received();
    EXPECT_TRUE(clients[1]->Received().ends_with("</p>")) << clients[1]->Received();
    EXPECT_EQ(clients[2]->Received(), kStyle);
    EXPECT_EQ(server->Request(Get("/style.css")).bytes, kStyle);
}

TEST(WaitingRequests, ReportsThatCameFirstAreAnsweredWhileLaterOnesKeepComing) {
    TempFolder folder;
    WriteSite(folder);
    auto server = Start(folder);
    ASSERT_TRUE(IsReportOf(server->Request(ReportRequest("first")).bytes, "first"));

    // Clients that start together and then send reports back to back, until each one's
    // first report has been answered, or for some seconds at most.
    constexpr int kClients = 24;
    const auto streamEnd = std::chrono::steady_clock::now() + 15s;
    auto streaming = [&] { return std::chrono::steady_clock::now() < streamEnd; };
    std::atomic<int> ready = 0, firstAnswered = 0, wrong = 0;
    std::vector<int> answeredDuringTheStream(kClients);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            ++ready;
            while (ready < kClients)
                std::this_thread::yield();
            for (int n = 0; streaming() && firstAnswered < kClients; ++n) {
                const std::string name = "c" + std::to_string(c) + "n" + std::to_string(n);
                if (!IsReportOf(server->Request(ReportRequest(name), 20s).bytes, name)) ++wrong;
                if (n == 0) {
                    answeredDuringTheStream[static_cast<size_t>(c)] = streaming();
                    ++firstAnswered;
                }
            }
        });
    for (std::thread& t : clients)
        t.join();
    EXPECT_EQ(wrong, 0);
    for (int c = 0; c < kClients; ++c)
        EXPECT_TRUE(answeredDuringTheStream[static_cast<size_t>(c)])
            << "client " << c << "'s first report waited until the others stopped sending";
}

} // namespace
} // namespace pelmora
