// The care journal over a real SQLite file: recording around the transaction report, bad
// input and broken stores, reading back as a page block and as CSV.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "common/Pause.h"
#include "common/Text.h"
#include "server/common/Globals.h"
#include "server/journal/Journal.h"
#include "server/journal/JournalState.h"
#include "server/pages/modAspServer.h"
#include "server/store/JournalSql.h"
#include "server/store/SqliteJournalStore.h"
#include "tests/support/BuiltPostgresLibrary.h"
#include "tests/support/FakeSockets.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/RequestText.h"
#include "tests/support/TempFolder.h"

namespace pelmora {
namespace {

using journal::JournalEntry;
using journal::JournalFilter;
using journal::SqliteJournalStore;
using testing::FakeSockets;
using testing::Get;
using testing::LogRecorder;
using testing::TempInstallFolder;

constexpr std::string_view kRecorded =
    "<p class=\"Journal Recorded\">Recorded in the care journal.</p>\r\n";
constexpr std::string_view kAlready =
    "<p class=\"Journal AlreadyRecorded\">Already recorded in the care journal; not recorded "
    "again.</p>\r\n";
constexpr std::string_view kNotRecorded =
    "<p class=\"Journal NotRecorded\">NOT recorded in the care journal: ";
// A store that fails: the nurse is told what to do, the log why.
constexpr std::string_view kUnavailable =
    "<p class=\"Journal NotRecorded Unavailable\">NOT recorded in the care journal: it cannot be "
    "used just now.";
constexpr std::string_view kKept = "<p class=\"Journal RecordedLocally\">Recorded on this "
                                   "workstation; it reaches the shared journal when that is back.";

// The text of a page's summary as a browser without script shows it, the tags taken out.
std::string SummaryText(const std::string& page) {
    const std::string start = "<p class=\"JournalSummary\">";
    const size_t from = page.find(start);
    if (from == std::string::npos) return "(no summary)";
    const std::string_view html = std::string_view(page).substr(
        from + start.size(), page.find("</p>", from) - from - start.size());
    std::string text;
    bool inTag = false;
    for (char c : html) {
        if (c == '<' || c == '>')
            inTag = c == '<';
        else if (!inTag)
            text += c;
    }
    return text;
}

class Journal : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_.Write("report.asp", "<p>\r\n<div method=\"qvo.PostTrans()\">x</div>\r\n</p>");
        folder_.Write("journal.htm", "<h2>J</h2><div method=\"qvo.Journal()\"></div><p>end</p>");
    }
    void TearDown() override { journal::Stop(); }

    std::string DatabasePath() const { return folder_ / "CareLog.db"; }
    void StartJournal() { journal::Start(""); }

    // The reply to a request for `target`, on a connection of its own.
    std::string Reply(const std::string& target) { return ReplyTo(Get(target)); }
    std::string ReplyTo(const std::string& requestText) {
        const int16_t index = ++lastSocket_;
        sockets_.Connect(index, "10.0.0.7");
        HandleRequest(sockets_, index, requestText, settings_);
        return sockets_.Sends(index).empty() ? std::string() : sockets_.Sends(index).back();
    }
    std::vector<JournalEntry> Entries(const JournalFilter& filter = {}) {
        SqliteJournalStore reader(DatabasePath(), "reader");
        Result<std::vector<JournalEntry>> entries = reader.List(filter, 0, -1);
        EXPECT_TRUE(entries.ok()) << (entries ? "" : entries.failure().description);
        return entries ? *entries : std::vector<JournalEntry>();
    }
    size_t ErrorsLogged() const {
        size_t n = 0;
        for (const auto& [text, priority] : log_.entries)
            n += priority == priority::kError;
        return n;
    }

    TempInstallFolder folder_;
    FakeSockets sockets_;
    ServerSettings settings_;
    LogRecorder log_;
    int16_t lastSocket_ = 0;
};

const std::string kTransaction =
    "/report.asp?Time=126/12/18+10:30&By=JD1+RH1&For=2011&Svc=Comment+NursingMin&nm=20"
    "&cmt=Gr%FC%DFe";

TEST_F(Journal, RecordsATransactionOnceAroundItsUnchangedReport) {
    const std::string unjournalled = Reply(kTransaction + "&tid=0123abcd");
    StartJournal();
    ASSERT_EQ(ErrorsLogged(), 0u);

    const std::string first = Reply(kTransaction + "&tid=0123abcd");
    const std::string again = Reply(kTransaction + "&tid=0123abcd");
    const std::string report = unjournalled.substr(0, unjournalled.size() - 6); // before "\r\n</p>"
    EXPECT_EQ(first, report + std::string(kRecorded) + "\r\n</p>");
    EXPECT_EQ(again, report + std::string(kAlready) + "\r\n</p>");

    std::vector<JournalEntry> rows = Entries();
    ASSERT_EQ(rows.size(), 1u);
    const JournalEntry& e = rows[0];
    EXPECT_EQ(e.tid, "0123abcd");
    EXPECT_EQ(e.time, "126/12/18 10:30"); // as sent: the year rule is the report's
    EXPECT_EQ(e.byCodes, "JD1 RH1");
    EXPECT_EQ(e.forCodes, "2011");
    EXPECT_EQ(e.svcCodes, "Comment NursingMin");
    EXPECT_EQ(e.cmt, "Gr\xFC\xDF"
                     "e");
    EXPECT_EQ(e.nm, "20");
    EXPECT_EQ(e.ozl, "");
    EXPECT_EQ(e.remoteAddress, "10.0.0.7");
    EXPECT_EQ(e.report, report.substr(std::string("<p>\r\n").size()));
    EXPECT_EQ(e.recordedAt.size(), 19u);
    EXPECT_EQ(ErrorsLogged(), 0u);
}

