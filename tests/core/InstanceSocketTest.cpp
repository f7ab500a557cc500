// One server per install folder: the name of a folder, claiming it, and the hand-over of a
// second start to the holder.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "loader/LoadLog.h"
#include "platform/InstanceSocket.h"
#include "server/startup/SingleServer.h"
#include "tests/support/TempFolder.h"

namespace pelmora {
namespace {

using process::Handover;
using process::InstanceName;
using process::InstanceSocket;
using testing::TempFolder;

TEST(InstanceName, IsTheSameForEverySpellingOfOneFolderOnly) {
    TempFolder f;
    f.Write("a/x.txt", "");
    f.Write("b/x.txt", "");
    std::filesystem::create_directory_symlink(f / "a", f / "link");
    const std::string a = InstanceName(f / "a");
    struct Case {
        std::string spelling;
        bool same;
    };
    // The install folder rule ends a current folder in a backslash.
    const Case cases[] = {
        {f / "a/", true},   {f / "a\\", true}, {f / "b/../a", true},
        {f / "link", true}, {f / "b", false},  {f.path(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstanceName(c.spelling) == a, c.same) << c.spelling;
    EXPECT_EQ(process::RealFolder("/"), "/");
    EXPECT_EQ(process::RealFolder("/no/such/folder//"), "/no/such/folder");
}

// A holder that answers each request from a thread of its own, as the server's event loop
// does.
class AnsweringHolder {
  public:
    explicit AnsweringHolder(InstanceSocket& socket)
        : thread_([&socket] {
              for (int answered = 0; answered < 1;) {
                  pollfd p{socket.Descriptor(), POLLIN, 0};
                  if (::poll(&p, 1, 10000) <= 0) return;
                  for (UniqueFd request; (request = socket.TakeRequest()).IsOpen(); ++answered)
                      InstanceSocket::Answer(std::move(request));
              }
          }) {}
    ~AnsweringHolder() { thread_.join(); }

  private:
    std::thread thread_;
};

TEST(InstanceSocket, OneHolderPerNameWhichAnswersASecondStart) {
    TempFolder f;
    const std::string name = InstanceName(f.path());
    {
        InstanceSocket first(name);
        ASSERT_TRUE(*first.Claim());
        EXPECT_TRUE(*first.Claim()); // a holder keeps holding
        InstanceSocket second(name);
        EXPECT_FALSE(*second.Claim());
        EXPECT_EQ(second.Descriptor(), -1);
        InstanceSocket other(InstanceName(f / ".."));
        EXPECT_TRUE(*other.Claim()); // another folder is another name

        EXPECT_FALSE(first.TakeRequest().IsOpen()); // nothing waits
        {
            AnsweringHolder answering(first);
            EXPECT_EQ(InstanceSocket::AskHolderToRaise(name, 10000), Handover::Raised);
        }
        // A holder that takes no request within the wait.
        EXPECT_EQ(InstanceSocket::AskHolderToRaise(name, 0), Handover::NoAnswer);
        first.TakeRequest().Reset();
    }
    // The name goes with its holder.
    EXPECT_EQ(InstanceSocket::AskHolderToRaise(name, 0), Handover::NoAnswer);
    InstanceSocket later(name);
    EXPECT_TRUE(*later.Claim());
}

TEST(InstanceSocket, NameOfAnotherUserIsNeitherAskedNorAnswered) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    TempFolder f;
    const std::string name = "pelmora-test/" + f.path();
    // A child as another user holds a name and asks this test's name.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    InstanceSocket ours(name + "/ours");
    ASSERT_TRUE(*ours.Claim());
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setuid(65534) != 0) ::_exit(2);
        InstanceSocket theirs(name + "/theirs");
        Result<bool> claimed = theirs.Claim();
        if (!claimed || !*claimed) ::_exit(3);
        const Handover asked = InstanceSocket::AskHolderToRaise(name + "/ours", 0);
        (void)!::write(ready[1], "x", 1);
        pollfd p{theirs.Descriptor(), POLLIN, 0};
        ::poll(&p, 1, 10000); // until the parent has tried and closed its connection
        ::_exit(asked == Handover::NotOurs ? 4 : 0);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_FALSE(ours.TakeRequest().IsOpen()); // the other user's connection was closed unanswered
    EXPECT_EQ(InstanceSocket::AskHolderToRaise(name + "/theirs", 10000), Handover::NotOurs);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // 4: the child saw this process's name as not its own either.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(HandOver, SecondStartLogsTheOutcomeAndEnds) {
    TempFolder f;
    const std::string folder = process::RealFolder(f.path());
    InstanceSocket first(InstanceName(folder));
    // Alone: this start holds the name and goes on, logging nothing.
    EXPECT_FALSE(HandOverToRunningServer(first, folder, f.path(), 0));
    EXPECT_GE(first.Descriptor(), 0);
    {
        InstanceSocket second(InstanceName(folder));
        AnsweringHolder answering(first);
        EXPECT_TRUE(HandOverToRunningServer(second, folder, f.path(), 10000));
        EXPECT_EQ(second.Descriptor(), -1);
    }
    InstanceSocket third(InstanceName(folder));
    EXPECT_TRUE(HandOverToRunningServer(third, folder, f.path(), 0));
    const std::string log = f.Read(loader::kLoadLogName);
    const std::string raised = HandOverMessage(Handover::Raised, folder);
    const std::string silent = HandOverMessage(Handover::NoAnswer, folder);
    EXPECT_EQ(raised,
              "Server already running for " + folder + "; its window was brought to the front.");
    EXPECT_EQ(silent, "Server already running for " + folder + " did not answer.");
    const size_t firstLine = log.find("\r\n");
    ASSERT_NE(firstLine, std::string::npos) << log;
    EXPECT_TRUE(log.substr(0, firstLine).ends_with(" " + raised)) << log;
    EXPECT_TRUE(log.ends_with(" " + silent + "\r\n")) << log;
    EXPECT_EQ(log.find("\r\n", firstLine + 2), log.size() - 2) << log; // two lines
}

} // namespace
} // namespace pelmora
