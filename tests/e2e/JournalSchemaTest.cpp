// The journal's schema over both stores: an older journal brought up to date in place, its
// rows converted, and the filters reading the day of the service and whole codes.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <memory>

#include "JournalStores.h"
#include "platform/Process.h"
#include "server/store/PostgresLibrary.h"
#include "server/store/SqliteJournalStore.h"
#include "tests/support/BuiltPostgresLibrary.h"
#include "tests/support/TempFolder.h"

namespace pelmora {
namespace {

using journal::JournalEntry;
using journal::JournalFilter;
using testing::Cluster;
using testing::TempFolder;

enum class Kind { kSqlite, kPostgres };

class JournalSchema : public ::testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        if (GetParam() == Kind::kPostgres && !Cluster()->Problem().empty()) {
            if (::geteuid() == 0) FAIL() << Cluster()->Problem();
            GTEST_SKIP() << Cluster()->Problem();
        }
        Fresh();
    }
    // A new empty journal for what follows.
    void Fresh() {
        static int serial = 0;
        database_ = "schema" + std::to_string(::getpid()) + "_" + std::to_string(++serial);
        if (GetParam() == Kind::kSqlite) {
            reader_ = std::make_unique<testing::SqliteStore>(File());
            return;
        }
        ASSERT_TRUE(Cluster()->CreateDatabase(database_));
        reader_ = std::make_unique<testing::PostgresStore>(*Cluster(), database_);
    }
    std::string File() const { return folder_ / (database_ + ".db"); }

    std::unique_ptr<journal::JournalStore> NewStore() const {
        if (GetParam() == Kind::kSqlite)
            return std::make_unique<journal::SqliteJournalStore>(File(), "CareLog.db");
        return journal::NewPostgresJournalStore(Cluster()->Address(database_));
    }