// Every field of the transaction's table goes from the form's query into the report, the
// journal's row, its page, the correction form and back out of the store as it was kept; the
// stored columns stay those of every journal written so far, in their order.
TEST_F(Journal, KeepsEveryFieldOfTheTableAndReadsItBack) {
    std::vector<std::string> columns;
    for (const journal::JournalColumn& c : journal::kJournalColumns)
        columns.emplace_back(c.name);
    EXPECT_EQ(columns, (std::vector<std::string>{"tid",       "recorded_at", "remote_address",
                                                 "time",      "by_codes",    "for_codes",
                                                 "svc_codes", "cmt",         "ozl",
                                                 "ozf",       "vis",         "nm",
                                                 "trm",       "tlcm",        "report",
                                                 "signed_by", "workstation", "corrects",
                                                 "reason",    "void",        "service_at",
                                                 "mll",       "gf"}));

    // What the form sends of each field, and what the journal keeps where it is not that:
    // the ounces derived from a metric amount.
    struct Sent {
        std::string_view key;
        std::string value, kept{};
    };
    std::string services;
    for (const CodeTableRow& row : CodeTableRows(CodeTable::Services))
        if (!row.field.empty()) services += (services.empty() ? "" : " ") + std::string(row.code);
    const Sent sent[] = {
        {"tid", "round1"},
        {"Time", "126/12/18 21:07"},
        {"By", "JD1 RH1"},
        {"For", "2011"},
        {"Svc", services},
        {"cmt", "a \"note\""},
        {"ozl", "4", "8"},
        {"ozf", "3", "5.3"},
        {"vis", "son & daughter"},
        {"nm", "15"},
        {"trm", "25"},
        {"tlcm", "35"},
        {"mll", "0237", "237"},
        {"gf", "150"},
    };
    auto kept = [&](const TransactionField& f) {
        for (const Sent& s : sent)
            if (s.key == f.key) return s.kept.empty() ? s.value : s.kept;
        ADD_FAILURE() << "the table's field " << f.key << " is not sent here";
        return std::string();
    };
    std::string query;
    for (const Sent& s : sent)
        query += (query.empty() ? "" : "&") + std::string(s.key) + "=" + FormEncode(s.value);

    StartJournal();
    const std::string reply = Reply("/report.asp?" + query);
    ASSERT_NE(reply.find(kRecorded), std::string::npos) << reply;
    const Result<std::optional<JournalEntry>> found = journal::CurrentStore()->Find("round1");
    ASSERT_TRUE(found.ok() && found->has_value());
    const JournalEntry& e = **found;
    EXPECT_NE(reply.find(e.report), std::string::npos);
    for (const TransactionField& f : kTransactionFields) {
        EXPECT_EQ(e.*f.member, kept(f)) << f.key;
        size_t columnsOfField = 0;
        for (const journal::JournalColumn& c : journal::kJournalColumns)
            if (c.name == f.column) {
                ++columnsOfField;
                EXPECT_TRUE(c.field == f.member) << f.column;
                EXPECT_EQ(c.since, f.since) << f.column;
            }
        EXPECT_EQ(columnsOfField, 1u) << f.column;
        // The report shows each value that a service row shows, as plain text.
        if (f.reported && f.kind == FieldKind::kValue) {
            EXPECT_NE(e.report.find(kept(f)), std::string::npos) << f.key << ": " << e.report;
        }
    }

    // The journal's page names each labelled field as the table does.
    const std::string page = Reply("/journal.htm");
    for (const TransactionField& f : kTransactionFields) {
        if (f.label.empty()) continue;
        EXPECT_NE(page.find(std::string(f.label) + ": " + journal::EscapeHtml(kept(f)) +
                            std::string(f.unit)),
                  std::string::npos)
            << f.label << ": " << page;
    }
    EXPECT_NE(page.find("Liquid: 8 oz (237&nbsp;ml)"), std::string::npos) << page;

    // The correction form starts from every field as kept.
    folder_.Write("trans.htm", "<div method=\"qvo.Correcting()\"></div>");
    const std::string form = Reply("/trans.htm?corrects=round1");
    for (const TransactionField& f : kTransactionFields) {
        std::string name(f.key);
        for (char& c : name)
            c = FoldCase(c);
        EXPECT_NE(form.find(" data-" + name + "=\"" + journal::EscapeHtml(kept(f)) + "\""),
                  std::string::npos)
            << f.key << ": " << form;
    }
}

TEST_F(Journal, ATransactionAnsweredInsideAnothersPauseKeepsItsOwnFields) {
    StartJournal();
    std::string inner;
    bool handled = false;
    const decltype(EventPump)::Scoped pump(EventPump, [&] {
        if (handled) return;
        handled = true; // the second request arrives while the first one pauses
        inner = Reply("/report.asp?tid=inner&By=RH1&For=2052");
    });
    const std::string outer = Reply("/report.asp?tid=outer&By=JD1&For=2011");
    EXPECT_NE(inner.find(kRecorded), std::string::npos);
    EXPECT_NE(outer.find(kRecorded), std::string::npos);
    std::vector<JournalEntry> rows = Entries(); // newest first: the inner one was first
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].tid, "outer");
    EXPECT_EQ(rows[0].byCodes, "JD1");
    EXPECT_NE(rows[0].report.find("Ola Brandt"), std::string::npos);
    EXPECT_EQ(rows[1].tid, "inner");
    EXPECT_EQ(rows[1].forCodes, "2052");
    EXPECT_NE(rows[1].report.find("Petra Quist"), std::string::npos);
}

TEST_F(Journal, LeavesRepliesAsTheyWereWithoutATidOrWhenOff) {
    const std::string plain = Reply(kTransaction);
    const std::string page = Reply("/journal.htm");
    const std::string csv = ReplyTo(Get("/carelog.csv"));
    EXPECT_EQ(csv, "");
    EXPECT_EQ(sockets_.Closed().back(), lastSocket_); // refused as a bad file type

    StartJournal();
    EXPECT_EQ(Reply(kTransaction), plain);
    EXPECT_EQ(Reply(kTransaction + "&tid="), plain);
    journal::Stop();
    journal::Start("0");
    EXPECT_FALSE(journal::IsOn());
    EXPECT_EQ(Reply(kTransaction + "&tid=abc"), plain);
    EXPECT_EQ(Reply("/journal.htm"), page);
}

TEST_F(Journal, RefusesBadInputWithOneErrorAndNoRow) {
    struct Case {
        const char* name;
        std::string query;
        std::string reason;
    };
    const std::string badTid = "the transaction id is not valid";
    const Case cases[] = {
        {"a tid of 10,000 characters", "tid=" + std::string(10000, 'a'), badTid},
        {"a tid of 65 characters", "tid=" + std::string(65, 'a'), badTid},
        {"quotes in the tid", "tid=a%27b%22c", badTid},
        {"SQL text in the tid", "tid=x%27%3B+DROP+TABLE+transactions%3B--", badTid},
        {"a NUL byte in the tid", std::string("tid=ab\0cd", 9), badTid},
        {"an undecoded escape in the tid", "tid=ab%00", badTid},
        {"a NUL byte in a field", std::string("tid=ok1&cmt=a\0b", 15),
         "the transaction holds a NUL character"},
    };
    StartJournal();
    for (const Case& c : cases) {
        const size_t before = ErrorsLogged();
        const std::string reply = Reply("/report.asp?By=JD1&" + c.query);
        EXPECT_NE(reply.find(std::string(kNotRecorded) + c.reason), std::string::npos)
            << c.name << ": " << reply;
        EXPECT_EQ(reply.find("Recorded in"), std::string::npos) << c.name;
        EXPECT_EQ(ErrorsLogged(), before + 1) << c.name;
    }
    EXPECT_TRUE(Entries().empty());
}

