// The real pelmora-admin program as the workstation runs it: in a temporary install folder,
// the password on its standard input, its answers on standard output and standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net/Tls.h"
#include "server/journal/Journal.h"
#include "server/store/Accounts.h"
#include "server/store/FacilityStore.h"
#include "server/store/SqliteCopy.h"
#include "tests/e2e/PostgresCluster.h"
#include "tests/support/BuiltPostgresLibrary.h"
#include "tests/support/TempFolder.h"

// POSIX leaves it to the program to declare this. RunAdmin hands it on unchanged, so pelmora-admin
// runs with the environment of the test process.
extern char** environ;

namespace pelmora {
namespace {

using testing::PostgresCluster;
using testing::TempFolder;

// Sixteen characters, well over the minimum of eight, and distinctive enough that a search for it
// in output or in journal bytes does not match by accident. It has no line end; Line adds one.
constexpr std::string_view kPassword = "Tulip-Harbour-42";
constexpr std::string_view kConfig = "LANGUAGE1=en-US\r\nSERVERPORT=8123\r\nHTTPHEADERS=1\r\n"
                                     "SIGNIN=1\r\n";

// The status stays -1 when the pipe, the write or the spawn fails, and is also -1 when a signal
// ended the program. The tests expect 0, 1 or 2, so a check of the status catches these cases.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs pelmora-admin with `args` in `folder`, `input` on its standard input (through a pipe,
// never a file).
Outcome RunAdmin(const TempFolder& folder, const std::vector<std::string>& args,
                 std::string_view input = {}) {
    // A folder apart from the install folder, so the captured output does not appear among the
    // files a test inspects there. Both files are read into the result before this object goes out
    // of scope.
    TempFolder outputs;
    // in[0] is the read end, in[1] the write end. The write end is closed before the spawn: were
    // it still open here or inherited by the child, the program would not see the end of its
    // input.
    int in[2];
    if (::pipe(in) != 0) return {};
    // Small enough for the pipe's buffer: written whole before the program starts.
    if (::write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) return {};
    ::close(in[1]);
    // The child carries these out in the order they are added, before it loads the program.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Makes the install folder the child's current directory, so that names such as monday.db or
    // codes.csv in `args` resolve there. The test process keeps its own directory.
    posix_spawn_file_actions_addchdir_np(&actions, folder.path().c_str());
    // Standard input becomes the read end; the next action closes the spare descriptor, leaving
    // the child one handle on the pipe.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_addclose(&actions, in[0]);
    // Output goes to files, not pipes: the program can write as much as it likes while the parent
    // just waits, with no full pipe to block on.
    posix_spawn_file_actions_addopen(&actions, 1, (outputs / "out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (outputs / "err").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // posix_spawn wants pointers to writable characters, so the path and the arguments are copied.
    // argv points into these copies, which must stay unchanged until the spawn returns.
    std::string program = ADMIN_PATH;
    std::vector<std::string> words = args;
    std::vector<char*> argv = {program.data()};
    for (std::string& w : words)
        argv.push_back(w.data());
    // The argument array ends at a null pointer; without it the spawn would read past the last
    // word.
    argv.push_back(nullptr);
    pid_t pid = -1;
    // Returns an error number and leaves errno alone, hence the comparison with 0 below. The path
    // is taken as it is, without a search of PATH.
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    if (spawned != 0) return {};
    int status = 0;
    ::waitpid(pid, &status, 0);
    // WEXITSTATUS has a meaning only after a normal exit. The files are read after waitpid, when
    // the program has finished writing them.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, outputs.Read("out"), outputs.Read("err")};
}

// Runs of blanks count as one separator, so column padding disappears, but a cell with a space
// inside becomes several words: a time such as "2026-03-01 08:15:00" gives two. The row sizes and
// indexes in the tests count on this.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The line of the account list that starts with `name`; empty when there is none.
std::string ListLine(const std::string& list, const std::string& name) {
    std::istringstream in(list);
    // The added blank makes the whole first word count: "ann" does not find a line for "anna". The
    // first match wins, which matters for code lists, where several lines may begin with the same
    // kind.
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(name + " ")) return line;
    return {};
}

// Every byte the SQLite journal has on disk: the file, its write-ahead log and its index.
std::string JournalBytes(const TempFolder& folder) {
    // With write-ahead logging, committed rows can still be in the -wal file and not yet in the
    // main one, so a search for secrets in CareLog.db alone could miss them.
    return folder.Read("CareLog.db") + folder.Read("CareLog.db-wal") +
           folder.Read("CareLog.db-shm");
}

// `found` says whether the read worked, `*found` whether the account exists. Both failures give an
// empty string.
std::string HashOf(journal::JournalStore& store, std::string_view name) {
    Result<std::optional<accounts::Account>> found = accounts::Find(store, name);
    return found && *found ? (*found)->passwordHash : std::string();
}

// A failed read gives an empty list, which the checks for an exact number of events then report.
// Events come newest first, so audit[0] is the latest action.
std::vector<accounts::AuditEvent> AuditOf(journal::JournalStore& store) {
    Result<std::vector<accounts::AuditEvent>> events = accounts::ListAudit(store, {}, 0, 1000);
    return events ? *events : std::vector<accounts::AuditEvent>();
}

// Goes by the real user id, not by a variable of the environment. The spawned program has the same
// id, so its audit text should carry this name. Empty when the user database has no entry.
std::string SystemUser() {
    const passwd* user = ::getpwuid(::getuid());
    return user ? user->pw_name : "";
}

// The token of the one sign-in link on standard output; empty when there is none.
std::string LinkToken(const std::string& out, const std::string& start) {
    // Keeps positions inside `out`, so the token is copied out with str() before returning.
    std::smatch m;
    // `start` is itself a regular expression, so callers escape the dots of an address. With
    // multiline, ^ and $ match at line ends, and the link must fill its line: a token of 42 or 44
    // characters is not accepted.
    const std::regex link("^" + start + R"(/signin\?link=([A-Za-z0-9_-]{43})$)",
                          std::regex::multiline);
    return std::regex_search(out, m, link) ? m[1].str() : std::string();
}

// A password as it is typed, with a bare LF; the first test covers CR LF.
std::string Line(std::string_view password) {
    return std::string(password) + "\n";
}

// GoogleTest makes a new object for each test, so no test sees another's folder or journal. Tests
// change things through RunAdmin and then read the journal directly through OpenStore, which
// checks the program's effect without relying on its own output.
class AdminProgram : public ::testing::Test {
  protected:
    void SetUp() override { folder_.Write("Config.qvo", std::string(kConfig)); }
    // Works before the program has run as well: the backup test opens the journal first. A failed
    // open is an EXPECT because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<journal::JournalStore> OpenStore() {
        auto store = journal::StoreFor(folder_ / "CareLog.db");
        EXPECT_TRUE(store->Open().ok());
        return store;
    }
    // A member, so it outlives the stores that the test bodies hold as locals: these close before
    // the folder is destroyed.
    TempFolder folder_;
};

// Follows one account through four views: the program's list, the raw journal bytes, the stored
// hash and the audit. It is added as "Alice" and looked up as "alice", since names are kept in
// lower case.
TEST_F(AdminProgram, AddsAnAccountThatListsWithoutItsSecrets) {
    // A CR LF line end, as a file written on Windows has it, is not part of the password.
    const Outcome added = RunAdmin(folder_,
                                   {"account", "add", "Alice", "--role", "nurse", "--nurse", "N7",
                                    "--display", "Alice Example"},
                                   std::string(kPassword) + "\r\n");
    ASSERT_EQ(added.status, 0) << added.err;
    const Outcome listed = RunAdmin(folder_, {"account", "list"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Fixes the column order that the indexes below rely on. "Display name" is one heading but two
    // words.
    EXPECT_EQ(Words(ListLine(listed.out, "Name")),
              (std::vector<std::string>{"Name", "Display", "name", "Role", "Nurse", "Created",
                                        "Disabled"}));
    const std::vector<std::string> row = Words(ListLine(listed.out, "alice"));
    // The eight words are alice, Alice, Example, nurse, N7, the creation date, its time and "-".
    ASSERT_EQ(row.size(), 8u) << listed.out; // the display name and the time are two words each
    EXPECT_EQ(row[1] + " " + row[2], "Alice Example");
    EXPECT_EQ(row[3], "nurse");
    EXPECT_EQ(row[4], "N7");
    EXPECT_EQ(row[7], "-") << "not disabled";
    // Neither the password nor the start of an encoded Argon2 hash may show up in what either
    // command says.
    for (const std::string& said : {added.out, added.err, listed.out, listed.err}) {
        EXPECT_EQ(said.find(kPassword), std::string::npos) << said;
        EXPECT_EQ(said.find("$argon2"), std::string::npos) << said;
    }
    const std::string bytes = JournalBytes(folder_);
    // Proves that the bytes searched really contain the account; without it the next check would
    // also pass on an empty string.
    EXPECT_NE(bytes.find("$argon2id$"), std::string::npos) << "the journal's files were not read";
    EXPECT_EQ(bytes.find(kPassword), std::string::npos);

    auto store = OpenStore();
    const std::string hash = HashOf(*store, "alice");
    // Matching the password without a line end shows that both CR and LF were removed. Had the CR
    // been kept, the hash would belong to a password one character longer.
    EXPECT_TRUE(accounts::PasswordMatches(&hash, kPassword));
    const std::vector<accounts::AuditEvent> audit = AuditOf(*store);
    // Listing leaves no event, so the addition stands alone.
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0].account, "alice");
    EXPECT_EQ(audit[0].address, "workstation");
    EXPECT_EQ(audit[0].action, accounts::action::kAccountAdd);
    EXPECT_NE(audit[0].detail.find("pelmora-admin by system user " + SystemUser()),
              std::string::npos)
        << audit[0].detail;
}

// One account, alice, exists before the table runs, and the end of the test finds exactly that
// account and its one event. A case that wrongly succeeded would therefore show up twice, in its
// own status and in the final counts.
TEST_F(AdminProgram, RefusesAndExplainsWithoutChangingAnything) {
    ASSERT_EQ(
        RunAdmin(folder_, {"account", "add", "alice", "--role", "admin"}, Line(kPassword)).status,
        0);
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string told; // on standard error
    };
    const std::string usage = "usage: pelmora-admin";
    // Status 1 is a well-formed command that is refused, status 2 a command line that is itself
    // wrong. "ALICE" is refused as alice because names ignore letter case. The name bob can recur
    // because no case creates it.
    const Case cases[] = {
        {{"account", "add", "bob", "--role", "nurse"}, "short\n", 1, "at least 8 characters"},
        {{"account", "add", "ALICE", "--role", "nurse"},
         Line(kPassword),
         1,
         "account alice already"},
        {{"account", "add", "bob", "--role", "nurse"}, "", 1, "no password on standard input"},
        {{"account", "add", "bob!", "--role", "nurse"}, Line(kPassword), 1, "a name holds only"},
        {{"account", "add", "bob", "--role", "nurse", "--nurse", "N-7"},
         Line(kPassword),
         1,
         "a nurse code holds only"},
        {{"account", "disable", "nobody"}, "", 1, "there is no account nobody"},
        {{"account", "password", "nobody"}, Line(kPassword), 1, "there is no account nobody"},
        {{"emergency", "nobody"}, "", 1, "there is no account nobody"},
        {{}, "", 2, usage},
        {{"account"}, "", 2, usage},
        {{"account", "add", "bob"}, Line(kPassword), 2, "needs --role"},
        {{"account", "add", "bob", "--role", "chief"}, Line(kPassword), 2, usage},
        {{"account", "add", "bob", "--role"}, Line(kPassword), 2, "--role needs a value"},
        {{"account", "add", "bob", "--role=nurse", "--role", "admin"}, Line(kPassword), 2, usage},
        {{"account", "add", "bob", "--colour", "red", "--role", "nurse"},
         Line(kPassword),
         2,
         usage},
        {{"account", "add", "--role", "nurse"}, Line(kPassword), 2, "needs the NAME"},
        {{"account", "remove", "alice"}, "", 2, usage},
        {{"account", "disable"}, "", 2, usage},
        {{"account", "disable", "alice", "bob"}, "", 2, usage},
        {{"account", "list", "everything"}, "", 2, usage},
        {{"emergency"}, "", 2, usage},
        {{"frobnicate"}, "", 2, usage},
    };
    for (const Case& c : cases) {
        // Prints the arguments with a failure, since the checks inside the loop share their line
        // numbers across the cases.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome o = RunAdmin(folder_, c.args, c.input);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_NE(o.err.find(c.told), std::string::npos) << o.err;
        // A refusal says what is wrong in a single line. A wrong command line gets the usage text
        // too, in addition to the case's own message such as "needs --role".
        if (c.status == 1)
            EXPECT_EQ(std::ranges::count(o.err, '\n'), 1) << "a refusal is one line";
        else
            EXPECT_NE(o.err.find(usage), std::string::npos) << o.err;
        // Refusals and usage errors keep standard output empty, so its reader does not take a
        // message for an answer.
        EXPECT_EQ(o.out, "");
    }
    // Help that was asked for is an answer: the same usage text, but on standard output and with
    // status 0.
    const Outcome help = RunAdmin(folder_, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with(usage)) << help.out;

