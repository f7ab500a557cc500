// carelog.csv of a journal far larger than the sockets' buffers, from the real server
// program: it arrives whole, in order, while other requests are answered; HEAD reads
// nothing; a third export at once is told to come back; a client that stops reading holds
// up nobody and is let go.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "ServerProcess.h"
#include "tests/support/HttpReply.h"
#include "tests/support/LoopbackClient.h"
#include "tests/support/RequestText.h"

namespace pelmora {
namespace {

using testing::Get;
using testing::LoopbackClient;
using testing::ParseHttpReply;
using testing::ServerOptions;
using testing::ServerProcess;
using testing::TempFolder;
using Clock = std::chrono::steady_clock;

constexpr int kEntries = 20000; // about 9 MB of CSV
constexpr std::string_view kConfig = "HTTPHEADERS=1\r\nREQUESTTIMEOUT=3\r\n";

std::string Request(std::string_view target, std::string_view method = "GET") {
    return std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: carehost\r\n\r\n";
}

class CsvExportEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        fs::copy_file(fs::path(SITE_PATH) / "style.css", folder_ / "style.css");
        {
            // The server makes the journal's tables; the entries go in behind its back.
            ServerProcess first(folder_, ServerOptions{.config = std::string(kConfig)});
            ASSERT_TRUE(first.listening());
            ASSERT_EQ(ParseHttpReply(first.Request(Request("/carelog.csv")).bytes).status, 200);
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder_ / "CareLog.db").c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const std::string fill =
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(kEntries) +
            ") INSERT INTO transactions (tid, recorded_at, remote_address, time, by_codes, "
            "for_codes, svc_codes, cmt, ozl, ozf, vis, nm, trm, tlcm, report, signed_by, "
            "workstation, corrects, reason, void) SELECT 'e' || i, '2026-12-01 10:00:00', "
            "'127.0.0.1', '126/12/01 10:00', 'JD1', '2011', 'Comment', 'x;=1+1;y', '', '', "
            "'', '15', '', '', replace(hex(zeroblob(150)), '0', 'r'), '', '', '', '', '' FROM n";
        ASSERT_EQ(sqlite3_exec(db, fill.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
        sqlite3_close(db);
        server_ =
            std::make_unique<ServerProcess>(folder_, ServerOptions{.config = std::string(kConfig)});
        ASSERT_TRUE(server_->listening());
    }

    // An export whose first bytes have come: it is running on the server.
    std::unique_ptr<LoopbackClient> StartExport() {
        auto client = std::make_unique<LoopbackClient>(server_->port(), false, 16384);
        EXPECT_TRUE(client->Send(Request("/carelog.csv")));
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (client->Received().size() < 1000 && !client->AtEnd() && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            client->ReadAvailable(2000 - client->Received().size());
        }
        EXPECT_GE(client->Received().size(), 1000u);
        return client;
    }

    // The export's rows as they came: every entry once, newest first.
    static void ExpectWholeAndInOrder(const std::string& bytes) {
        const testing::HttpReply reply = ParseHttpReply(bytes);
        ASSERT_EQ(reply.status, 200) << bytes.substr(0, 300);
        ASSERT_EQ(reply.Header("Transfer-Encoding"), "chunked");
        const std::optional<std::string> csv = testing::Dechunked(reply.body);
        ASSERT_TRUE(csv) << "cut short after " << reply.body.size() << " bytes";
        size_t at = csv->find("\r\n") + 2;
        for (int i = kEntries; i >= 1; --i) {
            const std::string start = "\"e" + std::to_string(i) + "\",";
            ASSERT_EQ(csv->compare(at, start.size(), start), 0) << "entry " << i;
            // The comment splits into no formula at a semicolon.
            ASSERT_NE(csv->find(",\"x;'=1+1;y\",", at), std::string::npos);
            at = csv->find("\r\n", at) + 2;
        }
        EXPECT_EQ(at, csv->size());
    }

    TempFolder folder_;
    std::unique_ptr<ServerProcess> server_;
};

TEST_F(CsvExportEndToEnd, ArrivesWholeInOrderWhileOtherRequestsAreAnswered) {
    // A client that asks and then stops reading, for good.
    std::unique_ptr<LoopbackClient> stalled = StartExport();

    std::string whole;
    std::atomic<bool> done = false;
    std::thread reader([&] {
        LoopbackClient client(server_->port(), true);
        client.Send(Request("/carelog.csv"));
        client.ReadToEnd();
        whole = client.Received();
        done = true;
    });
    // Style sheets meanwhile, each on a connection of its own, each answered whole while the
    // exports go on; how soon is bench/csv_export_bench's.
    int answered = 0;
    while (!done || answered < 20) {
        const testing::Reply css = server_->Request(Get("/style.css"));
        ASSERT_TRUE(css.closedByServer);
        ASSERT_EQ(ParseHttpReply(css.bytes).status, 200);
        ++answered;
        if (answered > 20) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (answered > 2000) break;
    }
    reader.join();
    ExpectWholeAndInOrder(whole);
}

TEST_F(CsvExportEndToEnd, AThirdExportAtOnceIsToldToComeBackAndHeadExportsNothing) {
    std::unique_ptr<LoopbackClient> first = StartExport();
    std::unique_ptr<LoopbackClient> second = StartExport();

    const testing::HttpReply third =
        ParseHttpReply(server_->Request(Request("/carelog.csv")).bytes);
    EXPECT_EQ(third.status, 503);
    EXPECT_EQ(third.Header("Retry-After"), "10");
    // A bare request has no status to say so in: it is closed with nothing, which no
    // program takes for a journal.
    const testing::Reply bare = server_->Request("GET /carelog.csv\r\n\r\n");
    EXPECT_TRUE(bare.closedByServer);
    EXPECT_EQ(bare.bytes, "");

    // HEAD takes no export's place, and has its headers alone.
    const testing::Reply head = server_->Request(Request("/carelog.csv", "HEAD"));
    EXPECT_TRUE(head.closedByServer);
    const testing::HttpReply headers = ParseHttpReply(head.bytes);
    EXPECT_EQ(headers.status, 200);
    EXPECT_EQ(headers.Header("Content-Type"), "text/csv; charset=utf-8");
    EXPECT_EQ(headers.body, "");

    // Neither reads on: the server lets both go after the request time limit, and then
    // their places are free again.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    std::string later;
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        LoopbackClient client(server_->port(), true);
        client.Send(Request("/carelog.csv"));
        client.ReadToEnd();
        later = client.Received();
    } while (ParseHttpReply(later).status == 503 && Clock::now() < deadline);
    ExpectWholeAndInOrder(later);
    for (LoopbackClient* stalled : {first.get(), second.get()}) {
        stalled->ReadUntilEnd(std::chrono::seconds(5));
        EXPECT_TRUE(stalled->AtEnd());
        EXPECT_FALSE(testing::Dechunked(ParseHttpReply(stalled->Received()).body));
    }
}

} // namespace
} // namespace pelmora