// An amount given in millilitres or grams is kept with its unit: the whole number in its own
// field, its ounces derived as the report shows them, both on the journal page and in the
// spreadsheet file. A metric value the report could not show is not recorded.
TEST_F(Journal, KeepsAnAmountGivenInMillilitresOrGramsWithItsUnit) {
    struct Case {
        const char* name;
        std::string fields;
        std::string refused{};                 // why, when not recorded
        std::string mll{}, ozl{}, gf{}, ozf{}; // as kept
        std::string details{};                 // the journal page's line
    };
    const std::string notWholeMl = "the amount in ml must be a whole number from 3 to 3000";
    const Case cases[] = {
        {.name = "ounces alone",
         .fields = "ozl=8&mll=&lunit=oz",
         .ozl = "8",
         .details = "Liquid: 8 oz"},
        {.name = "millilitres",
         .fields = "ozl=&mll=237&lunit=ml",
         .mll = "237",
         .ozl = "8",
         .details = "Liquid: 8 oz (237&nbsp;ml)"},
        {.name = "grams",
         .fields = "ozf=&gf=0150&funit=g",
         .gf = "150",
         .ozf = "5.3",
         .details = "Food: 5.3 oz (150&nbsp;g)"},
        {.name = "both given",
         .fields = "ozl=4&mll=250",
         .mll = "250",
         .ozl = "8.5",
         .details = "Liquid: 8.5 oz (250&nbsp;ml)"},
        {.name = "a metric name in another field's value",
         .fields = "ozf=4&vis=gf=100",
         .ozf = "4",
         .details = "Food: 4 oz<"},
        {.name = "millilitres below the least", .fields = "mll=2", .refused = notWholeMl},
        {.name = "words for millilitres", .fields = "mll=%3Cb%3E", .refused = notWholeMl},
        {.name = "grams with a fraction",
         .fields = "ozf=5&gf=150.5",
         .refused = "the amount in g must be a whole number from 3 to 3000"},
        {.name = "millilitres longer than the form sends",
         .fields = "mll=" + std::string(13, '0') + "5",
         .refused = "the liquid amount in ml is longer than 12 characters"},
    };
    StartJournal();
    for (const Case& c : cases) {
        const std::string tid = "m" + std::to_string(&c - cases);
        const std::string reply =
            Reply("/report.asp?tid=" + tid + "&By=JD1&For=2011&Svc=OzLiquid+OzFood&" + c.fields);
        const Result<std::optional<JournalEntry>> found = journal::CurrentStore()->Find(tid);
        ASSERT_TRUE(found.ok()) << c.name;
        if (!c.refused.empty()) {
            EXPECT_NE(reply.find(std::string(kNotRecorded) + c.refused), std::string::npos)
                << c.name << ": " << reply;
            EXPECT_FALSE(found->has_value()) << c.name;
            continue;
        }
        EXPECT_NE(reply.find(kRecorded), std::string::npos) << c.name << ": " << reply;
        ASSERT_TRUE(found->has_value()) << c.name;
        const JournalEntry& e = **found;
        EXPECT_EQ(e.mll, c.mll) << c.name;
        EXPECT_EQ(e.ozl, c.ozl) << c.name;
        EXPECT_EQ(e.gf, c.gf) << c.name;
        EXPECT_EQ(e.ozf, c.ozf) << c.name;
        // The report kept is the one the page showed.
        EXPECT_NE(reply.find(e.report), std::string::npos) << c.name;
        const std::string page = Reply("/journal.htm?for=2011");
        const size_t row = page.find("report.asp?entry=" + tid + "\"");
        ASSERT_NE(row, std::string::npos) << c.name;
        EXPECT_NE(page.substr(row, page.find("</tr>", row) - row).find(c.details),
                  std::string::npos)
            << c.name << ": " << page;
    }
    // The spreadsheet file has the metric amounts in columns of their own at the end.
    const std::string csv = Reply("/carelog.csv");
    EXPECT_NE(csv.find(",\"service_at\",\"mll\",\"gf\"\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",,,,,237,\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",,,,,,150\r\n"), std::string::npos) << csv;
}

TEST_F(Journal, KeepsQuotesAndStatementTextOfFieldsAsData) {
    StartJournal();
    const std::string cmt = "It's \"x\"; DROP TABLE transactions; --";
    Reply("/report.asp?tid=q1&cmt=It%27s+%22x%22%3B+DROP+TABLE+transactions%3B+--&By=JD1");
    Reply("/report.asp?tid=q2&cmt=%27+OR+%271%27%3D%271&By=JD1");
    std::vector<JournalEntry> rows = Entries();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].cmt, cmt);
    EXPECT_EQ(rows[0].cmt, "' OR '1'='1");
    EXPECT_EQ(Entries({.byCode = "' OR '1'='1"}).size(), 0u);
    EXPECT_EQ(Entries({.byCode = "%"}).size(), 0u); // a wildcard is only a character
}

TEST_F(Journal, AnswersNotRecordedWhileTheStoreIsLockedAndRecordsOnceItIsFree) {
    struct Case {
        const char* name;
        std::function<void()> breakIt, mendIt;
        std::string reason;
    };
    sqlite3* holder = nullptr;
    const Case cases[] = {
        {"a database locked by another program",
         [&] {
             ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &holder), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
                       SQLITE_OK);
         },
         [&] {
             sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(holder);
         },
         "database is locked"},
    };
    int serial = 0;
    for (const Case& c : cases) {
        journal::Stop();
        StartJournal(); // a store that opens, so the failure comes at the commit
        c.breakIt();
        const size_t before = ErrorsLogged();
        const std::string tid = "t" + std::to_string(++serial);
        const std::string reply = Reply("/report.asp?By=JD1&tid=" + tid);
        EXPECT_NE(reply.find(kUnavailable), std::string::npos) << c.name << ": " << reply;
        EXPECT_EQ(reply.find(c.reason), std::string::npos) << c.name << ": " << reply;
        EXPECT_EQ(ErrorsLogged(), before + 1) << c.name;
        EXPECT_NE(log_.entries.back().first.find(c.reason), std::string::npos) << c.name;
        // Reading does not wait for another program's write.
        EXPECT_NE(Reply("/journal.htm").find("<p class=\"JournalSummary\">"), std::string::npos)
            << c.name;
        c.mendIt();
        EXPECT_NE(Reply("/report.asp?By=JD1&tid=" + tid).find(kRecorded), std::string::npos)
            << c.name;
    }
}

