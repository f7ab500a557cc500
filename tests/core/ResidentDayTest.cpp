// A resident's day over a real SQLite journal: which entries count (corrections, voids,
// other days and residents, the day's boundary) and what they add up to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/journal/ResidentDay.h"
#include "server/store/SqliteJournalStore.h"
#include "tests/support/TempFolder.h"

namespace pelmora {
namespace {

using journal::DayTotals;
using journal::JournalEntry;
using journal::SqliteJournalStore;

// One entry as the journal keeps it: the service's time as the form sends it, when it was
// recorded, the resident and what was given.
constexpr const char* kMorning = "126/12/18 08:00";
// Five minutes after kMorning. The form counts years from 1900, so its 126 is the 2026 written
// here.
constexpr const char* kRecorded = "2026-12-18 08:05:00";
// For corrections and voids, which come after the entry they name. Several of them share this
// time, so where two correct the same entry, the order of recording has to decide, not the clock.
constexpr const char* kLater = "2026-12-18 09:00:00";

// The defaults describe an entry that counts for resident 2011 on the tested day, so a case names
// only what matters to it. Designated initialisers must follow the order of declaration, which a
// new field has to respect.
struct Given {
    std::string tid, time = kMorning, recordedAt = kRecorded, room = "2011";
    std::string ozl{}, mll{}, ozf{}, gf{}, nm{}, trm{}, tlcm{}, svc{};
    std::string corrects{}, voids{};
};

JournalEntry EntryOf(const Given& g) {
    JournalEntry e;
    e.tid = g.tid;
    e.time = g.time;
    // Derived from the form's text as the journal would hold it. "after lunch" yields no usable
    // time, and the entry then falls on the day it was recorded.
    e.serviceAt = journal::ServiceAt(g.time);
    e.recordedAt = g.recordedAt;
    e.forCodes = g.room;
    e.byCodes = "JD1";
    e.svcCodes = g.svc;
    e.ozl = g.ozl;
    e.mll = g.mll;
    e.ozf = g.ozf;
    e.gf = g.gf;
    e.nm = g.nm;
    e.trm = g.trm;
    e.tlcm = g.tlcm;
    e.corrects = g.corrects;
    // A reason goes with a correction or void only; plain entries leave it empty.
    e.reason = g.corrects.empty() ? "" : "wrong";
    e.voids = g.voids;
    e.report = "r";
    return e;
}

// Filled by position in the cases, so a field added in the middle would shift the numbers behind
// it. Fields a case leaves out expect zero.
struct Expected {
    std::vector<std::string> counted; // in the order of the care
    int64_t leftOut = 0;
    int64_t ml = 0;
    std::string liquidOunces = "0";
    int64_t grams = 0;
    std::string foodOunces = "0";
    int64_t nursing = 0, training = 0, tlc = 0, unreadable = 0;
};

struct Case {
    const char* what;
    std::vector<Given> journal;
    Expected day; // resident 2011 on 2026-12-18
};

TEST(ResidentDay, CountsEachEntryAsTheJournalShowsItAndAddsItsAmountsExactly) {
    // Amounts are added first and rounded last: 1 and 3 ounces are 29.57 + 88.72 = 118.29, shown
    // as 118, where rounding each would give 30 + 89 = 119. Where an entry has both units the
    // metric one counts: 250 ml and 8 ounces (236.59) make 487, while 8.5 and 8 ounces would make
    // 488. The second number is leftOut, the day's entries that a correction or void set aside;
    // those of other days or residents are not in it.
    const Case cases[] = {
        {"ounces to a tenth, in millilitres",
         {{.tid = "a", .ozl = "8"}, {.tid = "b", .ozl = "4.5"}},
         {{"a", "b"}, 0, 370, "12.5"}},
        {"a decimal comma, blanks around", {{.tid = "a", .ozl = " 0,25 "}}, {{"a"}, 0, 7, "0.3"}},
        {"millilitres and ounces mixed, each kept exactly",
         {{.tid = "a", .ozl = "8.5", .mll = "250"}, {.tid = "b", .ozl = "8"}},
         {{"a", "b"}, 0, 487, "16.5"}},
        {"food in grams and in ounces",
         {{.tid = "a", .ozf = "5.3", .gf = "150"}, {.tid = "b", .ozf = "2"}},
         {{"a", "b"}, 0, 0, "0", 207, "7.3"}},
        {"care time by kind",
         {{.tid = "a", .nm = "20", .trm = "10", .tlcm = "5"}, {.tid = "b", .nm = "15"}},
         {{"a", "b"}, 0, 0, "0", 0, "0", 35, 10, 5}},
        {"a value that is no amount adds nothing and is told",
         {{.tid = "a", .ozl = "lots", .nm = "ten"}, {.tid = "b", .ozl = "2"}},
         {{"a", "b"}, 0, 59, "2", 0, "0", 0, 0, 0, 2}},
        {"a correction counts instead of its entry",
         {{.tid = "a", .ozl = "8"},
          {.tid = "c", .recordedAt = kLater, .ozl = "6", .corrects = "a"}},
         {{"c"}, 1, 177, "6"}},
        {"a void counts nothing, nor does its entry",
         {{.tid = "a", .ozl = "8"},
          {.tid = "v", .recordedAt = kLater, .ozl = "8", .corrects = "a", .voids = "1"}},
         {{}, 2}},
        {"an entry corrected twice counts in its newer correction alone",
         {{.tid = "a", .ozl = "8"},
          {.tid = "c1", .recordedAt = kLater, .ozl = "5", .corrects = "a"},
          {.tid = "c2", .recordedAt = kLater, .ozl = "7", .corrects = "a"}},
         {{"c2"}, 2, 207, "7"}},
        {"a correction of a correction",
         {{.tid = "a", .ozl = "8"},
          {.tid = "c1", .recordedAt = kLater, .ozl = "5", .corrects = "a"},
          {.tid = "c2", .recordedAt = kLater, .ozl = "4", .corrects = "c1"}},
         {{"c2"}, 2, 118, "4"}},
        {"a void of a correction brings nothing back",
         {{.tid = "a", .ozl = "8"},
          {.tid = "c1", .recordedAt = kLater, .ozl = "5", .corrects = "a"},
          {.tid = "v", .recordedAt = kLater, .ozl = "5", .corrects = "c1", .voids = "1"}},
         {{}, 3}},
        {"a correction that moves the entry to another resident or day takes it away",
         {{.tid = "a", .ozl = "8"},
          {.tid = "b", .ozl = "3"},
          {.tid = "c1", .recordedAt = kLater, .room = "2021", .ozl = "8", .corrects = "a"},
          {.tid = "c2",
           .time = "126/12/17 08:00",
           .recordedAt = kLater,
           .ozl = "3",
           .corrects = "b"}},
         {{}, 2}},
        {"other residents and days stay out; a room of a longer list counts",
         {{.tid = "a", .room = "2021", .ozl = "8"},
          {.tid = "b", .time = "126/12/17 08:00", .recordedAt = "2026-12-17 08:05:00", .ozl = "8"},
          {.tid = "c", .time = "126/12/19 00:00", .recordedAt = "2026-12-19 00:01:00", .ozl = "8"},
          {.tid = "d", .room = "2021 2011", .ozl = "1"},
          {.tid = "e", .room = "20111", .ozl = "8"}},
         {{"d"}, 0, 30, "1"}},
        {"the day is that of the service, else of its recording",
         {{.tid = "late",
           .time = "126/12/18 23:59",
           .recordedAt = "2026-12-19 00:20:00",
           .ozl = "1"},
          {.tid = "early",
           .time = "126/12/19 00:10",
           .recordedAt = "2026-12-18 23:55:00",
           .ozl = "2"},
          {.tid = "untimed",
           .time = "after lunch",
           .recordedAt = "2026-12-18 14:00:00",
           .ozl = "3"},
          {.tid = "untimed-next",
           .time = "after lunch",
           .recordedAt = "2026-12-19 14:00:00",
           .ozl = "4"}},
         {{"untimed", "late"}, 0, 118, "4"}},
        {"the order is that of the care, not of the recording",
         {{.tid = "noon", .time = "126/12/18 12:00", .recordedAt = "2026-12-18 12:05:00"},
          {.tid = "dawn", .time = "126/12/18 06:00", .recordedAt = "2026-12-18 13:00:00"}},
         {{"dawn", "noon"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder and journal for each case, so the short ids can repeat. The store is
        // declared after the folder and so is destroyed before it.
        testing::TempFolder folder;
        SqliteJournalStore store(folder / "CareLog.db", "CareLog.db");
        ASSERT_TRUE(store.Open().ok());
        // Recorded in the order listed, which matters for an entry corrected twice: c2 wins over
        // c1 by coming later.
        for (const Given& g : c.journal)
            ASSERT_TRUE(store.Record(EntryOf(g)).ok()) << g.tid;

        Result<journal::ResidentDay> day = journal::ReadResidentDay(store, "2011", "2026-12-18");
        ASSERT_TRUE(day.ok()) << day.failure().description;
        std::vector<std::string> counted;
        // Only the ids are compared, in sequence, which also checks the order: "untimed", recorded
        // at 14:00, stands before "late", given at 23:59.
        for (const JournalEntry& e : day->counted)
            counted.push_back(e.tid);
        EXPECT_EQ(counted, c.day.counted);
        EXPECT_EQ(day->leftOut, c.day.leftOut);
        EXPECT_FALSE(day->more);

        // Totals are built from the counted entries alone, so a corrected amount can't enter them
        // twice.
        const DayTotals t = journal::TotalsOf(day->counted);
        EXPECT_EQ(journal::MetricUnitsOf(t.liquid), c.day.ml);
        // The flag picks the kind of ounce: false for liquid, about 29.57 ml, and true for food,
        // about 28.35 g. Swapped, 12.5 ounces of liquid would come out as 13.0.
        EXPECT_EQ(journal::OuncesText(t.liquid, false), c.day.liquidOunces);
        EXPECT_EQ(journal::MetricUnitsOf(t.food), c.day.grams);
        EXPECT_EQ(journal::OuncesText(t.food, true), c.day.foodOunces);
        EXPECT_EQ(t.nursingMinutes, c.day.nursing);
        EXPECT_EQ(t.trainingMinutes, c.day.training);
        EXPECT_EQ(t.tlcMinutes, c.day.tlc);
        // Counts values, not entries: "lots" and "ten" stand in one entry and make 2, and that
        // entry still counts for the day.
        EXPECT_EQ(t.unreadable, c.day.unreadable);
    }
}

TEST(ResidentDay, CountsEachServiceOnceAnEntryLetterCaseIgnored) {
    // TotalsOf works on the entries alone, so no store is needed here. The blank in front and the
    // doubled one in the second entry must not produce empty codes, which would raise the size
    // above 3.
    std::vector<JournalEntry> entries(3);
    entries[0].svcCodes = "OzLiquid Breakfast";
    entries[1].svcCodes = " ozliquid  Bedpan";
    entries[2].svcCodes = "Breakfast";
    const DayTotals t = journal::TotalsOf(entries);
    // Stops the test on another size, as the lines below index the list directly.
    ASSERT_EQ(t.services.size(), 3u);
    // The spelling met first is kept: "ozliquid" in the second entry adds to this one and doesn't
    // rename it.
    EXPECT_EQ(t.services[0].code, "OzLiquid");
    EXPECT_EQ(t.services[0].times, 2);
    EXPECT_EQ(t.services[1].code, "Breakfast");
    EXPECT_EQ(t.services[1].times, 2);
    EXPECT_EQ(t.services[2].code, "Bedpan");
    EXPECT_EQ(t.services[2].times, 1);
}

} // namespace
} // namespace pelmora
