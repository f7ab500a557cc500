// Sign-in in the real server program (SIGNIN=1), over an SQLite file and a real PostgreSQL
// server: nobody reads or writes the journal without a session, every entry says who signed
// it, a correction is kept beside what it corrects, and requests of other sites, HEAD and
// repeated wrong passwords change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "JournalStores.h"
#include "ServerProcess.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "server/common/Globals.h"
#include "server/journal/Journal.h"
#include "server/store/Accounts.h"
#include "tests/support/HttpReply.h"

namespace pelmora {
namespace {

using testing::Cluster;
using testing::HttpReply;
using testing::ParseHttpReply;
using testing::PostgresStore;
using testing::ServerOptions;
using testing::ServerProcess;
using testing::SqliteStore;
using testing::Store;
using testing::TempFolder;

// SetUp gives this one password to the three accounts. It holds spaces, so a form body must carry
// it as "correct+horse+42": SignIn converts it, and the bodies written out by hand below spell it
// that way. The search of the database files looks for it as it stands here.
constexpr std::string_view kPassword = "correct horse 42";
// Already form-encoded, so the same text serves as a query after "?" and as a POST body. It has no
// tid: the caller appends one, which tells the entries of a test apart. By=NF1 is greta's nurse
// code, and the year 126 counts from 1900, so the entry falls on 2026-12-18.
constexpr std::string_view kFields =
    "Time=126/12/18+10:30&By=NF1&For=2011&Svc=Comment+NursingMin&nm=15&cmt=All+well";

// What a test wants to send, in parts that RequestText joins. Nothing here is encoded on the way,
// so target and body must already be in URL form.
struct Call {
    std::string method = "GET";
    std::string target;
    // The bare token as TokenOf returns it, not a whole header; empty sends no Cookie line.
    std::string cookie{};
    std::string body{};
    std::string headers{}; // further lines, each ending in CR LF
};

std::string RequestText(const Call& c) {
    std::string text = c.method + " " + c.target + " HTTP/1.1\r\nHost: carehost\r\n" + c.headers;
    // Another cookie stands before the session's, so the server has to find its own by name and
    // cannot take the first one.
    if (!c.cookie.empty()) text += "Cookie: theme=dark; pelmora_session=" + c.cookie + "\r\n";
    // The length is counted from the encoded body, in bytes. Only a POST states one, so a body
    // given to another method would follow the headers unannounced.
    if (c.method == "POST")
        text += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                std::to_string(c.body.size()) + "\r\n";
    return text + "\r\n" + c.body;
}

// The session token a sign-in reply sets.
std::string TokenOf(const HttpReply& r) {
    // For "pelmora_session=abc; HttpOnly" start is 15 and end is 19, so substr(16, 3) gives "abc".
    // The first "=" is the one after the cookie's name. Without a ";" the count becomes huge and
    // substr stops at the end of the text; without a "=" the token is empty.
    const std::string cookie = r.Header("Set-Cookie");
    const size_t start = cookie.find('='), end = cookie.find(';');
    return start == std::string::npos ? std::string() : cookie.substr(start + 1, end - start - 1);
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The install folder: the shipped journal page, a sign-in page, a page that records and a
// form page that corrects.
void MakeSite(const TempFolder& f) {
    // copy_file throws when the target exists, so MakeSite runs once on a fresh folder.
    std::filesystem::copy_file(std::filesystem::path(SITE_PATH) / "journal.htm", f / "journal.htm");
    f.Write("signin.htm", "<form><div method=\"qvo.SignIn()\"></div></form>\r\n");
    f.Write("tx.asp", "<div method=\"qvo.Session()\"></div><p>\r\n<div "
                      "method=\"qvo.PostTrans()\">x</div>\r\n</p>");
    f.Write("trans.htm", "<form><div method=\"qvo.Correcting()\"></div></form>");
    f.Write("day.htm", "<h1>Day</h1><div method=\"qvo.ResidentDay()\"></div>");
    // The plain file of the site: the tests fetch it to see what is served without a session, and
    // whether a client gets an answer at all.
    f.Write("style.css", "body{}");
}

// The parameter of the suite: each TEST_P below runs once for each of these journals.
enum class Kind { kSqlite, kPostgres };

// Makes a site, a journal and three accounts anew for each test. The server is not started here: a
// test adds the pages it needs and then calls Start. Expectations are checked from two sides, the
// replies that Send returns and the rows that store_ reads from the journal itself.
class SignInEndToEnd : public ::testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        MakeSite(folder_);
        if (GetParam() == Kind::kSqlite) {
            store_ = std::make_unique<SqliteStore>(folder_ / "CareLog.db");
        } else {
            // Both macros return from SetUp, and the test body is then not run. Under root a
            // missing cluster fails the test; for another user it is only skipped.
            if (!Cluster()->Problem().empty()) {
                if (::geteuid() == 0) FAIL() << Cluster()->Problem();
                GTEST_SKIP() << Cluster()->Problem();
            }
            // The process id and a running number keep the database names apart, between the tests
            // of one run and between runs side by side, as in "signin4711_2". The name goes
            // unquoted into CREATE DATABASE, so it has to stay with lower-case letters, digits and
            // underscores.
            static int serial = 0;
            const std::string database =
                "signin" + std::to_string(::getpid()) + "_" + std::to_string(++serial);
            ASSERT_TRUE(Cluster()->CreateDatabase(database));
            store_ = std::make_unique<PostgresStore>(*Cluster(), database,
                                                     folder_ / "CareLog-outbox.db");
        }
        // The accounts are made the way pelmora-admin makes them: through the store itself.
        InstallFolder = folder_.path() + "/";
        // A store of the program's own kind, opened in the test's process and separate from
        // store_, through which the tests look at the rows. It goes out of scope with SetUp,
        // before a server is started on the same journal.
        auto store = journal::StoreFor(store_->Setting());
        ASSERT_TRUE(store->Open().ok());
        // The roles are chosen for the correction rules: greta's code is the one in kFields, bruno
        // is a nurse with a different code, and ada is an administrator with no nurse code at all.
        for (auto [name, role, nurse] :
             {std::tuple{"greta", "nurse", "NF1"}, std::tuple{"bruno", "nurse", "JC1"},
              std::tuple{"ada", "admin", ""}})
            ASSERT_TRUE(
                accounts::Add(*store, {.name = name, .role = role, .nurseCode = nurse}, kPassword)
                    .ok());
    }
    // The two default lines belong together: with SIGNIN=1 alone the journal stays closed, as
    // SignInStartUp shows. A config passed in must end in CR LF, because the JOURNAL line is
    // appended straight after it. An empty setting writes no such line.
    void Start(const std::string& config = "SIGNIN=1\r\nHTTPHEADERS=1\r\n") {
        ServerOptions options;
        options.config = config;
        if (!store_->Setting().empty()) options.config += "JOURNAL=" + store_->Setting() + "\r\n";
        server_ = std::make_unique<ServerProcess>(folder_, options);
        ASSERT_TRUE(server_->listening());
    }
    // Each call opens a connection of its own, so nothing carries over from one request to the
    // next but the cookie the test passes.
    HttpReply Send(const Call& c) const {
        return ParseHttpReply(server_->Request(RequestText(c)).bytes);
    }
    // Returns the token, or an empty string when the reply sets no cookie, which is how a refused
    // sign-in shows. Spaces in the password become "+"; the name goes in as it is.
    std::string SignIn(std::string_view name, std::string_view password = kPassword) const {
        return TokenOf(Send({.method = "POST",
                             .target = "/signin",
                             .body = "name=" + std::string(name) + "&password=" +
                                     ReplaceAll(password, " ", "+") + "&next=%2Fjournal.htm"}));
    }
    // Posts the entry of kFields under the given tid. Text in more must start with "&", since it
    // is appended to the body. A 303 means the entry was taken; a refusal comes back as a page
    // that gives its reason.
    HttpReply Record(const std::string& cookie, const std::string& tid,
                     const std::string& more = {}, const std::string& headers = {}) const {
        return Send({.method = "POST",
                     .target = "/tx.asp",
                     .cookie = cookie,
                     .body = std::string(kFields) + "&tid=" + tid + more,
                     .headers = headers});
    }
    // Counts rows by fetching one column of them. The action is bound as a parameter, not pasted
    // into the SQL.
    size_t AuditRows(const std::string& action) const {
        return store_->FirstColumn("SELECT detail FROM audit WHERE action = ?1", action).size();
    }