TEST_F(Journal, ReportsAStoreThatCannotBeOpenedAtStartAndTriesAgainLater) {
    folder_.Write("CareLog.db", std::string(8192, 'x'));
    StartJournal();
    EXPECT_EQ(ErrorsLogged(), 1u);
    ASSERT_FALSE(log_.entries.empty());
    EXPECT_EQ(log_.entries.back().first,
              "\r\nError:0 in Journal CareLog.db: file is not a database");
    std::filesystem::remove(DatabasePath());
    EXPECT_NE(Reply("/report.asp?tid=later").find(kRecorded), std::string::npos);
    EXPECT_EQ(ErrorsLogged(), 1u);
}

// The server listens before it opens the journal: a store that cannot be opened is reported
// once, by the opening after listening or by a use that came first, never by both.
TEST_F(Journal, OpensAChosenStoreLaterAndReportsItOnceWhicheverComesFirst) {
    folder_.Write("CareLog.db", std::string(8192, 'x'));
    journal::Choose("");
    EXPECT_TRUE(journal::IsOn());
    EXPECT_EQ(ErrorsLogged(), 0u);
    journal::OpenChosen();
    EXPECT_EQ(ErrorsLogged(), 1u);
    journal::OpenChosen();
    EXPECT_EQ(ErrorsLogged(), 1u);

    journal::Choose("");
    EXPECT_NE(Reply("/report.asp?tid=first").find(kUnavailable), std::string::npos);
    EXPECT_EQ(ErrorsLogged(), 2u);
    journal::OpenChosen();
    EXPECT_EQ(ErrorsLogged(), 2u);

    std::filesystem::remove(DatabasePath());
    journal::Choose("");
    journal::OpenChosen();
    EXPECT_EQ(ErrorsLogged(), 2u);
    EXPECT_NE(Reply("/report.asp?tid=later").find(kRecorded), std::string::npos);
}

// A shared journal that cannot be reached is reported at start; an entry is kept on the
// workstation meanwhile, in a file of the server's own, and the log never shows the password.
TEST_F(Journal, KeepsEntriesOnTheWorkstationWhileTheSharedJournalCannotBeReached) {
    const std::string address = "postgresql://nurse:secret@/care?host=" + folder_ / "no-server";
    journal::Start(address);
    EXPECT_EQ(ErrorsLogged(), 1u);
    const std::string reply = Reply("/report.asp?tid=pg1");
    EXPECT_NE(reply.find(kKept), std::string::npos) << reply;
    EXPECT_NE(Reply("/report.asp?tid=pg1").find(kAlready), std::string::npos);
    // The page says what to do and what waits, never the store's technical text, which the
    // log has.
    const std::string page = Reply("/journal.htm");
    EXPECT_NE(page.find("<p class=\"Journal NotRead JournalUnreadable\" data-say=\"unreadable\">"
                        "The care journal cannot be read just now."),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("\">1 entry recorded on this workstation waits"), std::string::npos)
        << page;
    EXPECT_NE(page.find("<p class=\"JournalWaiting\" data-say=\"waiting_one\" data-since=\"20"),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("no-server"), std::string::npos) << page;
    journal::Stop();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder_ / "CareLog-outbox.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT tid FROM outbox", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "pg1");
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
    sqlite3_close(db);
    for (const auto& [text, priority] : log_.entries)
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
}

// Without libpq the PostgreSQL library cannot be loaded: a shared journal then says so as
// the loader does, naming the library that is missing, and keeps the entries on the
// workstation as while the database is away, while an SQLite journal works as ever. The
// built library stands in for one on a system without libpq once its dependency is renamed.
TEST_F(Journal, SaysWhyWithoutLibpqAndKeepsEntriesWhileSqliteWorks) {
    std::ifstream in(POSTGRES_LIBRARY, std::ios::binary);
    std::string library((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string needed("libpq.so.5\0", 11), absent("libpq.so.X\0", 11);
    const size_t at = library.find(needed);
    ASSERT_NE(at, std::string::npos);
    library.replace(at, needed.size(), absent);
    folder_.Write("pelmora-postgres.so", library);
    struct Restore {
        ~Restore() { journal::SetPostgresLibraryFile(POSTGRES_LIBRARY); }
    } restore;
    journal::SetPostgresLibraryFile(folder_ / "pelmora-postgres.so");

    journal::Start("postgresql://nurse:secret@/care?host=" + folder_ / "no-server");
    ASSERT_EQ(ErrorsLogged(), 1u);
    bool said = false;
    for (const auto& [text, priority] : log_.entries) {
        said = said || text.find(": libpq.so.X: cannot open shared object file: No such file or "
                                 "directory") != std::string::npos;
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    }
    EXPECT_TRUE(said) << log_.entries.back().first;
    EXPECT_NE(Reply("/report.asp?tid=pg1").find(kKept), std::string::npos);
    journal::Stop();

    const size_t errors = ErrorsLogged();
    StartJournal();
    EXPECT_EQ(ErrorsLogged(), errors);
    EXPECT_NE(Reply("/report.asp?tid=local1").find(kRecorded), std::string::npos);
    ASSERT_EQ(Entries().size(), 1u);
}

TEST_F(Journal, KeepsItsFileInWriteAheadLogMode) {
    StartJournal();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// The journal holds residents' care records: a file the server makes is for its own user
// only, and so are the side files SQLite makes beside it, whatever the process's umask.
TEST_F(Journal, MakesItsFilesReadableByItsOwnUserOnly) {
    const mode_t old = ::umask(022);
    StartJournal();
    EXPECT_NE(Reply(kTransaction + "&tid=private1").find(kRecorded), std::string::npos);
    ::umask(old);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        struct stat st {};
        ASSERT_EQ(::stat((DatabasePath() + suffix).c_str(), &st), 0) << suffix;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "CareLog.db" << suffix;
    }
}

TEST_F(Journal, RefusesAJournalOfANewerSchema) {
    StartJournal();
    journal::Stop();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT version FROM journal_schema", -1, &s, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), journal::kJournalSchemaVersion);
    sqlite3_finalize(s);
    sqlite3_exec(db, "UPDATE journal_schema SET version = 7", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    StartJournal();
    EXPECT_NE(Reply("/report.asp?tid=new").find(kUnavailable), std::string::npos);
    ASSERT_FALSE(log_.entries.empty());
    EXPECT_NE(log_.entries.back().first.find("schema version 7, newer than this program"),
              std::string::npos);
}

// A journal written before sign-in existed keeps every row and reads as signed by nobody.
TEST_F(Journal, BringsAJournalOfTheFirstVersionUpToDateKeepingItsRows) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &db), SQLITE_OK);
    std::string create = "CREATE TABLE transactions (id INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const journal::JournalColumn& c : journal::kJournalColumns)
        if (c.since == 1) create += ", " + std::string(c.name) + " TEXT NOT NULL";
    for (const std::string& statement :
         {create + ")", std::string("CREATE TABLE journal_schema (version INTEGER NOT NULL)"),
          std::string("INSERT INTO journal_schema VALUES (1)"),
          std::string("INSERT INTO transactions (tid, recorded_at, remote_address, time, by_codes,"
                      " for_codes, svc_codes, cmt, ozl, ozf, vis, nm, trm, tlcm, report) VALUES "
                      "('old1', '2025-01-02 03:04:05', '10.0.0.9', '125/01/02 03:00', 'JD1',"
                      " '2011', 'Check', 'kept', '', '', '', '', '', '', 'the report')")})
        ASSERT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << statement;
    sqlite3_close(db);

    SqliteJournalStore store(DatabasePath(), "CareLog.db");
    ASSERT_TRUE(store.Open().ok());
    Result<std::optional<JournalEntry>> old = store.Find("old1");
    ASSERT_TRUE(old.ok() && old->has_value());
    EXPECT_EQ((*old)->cmt, "kept");
    EXPECT_EQ((*old)->report, "the report");
    EXPECT_EQ((*old)->signedBy, "");
    EXPECT_TRUE(store.Run("SELECT count(*) FROM accounts", {}).ok());
    EXPECT_TRUE(store.Run("SELECT count(*) FROM audit", {}).ok());
    Result<journal::JournalStore::Rows> version =
        store.Run("SELECT version FROM journal_schema", {});
    ASSERT_TRUE(version.ok());
    EXPECT_EQ(version->rows, (std::vector<std::vector<std::string>>{
                                 {std::to_string(journal::kJournalSchemaVersion)}}));
    EXPECT_EQ((*old)->serviceAt, "2025-01-02T03:00");
}

