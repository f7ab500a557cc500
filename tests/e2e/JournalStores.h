#pragma once
// Where an end-to-end test's journal lives, SQLite or a real PostgreSQL server, and what it
// holds read by the test's own connection.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "PostgresCluster.h"
#include "common/Text.h"

namespace pelmora::testing {

// Where a test's journal lives, and what it holds read by the test's own connection.
class Store {
  public:
    virtual ~Store() = default;
    virtual std::string Setting() const = 0; // the JOURNAL line's value
    std::multiset<std::string> Tids() const {
        std::multiset<std::string> tids;
        Query("SELECT tid FROM transactions", "", [&](const std::string& v) { tids.insert(v); });
        return tids;
    }
    std::string Column(const std::string& tid, const std::string& column) const {
        std::string value;
        Query("SELECT " + column + " FROM transactions WHERE tid = ?1", tid,
              [&](const std::string& v) { value = v; });
        return value;
    }

    // The first column of each row of `sql`, with `value` bound to ?1 unless it is empty.
    std::vector<std::string> FirstColumn(const std::string& sql,
                                         const std::string& value = {}) const {
        std::vector<std::string> values;
        Query(sql, value, [&](const std::string& v) { values.push_back(v); });
        return values;
    }

  protected:
    using Row = std::function<void(const std::string& firstColumn)>;
    // Runs `sql`, with `tid` bound to ?1 unless it is empty.
    virtual void Query(const std::string& sql, const std::string& tid, const Row& row) const = 0;
};

class SqliteStore : public Store {
  public:
    explicit SqliteStore(std::string path) : path_(std::move(path)) {}
    std::string Setting() const override { return ""; } // the default, CareLog.db

  private:
    void Query(const std::string& sql, const std::string& tid, const Row& row) const override {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        if (!tid.empty()) sqlite3_bind_text(s, 1, tid.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(s) == SQLITE_ROW)
            row(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    std::string path_;
};

// The server sends a shared journal this workstation's entries and audit lines from its
// outbox (`outbox`, in its install folder) a moment after its reply: each read first waits,
// a few seconds at most, until the outbox has sent everything.
class PostgresStore : public Store {
  public:
    PostgresStore(const PostgresCluster& cluster, std::string database, std::string outbox = {})
        : cluster_(cluster), database_(std::move(database)), outbox_(std::move(outbox)) {}
    std::string Setting() const override { return cluster_.Address(database_); }

    // A statement that returns no rows (a change of the schema), on a connection of its own.
    bool Execute(const std::string& sql) const {
        PGconn* c = cluster_.Connect(database_);
        PGresult* r = PQexec(c, sql.c_str());
        const bool done = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        PQfinish(c);
        return done;
    }

    // How many rows wait in the outbox; 0 without one.
    int64_t Waiting() const {
        int64_t waiting = 0;
        sqlite3* db = nullptr;
        if (!outbox_.empty() &&
            sqlite3_open_v2(outbox_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* s = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM outbox WHERE refused = ''", -1, &s,
                                   nullptr) == SQLITE_OK &&
                sqlite3_step(s) == SQLITE_ROW)
                waiting = sqlite3_column_int64(s, 0);
            sqlite3_finalize(s);
        }
        sqlite3_close(db);
        return waiting;
    }
    // Until the outbox is empty; false when it still was not after `most`.
    bool WaitUntilSent(std::chrono::milliseconds most = std::chrono::seconds(20)) const {
        const auto end = std::chrono::steady_clock::now() + most;
        while (Waiting() > 0) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

  private:
    void Query(const std::string& sql, const std::string& tid, const Row& row) const override {
        EXPECT_TRUE(WaitUntilSent()) << Waiting() << " rows still wait in " << outbox_;
        PGconn* c = cluster_.Connect(database_);
        ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
        const std::string statement = ReplaceAll(sql, "?1", "$1");
        const char* values[] = {tid.c_str()};
        PGresult* r = PQexecParams(c, statement.c_str(), tid.empty() ? 0 : 1, nullptr, values,
                                   nullptr, nullptr, 0);
        // The server creates the tables while it already answers: none yet, no rows yet.
        const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        if (state && std::string_view(state) == "42P01") {
            PQclear(r);
            PQfinish(c);
            return;
        }
        EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(c);
        for (int i = 0; i < PQntuples(r); ++i)
            row(PQgetvalue(r, i, 0));
        PQclear(r);
        PQfinish(c);
    }
    const PostgresCluster& cluster_;
    std::string database_, outbox_;
};

// One cluster for every PostgreSQL test of the run, each test with a database of its own.
inline PostgresCluster* Cluster() {
    static PostgresCluster* cluster = new PostgresCluster;
    return cluster;
}
class ClusterStopper : public ::testing::Environment {
  public:
    void TearDown() override { delete Cluster(); }
};
inline auto* const kStopper = ::testing::AddGlobalTestEnvironment(new ClusterStopper);

} // namespace pelmora::testing