    // Members are destroyed in reverse order: the server ends first, then the store closes, and
    // the folder goes last. ServerProcess keeps a reference to the folder, so it must not outlive
    // it.
    TempFolder folder_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<ServerProcess> server_;
};

TEST_P(SignInEndToEnd, WithoutASessionNothingIsReadOrRecorded) {
    Start();
    // The page asked for travels in next, percent-encoded with its query ("?" as %3F, "=" as %3D),
    // so that signing in can lead back to the same day.
    const HttpReply journal = Send({.target = "/journal.htm?day=2026-12-18"});
    EXPECT_EQ(journal.status, 303);
    EXPECT_EQ(journal.Header("Location"),
              "/signin?next=%2Fjournal.htm%3Fday%3D2026-12-18&said=Required");
    // The export answers 401 where the pages answer with a redirect to the sign-in form.
    EXPECT_EQ(Send({.target = "/carelog.csv"}).status, 401);
    EXPECT_EQ(Send({.target = "/tx.asp?entry=none"}).status, 303);
    // A report sent by GET is answered with a page, so what the nurse typed is not lost. The
    // link's next names only /tx.asp, without the fields.
    const HttpReply get = Send({.target = "/tx.asp?" + std::string(kFields) + "&tid=anon1"});
    EXPECT_NE(
        get.body.find(
            "NOT recorded: sign in first. <a href=\"/signin?next=%2Ftx.asp&amp;said=Required\">"),
        std::string::npos)
        << get.body;
    EXPECT_NE(get.body.find("All well"), std::string::npos); // the report itself stays
    const HttpReply posted = Record("", "anon2");
    EXPECT_EQ(posted.status, 200);
    EXPECT_NE(posted.body.find("sign in first"), std::string::npos);
    // A made-up or stale cookie is no session.
    EXPECT_EQ(Send({.target = "/journal.htm", .cookie = "forged"}).status, 303);
    EXPECT_EQ(Send({.target = "/style.css"}).status, 200);
    // Neither the GET nor the POST left a row, whatever their pages said.
    EXPECT_TRUE(store_->Tids().empty());
}

TEST_P(SignInEndToEnd, RecordsAPostedFormSignedByItsNurseAndSignsOut) {
    Start();
    // The name is sent as "Greta" while the account is "greta": case does not matter at sign-in,
    // and the entry below is signed with the account's own spelling.
    const HttpReply signedIn =
        Send({.method = "POST",
              .target = "/signin",
              .body = "name=Greta&password=correct+horse+42&next=%2Fjournal.htm"});
    EXPECT_EQ(signedIn.status, 303);
    EXPECT_EQ(signedIn.Header("Location"), "/journal.htm");
    const std::string cookie = signedIn.Header("Set-Cookie");
    EXPECT_TRUE(cookie.ends_with("; HttpOnly; SameSite=Strict; Path=/")) << cookie;
    const std::string token = TokenOf(signedIn);
    EXPECT_EQ(token.size(), 43u); // 256 bits, base64url without padding

    // A recorded POST answers with a redirect to a page that names the entry and its outcome, so
    // reloading that page does not post the form again.
    const HttpReply recorded = Record(token, "post1");
    EXPECT_EQ(recorded.status, 303);
    // A shared journal slow to take it finds the entry kept on the workstation a moment.
    const bool shared = GetParam() == Kind::kPostgres;
    EXPECT_TRUE(recorded.Header("Location") == "/tx.asp?entry=post1&outcome=recorded" ||
                (shared && recorded.Header("Location") == "/tx.asp?entry=post1&outcome=kept"))
        << recorded.Header("Location");
    EXPECT_EQ(store_->Column("post1", "signed_by"), "greta");
    EXPECT_EQ(store_->Column("post1", "workstation"), process::HostName());
    EXPECT_EQ(store_->Column("post1", "cmt"), "All well");
    // The same tid sent a second time is recognised and adds no second entry. The audit count
    // below confirms it: one "record" row for the two posts.
    const HttpReply again = Record(token, "post1");
    EXPECT_TRUE(again.Header("Location") == "/tx.asp?entry=post1&outcome=already" ||
                (shared && again.Header("Location") == "/tx.asp?entry=post1&outcome=kept"))
        << again.Header("Location");

    const HttpReply shown =
        Send({.target = "/tx.asp?entry=post1&outcome=recorded", .cookie = token});
    EXPECT_EQ(shown.status, 200);
    EXPECT_NE(shown.body.find("Recorded in the care journal."), std::string::npos);
    EXPECT_NE(shown.body.find("Signed in as greta"), std::string::npos);
    EXPECT_NE(shown.body.find("trans.htm?corrects=post1"), std::string::npos);

    const HttpReply journal = Send({.target = "/journal.htm?by=NF1", .cookie = token});
    EXPECT_EQ(journal.status, 200);
    EXPECT_NE(journal.body.find("<td>greta</td>"), std::string::npos);
    // The audit keeps the filter of the view, not just the fact of it. The comparison with a
    // one-element list also proves that there was exactly one view so far.
    EXPECT_EQ(store_->FirstColumn("SELECT detail FROM audit WHERE action = 'journal-view'"),
              std::vector<std::string>{"by=NF1"});
    EXPECT_EQ(Send({.target = "/carelog.csv", .cookie = token}).status, 200);
    // This has to come before greta's second sign-in below, which would add another "signin" row.
    for (const char* action : {"signin", "record", "entry-view", "csv-export"})
        EXPECT_EQ(AuditRows(action), 1u) << action;

    // The diagnostic page shows the request, but not the token a script could not read.
    const HttpReply echo = Send({.target = "/echo", .cookie = token});
    EXPECT_EQ(echo.body.find(token), std::string::npos);
    // The page writes "=" and "*" as character references, so this is "pelmora_session=***": the
    // name stays visible and the value is masked.
    EXPECT_NE(echo.body.find("pelmora_session&#61;&#42;&#42;&#42;"), std::string::npos)
        << echo.body;

    // A password set anew on the workstation ends the sessions opened with the old one.
    const std::string other = SignIn("greta");
    {
        // The braces end this store's life before the server is asked again. The password changes
        // behind the running server's back, so the next request shows that it looks at the journal
        // and does not rely on what it knew at sign-in.
        auto store = journal::StoreFor(store_->Setting());
        ASSERT_TRUE(accounts::SetPassword(*store, "greta", "another horse 43").ok());
    }
    EXPECT_EQ(Send({.target = "/journal.htm", .cookie = other}).status, 303);

    const HttpReply out = Send({.method = "POST", .target = "/signout", .cookie = token});
    EXPECT_EQ(out.status, 303);
    // Max-Age=0 makes a browser drop the cookie at once. The next request sends the token all the
    // same, to see that the server refuses it by itself.
    EXPECT_TRUE(out.Header("Set-Cookie").starts_with("pelmora_session=; Max-Age=0"));
    EXPECT_EQ(Send({.target = "/journal.htm", .cookie = token}).status, 303);
    EXPECT_EQ(AuditRows("signout"), 1u);
}

TEST_P(SignInEndToEnd, AResidentsDayNeedsASessionAndIsAuditedAsAJournalView) {
    Start();
    const std::string day = "/day.htm?for=2011&day=2026-12-18";
    const HttpReply refused = Send({.target = day});
    EXPECT_EQ(refused.status, 303);
    EXPECT_EQ(refused.Header("Location"),
              "/signin?next=%2Fday.htm%3Ffor%3D2011%26day%3D2026-12-18&said=Required");
    EXPECT_EQ(refused.body.find("DaySummary"), std::string::npos);
    EXPECT_EQ(Send({.target = day, .cookie = "forged"}).status, 303);
    // A refused request is not a view: the audit counts only what was shown.
    EXPECT_EQ(AuditRows("journal-view"), 0u);

    const std::string token = SignIn("greta");
    // An assertion, not an expectation, because the page below has nothing to add up without this
    // entry.
    ASSERT_EQ(Record(token, "day1").status, 303);
    const HttpReply shown = Send({.target = day, .cookie = token});
    EXPECT_EQ(shown.status, 200);
    // The 15 minutes are the nm=15 of kFields, found again through resident 2011 and the day
    // 2026-12-18.
    EXPECT_NE(shown.body.find("<tr><th>Nursing</th><td>15 min</td></tr>"), std::string::npos)
        << shown.body;
    // The detail lists day before for although the request had them the other way round, so it is
    // put together from the filter and not copied from the query. The closing "day" tells this
    // view from that of the journal page.
    EXPECT_EQ(store_->FirstColumn("SELECT detail FROM audit WHERE action = 'journal-view'"),
              std::vector<std::string>{"day=2026-12-18&for=2011 day"});
}

TEST_P(SignInEndToEnd, RequestsOfOtherSitesAndHeadRecordNothing) {
    Start();
    const std::string token = SignIn("greta");
    ASSERT_FALSE(token.empty());
    const std::string get = "/tx.asp?" + std::string(kFields) + "&tid=";
    // Each call carries a valid session, so only its origin or its method can be the reason for
    // refusal. Each has a tid of its own, so if one did get through, the list of tids below would
    // name it.
    for (const auto& [call, why] : std::initializer_list<std::pair<Call, const char*>>{
             {{.target = get + "x1", .cookie = token, .headers = "Sec-Fetch-Site: cross-site\r\n"},
              "cross-site fetch"},
             {{.target = get + "x2", .cookie = token, .headers = "Sec-Fetch-Site: same-site\r\n"},
              "same-site fetch"},
             {{.method = "POST",
             .target = "/tx.asp",
             .cookie = token,
             .body = std::string(kFields) + "&tid=x3",
             .headers = "Origin: http://elsewhere.example\r\n"},
              "foreign origin"},
             {{.method = "HEAD", .target = get + "x4", .cookie = token}, "HEAD"},
             {{.method = "DELETE", .target = get + "x5", .cookie = token}, "DELETE"}})
        EXPECT_NE(Send(call).status, 303) << why;
    EXPECT_TRUE(store_->Tids().empty());
    // The same origin and the browser's own navigation do record.
    EXPECT_EQ(Record(token, "ok1", "", "Origin: http://carehost\r\nSec-Fetch-Site: same-origin\r\n")
                  .status,
              303);
    // "none" is what a browser sends when the user opens an address directly. Recording by GET
    // answers with the page itself, so the test looks for its sentence and not for a 303.
    EXPECT_NE(Send({.target = get + "ok2", .cookie = token, .headers = "Sec-Fetch-Site: none\r\n"})
                  .body.find("Recorded in the care journal."),
              std::string::npos);
    // A multiset keeps duplicates, so this also shows that each entry was recorded only once.
    EXPECT_EQ(store_->Tids(), (std::multiset<std::string>{"ok1", "ok2"}));
    // A sign-in sent by another site's page opens no session.
    const HttpReply forged = Send({.method = "POST",
                                   .target = "/signin",
                                   .body = "name=greta&password=correct+horse+42",
                                   .headers = "Origin: http://elsewhere.example\r\n"});
    // The name and password are right here; the foreign Origin alone keeps the cookie from being
    // set.
    EXPECT_FALSE(forged.Has("Set-Cookie"));
}

TEST_P(SignInEndToEnd, KeepsACorrectionBesideItsOriginalAndOnlyForItsNurseOrAnAdmin) {
    Start();
    const std::string greta = SignIn("greta"), bruno = SignIn("bruno"), ada = SignIn("ada");
    ASSERT_EQ(Record(greta, "orig1").status, 303);
    const std::string corrects = "&corrects=orig1&reason=Wrong+room";
    // bruno has a session and may record, but did not sign orig1. In the next call greta may
    // correct it but gives no reason. Both refusals come as a page, and neither fix1 nor fix2
    // appears among the tids below.
    EXPECT_NE(Record(bruno, "fix1", corrects).body.find("only the nurse who signed the entry"),
              std::string::npos);
    EXPECT_NE(Record(greta, "fix2", "&corrects=orig1").body.find("a correction needs its reason"),
              std::string::npos);
    // The form applies the same rule as the posting does, so another nurse is told before filling
    // it in.
    EXPECT_NE(
        Send({.target = "/trans.htm?corrects=orig1", .cookie = bruno}).body.find("CorrectRefused"),
        std::string::npos);
    // The original's values are handed to the form as data attributes, already decoded: "10:30"
    // follows a space here, where the request had "+".
    EXPECT_NE(
        Send({.target = "/trans.htm?corrects=orig1", .cookie = greta})
            .body.find("<div id=\"original\" data-tid=\"orig1\" data-time=\"126/12/18 10:30\" "
                       "data-by=\"NF1\" data-for=\"2011\""),
        std::string::npos);
    EXPECT_EQ(Record(greta, "fix3", corrects).status, 303);
    // An administrator may correct an entry signed by somebody else, and void=1 withdraws it. The
    // entry still says By=NF1, while signed_by names ada, who sent it.
    EXPECT_EQ(Record(ada, "fix4", "&corrects=orig1&reason=Entered+twice&void=1").status, 303);

    EXPECT_EQ(store_->Tids(), (std::multiset<std::string>{"orig1", "fix3", "fix4"}));
    EXPECT_EQ(store_->Column("orig1", "reason"), ""); // the original is as it was
    EXPECT_EQ(store_->Column("fix3", "corrects"), "orig1");
    EXPECT_EQ(store_->Column("fix3", "reason"), "Wrong room");
    EXPECT_EQ(store_->Column("fix4", "void"), "1");
    EXPECT_EQ(store_->Column("fix4", "signed_by"), "ada");
    // The original stays in the list, struck through, and its "Corrected" link leads to fix4, the
    // second of its two corrections.
    const std::string journal = Send({.target = "/journal.htm", .cookie = greta}).body;
    EXPECT_NE(journal.find("<tr class=\"Corrected\"><td><del><a href=\"report.asp?entry=orig1\">"),
              std::string::npos);
    EXPECT_NE(journal.find("<a href=\"report.asp?entry=fix4\">Corrected</a>"), std::string::npos);
    EXPECT_EQ(AuditRows("correct"), 2u);
}

TEST_P(SignInEndToEnd, RefusesSignInAfterRepeatedWrongPasswordsAndKeepsNoPassword) {
    Start();
    // The limit comes from the server's own constant, but the count of "signin-failed" rows below
    // is written as 5, so the two must be changed together.
    for (int i = 0; i < accounts::kFailuresBeforeLockout; ++i) {
        const HttpReply wrong = Send({.method = "POST",
                                      .target = "/signin",
                                      .body = "name=greta&password=guess" + std::to_string(i)});
        EXPECT_EQ(wrong.status, 200);
        EXPECT_NE(wrong.body.find("<p class=\"SignIn Failed\""), std::string::npos);
        EXPECT_FALSE(wrong.Has("Set-Cookie"));
    }
    // The password is right this time. The refusal shows that the lock is checked whatever the
    // password, so a guess that hits during the lock gains nothing.
    const HttpReply locked = Send(
        {.method = "POST", .target = "/signin", .body = "name=greta&password=correct+horse+42"});
    EXPECT_NE(locked.body.find("<p class=\"SignIn Locked\""), std::string::npos);
    EXPECT_FALSE(locked.Has("Set-Cookie"));
    // From this address every sign-in is refused for a while, whichever the account.
    EXPECT_TRUE(SignIn("bruno").empty());
    EXPECT_EQ(AuditRows("signin-failed"), 5u);
    // The two are greta's right password and bruno's attempt. They count as refused, not as
    // failed.
    EXPECT_EQ(AuditRows("signin-refused"), 2u);

    const std::vector<std::string> hashes =
        store_->FirstColumn("SELECT password_hash FROM accounts");
    ASSERT_EQ(hashes.size(), 3u);
    for (const std::string& h : hashes)
        EXPECT_TRUE(h.starts_with("$argon2id$")) << h;
    if (GetParam() == Kind::kSqlite) {
        // SQLite in WAL mode keeps recent changes in the -wal file until a checkpoint, so the main
        // file alone would not be enough to search. A side file that does not exist reads as empty
        // and passes.
        for (const char* suffix : {"", "-wal", "-shm"})
            EXPECT_EQ(ReadAll(folder_ / ("CareLog.db" + std::string(suffix))).find(kPassword),
                      std::string::npos)
                << suffix;
    }
}

// The facility's own codes on their administrators' page: each change is checked as an
// import is, audited, and on the form at the next request; a nurse, a stranger and another
// site change nothing.
TEST_P(SignInEndToEnd, AnAdministratorAddsMovesRenamesRetiresAndRestoresCodesOnTheirPage) {
    std::filesystem::copy_file(std::filesystem::path(SITE_PATH) / "en-US" / "facility.htm",
                               folder_ / "facility.htm");
    // Shows both lists as a form would offer them. It is fetched without a cookie below, so it
    // gives a view of the codes that does not depend on who is signed in.
    folder_.Write("lists.htm", "<ul><div method=\"qvo.Residents(form)\"></div></ul>"
                               "<ul><div method=\"qvo.Nurses(form)\"></div></ul>");
    Start();
    const std::string ada = SignIn("ada"), greta = SignIn("greta");
    ASSERT_FALSE(ada.empty());
    auto change = [&](const std::string& cookie, const std::string& body,
                      const std::string& headers = {}) {
        return Send({.method = "POST",
                     .target = "/facility.htm",
                     .cookie = cookie,
                     .body = body,
                     .headers = headers});
    };
    const std::string admission =
        "action=save&kind=resident&code=2141&label=Mrs.+A.+Berg&room=214-1";
    // A stranger and a signed-in nurse are both redirected. The administrator's request from
    // another site gets the page with its reason instead.
    EXPECT_EQ(change("", admission).status, 303);
    EXPECT_EQ(change(greta, admission).status, 303);
    EXPECT_NE(change(ada, admission, "Sec-Fetch-Site: cross-site\r\n")
                  .body.find("Not done: the request came from another site"),
              std::string::npos);
    EXPECT_TRUE(store_->FirstColumn("SELECT code FROM facility_codes").empty());
    auto lists = [&] { return Send({.target = "/lists.htm"}).body; };
    EXPECT_EQ(lists().find("r-2141"), std::string::npos);

    // The steps run in order on the same codes, and each starts from what the last one left. The
    // move gives only a room and keeps the label; the restored resident comes back to room 215-1,
    // not 214-1; "jd1" is stored as "JD1". The last two are refused and must leave the list as it
    // was. An empty listed means that resident 2141 must be gone from the form.
    const struct {
        std::string body, says, listed;
    } steps[] = {
        {admission, "Saved: resident 2141 &quot;Mrs. A. Berg&quot;, room 214-1 added.",
         "<span class=\"room\">214-1</span> Mrs. A. Berg</label>"},
        {"action=save&kind=resident&code=2141&room=215-1", "room 215-1 changed.",
         "<span class=\"room\">215-1</span> Mrs. A. Berg</label>"},
        {"action=save&kind=nurse&code=jd1&label=Ola+Brandt-Nilsen", "nurse JD1",
         "<label for=\"n-JD1\">Ola Brandt-Nilsen</label>"},
        {"action=retire&kind=resident&code=2141", "retired ", ""},
        {"action=restore&kind=resident&code=2141", "room 215-1 changed.",
         "<span class=\"room\">215-1</span> Mrs. A. Berg</label>"},
        {"action=save&kind=resident&code=2151&label=Mr.+O.+Dahl",
         "Not done: a resident needs a room",
         "<span class=\"room\">215-1</span> Mrs. A. Berg</label>"},
        {"action=retire&kind=nurse&code=ZZ9", "Not done: there is no nurse ZZ9",
         "<span class=\"room\">215-1</span> Mrs. A. Berg</label>"},
    };
    for (const auto& step : steps) {
        const HttpReply done = change(ada, step.body);
        EXPECT_EQ(done.status, 200) << step.body;
        EXPECT_NE(done.body.find(step.says), std::string::npos) << step.body << "\n" << done.body;
        const std::string listed = lists();
        if (!step.listed.empty())
            EXPECT_NE(listed.find(step.listed), std::string::npos) << step.body << "\n" << listed;
        else // retired: no longer offered
            EXPECT_EQ(listed.find("r-2141"), std::string::npos) << step.body;
    }
    EXPECT_NE(Send({.target = "/facility.htm", .cookie = ada})
                  .body.find("<td>resident</td><td>2141</td><td>Mrs. A. Berg</td><td>215-1</td>"),
              std::string::npos);
    EXPECT_TRUE(store_->FirstColumn("SELECT code FROM facility_codes WHERE code = '2151'").empty());
    // Entries for a shared journal can wait in the outbox for a while, so the audit rows are
    // counted only after it has been sent.
    if (GetParam() == Kind::kPostgres) static_cast<PostgresStore&>(*store_).WaitUntilSent();
    const std::vector<std::string> audited =
        store_->FirstColumn("SELECT detail FROM audit WHERE action = 'codes-change' ORDER BY id");
    // Five changes took effect: added, moved, nurse added, retired, restored. The two refused
    // steps and the three attempts before them left no row.
    ASSERT_EQ(audited.size(), 5u);
    EXPECT_EQ(audited[0], "by ada: resident 2141 \"Mrs. A. Berg\", room 214-1 added");
}

// The last argument names the runs, giving for example
// "Stores/SignInEndToEnd.WithoutASessionNothingIsReadOrRecorded/SQLite". Such names may hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Stores, SignInEndToEnd, ::testing::Values(Kind::kSqlite, Kind::kPostgres),
                         [](const ::testing::TestParamInfo<Kind>& p) {
                             return p.param == Kind::kSqlite ? "SQLite" : "PostgreSQL";
                         });

