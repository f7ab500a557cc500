/*
 * Checks how argument texts are split into words and joined again, and how a program is started
 * from a list of words. Joining is tested through splitting, so its exact quoting is left open
 * except for plain words. The start tests run a real shell and read the result from its exit code.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "platform/Spawn.h"

namespace pelmora::process {
namespace {

TEST(SplitArguments, SplitsAsAWindowsCommandLine) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"8080", {"8080"}},
        {" a  b\tc ", {"a", "b", "c"}},
        {R"("a b" c)", {"a b", "c"}},
        {R"(x"a b"y)", {"xa by"}},
        {R"("")", {""}},
        {R"(a "" b)", {"a", "", "b"}},
        {R"("a ""b"" c")", {R"(a "b" c)"}},
        {R"(\"a)", {R"("a)"}},
        {R"(a\\"b c")", {R"(a\b c)"}},
        {R"(a\\\"b)", {R"(a\"b)"}},
        {R"(C:\dir\file a\\)", {R"(C:\dir\file)", R"(a\\)"}},
        {R"("open)", {"open"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitArguments(c.text), c.words) << "[" << c.text << "]";
}

TEST(JoinArguments, GivesTheTextThatSplitsBackIntoTheSameWords) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"8080"},
        {"qvo-3a.exe", "8080"},
        {"a b", "c"},
        {""},
        {"a", "", "b"},
        {R"(say "hi")", R"(\)", R"(a\)", R"("x)", "tab\there"},
        {"$HOME", "*", "a;b"},
    };
    for (const auto& words : cases) {
        const std::string text = JoinArguments(words);
        EXPECT_EQ(SplitArguments(text), words) << "[" << text << "]";
    }
    EXPECT_EQ(JoinArguments({"qvo-3a.exe", "8080"}), "qvo-3a.exe 8080"); // plain words unchanged
}

int ExitCodeOf(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(StartProgram, StartsWithoutAShellAndReportsAMissingProgram) {
    // Through a shell the ";" would start a second command and the exit code would differ.
    Result<pid_t> started =
        StartProgram("/bin/sh", {"sh", "-c", "exit $#", "zero", "a;exit 7", "b"});
    ASSERT_TRUE(started.ok());
    EXPECT_EQ(ExitCodeOf(*started), 2);

    Result<pid_t> missing = StartProgram("/nonexistent-folder/prog", {"prog"});
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.failure().number, 76);
}

} // namespace
} // namespace pelmora::process
