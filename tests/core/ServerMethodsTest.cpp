#include <gtest/gtest.h>

#include <string>

#include "server/methods/ServerMethods.h"
#include "server/pages/ActivePage.h"
#include "server/pages/modAspServer.h"
#include "tests/support/FakeSockets.h"
#include "tests/support/RequestText.h"
#include "tests/support/TempFolder.h"

namespace pelmora {
namespace {

// Every test of this program runs with the server's own methods, as the server does from its
// start-up on.
class ServerMethodsEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { RegisterServerMethods(); }
};
[[maybe_unused]] ::testing::Environment* const kServerMethods =
    ::testing::AddGlobalTestEnvironment(new ServerMethodsEnvironment);

constexpr int16_t kSocket = 3;

PageAnswer Named(SocketArray&, const std::string& page, const PageRequest&) {
    return "[named after " + std::to_string(page.size()) + "]";
}
PageAnswer Shadowed(SocketArray&, const std::string&, const PageRequest&) {
    return std::string("[shadowed]");
}
constexpr ServerMethodEntry kTestMethods[] = {
    {"Named", Named}, {"NAMED", Shadowed}, // the first entry of a name is the one that runs
};

PageAnswer Served(SocketArray&, std::string& fileName, const PageRequest&) {
    return "served " + fileName;
}
bool IsSample(const PageRequest& request) {
    return request.FileName == "sample.xyz";
}
constexpr PageRoute kTestRoutes[] = {
    {"xyz", Served, false, IsSample},
    {"txt", Served, false},
};

// The engine and the dispatcher with the tables of a test, the server's own again after it.
class EngineTables : public ::testing::Test {
  protected:
    ~EngineTables() override { RegisterServerMethods(); }

    // A refused file type closes its socket: every request comes on a fresh connection.
    std::string Answer(const std::string& target) {
        sockets.Connect(kSocket);
        const size_t before = sockets.Sends(kSocket).size();
        HandleRequest(sockets, kSocket, testing::Get(target));
        const std::vector<std::string>& sends = sockets.Sends(kSocket);
        return sends.size() == before ? "(nothing)" : sends.back();
    }

    testing::TempInstallFolder site;
    testing::FakeSockets sockets;
};

TEST_F(EngineTables, BlocksRunTheMethodOfTheirNameInTheTableHandedOver) {
    struct Case {
        const char* page;
        const char* expanded; // with kTestMethods
        const char* without;  // with an empty table
    };
    const Case cases[] = {
        {"a<div method=qvo.Named()></div>b", "a[named after 32]b", "ab"},
        {"<div method='hdx.named()'>x</div>", "[named after 33]", ""},
        {"<div method=qvo.Unknown()></div>|", "|", "|"},
        {"<div method=other.Named></div>", "<div method=other.Named></div>",
         "<div method=other.Named></div>"},
    };
    for (const Case& c : cases) {
        UseServerMethods(kTestMethods);
        site.Write("page.htm", c.page);
        EXPECT_EQ(Answer("/page.htm"), c.expanded) << c.page;
        UseServerMethods({});
        EXPECT_EQ(Answer("/page.htm"), c.without) << c.page;
    }
}

TEST_F(EngineTables, AddedRoutesServeOnlyWhatTheyAccept) {
    EXPECT_EQ(Answer("/sample.xyz"), "(nothing)"); // a bad file type: closed unanswered
    UseAddedRoutes(kTestRoutes);
    EXPECT_EQ(Answer("/sample.xyz"), "served sample.xyz");
    EXPECT_EQ(Answer("/other.xyz"), "(nothing)");
    // The dispatcher's own routes come first.
    site.Write("plain.txt", "as stored");
    EXPECT_EQ(Answer("/plain.txt"), "as stored");
    UseAddedRoutes({});
}

TEST(RoomLeft, IsWhatThePageMayStillGrowBelowItsLimit) {
    const std::pair<size_t, size_t> cases[] = {{0, 31999}, {1, 31998}, {31998, 1},
                                               {31999, 0}, {32000, 0}, {40000, 0}};
    for (const auto& [length, room] : cases)
        EXPECT_EQ(RoomLeft(std::string(length, 'x')), room) << length;
}

} // namespace
} // namespace pelmora
