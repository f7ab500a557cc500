/*
 * Checks the loader's decisions as plain function calls, without starting a process. VersionKey
 * turns a file name into a text whose order is the order of versions, ChooseNewest picks from a
 * listing by that order, and ReadCommandLine decides whether a named program takes precedence and
 * which arguments remain. The log tests cover the form of a line, the shortening of a long log,
 * and the folder the log goes to. Most cases are table rows that print their input when they fail.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <set>

#include "loader/LoadLog.h"
#include "loader/Loader.h"

namespace pelmora::loader {
namespace {

// Digits become a to j, so 3 turns into d, while letters become upper case. As lower-case letters
// have higher codes than upper-case ones, a digit ranks above a letter in the same place.
TEST(VersionKey, UpperCasesAndTurnsDigitsIntoLowerCaseLetters) {
    struct Case {
        const char* name;
        const char32_t* key;
    };
    constexpr Case cases[] = {
        {"Qvo-3a.exe", U"QVO-dA.EXE"},
        {"QVO-2.exe", U"QVO-c.EXE"},
        {"qvo-0123456789", U"QVO-abcdefghij"},
        {"QVO-_x", U"QVO-_X"},
        {"", U""},
        {"\xE9\x80", U"\u00C9\u20AC"}, // letter case and character codes of Windows-1252
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionKey(c.name), c.key) << c.name;
}

TEST(VersionKey, OrdersNamesFromOldestToNewest) {
    // Each row: the first name is older than the second.
    constexpr std::pair<const char*, const char*> older[] = {
        {"QVO-2.exe", "Qvo-3a.exe"},  {"QVO-3.exe", "QVO-3a.exe"},
        {"QVO-3a.exe", "QVO-31.exe"}, {"QVO-10.exe", "QVO-9.exe"},
        {"QVO-A1.exe", "QVO-00.exe"}, {"QVO-0x.exe", "QVO-00.exe"},
        {"QVO-3-.exe", "QVO-3b.exe"}, {"QVO-3_.exe", "QVO-30.exe"},
        {"QVO-3", "QVO-3.exe"}, // a prefix is the smaller
    };
    // In "QVO-3a.exe" and "QVO-31.exe" the keys differ at A and b, so 31 is newer. The underscore
    // also lies below the lower-case letters, which puts "QVO-3_.exe" before "QVO-30.exe".
    for (const auto& [a, b] : older)
        EXPECT_LT(VersionKey(a), VersionKey(b)) << a << " < " << b;
    EXPECT_EQ(VersionKey("qvo-00.EXE"), VersionKey("QVO-00.exe"));
}

TEST(ChooseNewest, TakesTheNewestAndTheLastOfEqualKeys) {
    struct Case {
        std::vector<std::string> listing;
        const char* chosen;
    };
    // "QVO-00.exe" is the starting value, returned when nothing in the listing reaches its key.
    // "qvo-00.exe" has an equal key and replaces it, just as the later of two equal names wins.
    const Case cases[] = {
        {{}, "QVO-00.exe"},
        {{"Qvo-3a.exe", "QVO-2.exe"}, "Qvo-3a.exe"},
        {{"QVO-2.exe", "Qvo-3a.exe"}, "Qvo-3a.exe"},
        {{"QVO-9.exe", "QVO-10.exe"}, "QVO-9.exe"},
        {{"QVO-A1.exe"}, "QVO-00.exe"},
        {{"QVO-0x.exe"}, "QVO-00.exe"},
        {{"qvo-00.exe"}, "qvo-00.exe"},
        {{"QVO-00.exe"}, "QVO-00.exe"},
        {{"QVO-3a.exe", "qvo-3A.exe"}, "qvo-3A.exe"},
        {{"Qvo-3a.exe", "Qvo-3b.exe", "QVO-3.exe"}, "Qvo-3b.exe"},
    };
    for (const Case& c : cases) {
        std::string row;
        for (const std::string& n : c.listing)
            row += n + " ";
        EXPECT_EQ(ChooseNewest(c.listing), c.chosen) << "listing: " << row;
    }
}

TEST(ReadCommandLine, FindsTheNamedProgramAndItsArguments) {
    // Holds "QVO-3a.EXE" and "QVO-sub/x.exe" on purpose: their rows then fail because of the rule
    // on names, not because the file is absent.
    const std::set<std::string> folder = {"qvo-3a.exe", "QVO-3a.EXE", "QVO-00.exe",
                                          "QVO-sub/x.exe"};
    const auto inFolder = [&](const std::string& name) { return folder.count(name) > 0; };
    struct Case {
        const char* commandLine;
        const char* chosen;
        const char* arguments;
    };
    // Without a program name, the rows that begin with a number above zero keep the whole text,
    // even a leading blank, while "0", "-3" and "abc" leave nothing. After a program name the
    // outer blanks go and the inner ones stay, so "  a  b   " gives "a  b".
    constexpr Case cases[] = {
        {"", "", ""},
        {"qvo-3a.exe 8080", "qvo-3a.exe", "8080"},
        {"qvo-3a.exe", "qvo-3a.exe", ""},
        {"qvo-3a.exe ", "qvo-3a.exe", ""},
        {"qvo-3a.exe   a  b   ", "qvo-3a.exe", "a  b"},
        {"ignored qvo-3a.exe 1", "qvo-3a.exe", "1"},
        {"xqvo-3a.exe 1", "qvo-3a.exe", "1"},
        {"QVO-3a.EXE", "", ""},           // the extension counts in lower case only
        {"QVO-7.exe 8080", "", "8080"},   // not in the folder: the arguments stay
        {"QVO-00.exe", "QVO-00.exe", ""}, // named, then taken for not found
        {"QVO-sub/x.exe", "", ""},        // not a file of the loader folder itself
        {"8080", "", "8080"},
        {" 8080 x", "", " 8080 x"},
        {"0.5", "", "0.5"},
        {"0", "", ""},
        {"-3", "", ""},
        {"abc", "", ""},
    };
    for (const Case& c : cases) {
        const CommandChoice choice = ReadCommandLine(c.commandLine, inFolder);
        EXPECT_EQ(choice.chosenName, c.chosen) << "[" << c.commandLine << "]";
        EXPECT_EQ(choice.arguments, c.arguments) << "[" << c.commandLine << "]";
    }
}

TEST(LoadLog, LineIsLocalDateAndTimeBlankMessageCrLf) {
    const std::string line = LoadLogLine(std::time(nullptr), "QVO program not found. Command$=abc");
    // The time varies from run to run, so only the shape of the line is compared.
    EXPECT_TRUE(std::regex_match(
        line,
        std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d QVO program not found\. Command\$=abc\r\n)")))
        << line;
}

TEST(LoadLog, OnlyALogOverTheLimitIsShortenedToItsTextFromCharacter20000) {
    std::string text(30000, 'x');
    EXPECT_FALSE(ShortenedLog(text).has_value());
    text += 'y';
    // Index 19998 is the last character to be dropped and index 19999, the 20000th character, the
    // first to be kept. The two letters show an error of one in either direction.
    text[19998] = 'a';
    text[19999] = 'b';
    const std::optional<std::string> shortened = ShortenedLog(text);
    ASSERT_TRUE(shortened.has_value());
    EXPECT_EQ(shortened->size(), 30001u - 19999u);
    EXPECT_EQ(shortened->substr(0, 1), "b");
    EXPECT_EQ(shortened->back(), 'y');
}

TEST(LoadLog, PathInKeepsOneSeparator) {
    EXPECT_EQ(PathIn("/a b/bin", "x"), "/a b/bin/x");
    EXPECT_EQ(PathIn("/", "x"), "/x");
}

TEST(LoadLog, LiesInTheCurrentFolderWhereTheProgramFolderTakesNoWrites) {
    // mkdtemp writes the final name over the X's, so this must be an array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/loadlog-folder-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    EXPECT_EQ(LoadLogFolder(folder, "/work"), folder);
    EXPECT_EQ(LoadLogFolder("/no/such/folder", "/work"), "/work");
    // With no current folder to fall back on, the program folder is kept although it cannot be
    // written.
    EXPECT_EQ(LoadLogFolder("/no/such/folder", ""), "/no/such/folder");
    if (::geteuid() != 0) {
        ::chmod(folder.c_str(), 0555); // a system-wide install; permissions do not bind root
        EXPECT_EQ(LoadLogFolder(folder, "/work"), "/work");
    }
    ::rmdir(folder.c_str());
}

} // namespace
} // namespace pelmora::loader