    auto store = OpenStore();
    Result<std::vector<accounts::Account>> accounts = accounts::List(*store);
    ASSERT_TRUE(accounts.ok());
    ASSERT_EQ(accounts->size(), 1u);
    // Still active, so "disable alice bob" was refused as a whole and did not act on its first
    // name.
    EXPECT_TRUE((*accounts)[0].Active());
    EXPECT_EQ(AuditOf(*store).size(), 1u) << "only the first account's addition";
}

TEST_F(AdminProgram, DisablesAndEnablesAnAccount) {
    ASSERT_EQ(
        RunAdmin(folder_, {"account", "add", "bob", "--role", "nurse"}, Line(kPassword)).status, 0);
    ASSERT_EQ(RunAdmin(folder_, {"account", "disable", "bob"}).status, 0);
    // The row is read by position. Though neither was given, the display name and the nurse code
    // fill one word each, so words 0 to 3 are the name, display name, role and code, 4 and 5 the
    // creation time, and 6 and 7 the disabling time.
    const std::vector<std::string> disabled =
        Words(ListLine(RunAdmin(folder_, {"account", "list"}).out, "bob"));
    ASSERT_EQ(disabled.size(), 8u); // the creation and the disabling time, two words each
    EXPECT_TRUE(std::regex_match(disabled[6] + " " + disabled[7],
                                 std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << disabled[6];
    EXPECT_EQ(RunAdmin(folder_, {"emergency", "bob"}).status, 1)
        << "no link for a disabled account";

    ASSERT_EQ(RunAdmin(folder_, {"account", "enable", "bob"}).status, 0);
    const std::vector<std::string> enabled =
        Words(ListLine(RunAdmin(folder_, {"account", "list"}).out, "bob"));
    // One word fewer than before: the two words of the disabling time have given way to a single
    // "-", at the same index 6.
    ASSERT_EQ(enabled.size(), 7u);
    EXPECT_EQ(enabled[6], "-");

    auto store = OpenStore();
    const std::vector<accounts::AuditEvent> audit = AuditOf(*store);
    // Addition, disabling and enabling. The refused emergency link and the two listings leave no
    // event.
    ASSERT_EQ(audit.size(), 3u);
    EXPECT_EQ(audit[0].action, accounts::action::kAccountEnable);
    EXPECT_EQ(audit[1].action, accounts::action::kAccountDisable);
    for (const accounts::AuditEvent& e : audit)
        EXPECT_EQ(e.account, "bob");
}

// Covers both ways back in for a locked-out administrator, a link and a new password, then checks
// that neither secret can be read from the journal and that the link can be used up.
TEST_F(AdminProgram, EmergencyAccessIsALinkForOneUseAndAudited) {
    ASSERT_EQ(
        RunAdmin(folder_, {"account", "add", "ann", "--role", "admin"}, Line(kPassword)).status, 0);
    const Outcome link = RunAdmin(folder_, {"emergency", "ann"});
    ASSERT_EQ(link.status, 0) << link.err;
    EXPECT_EQ(link.err, "") << "sign-in is on";
    // The port comes from kConfig; the address is the default one when the configuration has no
    // LISTEN line.
    const std::string token = LinkToken(link.out, R"(http://127\.0\.0\.1:8123)");
    ASSERT_FALSE(token.empty()) << link.out;
    EXPECT_NE(link.out.find("works once, within 15 minutes, and opens a session of one hour"),
              std::string::npos)
        << link.out;

    // For an administrator who has forgotten hers: a new password, at least 8 characters long.
    const std::string newPassword = "Lantern-Meadow-77";
    // The three calls try the length rule at its edge: 17 characters pass, "Exactly8" with 8
    // passes, "Seven-7" with 7 is refused. "Exactly8" is thus the password in force afterwards.
    ASSERT_EQ(RunAdmin(folder_, {"account", "password", "ann"}, Line(newPassword)).status, 0);
    EXPECT_EQ(RunAdmin(folder_, {"account", "password", "ann"}, "Exactly8\n").status, 0);
    ASSERT_EQ(RunAdmin(folder_, {"account", "password", "ann"}, "Seven-7\n").status, 1);

    const std::string bytes = JournalBytes(folder_);
    // The token must be absent as well, even though the journal can recognise it: TakeSignInLink
    // accepts it below.
    for (std::string_view secret :
         {std::string_view(token), kPassword, std::string_view(newPassword)})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;

    auto store = OpenStore();
    const std::string hash = HashOf(*store, "ann");
    EXPECT_TRUE(accounts::PasswordMatches(&hash, "Exactly8"));
    const std::vector<accounts::AuditEvent> audit = AuditOf(*store); // newest first
    // The addition, the link and two password changes; the refused third password leaves no event.
    ASSERT_EQ(audit.size(), 4u);
    EXPECT_EQ(audit[0].action, accounts::action::kAccountPassword);
    EXPECT_EQ(audit[1].action, accounts::action::kAccountPassword);
    EXPECT_EQ(audit[2].action, accounts::action::kEmergencyLink);
    // audit[3], the addition of the account, is left out: the emergency wording is expected of the
    // link and the password changes.
    for (const accounts::AuditEvent& e : {audit[0], audit[1], audit[2]}) {
        EXPECT_TRUE(e.detail.starts_with("emergency: ")) << e.detail;
        EXPECT_EQ(e.address, "workstation");
    }
    // Joining the text fields lets one search cover the whole event.
    for (const accounts::AuditEvent& e : audit)
        for (std::string_view secret : {std::string_view(token), kPassword})
            EXPECT_EQ((e.at + e.account + e.address + e.action + e.detail).find(secret),
                      std::string::npos);

    // The server's side of it: the link signs in as ann, once.
    const auto now = static_cast<int64_t>(std::time(nullptr));
    Result<std::optional<std::string>> taken = accounts::TakeSignInLink(*store, token, now);
    ASSERT_TRUE(taken.ok());
    EXPECT_EQ(taken->value_or(""), "ann");
    // A used link is not a failed read: the result is good but holds no account name.
    EXPECT_FALSE(accounts::TakeSignInLink(*store, token, now)->has_value());
}

// -1 marks a file that cannot be read as a journal and keeps it apart from an empty journal, whose
// count is 0.
int64_t EntriesIn(const std::filesystem::path& file) {
    Result<journal::JournalFileFacts> facts = journal::ReadJournalFile(file);
    return facts ? facts->entries : -1;
}

// The entry counts tell the files apart: the backup holds 3, the journal grows to 5 and falls back
// to 3 on restore, and the file set aside keeps the 5.
TEST_F(AdminProgram, BacksUpWhileTheServerWritesAndRestoresOnlyWhenItIsStopped) {
    // This process stands for the running server: it has the journal open and writes to it.
    std::unique_ptr<journal::JournalStore> server = OpenStore();
    // Runs on across calls of `record`, so the entries are t1 to t5 with no id used twice.
    int recorded = 0;
    // ASSERT inside the lambda leaves just the lambda; the test itself goes on, and a missing
    // entry then shows in the counts.
    auto record = [&](int n) {
        for (int i = 0; i < n; ++i) {
            journal::JournalEntry entry;
            entry.tid = "t" + std::to_string(++recorded);
            ASSERT_TRUE(server->Record(entry).ok());
        }
    };
    record(3);
    const Outcome backup = RunAdmin(folder_, {"backup", "monday.db"});
    ASSERT_EQ(backup.status, 0) << backup.err;
    EXPECT_NE(backup.out.find("3 entries"), std::string::npos) << backup.out;
    // One file, for the user alone, that holds every entry without a log beside it.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "monday.db-wal"));
    // The mask leaves the read, write and execute bits of user, group and others, so the
    // comparison ignores special mode bits.
    EXPECT_EQ(std::filesystem::status(folder_ / "monday.db").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(EntriesIn(folder_ / "monday.db"), 3);
    // A second backup under the same name must neither replace nor extend the first, hence the
    // count again.
    const Outcome again = RunAdmin(folder_, {"backup", "monday.db"});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("exists already"), std::string::npos) << again.err;
    EXPECT_EQ(EntriesIn(folder_ / "monday.db"), 3);

    // From here the journal has two entries more than the backup, so a restore that happened or
    // did not happen is visible in the count.
    record(2);
    const Outcome running = RunAdmin(folder_, {"restore", "monday.db"});
    EXPECT_EQ(running.status, 1);
    EXPECT_NE(running.err.find("stop the server first"), std::string::npos) << running.err;
    // Closes the journal, which is what the program's check for a running server goes by here. The
    // restores below depend on it.
    server.reset();
    EXPECT_EQ(EntriesIn(folder_ / "CareLog.db"), 5);

    folder_.Write("notes.db", "not a journal");
    // One file that is there but is no journal, and one that does not exist. Both must be refused
    // before the current journal is touched, so it still has its 5 entries.
    for (const std::string file : {"notes.db", "missing.db"}) {
        const Outcome refused = RunAdmin(folder_, {"restore", file});
        EXPECT_EQ(refused.status, 1) << file;
        EXPECT_NE(refused.err.find("nothing was restored"), std::string::npos) << refused.err;
    }
    EXPECT_EQ(EntriesIn(folder_ / "CareLog.db"), 5);

    const Outcome restored = RunAdmin(folder_, {"restore", "monday.db"});
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(EntriesIn(folder_ / "CareLog.db"), 3);
    // What the restore replaced is kept beside the journal.
    std::vector<std::filesystem::path> kept;
    // The rest of the name is not known in advance, so the folder is searched by the fixed
    // beginning. Finding exactly one file also shows that the refused restores set nothing aside.
    for (const auto& file : std::filesystem::directory_iterator(folder_.path()))
        if (file.path().filename().string().starts_with("CareLog-before-restore-"))
            kept.push_back(file.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(EntriesIn(kept[0]), 5);
    EXPECT_NE(restored.out.find(kept[0].filename().string()), std::string::npos) << restored.out;
    std::unique_ptr<journal::JournalStore> after = OpenStore();
    const std::vector<accounts::AuditEvent> audit = AuditOf(*after);
    ASSERT_FALSE(audit.empty());
    // Read from the restored journal: an event written just to the replaced one would have gone
    // with it into the file set aside.
    EXPECT_EQ(audit[0].action, accounts::action::kJournalRestore);
}

// A wrong row anywhere imports nothing, and the refusal names the row (the header is row 1)
// and what is wrong with it.
TEST_F(AdminProgram, ImportsNoCodeWhenARowIsWrongAndNamesThatRow) {
    // A valid row with the seven cells of the header. It is row 2 in most cases, which puts the
    // faulty one in row 3, and it must not be imported either.
    const std::string good = "resident,2141,Mrs. A. Berg,214-1,,,\r\n";
    const std::string header = "kind,code,label,room,group,unit,retired\r\n";
    // `says` is a fragment of the message. Once the kind is known, the row is named with kind and
    // code; before that, with its number alone. "AW1" and "aw1" count as the same code, and the
    // later row, 4, is the one reported.
    const struct {
        std::string csv, says;
    } cases[] = {
        {header + good + "matron,MX1,Ann Ware,,,,\r\n",
         "row 3: the kind is nurse, resident or service"},
        {header + good + "nurse,A B,Ann Ware,,,,\r\n", "row 3 (nurse A B): a code holds only"},
        {header + good + "nurse,-A1,Ann Ware,,,,\r\n", "row 3 (nurse -A1): a code begins with"},
        {header + good + "nurse,AW1,<b>Ann</b>,,,,\r\n", "row 3 (nurse AW1): the label holds <"},
        {header + good + "nurse,AW1,Ann & Co,,,,\r\n", "row 3 (nurse AW1): the label holds \"&\""},
        {header + good + "nurse,AW1,=HYPERLINK(1),,,,\r\n", "begins with = + - or @"},
        {header + good + "nurse,AW1,,,,,\r\n", "row 3 (nurse AW1): the label is empty"},
        {header + good + "resident,2151,Mr. O. Dahl,,,,\r\n",
         "row 3 (resident 2151): a resident needs a room"},
        {header + good + "resident,2151,Mr. O. Dahl,215 1,,,\r\n", "a room holds only"},
        {header + good + "nurse,AW1,Ann Ware,101,,,\r\n", "only a resident has a room"},
        {header + good + "nurse,AW1,Ann Ware,,,,2026-02-30\r\n",
         "retired is a day of the calendar"},
        {header + good + "service,Read,Read aloud.,,,,\r\n", "a new service needs the group"},
        {header + good + "service,Read,Read aloud.,,games,,\r\n", "there is no group \"games\""},
        {header + good + "service,Check,Looked in.,,occasion,,\r\n",
         "a built-in service keeps its group"},
        {header + good + "service,Read,Read aloud.,,activity,min,\r\n",
         "the transaction has no amount"},
        {header + good + "service,NursingMin,Nursing:,,,ozl,\r\n", "the transaction has no amount"},
        {header + good + "nurse,AW1,Ann,,,,\r\nnurse,aw1,Ann Ware,,,,\r\n",
         "row 4 (nurse aw1): the code is given in an earlier row already"},
        {header + good + "nurse,AW1,Ann \xFF,,,,\r\n", "row 3: a cell is not UTF-8 text"},
        {header + good + "nurse,AW1,Ann Ware\r\n", "row 3: 3 cells, and the header has 7"},
        {header + good + "nurse,AW1,\"Ann \"Ware,,,,\r\n", "row 3: text follows a quoted cell"},
        {header + good + "nurse,AW1,\"Ann Ware,,,,\r\n", "row 3: a quote is never closed"},
        {"kind,code,label,ward\r\n" + good, "row 1: there is no column \"ward\""},
        {"kind,code,room\r\nresident,2141,214-1\r\n", "row 1: the header needs the columns"},
        {"", "the file is empty"},
    };
    for (const auto& c : cases) {
        folder_.Write("codes.csv", c.csv);
        const Outcome imported = RunAdmin(folder_, {"codes", "import", "codes.csv"});
        EXPECT_EQ(imported.status, 1) << c.csv;
        // rfind with position 0 looks at the start alone, so this asks whether the message begins
        // with these words.
        EXPECT_EQ(imported.err.rfind("pelmora-admin: nothing was imported: ", 0), 0u)
            << imported.err;
        EXPECT_NE(imported.err.find(c.says), std::string::npos) << c.csv << "\n" << imported.err;
    }
    // Read once, after the whole table: a good row kept by one of the cases would still be here.
    auto store = OpenStore();
    Result<FacilityCodes> held = facility::Read(*store);
    ASSERT_TRUE(held.ok());
    EXPECT_TRUE(held->rows.empty());
    EXPECT_TRUE(AuditOf(*store).empty());
    EXPECT_NE(RunAdmin(folder_, {"codes", "list"}).out.find("no codes of its own"),
              std::string::npos);
}

// What is exported reads back as it was; each change, and only a change, is audited.
TEST_F(AdminProgram, ExportsTheCodesAsImportedAndAuditsEachChange) {
    // A file written by a spreadsheet program: a byte-order mark, quoted cells, a letter
    // outside Windows-1252, the columns in an order of its own, a blank line at the end.
    folder_.Write("codes.csv", "\xEF\xBB\xBF"
                               "Code,Kind,Label,Room,Retired\r\n"
                               "2141,resident,\"Berg, \xC5\x81ucja\",214-1,\r\n"
                               "AW1,nurse,Ann Ware,,2027-06-30\r\n"
                               "JD1,nurse,O'Brandt,,\r\n\r\n");
    const Outcome imported = RunAdmin(folder_, {"codes", "import", "codes.csv"});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // Three codes: the blank line at the end counts neither as a row nor as an error.
    EXPECT_NE(imported.out.find("3 added, 0 changed, 0 as they were"), std::string::npos)
        << imported.out;
    const Outcome listed = RunAdmin(folder_, {"codes", "list"});
    EXPECT_NE(ListLine(listed.out, "resident").find("Berg, \xC5\x81ucja"), std::string::npos)
        << listed.out;

    ASSERT_EQ(RunAdmin(folder_, {"codes", "export", "out.csv"}).status, 0);
    // The export has its own fixed form: the full header, nurses before residents and sorted by
    // code, CR LF line ends and no byte-order mark. Columns the import did not have come out
    // empty, and a label is quoted when it holds a comma.
    EXPECT_EQ(folder_.Read("out.csv"), "kind,code,label,room,group,unit,retired\r\n"
                                       "nurse,AW1,Ann Ware,,,,2027-06-30\r\n"
                                       "nurse,JD1,O'Brandt,,,,\r\n"
                                       "resident,2141,\"Berg, \xC5\x81ucja\",214-1,,,\r\n");
    EXPECT_EQ(std::filesystem::status(folder_ / "out.csv").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const Outcome again = RunAdmin(folder_, {"codes", "export", "out.csv"});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("nothing was exported"), std::string::npos);

    // Importing the program's own export must change nothing, which shows that quoting, dates and
    // the non-ASCII letter survive the round trip.
    const Outcome same = RunAdmin(folder_, {"codes", "import", "out.csv"});
    EXPECT_NE(same.out.find("0 added, 0 changed, 3 as they were"), std::string::npos) << same.out;
    // Same code and label, another room: 214-1 becomes 216-2. The counts concern the rows of the
    // file, so the two nurses it does not mention are not among those "as they were".
    folder_.Write("moved.csv",
                  "kind,code,label,room\r\nresident,2141,\"Berg, \xC5\x81ucja\",216-2\r\n");
    const Outcome moved = RunAdmin(folder_, {"codes", "import", "moved.csv"});
    EXPECT_NE(moved.out.find("0 added, 1 changed, 0 as they were"), std::string::npos) << moved.out;

    auto store = OpenStore();
    const std::vector<accounts::AuditEvent> audit = AuditOf(*store);
    // Three additions and one change. The import that changed nothing, the exports and the listing
    // add no event.
    ASSERT_EQ(audit.size(), 4u);
    EXPECT_EQ(audit[0].action, accounts::action::kCodesChange);
    // The audit keeps the letter as a numeric reference: the UTF-8 bytes C5 81 are U+0141, which
    // is 321 in decimal. The code list above shows the letter itself.
    EXPECT_NE(audit[0].detail.find("resident 2141 \"Berg, &#321;ucja\", room 216-2 changed from "
                                   "moved.csv with pelmora-admin by system user"),
              std::string::npos)
        << audit[0].detail;
    EXPECT_EQ(audit[0].address, "workstation");
}

// Checks that the printed link matches the address, port and protocol the settings describe. Each
// case needs a configuration of its own, so this test makes its folders itself instead of using
// the fixture.
TEST(AdminLink, FollowsTheServersConfiguration) {
    struct Case {
        std::string config;
        std::string start; // a regular expression
        bool noted;        // something on standard error about the link
    };
    const Case cases[] = {
        {"SERVERPORT=8080\r\nHTTPHEADERS=1\r\nSIGNIN=1\r\n", R"(http://127\.0\.0\.1:8080)", false},
        {"HTTPHEADERS=1\r\nSIGNIN=1\r\n", R"(http://127\.0\.0\.1:80)", false},
        {"SERVERPORT=8443\r\nTLSCERT=cert.pem\r\nTLSKEY=key.pem\r\nHTTPHEADERS=1\r\nSIGNIN=1\r\n",
         R"(https://127\.0\.0\.1:8443)", false},
        {"SERVERPORT=8443\r\nTLSCERT=cert.pem\r\nHTTPHEADERS=1\r\nSIGNIN=1\r\n",
         R"(http://127\.0\.0\.1:8443)", false},
        // Over TLS every request is framed: sign-in works without HTTPHEADERS=.
        {"SERVERPORT=8443\r\nTLSCERT=cert.pem\r\nTLSKEY=key.pem\r\nSIGNIN=1\r\n",
         R"(https://127\.0\.0\.1:8443)", false},
        {"SERVERPORT=81\r\nLISTEN=10.1.2.3\r\nHTTPHEADERS=1\r\nSIGNIN=1\r\n",
         R"(http://10\.1\.2\.3:81)", false},
        {"SERVERPORT=81\r\n", R"(http://127\.0\.0\.1:81)", true},
        {"SERVERPORT=81\r\nHTTPHEADERS=1\r\nSIGNIN=1\r\nALLOW=192.168.0.0/16\r\n",
         R"(http://127\.0\.0\.1:81)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        TempFolder folder;
        // cert.pem and key.pem are not created here: the link's protocol follows from the
        // configuration lines alone.
        folder.Write("Config.qvo", "LANGUAGE1=en-US\r\n" + c.config);
        ASSERT_EQ(
            RunAdmin(folder, {"account", "add", "ann", "--role", "admin"}, Line(kPassword)).status,
            0);
        const Outcome link = RunAdmin(folder, {"emergency", "ann"});
        EXPECT_EQ(link.status, 0) << link.err;
        EXPECT_FALSE(LinkToken(link.out, c.start).empty()) << link.out;
        // Compares just whether something was said; the wording is left open.
        EXPECT_EQ(!link.err.empty(), c.noted) << link.err;
    }
}

// The certificate of `file`, read back; null when it cannot be.
std::unique_ptr<X509, void (*)(X509*)> ReadCertificate(const std::string& file) {
    FILE* in = std::fopen(file.c_str(), "r");
    // Reads the first certificate in the file. A file that cannot be opened and one that holds no
    // certificate both end as null.
    X509* certificate = in ? PEM_read_X509(in, nullptr, nullptr, nullptr) : nullptr;
    if (in) std::fclose(in);
    // The caller owns the certificate; X509_free runs when the pointer goes, and not at all for
    // null.
    return {certificate, X509_free};
}

TEST(AdminTls, SelfSignedWritesAUsableCertificateAndKeyAndSetsOnlyTheirLines) {
    struct Case {
        std::string config, expected;
    };
    // The whole file is compared, so comments, order and line ends count. In the second case no
    // line is added, so the last line stays without its CR LF.
    const Case cases[] = {
        // Missing lines are added at the end; the rest stays byte for byte.
        {"LANGUAGE1=en-US\r\nSERVERPORT=8443\r\n# a note\r\nJOURNAL=0\r\n",
         "LANGUAGE1=en-US\r\nSERVERPORT=8443\r\n# a note\r\nJOURNAL=0\r\n"
         "TLSCERT=pelmora-cert.pem\r\nTLSKEY=pelmora-key.pem\r\n"},
        // Lines already there keep their place, in their letter case.
        {"tlskey=old-key.pem\r\nSERVERPORT=8443\r\nTLSCERT=\r\nNAME1=x",
         "tlskey=pelmora-key.pem\r\nSERVERPORT=8443\r\nTLSCERT=pelmora-cert.pem\r\nNAME1=x"},
        // A last line without its CR LF gets one before a line is added.
        {"SERVERPORT=8443", "SERVERPORT=8443\r\nTLSCERT=pelmora-cert.pem\r\n"
                            "TLSKEY=pelmora-key.pem\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        TempFolder folder;
        folder.Write("Config.qvo", c.config);
        const Outcome made = RunAdmin(folder, {"tls", "self-signed"});
        ASSERT_EQ(made.status, 0) << made.err;
        EXPECT_NE(made.out.find("SHA-256 fingerprint: "), std::string::npos) << made.out;
        EXPECT_EQ(folder.Read("Config.qvo"), c.expected);
        EXPECT_EQ(std::filesystem::status(folder / "pelmora-key.pem").permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // Loads the pair with the server's own TLS code, which a key that does not belong to the
        // certificate would fail.
        EXPECT_TRUE(TlsContext::Load(folder / "pelmora-cert.pem", folder / "pelmora-key.pem").ok())
            << "the server takes the pair";
        const auto certificate = ReadCertificate(folder / "pelmora-cert.pem");
        ASSERT_TRUE(certificate);
        // Zero-filled and passed one byte short, so the name ends in a null even if gethostname
        // cuts it off.
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        // The cast gives both elements the same type, which the braced list needs. X509_check_host
        // returns 1 for a match, 0 for none and a negative value on error, so the comparison is
        // with 1 and not a plain truth test.
        for (const char* name : {"localhost", static_cast<const char*>(host)})
            EXPECT_EQ(X509_check_host(certificate.get(), name, 0, 0, nullptr), 1) << name;
        // Addresses are separate entries in a certificate, which the check by host name does not
        // cover.
        EXPECT_EQ(X509_check_ip_asc(certificate.get(), "127.0.0.1", 0), 1);

        // A key is never overwritten.
        const std::string key = folder.Read("pelmora-key.pem");
        // The second run meets its own files. It must stop before changing either the key or the
        // configuration, since a new key would no longer fit the certificate in use.
        const Outcome again = RunAdmin(folder, {"tls", "self-signed"});
        EXPECT_EQ(again.status, 1);
        EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
        EXPECT_EQ(folder.Read("pelmora-key.pem"), key);
        EXPECT_EQ(folder.Read("Config.qvo"), c.expected);
    }
    TempFolder folder;
    folder.Write("Config.qvo", "SERVERPORT=8443\r\n");
    // The folder has a configuration, so the status 2 comes from the unknown word and not from a
    // missing file.
    EXPECT_EQ(RunAdmin(folder, {"tls", "make"}).status, 2);
}

// Three states of one folder in turn: no configuration, a journal switched off, and a journal
// under another name.
TEST(AdminFolder, NeedsAConfigurationWithAJournal) {
    TempFolder folder;
    const Outcome bare = RunAdmin(folder, {"account", "list"});
    // A folder without a configuration counts as wrong use, status 2; a configuration that rules
    // accounts out is a refusal, status 1.
    EXPECT_EQ(bare.status, 2);
    EXPECT_NE(bare.err.find("no Config.qvo"), std::string::npos) << bare.err;

    folder.Write("Config.qvo", "LANGUAGE1=en-US\r\nJOURNAL=0\r\n");
    const Outcome off =
        RunAdmin(folder, {"account", "add", "ann", "--role", "admin"}, Line(kPassword));
    EXPECT_EQ(off.status, 1);
    EXPECT_NE(off.err.find("this install folder keeps no journal, so it has no accounts"),
              std::string::npos)
        << off.err;
    // The refusal must come before a store is opened, or an empty journal would be left behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "CareLog.db"));

    // A journal of another name is kept in the install folder.
    folder.Write("Config.qvo", "LANGUAGE1=en-US\r\nJOURNAL=Ward2.db\r\n");
    EXPECT_EQ(
        RunAdmin(folder, {"account", "add", "ann", "--role", "admin"}, Line(kPassword)).status, 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "Ward2.db"));
    // The named journal replaces the default one; it is not kept in addition to it.
    EXPECT_FALSE(std::filesystem::exists(folder / "CareLog.db"));
}

// The same steps as with SQLite, but with the journal in a PostgreSQL database, read back through
// a second connection from this process.
TEST(AdminPostgres, KeepsAccountsInASharedJournal) {
    PostgresCluster cluster;
    // Without a usable cluster the test is skipped for an ordinary user but fails for root, so a
    // run as root cannot pass over it unnoticed.
    if (!cluster.Problem().empty()) {
        if (::geteuid() == 0) FAIL() << cluster.Problem();
        GTEST_SKIP() << cluster.Problem();
    }
    ASSERT_TRUE(cluster.CreateDatabase("accounts"));
    TempFolder folder;
    folder.Write("Config.qvo",
                 std::string(kConfig) + "JOURNAL=" + cluster.Address("accounts") + "\r\n");
    const Outcome added = RunAdmin(
        folder, {"account", "add", "ann", "--role", "admin", "--nurse", "A1"}, Line(kPassword));
    ASSERT_EQ(added.status, 0) << added.err;
    const std::vector<std::string> row =
        Words(ListLine(RunAdmin(folder, {"account", "list"}).out, "ann"));
    // ann, the display name, admin, A1, the creation date, its time and "-": one word fewer than
    // alice's row, whose display name has two.
    ASSERT_EQ(row.size(), 7u);
    EXPECT_EQ(row[3], "A1");
    const Outcome link = RunAdmin(folder, {"emergency", "ann"});
    const std::string token = LinkToken(link.out, R"(http://127\.0\.0\.1:8123)");
    ASSERT_FALSE(token.empty()) << link.out << link.err;
    // Neither adding the account nor making the link may fall back to a local SQLite file.
    EXPECT_FALSE(std::filesystem::exists(folder / "CareLog.db"));
    // The program does not copy a shared journal itself; it refuses and points to PostgreSQL's own
    // tool.
    const Outcome backup = RunAdmin(folder, {"backup", "shared.db"});
    EXPECT_EQ(backup.status, 1);
    EXPECT_NE(backup.err.find("pg_dump"), std::string::npos) << backup.err;

    auto store = journal::StoreFor(cluster.Address("accounts"));
    ASSERT_TRUE(store->Open().ok());
    const std::vector<accounts::AuditEvent> audit = AuditOf(*store);
    // The addition and the link; the listing and the refused backup leave nothing.
    ASSERT_EQ(audit.size(), 2u);
    EXPECT_EQ(audit[0].action, accounts::action::kEmergencyLink);
    EXPECT_NE(audit[0].detail.find("emergency"), std::string::npos);
    EXPECT_EQ(audit[0].detail.find(token), std::string::npos);
    const std::string hash = HashOf(*store, "ann");
    EXPECT_TRUE(accounts::PasswordMatches(&hash, kPassword));
    // Uses up the link through the shared database, as a server connected to it would.
    Result<std::optional<std::string>> taken =
        accounts::TakeSignInLink(*store, token, static_cast<int64_t>(std::time(nullptr)));
    ASSERT_TRUE(taken.ok());
    EXPECT_EQ(taken->value_or(""), "ann");
}

} // namespace
} // namespace pelmora
