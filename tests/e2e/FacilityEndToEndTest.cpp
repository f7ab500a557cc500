// The facility's own nurses, residents and services in the real server program, on an SQLite
// journal and on a real PostgreSQL server: without any, every page and report is what the
// built-in tables make, byte for byte; an import by pelmora-admin while the server runs shows
// on the form, the codes page, the journal's filter and in the report at the next request.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "JournalStores.h"
#include "ServerProcess.h"
#include "tests/support/RequestText.h"

extern char** environ;

namespace pelmora {
namespace {

using testing::Cluster;
using testing::Get;
using testing::PostgresStore;
using testing::Reply;
using testing::ServerOptions;
using testing::ServerProcess;
using testing::SqliteStore;
using testing::Store;
using testing::TempFolder;

constexpr const char* kLanguages[] = {"en-US", "de-DE", "fr-FR", "it-IT", "es-ES"};
// The pages whose lists the server writes.
constexpr const char* kListPages[] = {"trans.htm", "codes.htm", "journal.htm", "accounts.htm"};

// A program run to its end with `args`, in `folder`; its exit status and what it wrote.
struct Ran {
    int status = -1;
    std::string out;
};
Ran RunProgram(const std::string& folder, std::vector<std::string> args) {
    TempFolder outputs;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (outputs / "out").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {};
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, outputs.Read("out")};
}

// The shipped site, or the site as the page generator writes it with the built-in lists in
// place of the server's list blocks: the pages as they were before the server wrote lists.
void CopySite(const TempFolder& to) {
    std::filesystem::copy(SITE_PATH, to.path(), std::filesystem::copy_options::recursive);
}
bool WriteSiteWithListsInPlace(const TempFolder& to) {
    CopySite(to);
    return RunProgram(to.path(), {PYTHON_PATH, MAKE_SITE_PAGES, "--tables", PRINT_CODE_TABLES,
                                  "--lists-in-place", to.path()})
               .status == 0;
}

enum class Kind { kSqlite, kPostgres };

class FacilityEndToEnd : public ::testing::TestWithParam<Kind> {
  protected:
    // A journal of this test's own, for the install folder `folder`.
    std::unique_ptr<Store> NewStore(const TempFolder& folder) {
        if (GetParam() == Kind::kSqlite)
            return std::make_unique<SqliteStore>(folder / "CareLog.db");
        static int serial = 0;
        const std::string database =
            "facility" + std::to_string(::getpid()) + "_" + std::to_string(++serial);
        if (!Cluster()->CreateDatabase(database)) return nullptr;
        return std::make_unique<PostgresStore>(*Cluster(), database, folder / "CareLog-outbox.db");
    }
    void SetUp() override {
        if (GetParam() == Kind::kPostgres && !Cluster()->Problem().empty()) {
            if (::geteuid() == 0) FAIL() << Cluster()->Problem();
            GTEST_SKIP() << Cluster()->Problem();
        }
    }
    std::unique_ptr<ServerProcess> StartServer(const TempFolder& folder, const Store& store) {
        ServerOptions options;
        if (!store.Setting().empty()) options.config = "JOURNAL=" + store.Setting() + "\r\n";
        auto server = std::make_unique<ServerProcess>(folder, options);
        EXPECT_TRUE(server->listening());
        return server;
    }
    Ran Admin(const TempFolder& folder, std::vector<std::string> args) {
        args.insert(args.begin(), ADMIN_PATH);
        return RunProgram(folder.path(), std::move(args));
    }
    Ran Import(const TempFolder& folder, const std::string& csv) {
        folder.Write("codes.csv", csv);
        return Admin(folder, {"codes", "import", "codes.csv"});
    }
};

bool Has(const Reply& r, std::string_view text) {
    return r.bytes.find(text) != std::string::npos;
}

// The first test of the facility's data, and the one that keeps its promise: as long as a
// facility has none, no page and no report reads differently from the pages the generator
// wrote before the server wrote their lists.
TEST_P(FacilityEndToEnd, ServesEveryPageAndReportAsTheBuiltInTablesMakeThemWithoutFacilityData) {
    TempFolder shipped, inPlace;
    CopySite(shipped);
    ASSERT_TRUE(WriteSiteWithListsInPlace(inPlace));
    std::unique_ptr<Store> shippedStore = NewStore(shipped), inPlaceStore = NewStore(inPlace);
    ASSERT_TRUE(shippedStore && inPlaceStore);
    auto lists = StartServer(shipped, *shippedStore);
    auto built = StartServer(inPlace, *inPlaceStore);
    for (const char* language : kLanguages)
        for (const char* page : kListPages) {
            const std::string target = "/" + std::string(language) + "/" + page;
            const Reply served = lists->Request(Get(target));
            ASSERT_TRUE(served.closedByServer) << target;
            EXPECT_NE(served.bytes.find(">Ola Brandt"), std::string::npos) << target;
            EXPECT_EQ(served.bytes, built->Request(Get(target)).bytes) << target;
            EXPECT_EQ(served.bytes.find("<div method=\"qvo.Nurses"), std::string::npos) << target;
        }
    const std::string report = Get("/en-US/report.asp?Time=126/12/18+10:30&By=JD1+XX9&For=2011+"
                                   "2052&Svc=Check+NursingMin+OzLiquid+Comment&nm=20&ozl=8&cmt=ok");
    const Reply served = lists->Request(report);
    EXPECT_TRUE(Has(served, "Service provided by: <FONT class=Data>Ola Brandt (undefined "
                            "nurse):XX9 </FONT><br>\r\n"))
        << served.bytes;
    EXPECT_TRUE(Has(served, "Services: <FONT class=Data>Nurse checked on patient.  Nursing time: "
                            "20 min. Oz of Liquid provided: 8 ok </FONT>\r\n"));
    EXPECT_EQ(served.bytes, built->Request(report).bytes);
}

constexpr std::string_view kAdmission = "kind,code,label,room,group\r\n"
                                        "resident,2141,Mrs. A. Berg,214-1,\r\n"
                                        "nurse,AB1,Astrid Bell,,\r\n"
                                        "nurse,JD1,Ola Brandt-Nilsen,,\r\n"
                                        "service,ReadAloud,Nurse read aloud.,,activity\r\n"
                                        "service,NursingMin,Time with a nurse:,,\r\n";

TEST_P(FacilityEndToEnd, AnImportWhileItRunsShowsEverywhereAtTheNextRequest) {
    TempFolder folder;
    CopySite(folder);
    std::unique_ptr<Store> store = NewStore(folder);
    ASSERT_TRUE(store);
    auto server = StartServer(folder, *store);
    // Read once before, so that the server holds a snapshot the import makes stale.
    ASSERT_FALSE(Has(server->Request(Get("/en-US/trans.htm")), "2141"));

    const Ran imported = Import(folder, std::string(kAdmission));
    ASSERT_EQ(imported.status, 0) << imported.out;
    EXPECT_NE(imported.out.find("5 added"), std::string::npos) << imported.out;

    const Reply form = server->Request(Get("/de-DE/trans.htm"));
    EXPECT_TRUE(Has(form, "<li><input type=\"checkbox\" id=\"r-2141\" value=\"2141\"> <label "
                          "for=\"r-2141\"><span class=\"room\">214-1</span> Mrs. A. Berg</label>"
                          "</li>"))
        << form.bytes;
    EXPECT_TRUE(Has(form, "<label for=\"n-JD1\">Ola Brandt-Nilsen</label>"));
    EXPECT_TRUE(Has(form, "<label for=\"n-AB1\">Astrid Bell</label>"));
    EXPECT_TRUE(Has(form, "<li><input type=\"checkbox\" id=\"s-ReadAloud\" value=\"ReadAloud\"> "
                          "<label for=\"s-ReadAloud\">Nurse read aloud.</label></li>"));
    EXPECT_TRUE(Has(form, "id=\"l-NursingMin\">Time with a nurse:</label>"));
    // Astrid Bell comes first by name, before the built-in Bruno Tal.
    EXPECT_LT(form.bytes.find("n-AB1"), form.bytes.find("n-JC1"));

    const Reply codes = server->Request(Get("/fr-FR/codes.htm"));
    EXPECT_TRUE(
        Has(codes, "<tr><td>214-1</td><td>Mrs. A. Berg</td><td><code>2141</code></td></tr>"))
        << codes.bytes;
    EXPECT_TRUE(Has(codes, "<tr><td>Nurse read aloud.</td><td><code>ReadAloud</code></td><td "
                           "lang=\"en\">Nurse read aloud.</td></tr>"));
    EXPECT_TRUE(Has(codes, "<td lang=\"en\">Time with a nurse: \x85 min.</td>"));

    const Reply journal = server->Request(Get("/en-US/journal.htm"));
    EXPECT_TRUE(Has(journal, "<option value=\"2141\">214-1 Mrs. A. Berg</option>"))
        << journal.bytes;
    EXPECT_TRUE(Has(journal, "<option value=\"AB1\">Astrid Bell</option>"));
    EXPECT_TRUE(Has(server->Request(Get("/it-IT/accounts.htm")),
                    "<option value=\"AB1\">Astrid Bell (AB1)</option>"));

    const Reply report = server->Request(
        Get("/en-US/report.asp?tid=adm1&Time=126/12/18+10:30&By=AB1+JD1&For=2141&Svc=ReadAloud+"
            "NursingMin&nm=20"),
        std::chrono::milliseconds(15000));
    EXPECT_TRUE(Has(report, "Service provided by: <FONT class=Data>Astrid Bell Ola Brandt-Nilsen "
                            "</FONT><br>\r\n"))
        << report.bytes;
    EXPECT_TRUE(Has(report, "Service provided for: <FONT class=Data>Room 214-1 Mrs. A. Berg "
                            "</FONT><br>\r\n"));
    EXPECT_TRUE(Has(report, "Services: <FONT class=Data>Nurse read aloud.  Time with a nurse: 20 "
                            "min. </FONT>\r\n"));
    // Recorded, or kept on the workstation for the shared journal: no code is unknown.
    EXPECT_TRUE(Has(report, "<p class=\"Journal Recorded")) << report.bytes;
    if (GetParam() == Kind::kPostgres) static_cast<PostgresStore&>(*store).WaitUntilSent();
    EXPECT_EQ(store->Column("adm1", "for_codes"), "2141");

    // The journal finds the entry by the new resident, and names her.
    const Reply hers = server->Request(Get("/en-US/journal.htm?for=2141"));
    EXPECT_TRUE(Has(hers, "1 transaction</span>")) << hers.bytes;
    EXPECT_TRUE(Has(hers, "Mrs. A. Berg"));
    const std::string option = "<option value=\"2141\">214-1 Mrs. A. Berg</option>";
    const size_t first = hers.bytes.find(option);
    ASSERT_NE(first, std::string::npos) << hers.bytes;
    EXPECT_NE(hers.bytes.find(option, first + 1), std::string::npos)
        << "the journal's filter and its form of a resident's day list her both";

    // A name with a letter the pages' code page lacks, which the pages write as the browser's
    // reference: her day names her as the journal does, and its form offers her.
    const Ran second = Import(folder, "kind,code,label,room\r\nresident,2142,Mrs. \u0141. Nowak,"
                                      "214-2\r\n");
    ASSERT_EQ(second.status, 0) << second.out;
    ASSERT_TRUE(Has(server->Request(Get("/en-US/report.asp?tid=adm2&Time=126/12/18+11:00&By=AB1&"
                                        "For=2142&Svc=NursingMin&nm=15"),
                                    std::chrono::milliseconds(15000)),
                    "<p class=\"Journal Recorded"));
    const Reply day = server->Request(Get("/en-US/day.htm?for=2142&day=2026-12-18"));
    EXPECT_TRUE(Has(day, "214-2 Mrs. &#321;. Nowak, 2026-12-18")) << day.bytes;
    EXPECT_FALSE(Has(day, "&amp;#321;")) << day.bytes;
    EXPECT_TRUE(Has(day, "<option value=\"2142\">214-2 Mrs. &#321;. Nowak</option>")) << day.bytes;
}

TEST_P(FacilityEndToEnd, ARetiredResidentLeavesTheFormAndKeepsHerNameInOldEntries) {
    TempFolder folder;
    CopySite(folder);
    std::unique_ptr<Store> store = NewStore(folder);
    ASSERT_TRUE(store);
    auto server = StartServer(folder, *store);
    ASSERT_EQ(Import(folder, std::string(kAdmission)).status, 0);
    const Reply report = server->Request(
        Get("/en-US/report.asp?tid=old1&Time=126/12/18+10:30&By=AB1&For=2141&Svc=Check"),
        std::chrono::milliseconds(15000));
    ASSERT_TRUE(Has(report, "Room 214-1 Mrs. A. Berg")) << report.bytes;
    if (GetParam() == Kind::kPostgres) static_cast<PostgresStore&>(*store).WaitUntilSent();

    const Ran retired = Import(folder, "kind,code,label,room,retired\r\n"
                                       "resident,2141,Mrs. A. Berg,214-1,2020-01-31\r\n"
                                       "resident,2011,Mr. T. Okafor,201-1,2020-01-31\r\n");
    ASSERT_EQ(retired.status, 0) << retired.out;
    const Reply form = server->Request(Get("/en-US/trans.htm"));
    EXPECT_FALSE(Has(form, "r-2141")) << form.bytes;
    EXPECT_FALSE(Has(form, "r-2011"));
    EXPECT_TRUE(Has(form, "r-2021"));
    EXPECT_FALSE(Has(server->Request(Get("/en-US/codes.htm")), "<code>2141</code>"));
    // Her entries are still found and show her name; the filter still offers her.
    const Reply journal = server->Request(Get("/en-US/journal.htm?for=2141"));
    EXPECT_TRUE(Has(journal, "<option value=\"2141\">214-1 Mrs. A. Berg</option>"));
    EXPECT_TRUE(Has(journal, "1 transaction</span>")) << journal.bytes;
    EXPECT_TRUE(Has(journal, "Room 214-1 Mrs. A. Berg"));
    const Reply entry = server->Request(Get("/en-US/report.asp?entry=old1"));
    EXPECT_TRUE(Has(entry, "Room 214-1 Mrs. A. Berg")) << entry.bytes;
}

// A shared database that hangs holds up no page: the lists and the report are what the
// server last read, answered while the database stays frozen.
TEST_P(FacilityEndToEnd, AnswersTheFormAndTheReportFromWhatItLastReadWhileTheSharedJournalHangs) {
    if (GetParam() != Kind::kPostgres) GTEST_SKIP() << "a database that hangs is PostgreSQL's";
    TempFolder folder;
    CopySite(folder);
    std::unique_ptr<Store> store = NewStore(folder);
    ASSERT_TRUE(store);
    auto server = StartServer(folder, *store);
    ASSERT_EQ(Import(folder, std::string(kAdmission)).status, 0);
    ASSERT_TRUE(Has(server->Request(Get("/en-US/trans.htm")), "r-2141"));
    ASSERT_TRUE(Cluster()->Freeze());
    constexpr std::chrono::milliseconds kPatient{15000};
    for (int i = 0; i < 3; ++i) {
        const Reply form = server->Request(Get("/en-US/trans.htm"), kPatient);
        EXPECT_TRUE(form.closedByServer);
        EXPECT_TRUE(Has(form, "<span class=\"room\">214-1</span> Mrs. A. Berg")) << i;
        EXPECT_TRUE(Has(form, "</html>"));
        const Reply report = server->Request(
            Get("/en-US/report.asp?Time=126/12/18+10:30&By=AB1&For=2141&Svc=ReadAloud"), kPatient);
        EXPECT_TRUE(Has(report, "Service provided for: <FONT class=Data>Room 214-1 Mrs. A. Berg "))
            << report.bytes;
    }
    ASSERT_TRUE(Cluster()->Thaw());
}

INSTANTIATE_TEST_SUITE_P(Stores, FacilityEndToEnd,
                         ::testing::Values(Kind::kSqlite, Kind::kPostgres),
                         [](const auto& instance) {
                             return instance.param == Kind::kSqlite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
} // namespace pelmora