// Rows made directly in the store: day d (1..3) of December, room 20d1, nurse JD1 or RH1.
void Fill(journal::JournalStore& store, int count) {
    for (int i = 0; i < count; ++i) {
        JournalEntry e;
        e.tid = "row" + std::to_string(i);
        e.recordedAt = "2026-12-0" + std::to_string(1 + i % 3) + " 10:00:00";
        e.forCodes = "20" + std::to_string(1 + i % 3) + "1 2052";
        e.byCodes = i % 2 ? "rh1" : "JD1";
        e.cmt = i == 0 ? "<b>bold</b> & \"q\", \xF6\r\nnext" : "";
        e.report = "r" + std::to_string(i);
        ASSERT_TRUE(store.Record(e).ok());
    }
}

TEST_F(Journal, FiltersByDayRoomAndNurse) {
    SqliteJournalStore store(DatabasePath(), "CareLog.db");
    ASSERT_TRUE(store.Open().ok());
    Fill(store, 12);
    struct Case {
        JournalFilter filter;
        int64_t count;
    };
    const Case cases[] = {
        {{}, 12},
        {{.day = "2026-12-02"}, 4},
        {{.forCode = "2011"}, 4},
        {{.forCode = "2052"}, 12},
        {{.forCode = "205"}, 0}, // whole codes only
        {{.byCode = "jd1"}, 6},
        {{.byCode = "RH1"}, 6},
        {{.day = "2026-12-01", .forCode = "2011", .byCode = "JD1"}, 2},
        {{.day = "2026-12-04"}, 0},
    };
    for (const Case& c : cases) {
        Result<int64_t> n = store.Count(c.filter);
        ASSERT_TRUE(n.ok());
        EXPECT_EQ(*n, c.count) << c.filter.day << "/" << c.filter.forCode << "/" << c.filter.byCode;
        EXPECT_EQ(static_cast<int64_t>(store.List(c.filter, 0, -1)->size()), c.count);
    }
    Result<std::vector<JournalEntry>> page = store.List({}, 2, 3);
    ASSERT_TRUE(page.ok());
    ASSERT_EQ(page->size(), 3u);
    EXPECT_EQ((*page)[0].tid, "row9"); // newest first
    EXPECT_EQ((*page)[2].tid, "row7");
}

TEST_F(Journal, ShowsPagesOfAHundredNewestFirstEscaped) {
    StartJournal();
    Fill(*journal::CurrentStore(), 205);
    const std::string first = Reply("/journal.htm");
    EXPECT_NE(first.find("<p class=\"JournalSummary\"><span data-say=\"many\" data-n=\"205\">205 "
                         "transactions</span>.</p>"),
              std::string::npos);
    EXPECT_NE(first.find("<span data-say=\"page\" data-n=\"1\" data-m=\"3\">Page 1 of 3</span> "
                         "<a href=\"?page=2\">Next</a> <a href=\"?page=3\">Last</a>"),
              std::string::npos);
    EXPECT_NE(first.find("<td>JD1<br><small>Ola Brandt</small></td>"), std::string::npos);
    EXPECT_EQ(first.rfind("<p>end</p>"), first.size() - 10);

    const std::string last = Reply("/journal.htm?page=3");
    size_t rows = 0;
    for (size_t at = last.find("<tr><td>"); at != std::string::npos;
         at = last.find("<tr><td>", at + 1))
        ++rows;
    EXPECT_EQ(rows, 5u);
    EXPECT_NE(last.find("&lt;b&gt;bold&lt;/b&gt; &amp; &quot;q&quot;, \xF6"), std::string::npos);
    EXPECT_EQ(last.find("<b>bold"), std::string::npos);

    const std::string filtered = Reply("/journal.htm?day=2026-12-01&for=2011&by=jd1&page=2");
    EXPECT_EQ(SummaryText(filtered),
              "35 transactions, day 2026-12-01, room 201-1, nurse Ola Brandt.");
    EXPECT_NE(filtered.find("carelog.csv?day=2026-12-01&amp;for=2011&amp;by=jd1\""),
              std::string::npos);
    EXPECT_NE(Reply("/journal.htm?day=1.12.2026").find("the day must be written YYYY-MM-DD"),
              std::string::npos);
}