// SIGNIN=1 without HTTPHEADERS=1 does not stop the server: it listens and serves pages, says on
// standard error what is lacking, and records nothing.
TEST(SignInStartUp, WithoutFramingTheJournalStaysClosed) {
    TempFolder folder;
    MakeSite(folder);
    ServerOptions options;
    options.config = "SIGNIN=1\r\n";
    ServerProcess server(folder, options);
    ASSERT_TRUE(server.listening());
    const std::string page =
        server.Request("GET /tx.asp?Time=126/12/18+10:30&By=NF1&tid=t1 HTTP/1.1\r\n\r\n").bytes;
    // The search runs over the raw bytes, since replies are not framed here. It excludes "NOT
    // recorded" as well as "recorded", and the journal's file must not even have been created.
    EXPECT_EQ(page.find("recorded", 0), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "CareLog.db"));
    EXPECT_NE(server.StandardError().find("SIGNIN=1 needs HTTPHEADERS=1"), std::string::npos);
}

TEST(ClientsAllowed, AClientOutsideAllowIsClosedUnanswered) {
    TempFolder folder;
    MakeSite(folder);
    ServerOptions options;
    options.config = "HTTPHEADERS=1\r\nALLOW=10.0.0.0/8 192.168.10.7\r\n";
    ServerProcess refusing(folder, options);
    ASSERT_TRUE(refusing.listening());
    const testing::Reply r = refusing.Request("GET /style.css HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(r.bytes.empty());
    // Tells a closed connection from a silent one: no bytes alone would also fit a server that
    // keeps the client waiting.
    EXPECT_TRUE(r.closedByServer);
    // The next server uses the same folder and rewrites its Config.qvo and stderr.txt, so this one
    // is ended first.
    refusing.Kill();
    options.config = "HTTPHEADERS=1\r\nALLOW=10.0.0.0/8, 127.0.0.0/8\r\n";
    ServerProcess letting(folder, options);
    EXPECT_EQ(ParseHttpReply(letting.Request("GET /style.css HTTP/1.1\r\n\r\n").bytes).status, 200);
}

} // namespace
} // namespace pelmora
