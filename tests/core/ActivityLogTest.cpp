/*
 * These tests fix the exact arithmetic of a size-limited text log, the pacing of refreshes, and
 * the wording of error entries and journal lines. Most of the log tests build a fresh log for each
 * case, add one entry and compare both the length and the text, so a trim that drops the wrong
 * characters fails even when the count is right. The pacing test instead carries one object
 * through a sequence of times, where each step depends on the refreshes recorded before it.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "common/Log.h"
#include "server/status/ActivityLog.h"
#include "server/status/RefreshPace.h"
#include "tests/support/LogRecorder.h"

namespace pelmora {
namespace {

// A log filled to `length` characters with a recognisable pattern.
ActivityLog LogOf(size_t length) {
    // The text goes in as one entry of priority 1, which is kept in either mode. A letter every
    // ten characters makes a shifted cut show up in comparisons. Lengths stay within 32,000, so
    // filling never trims.
    ActivityLog log;
    std::string text(length, '.');
    for (size_t i = 0; i < length; i += 10)
        text[i] = static_cast<char>('a' + (i / 10) % 26);
    log.Add(text, 1, false);
    return log;
}

TEST(ActivityLog, ErrorsOnlyKeepsPrioritiesUpToTwo) {
    struct Case {
        int16_t priority;
        bool errorsOnly;
        bool kept;
    };
    // With errorsOnly set, 2 is the last priority kept, and zero and negative values pass too.
    // Without it priority does not matter, up to the int16_t maximum.
    constexpr Case cases[] = {{1, true, true},  {2, true, true},  {0, true, true},
                              {-5, true, true}, {3, true, false}, {4, true, false},
                              {3, false, true}, {4, false, true}, {32767, false, true}};
    for (const Case& c : cases) {
        ActivityLog log;
        EXPECT_EQ(log.Add("\r\nentry", c.priority, c.errorsOnly), c.kept) << c.priority;
        // A kept entry counts its line break: 2 characters plus the 5 of "entry".
        EXPECT_EQ(log.LogLength(), c.kept ? 7 : 0) << c.priority;
    }
}

TEST(ActivityLog, EntriesAreStoredUnchangedAndRunOn) {
    ActivityLog log;
    log.Add("\r\n[1.2.3.4]: Disconnected.", 3, false);
    // Add puts no separator between entries, so a caller that wants a new line starts its entry
    // with \r\n, and progress marks like these stay on the current line.
    log.Add("*", 1, false);
    log.Add("*", 1, false);
    EXPECT_EQ(log.Text(), "\r\n[1.2.3.4]: Disconnected.**");
}

TEST(ActivityLog, TrimsTheOldestEntryLengthPlusSlack) {
    struct Case {
        size_t before;
        size_t entry;
        int16_t after;
        size_t dropped; // characters of the old log gone from its front
    };
    // Worked through for 31,990 + 11: the sum 32,001 passes the limit, 2,011 characters go, 29,979
    // remain, and the new entry brings the log to 29,990.
    constexpr Case cases[] = {
        {31990, 10, 32000, 0},    // exactly at the limit: no trim
        {31990, 11, 29990, 2011}, // one more: the entry's length + 2,000 go
        {31990, 20, 29990, 2020}, // the entry's 20 and the 2,000 of slack go
        {20000, 15000, 18000, 17000},
        {15000, 18000, 18000, 15000}, // fewer than entry + 2,000 held: the whole log goes
        {100, 32000, 32000, 100},
    };
    for (const Case& c : cases) {
        ActivityLog log = LogOf(c.before);
        // A copy is needed because Add changes the log's storage in place.
        const std::string old(log.Text());
        const std::string entry(c.entry, '#');
        log.Add(entry, 1, false);
        EXPECT_EQ(log.LogLength(), c.after) << c.before << "+" << c.entry;
        EXPECT_EQ(log.Text(), old.substr(c.dropped) + entry) << c.before << "+" << c.entry;
    }
}

TEST(ActivityLog, AnEntryLongerThanTheLimitKeepsItsNewestPart) {
    ActivityLog log = LogOf(500);
    std::string entry(40000, 'x');
    entry.replace(entry.size() - 3, 3, "end");
    log.Add(entry, 1, false);
    EXPECT_EQ(log.LogLength(), 32000);
    EXPECT_EQ(log.Text(), entry.substr(8000));
    // The log is exactly full here, so these 6 characters force a normal trim of 2,006 from the
    // front, which must leave the tail intact.
    log.Add("\r\nnext", 1, false);
    EXPECT_EQ(log.Text().substr(log.Text().size() - 9), "end\r\nnext");
    EXPECT_LE(log.LogLength(), 32000);
}

TEST(ActivityLog, LiveViewShowsAllUpTo1099ThenTheLast1000) {
    struct Case {
        size_t length;
        size_t shown;
    };
    // The view shrinks at the threshold: 1,099 characters show whole, while 1,100 show only the
    // last 1,000.
    constexpr Case cases[] = {{0, 0}, {1, 1}, {1099, 1099}, {1100, 1000}, {32000, 1000}};
    for (const Case& c : cases) {
        ActivityLog log = LogOf(c.length);
        EXPECT_EQ(log.LiveView(), log.Text().substr(c.length - c.shown)) << c.length;
    }
}

TEST(ActivityLog, ManyEntriesNeverPassTheLimitNorReallocate) {
    ActivityLog log;
    // An unchanged address at the end shows that the buffer never moved, although about 269,000
    // characters pass through it.
    const char* storage = log.Text().data();
    for (int i = 0; i < 5000; ++i) {
        log.Add("\r\n[127.0.0.1]: Command...<GET /index.htm HTTP/1.1>" + std::to_string(i), 3,
                false);
        ASSERT_LE(log.LogLength(), 32000);
    }
    EXPECT_EQ(log.Text().data(), storage);
    EXPECT_TRUE(log.Text().ends_with("4999"));
}

TEST(ActivityLog, CountsEveryKeptCharacterThroughTrims) {
    ActivityLog log;
    log.Add("\r\nentry", 3, true); // not kept
    EXPECT_EQ(log.Appended(), 0u);
    for (int i = 0; i < 5000; ++i)
        log.Add("\r\n1234567", 1, true);
    // 5,000 entries of 9 characters make 45,000, more than the log can hold, so the counter does
    // not fall when a trim removes text.
    EXPECT_EQ(log.Appended(), 45000u);
    log.Add(std::string(40000, 'x'), 1, false); // only its newest 32,000 are kept
    EXPECT_EQ(log.Appended(), 77000u);
}

TEST(RefreshPace, RefreshesAtOnceUntilTheBurstIsSpentThenEveryInterval) {
    constexpr int64_t kInterval = RefreshPace::kInterval, kBurst = RefreshPace::kBurst;
    RefreshPace pace;
    const int64_t start = 1'000'000;
    for (int64_t i = 0; i < kBurst; ++i) {
        // Delay only reports the wait; Refreshed is what spends part of the burst.
        ASSERT_EQ(pace.Delay(start), 0) << i;
        pace.Refreshed(start);
    }
    struct Case {
        int64_t at; // after start
        int64_t delay;
    };
    const Case cases[] = {{0, kInterval}, {3, kInterval - 3}, {kInterval, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(pace.Delay(start + c.at), c.delay) << c.at;
    pace.Refreshed(start + kInterval);
    EXPECT_EQ(pace.Delay(start + kInterval), kInterval); // the pace holds while it is busy
    // A quiet spell gives the whole burst back.
    const int64_t later = start + kInterval * (kBurst + 1);
    for (int64_t i = 0; i < kBurst; ++i) {
        ASSERT_EQ(pace.Delay(later), 0) << i;
        pace.Refreshed(later);
    }
    EXPECT_EQ(pace.Delay(later), kInterval);
}

TEST(ReportError, WritesOneEntryAtTheHighestPriority) {
    struct Case {
        int32_t number;
        const char* place;
        const char* entry;
    };
    constexpr Case cases[] = {
        {53, "Picture not found: logo.gif", "\r\nError:53 in Picture not found: logo.gif"},
        {0, "Winsck_Error 99 on socket 3 from RemoteHostIP 10.0.0.7 Timed out",
         "\r\nError:0 in Winsck_Error 99 on socket 3 from RemoteHostIP 10.0.0.7 Timed out"},
        {-5, "GetPicture", "\r\nError:-5 in GetPicture"},
    };
    for (const Case& c : cases) {
        // A new recorder for each case means the count covers this call alone. The count is
        // asserted before entries[0] is read.
        testing::LogRecorder log;
        EXPECT_TRUE(ReportError(c.number, c.place));
        ASSERT_EQ(log.entries.size(), 1u) << c.number;
        EXPECT_EQ(log.entries[0].first, c.entry);
        EXPECT_EQ(log.entries[0].second, 1);
    }
}

} // namespace
} // namespace pelmora

// What a service's system journal gets of an entry: one line with the local time, letters
// in UTF-8, and no query of a path, which may carry what a form sent about a resident.
TEST(ActivityLogOnStandardError, IsOneTimedLineWithoutQueries) {
    std::tm noon{};
    // tm_year counts from 1900 and tm_mon from 0, giving December 2026. With tm_isdst at -1,
    // mktime works out daylight saving itself, so noon survives the round trip through local time
    // in any zone.
    noon.tm_year = 126, noon.tm_mon = 11, noon.tm_mday = 31, noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const std::time_t at = std::mktime(&noon);
    // The leading line break is dropped and an inner one becomes a single space. Only the query in
    // the request path is cut, up to the space before HTTP, while the question mark ending plain
    // text stays. The literals are split before "e" because it would otherwise be read as another
    // digit of the hex escape.
    const struct {
        std::string entry, line;
    } cases[] = {
        {"\r\n[10.0.0.7]: Connected on port #80.",
         "2026-12-31 12:00:00 [10.0.0.7]: Connected on port #80."},
        {"\r\n[10.0.0.7]: Command...<GET /report.asp?For=2011&cmt=Fell+at+night HTTP/1.1>",
         "2026-12-31 12:00:00 [10.0.0.7]: Command...<GET /report.asp?... HTTP/1.1>"},
        {"\r\nJournal: Gr\xFC\xDF"
         "e\r\nsecond line?",
         "2026-12-31 12:00:00 Journal: Gr\xC3\xBC\xC3\x9F"
         "e second line?"},
        {"*", "2026-12-31 12:00:00 *"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pelmora::StandardErrorLine(c.entry, at), c.line) << c.entry;
}