TEST_F(Journal, ShowsAWholePageOfTypicalRowsLeavingOutTheNamesWhenTheyDoNotFit) {
    StartJournal();
    JournalEntry e;
    e.recordedAt = "2026-12-01 10:00:00";
    e.time = "126/12/01 09:55";
    e.byCodes = "JD1 RH1";
    e.forCodes = "2011 2052";
    e.svcCodes = "Comment NursingMin OzLiquid";
    e.cmt = "Resident was cheerful today and ate well";
    e.ozl = "8";
    e.nm = "20";
    e.remoteAddress = "192.168.10.23";
    for (int i = 0; i < 100; ++i) {
        e.tid = "typical" + std::to_string(i);
        ASSERT_TRUE(journal::CurrentStore()->Record(e).ok());
    }
    const std::string page = Reply("/journal.htm");
    size_t rows = 0;
    for (size_t at = page.find("<tr><td>"); at != std::string::npos;
         at = page.find("<tr><td>", at + 1))
        ++rows;
    EXPECT_EQ(rows, 100u);
    EXPECT_EQ(page.find("<small>"), std::string::npos);
    EXPECT_EQ(page.find("Not every transaction"), std::string::npos);
    EXPECT_NE(page.find("<td>JD1 RH1</td><td>2011 2052</td>"), std::string::npos);
}

TEST_F(Journal, KeepsTheTableWithinTheRoomThePageHas) {
    StartJournal();
    JournalEntry e;
    e.recordedAt = "2026-12-01 10:00:00";
    e.cmt = std::string(500, 'c');
    e.vis = e.byCodes = e.forCodes = e.svcCodes = std::string(300, 'v');
    for (int i = 0; i < 100; ++i) {
        e.tid = "long" + std::to_string(i);
        ASSERT_TRUE(journal::CurrentStore()->Record(e).ok());
    }
    const std::string page = Reply("/journal.htm");
    EXPECT_LT(page.size(), 32000u);
    EXPECT_NE(page.find("Not every transaction of this page fits on it"), std::string::npos);
    EXPECT_EQ(page.find("ERROR: INCLUDE FILE(S) TOO LARGE"), std::string::npos);
    EXPECT_EQ(page.find(std::string(81, 'c')), std::string::npos); // long values are cut
}

TEST_F(Journal, ExportsTheSameFiltersAsCsvInUtf8) {
    StartJournal();
    Fill(*journal::CurrentStore(), 3);
    const std::string csv = Reply("/carelog.csv?by=JD1");
    const std::string header =
        "\xEF\xBB\xBF\"tid\",\"recorded_at\",\"remote_address\",\"time\",\"by_codes\","
        "\"for_codes\",\"svc_codes\",\"cmt\",\"ozl\",\"ozf\",\"vis\",\"nm\",\"trm\",\"tlcm\","
        "\"report\",\"signed_by\",\"workstation\",\"corrects\",\"reason\",\"void\",\"service_"
        "at\",\"mll\",\"gf\"\r\n";
    EXPECT_EQ(
        csv,
        header +
            "\"row2\",\"2026-12-03 10:00:00\",,,\"JD1\",\"2031 2052\",,,,,,,,,\"r2\",,,,,,,,\r\n" +
            "\"row0\",\"2026-12-01 10:00:00\",,,\"JD1\",\"2011 2052\",,\"<b>bold</b> & "
            "\"\"q\"\", \xC3\xB6\r\nnext\",,,,,,,\"r0\",,,,,,,,\r\n");
    EXPECT_EQ(
        Reply("/CARELOG.CSV?day=2026-12-02"),
        header +
            "\"row1\",\"2026-12-02 10:00:00\",,,\"rh1\",\"2021 2052\",,,,,,,,,\"r1\",,,,,,,,\r\n");
    EXPECT_NE(Reply("/carelog.csv?day=x").find("the day must be written YYYY-MM-DD"),
              std::string::npos);
    EXPECT_EQ(Reply("/other.csv"), ""); // only the journal's file
}