    // Statements of the test's own, outside the program, as an older version left them.
    void Execute(const std::vector<std::string>& statements) const {
        if (GetParam() == Kind::kSqlite) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
            for (const std::string& s : statements)
                ASSERT_EQ(sqlite3_exec(db, s.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
                    << s << ": " << sqlite3_errmsg(db);
            sqlite3_close(db);
            return;
        }
        PGconn* c = Cluster()->Connect(database_);
        for (const std::string& s : statements) {
            PGresult* r = PQexec(c, s.c_str());
            EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << s << ": " << PQerrorMessage(c);
            PQclear(r);
        }
        PQfinish(c);
    }

    // A journal of `version` (1 or 2) as that version made it, with three rows: a night
    // shift's service recorded after midnight, with letters the browser sent as references;
    // a row whose time cannot be read; in version 2, a row of another workstation.
    void MakeOldJournal(int version) const {
        const std::string serial = GetParam() == Kind::kSqlite
                                       ? "INTEGER PRIMARY KEY AUTOINCREMENT"
                                       : "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
        std::string table = "CREATE TABLE transactions (id " + serial;
        std::string columns;
        for (const journal::JournalColumn& c : journal::kJournalColumns) {
            if (c.since > version) continue;
            table +=
                ", " + std::string(c.name) + " TEXT NOT NULL" + (c.name == "tid" ? " UNIQUE" : "");
            columns += (columns.empty() ? "" : ", ") + std::string(c.name);
        }
        auto row = [&](const std::string& tid, const std::string& recorded, const std::string& time,
                       const std::string& by, const std::string& cmt, const std::string& report,
                       const std::string& workstation) {
            std::string values = "'" + tid + "', '" + recorded + "', '10.0.0.9', '" + time +
                                 "', '" + by + "', '2011 2052', 'Comment', '" + cmt +
                                 "', '', '', '', '', '', '', '" + report + "'";
            if (version >= 2) values += ", '', '" + workstation + "', '', '', ''";
            return "INSERT INTO transactions (" + columns + ") VALUES (" + values + ")";
        };
        std::vector<std::string> statements = {
            table + ")", "CREATE INDEX transactions_recorded_at ON transactions (recorded_at)",
            "CREATE TABLE journal_schema (version INTEGER NOT NULL)",
            "INSERT INTO journal_schema VALUES (" + std::to_string(version) + ")",
            // What the server stored before: the references as the browser sent them.
            row("night", "2026-12-19 00:20:05", "126/12/18 21:07", "JD1 rh1",
                "&#321;\xC3\xB3"
                "d&#378; &#65;",
                "<p>&#321;\xC3\xB3"
                "d&#378;</p>",
                ""),
            row("unread", "2026-12-19 08:00:00", "soon", "RH1", "plain", "r", "")};
        if (version >= 2) {
            statements.push_back(
                row("other", "2026-12-18 10:00:00", "126/12/18 09:30", "JD1", "x", "r", "ward2"));
            statements.push_back("CREATE INDEX transactions_corrects ON transactions (corrects)");
            statements.push_back("CREATE TABLE accounts (name TEXT PRIMARY KEY, display_name "
                                 "TEXT NOT NULL, role TEXT NOT NULL, nurse_code TEXT NOT NULL, "
                                 "password_hash TEXT NOT NULL, created TEXT NOT NULL, disabled "
                                 "TEXT NOT NULL)");
        }
        Execute(statements);
    }

    TempFolder folder_;
    std::string database_;
    std::unique_ptr<testing::Store> reader_;
};

// A version-1 or version-2 journal keeps every row, and each gets its service's time, its
// letters and, in a journal of this workstation, the workstation; opening it again changes
// nothing.
TEST_P(JournalSchema, BringsAnOlderJournalUpToDateConvertingItsRows) {
    for (int version : {1, 2}) {
        SCOPED_TRACE("version " + std::to_string(version));
        if (version == 2) Fresh();
        MakeOldJournal(version);
        for (int opening = 0; opening < 2; ++opening) {
            auto store = NewStore();
            ASSERT_TRUE(store->Open().ok());
            store->Close();
        }
        EXPECT_EQ(reader_->FirstColumn("SELECT version FROM journal_schema"),
                  std::vector<std::string>{std::to_string(journal::kJournalSchemaVersion)});
        EXPECT_EQ(reader_->Tids().size(), version == 2 ? 3u : 2u);
        EXPECT_EQ(reader_->Column("night", "service_at"), "2026-12-18T21:07");
        EXPECT_EQ(reader_->Column("unread", "service_at"), "");
        // Stored as the letters, in UTF-8; a reference to a character of the code page stays.
        EXPECT_EQ(reader_->Column("night", "cmt"), "\xC5\x81\xC3\xB3"
                                                   "d\xC5\xBA &#65;");
        EXPECT_EQ(reader_->Column("night", "report"), "<p>\xC5\x81\xC3\xB3"
                                                      "d\xC5\xBA</p>");
        const std::string here = GetParam() == Kind::kSqlite ? process::HostName() : "";
        EXPECT_EQ(reader_->Column("night", "workstation"), here);
        if (version == 2) {
            EXPECT_EQ(reader_->Column("other", "workstation"), "ward2");
        }

        // The server reads them as it always did: its own text, the references as written.
        auto store = NewStore();
        ASSERT_TRUE(store->Open().ok());
        Result<std::optional<JournalEntry>> night = store->Find("night");
        ASSERT_TRUE(night.ok() && night->has_value());
        EXPECT_EQ((*night)->cmt, "&#321;\xF3"
                                 "d&#378; &#65;");
        EXPECT_EQ((*night)->report, "<p>&#321;\xF3"
                                    "d&#378;</p>");
        // The earlier rows are found by their codes and by the day of their service.
        EXPECT_EQ(*store->Count({.forCode = "2052", .byCode = "RH1"}), 2);
        EXPECT_EQ(*store->Count({.day = "2026-12-18"}), version == 2 ? 2 : 1);
        EXPECT_EQ(*store->Count({.day = "2026-12-19"}), 1); // the unread time's recording day
    }
}

// A journal of version 3 gains the columns of the metric amounts in place, its entries
// reading as ounces as they always did; an entry given in millilitres or grams afterwards
// reads back with its unit.
TEST_P(JournalSchema, KeepsTheOuncesOfAVersion3JournalAndTheUnitOfLaterAmounts) {
    ASSERT_TRUE(NewStore()->Open().ok());
    // Version 3 had every column but those of the metric amounts.
    std::string columns, values;
    for (const journal::JournalColumn& c : journal::kJournalColumns) {
        if (c.since > 3) continue;
        columns += (columns.empty() ? "" : ", ") + std::string(c.name);
        values += std::string(values.empty() ? "" : ", ") + (c.name == "tid"   ? "'old'"
                                                             : c.name == "ozl" ? "'8'"
                                                             : c.name == "ozf" ? "'4.5'"
                                                                               : "''");
    }
    // Nor the facility's own codes, which came later still.
    Execute({"ALTER TABLE transactions DROP COLUMN gf", "ALTER TABLE transactions DROP COLUMN mll",
             "DROP TABLE facility_codes", "UPDATE journal_schema SET version = 3",
             "INSERT INTO transactions (" + columns + ") VALUES (" + values + ")"});

    auto store = NewStore();
    ASSERT_TRUE(store->Open().ok());
    EXPECT_EQ(reader_->FirstColumn("SELECT version FROM journal_schema"),
              std::vector<std::string>{std::to_string(journal::kJournalSchemaVersion)});
    Result<std::optional<JournalEntry>> old = store->Find("old");
    ASSERT_TRUE(old.ok() && old->has_value());
    EXPECT_EQ((*old)->ozl, "8");
    EXPECT_EQ((*old)->ozf, "4.5");
    EXPECT_EQ((*old)->mll, "");
    EXPECT_EQ((*old)->gf, "");

    JournalEntry given;
    given.tid = "metric";
    given.ozl = "8";
    given.mll = "237";
    given.ozf = "5.3";
    given.gf = "150";
    ASSERT_TRUE(store->Record(given).ok());
    EXPECT_EQ(reader_->Column("metric", "mll"), "237");
    EXPECT_EQ(reader_->Column("metric", "gf"), "150");
    EXPECT_EQ(reader_->Column("metric", "ozl"), "8");
    Result<std::optional<JournalEntry>> metric = store->Find("metric");
    ASSERT_TRUE(metric.ok() && metric->has_value());
    EXPECT_EQ((*metric)->mll, "237");
    EXPECT_EQ((*metric)->ozl, "8");
    EXPECT_EQ((*metric)->gf, "150");
    EXPECT_EQ((*metric)->ozf, "5.3");
}

JournalEntry At(const std::string& tid, const std::string& recorded, const std::string& time,
                const std::string& by, const std::string& forCodes) {
    JournalEntry e;
    e.tid = tid;
    e.recordedAt = recorded;
    e.time = time;
    e.serviceAt = journal::ServiceAt(time);
    e.byCodes = by;
    e.forCodes = forCodes;
    e.cmt = "&#321;\xF3"
            "d&#378;";
    e.report = "r";
    return e;
}

// The day of an entry is its service's: a late shift's services recorded after midnight are
// in the day they were given. Each filter shape reads its own statement; every one must
// count and list the same entries.
TEST_P(JournalSchema, FiltersByTheDayOfTheServiceAndWholeCodes) {
    auto store = NewStore();
    ASSERT_TRUE(store->Open().ok());
    const JournalEntry entries[] = {
        At("a", "2026-12-18 09:00:00", "126/12/18 08:45", "JD1", "2011"),
        At("b", "2026-12-19 00:20:00", "126/12/18 21:07", "RH1 jd1", "2011 2052"),
        At("c", "2026-12-19 00:40:00", "126/12/18 23:55", "RH1", "2052"),
        At("d", "2026-12-19 07:00:00", "126/12/19 06:30", "JD1", "2052"),
        At("e", "2026-12-20 10:00:00", "later", "RH1", "2011"), // read by its recording day
        At("f", "2026-12-21 10:00:00", "126/12/21 09:00", "JD1 JD1", "2011"),
    };
    for (const JournalEntry& e : entries)
        ASSERT_TRUE(store->Record(e).ok());
    struct Case {
        JournalFilter filter;
        std::string tids; // newest first
    };
    const Case cases[] = {
        {{}, "fedcba"},
        {{.day = "2026-12-18"}, "cba"},
        {{.day = "2026-12-19"}, "d"},
        {{.day = "2026-12-20"}, "e"},
        {{.from = "2026-12-19"}, "fed"},
        {{.to = "2026-12-18"}, "cba"},
        {{.from = "2026-12-18", .to = "2026-12-19"}, "dcba"},
        {{.day = "2026-12-18", .from = "2026-12-19"}, ""},
        {{.forCode = "2052"}, "dcb"},
        {{.byCode = "jd1"}, "fdba"},
        {{.forCode = "205"}, ""}, // whole codes only
        {{.byCode = "%"}, ""},    // a wildcard is only a character
        {{.forCode = "2011", .byCode = "RH1"}, "eb"},
        {{.day = "2026-12-18", .forCode = "2052"}, "cb"},
        {{.day = "2026-12-18", .forCode = "2052", .byCode = "JD1"}, "b"},
        {{.forCode = "2011", .from = "2026-12-19", .to = "2026-12-20"}, "e"},
        {{.byCode = "RH1", .from = "2026-12-18", .to = "2026-12-19"}, "cb"},
    };
    for (const Case& c : cases) {
        const JournalFilter& f = c.filter;
        SCOPED_TRACE(f.day + "|" + f.from + "|" + f.to + "|" + f.forCode + "|" + f.byCode);
        Result<std::vector<JournalEntry>> listed = store->List(f, 0, -1);
        ASSERT_TRUE(listed.ok()) << listed.failure().description;
        std::string tids;
        for (const JournalEntry& e : *listed)
            tids += e.tid;
        EXPECT_EQ(tids, c.tids);
        Result<int64_t> n = store->Count(f);
        ASSERT_TRUE(n.ok()) << n.failure().description;
        EXPECT_EQ(*n, static_cast<int64_t>(c.tids.size()));
    }
    // A count stops where a page needs no more, and says there are more.
    Result<journal::Counted> upTo = store->CountUpTo({.byCode = "JD1"}, 3);
    ASSERT_TRUE(upTo.ok());
    EXPECT_EQ(upTo->entries, 3);
    EXPECT_TRUE(upTo->more);
    upTo = store->CountUpTo({.byCode = "JD1"}, 4);
    EXPECT_EQ(upTo->entries, 4);
    EXPECT_FALSE(upTo->more);
    // Pages of a filter are its entries in order.
    Result<std::vector<JournalEntry>> page = store->List({.byCode = "JD1"}, 1, 2);
    ASSERT_TRUE(page.ok());
    ASSERT_EQ(page->size(), 2u);
    EXPECT_EQ((*page)[0].tid, "d");
    EXPECT_EQ((*page)[1].tid, "b");
    // Kept as letters, read as the server's own text.
    EXPECT_EQ(reader_->Column("b", "cmt"), "\xC5\x81\xC3\xB3"
                                           "d\xC5\xBA");
    EXPECT_EQ(reader_->Column("b", "service_at"), "2026-12-18T21:07");
    EXPECT_EQ((*page)[1].cmt, "&#321;\xF3"
                              "d&#378;");
}

INSTANTIATE_TEST_SUITE_P(Stores, JournalSchema, ::testing::Values(Kind::kSqlite, Kind::kPostgres),
                         [](const auto& param) {
                             return param.param == Kind::kSqlite ? "SQLite" : "PostgreSQL";
                         });

} // namespace
} // namespace pelmora