// Batches go down from the newest id: every entry once, newest first, however many
// batches it takes.
TEST_F(Journal, ExportsEveryEntryOnceInBatchesNewestFirst) {
    StartJournal();
    ASSERT_TRUE(journal::OpenStore().ok());
    const int total = 4500; // more than two batches
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &db), SQLITE_OK);
    const std::string fill =
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(total - 1) +
        ") INSERT INTO transactions (tid, recorded_at, remote_address, time, by_codes, "
        "for_codes, svc_codes, cmt, ozl, ozf, vis, nm, trm, tlcm, report, signed_by, "
        "workstation, corrects, reason, void) SELECT 'b' || i, '2026-12-01 10:00:00', '', '', "
        "'JD1', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '' FROM n";
    EXPECT_EQ(sqlite3_exec(db, fill.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::string csv = Reply("/carelog.csv");
    EXPECT_EQ(sockets_.SourcesSent(), 1);
    size_t at = csv.find("\r\n") + 2;
    for (int i = total - 1; i >= 0; --i) {
        const std::string row = "\"b" + std::to_string(i) + "\",";
        ASSERT_EQ(csv.compare(at, row.size(), row), 0) << i;
        at = csv.find("\r\n", at) + 2;
    }
    EXPECT_EQ(at, csv.size());
}

TEST_F(Journal, AnswersAnExportThatCannotBeReadWithAServerErrorWhenFramed) {
    folder_.Write("CareLog.db", std::string(8192, 'x'));
    StartJournal();
    settings_.httpHeaders = true;
    const std::string reply = ReplyTo("GET /carelog.csv HTTP/1.1\r\nHost: carehost\r\n\r\n");
    settings_.httpHeaders = false;
    EXPECT_EQ(reply.rfind("HTTP/1.1 500 ", 0), 0u) << reply;
    EXPECT_NE(reply.find("text/html"), std::string::npos) << reply;
    EXPECT_NE(reply.find("The care journal cannot be read just now."), std::string::npos) << reply;
    EXPECT_EQ(reply.find("file is not a database"), std::string::npos) << reply;
}

TEST_F(Journal, AnswersAnExportWithABadFilterAsABadRequestWhenFramed) {
    StartJournal();
    settings_.httpHeaders = true;
    const std::string reply =
        ReplyTo("GET /carelog.csv?day=yesterday HTTP/1.1\r\nHost: carehost\r\n\r\n");
    settings_.httpHeaders = false;
    EXPECT_EQ(reply.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << reply;
    EXPECT_NE(reply.find("Content-Type: text/html"), std::string::npos) << reply;
    EXPECT_NE(reply.find("the day must be written YYYY-MM-DD"), std::string::npos) << reply;
}

// The report stays as specified, "(undefined nurse)" and all; only the journal refuses.
TEST_F(Journal, RefusesATransactionWithACodeNoTableHas) {
    StartJournal();
    const std::pair<const char*, const char*> cases[] = {
        {"By=ZZ9&For=2011&Svc=Check", "ZZ9"},
        {"By=JD1&For=9999&Svc=Check", "9999"},
        {"By=JD1&For=2011&Svc=Nonsense", "Nonsense"},
        {"By=ZZ9&For=9999&Svc=Nonsense", "ZZ9 9999 Nonsense"},
        {"By=JD1+ZZ9&For=2011", "ZZ9"},
    };
    int n = 0;
    for (const auto& [fields, unknown] : cases) {
        const std::string query = "/report.asp?" + std::string(fields);
        const std::string plain = Reply(query);
        const std::string reply = Reply(query + "&tid=u" + std::to_string(++n));
        const std::string report = plain.substr(0, plain.size() - 6); // before "\r\n</p>"
        EXPECT_EQ(reply.rfind(report, 0), 0u) << fields << "\n" << reply << "\n" << plain;
        EXPECT_NE(reply.find("<p class=\"Journal NotRecorded UnknownCode\">NOT recorded in the "
                             "care journal: no code table has " +
                             std::string(unknown) + ".</p>"),
                  std::string::npos)
            << reply;
    }
    EXPECT_TRUE(Entries().empty());
    // Letter case and extra blanks are the code tables' business as in the report.
    EXPECT_NE(Reply("/report.asp?tid=k1&By=jd1++rh1&For=2011+&Svc=check").find(kRecorded),
              std::string::npos);
    EXPECT_EQ(Entries().size(), 1u);
}

// A night shift's service given at 21:07 belongs to its day, whenever it was recorded.
TEST_F(Journal, ShowsTheDayOfTheServiceAndRangesOfDays) {
    StartJournal();
    ASSERT_NE(Reply("/report.asp?tid=n1&Time=126/12/18+21:07&By=JD1&For=2011").find(kRecorded),
              std::string::npos);
    ASSERT_NE(Reply("/report.asp?tid=n2&Time=126/12/19+06:10&By=JD1&For=2011").find(kRecorded),
              std::string::npos);
    std::vector<JournalEntry> rows = Entries();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].serviceAt, "2026-12-18T21:07");
    struct Case {
        const char* query;
        const char* summary;
    };
    const Case cases[] = {
        {"day=2026-12-18", "1 transaction, day 2026-12-18."},
        {"from=2026-12-18&to=2026-12-19", "2 transactions, from 2026-12-18, to 2026-12-19."},
        {"from=2026-12-19", "1 transaction, from 2026-12-19."},
        {"to=2026-12-17", "No transactions, to 2026-12-17."},
    };
    for (const Case& c : cases) {
        const std::string page = Reply("/journal.htm?" + std::string(c.query));
        EXPECT_EQ(SummaryText(page), c.summary) << c.query << "\n" << page;
        EXPECT_NE(page.find("carelog.csv?" + ReplaceAll(c.query, "&", "&amp;") + "\""),
                  std::string::npos)
            << c.query;
    }
}

TEST_F(Journal, AnswersADayTheCalendarHasNotAsABadRequest) {
    StartJournal();
    settings_.httpHeaders = true;
    for (const char* query : {"day=2026-13-45", "day=2026-02-29", "from=2026-04-31",
                              "to=2026-00-10", "day=2026-1-5", "from=tomorrow"}) {
        const std::string reply =
            ReplyTo("GET /journal.htm?" + std::string(query) + " HTTP/1.1\r\nHost: h\r\n\r\n");
        EXPECT_EQ(reply.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << query << reply;
        EXPECT_NE(reply.find("<p class=\"Journal NotRead BadDay\" data-say=\"bad_day\">"),
                  std::string::npos)
            << reply;
    }
    const std::string leap = ReplyTo("GET /journal.htm?day=2028-02-29 HTTP/1.1\r\nHost: h\r\n\r\n");
    settings_.httpHeaders = false;
    EXPECT_EQ(leap.rfind("HTTP/1.1 200 ", 0), 0u) << leap;
}

// The summary names a room and a nurse as the form labels them, each part with the key and
// the value under which the page says it in its own language; a code no table has stays as
// asked for, and the page says that no table has it.
TEST_F(Journal, NamesTheFilterAsTheFormLabelsIt) {
    StartJournal();
    ASSERT_NE(Reply("/report.asp?tid=l1&Time=126/12/18+10:30&By=JD1&For=2052").find(kRecorded),
              std::string::npos);
    struct Case {
        const char* query;
        const char* summary;
        std::vector<std::string> markup;
        size_t unknown; // notes of a code no table has
    };
    const Case cases[] = {
        {"for=2052",
         "1 transaction, room 205-2.",
         {"<span data-say=\"one\">1 transaction</span>",
          "<span data-say=\"in_room\" data-x=\"205-2\">, room 205-2</span>"},
         0},
        {"by=jd1&day=2026-12-18",
         "1 transaction, day 2026-12-18, nurse Ola Brandt.",
         {"<span data-say=\"on_day\" data-x=\"2026-12-18\">",
          "<span data-say=\"of_nurse\" data-x=\"Ola Brandt\">, nurse Ola Brandt</span>"},
         0},
        {"by=XX9",
         "No transactions, nurse XX9.",
         {"<span data-say=\"none\">No transactions</span>",
          "<p class=\"JournalUnknown\" data-say=\"unknown_nurse\" data-x=\"XX9\">No nurse of the "
          "code tables has the code XX9.</p>"},
         1},
        {"for=%3Cb%3E9&by=RH1",
         "No transactions, room &lt;b&gt;9, nurse Petra Quist.",
         {"<p class=\"JournalUnknown\" data-say=\"unknown_room\" data-x=\"&lt;b&gt;9\">No room of "
          "the code tables has the code &lt;b&gt;9.</p>"},
         1},
    };
    for (const Case& c : cases) {
        const std::string page = Reply("/journal.htm?" + std::string(c.query));
        EXPECT_EQ(SummaryText(page), c.summary) << c.query;
        for (const std::string& m : c.markup)
            EXPECT_NE(page.find(m), std::string::npos) << c.query << ": " << m << "\n" << page;
        size_t notes = 0;
        for (size_t at = page.find("JournalUnknown"); at != std::string::npos;
             at = page.find("JournalUnknown", at + 1))
            ++notes;
        EXPECT_EQ(notes, c.unknown) << c.query;
    }
}

// A spreadsheet refused is a page in the language of the page its link was on: the language
// folder of its address, else the browser's.
TEST_F(Journal, RefusesAnExportInThePagesLanguage) {
    StartJournal();
    struct Case {
        const char* target;
        const char* language;
        const char* lang;
        const char* text;
    };
    const Case cases[] = {
        {"/carelog.csv?day=x", "", "en", "The spreadsheet file cannot be made: the day must be"},
        {"/carelog.csv?from=2026-02-30", "de-DE,en;q=0.5", "de",
         "Die Tabellendatei kann nicht erstellt werden"},
        {"/fr-FR/carelog.csv?day=x", "de-DE", "fr", "Le fichier de tableur ne peut pas"},
        {"/it-IT/carelog.csv?to=x", "", "it", "Il file per il foglio di calcolo"},
        {"/es-ES/carelog.csv?day=x", "fr-FR", "es", "No se puede crear el archivo"},
        {"/help/carelog.csv?day=x", "es-ES", "es", "No se puede crear el archivo"},
    };
    for (const Case& c : cases) {
        const std::string reply = ReplyTo(Get(c.target, c.language));
        EXPECT_EQ(reply.rfind("<html lang=\"" + std::string(c.lang) + "\">", 0), 0u)
            << c.target << ": " << reply;
        EXPECT_NE(reply.find("<p class=\"JournalBadDay\">" + std::string(c.text)),
                  std::string::npos)
            << c.target << ": " << reply;
    }
}

TEST(JournalPages, SaysMoreThanWhereItStoppedCounting) {
    auto link = [](int64_t page, std::string_view label) {
        return "[" + std::to_string(page) + " " + std::string(label) + "]";
    };
    EXPECT_EQ(journal::PageLinks(1, 3, link),
              "<span data-say=\"page\" data-n=\"1\" data-m=\"3\">Page 1 of 3</span> [2 Next] [3 "
              "Last]");
    EXPECT_EQ(
        journal::PageLinks(3, 3, link, true),
        "[1 First] [2 Previous] <span data-say=\"page_more\" data-n=\"3\" data-m=\"3\">Page 3 "
        "of more than 3</span> [4 Next]");
}

TEST(JournalText, ReadsTheServicesOwnTime) {
    const std::pair<const char*, const char*> cases[] = {
        {"126/12/18 21:07", "2026-12-18T21:07"},
        {"126/1/5 9:07", "2026-01-05T09:07"},
        {"2026/12/18 21:07", "2026-12-18T21:07"},
        {"126/12/18 21:07:33", "2026-12-18T21:07"},
        {"128/02/29 10:00", "2028-02-29T10:00"},
        {"126/02/29 10:00", ""},
        {"126/13/01 10:00", ""},
        {"126/12/18 24:00", ""},
        {"126/12/18 21:7", ""},
        {"99/12/18 21:07", ""},
        {"12:30", ""},
        {"", ""},
        {"126/12/18 21:07x", ""},
        {"126-12-18 21:07", ""},
    };
    for (const auto& [time, iso] : cases)
        EXPECT_EQ(journal::ServiceAt(time), iso) << time;
}

// The store keeps letters; the server reads back exactly what it wrote.
TEST(JournalText, KeepsTheBrowsersReferencesAsLettersAndReadsThemBack) {
    const std::pair<const char*, const char*> cases[] = {
        {"&#321;\xF3"
         "d&#378;",
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA"},
        {"&#20013;&#128512;", "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        // Characters of the code page, and references that are no browser's, stay written.
        {"&#65;&#0321;&#8364;&#321&#55296;", "&#65;&#0321;&#8364;&#321&#55296;"},
        {"\x80 \x81", "\xE2\x82\xAC \xC2\x81"},
    };
    for (const auto& [text, stored] : cases) {
        EXPECT_EQ(journal::sql::StoredText(text), stored) << text;
        EXPECT_EQ(journal::sql::ShownText(journal::sql::StoredText(text)), text) << text;
    }
}

TEST(JournalSetting, ChoosesTheStore) {
    struct Case {
        const char* setting;
        const char* name; // nullptr: off
    };
    const Case cases[] = {
        {"", "CareLog.db"},
        {"0", nullptr},
        {" 0 ", nullptr},
        {"Ward2.db", "Ward2.db"},
        {"postgresql://nurse:secret@db.example/care", "postgresql://nurse:***@db.example/care"},
        {"postgres://db.example/care?user=n&password=secret&sslmode=require",
         "postgres://db.example/care?user=n&password=***&sslmode=require"},
        {"postgresql:///care?host=/run/pg", "postgresql:///care?host=/run/pg"},
        {"PostgreSQL://Nurse@DB/Care", "postgresql://Nurse@DB/Care"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<journal::JournalStore> store = journal::StoreFor(c.setting);
        if (!c.name) {
            EXPECT_EQ(store, nullptr) << c.setting;
        } else {
            ASSERT_NE(store, nullptr) << c.setting;
            EXPECT_EQ(store->Name(), c.name);
        }
    }
}

} // namespace
} // namespace pelmora

namespace pelmora {
namespace {

// Only what a browser makes of a character outside Windows-1252 is read as a reference.
TEST(JournalText, ReadsTheReferencesABrowserSendsAndNoOthers) {
    struct Case {
        std::string_view text, utf8, html;
    };
    const Case cases[] = {
        {"&#321;", "\xC5\x81", "&#321;"},
        {"&#256;x", "\xC4\x80x", "&#256;x"},
        {"&#20013;", "\xE4\xB8\xAD", "&#20013;"},
        {"&#128512;", "\xF0\x9F\x98\x80", "&#128512;"},
        {"&#1114111;", "\xF4\x8F\xBF\xBF", "&#1114111;"},
        // a byte of the code page, "=" among them, was typed as it stands
        {"&#255;", "&#255;", "&amp;#255;"},
        {"&#61;1", "&#61;1", "&amp;#61;1"},
        {"&#1114112;", "&#1114112;", "&amp;#1114112;"}, // beyond Unicode
        {"&#55296;", "&#55296;", "&amp;#55296;"},       // a surrogate
        {"&#00000321;", "&#00000321;", "&amp;#00000321;"},
        {"&#321", "&#321", "&amp;#321"},
        {"&#;", "&#;", "&amp;#;"},
        {"&#x141;", "&#x141;", "&amp;#x141;"},
        {"<&&#321;\xF3&#", "<&\xC5\x81\xC3\xB3&#", "&lt;&amp;&#321;\xF3&amp;#"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(journal::Utf8WithReferences(c.text), c.utf8) << c.text;
        EXPECT_EQ(journal::EscapeHtmlKeepingReferences(c.text), c.html) << c.text;
    }
}

} // namespace
} // namespace pelmora
