/*
 * Turns the form's time and calendar days into checked values, and carries journal entries to and
 * from a store. The reads and writes take a statement from JournalSql, hand it to the virtual Run
 * with its values as text, and pass a failure of Run on unchanged. kJournalColumns sets the order
 * both of the values bound on insert and of the cells read back, so the statements must name their
 * columns in that same order. List and Find finish with FindCorrections, a second statement that
 * fills in correctedBy.
 */
#include "JournalStore.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "server/store/JournalSql.h"
#include "server/transactions/modLookup.h"

namespace pelmora::journal {

namespace {

// The value at index i binds to placeholder ?i+1. correctedBy is not among the columns, so it is
// never written.
std::vector<std::string> ValuesOf(const JournalEntry& entry) {
    std::vector<std::string> values;
    for (const JournalColumn& column : kJournalColumns)
        values.push_back(entry.*column.field);
    return values;
}

// Moves the texts out of `row`, which is spent afterwards; the row must have a cell for every one
// of kJournalColumns.
JournalEntry EntryOf(std::vector<std::string>& row) {
    JournalEntry entry;
    size_t column = 0;
    for (const JournalColumn& c : kJournalColumns)
        entry.*c.field = std::move(row[column++]);
    return entry;
}

// The digits of `text` from `at` on, one to `most` of them; npos when there are none.
size_t Number(std::string_view text, size_t& at, size_t most, int& value) {
    // `at` is left on the first character not taken, so the caller can go on from there. The
    // callers ask for at most four digits, which keeps `value` far from overflowing.
    const size_t start = at;
    value = 0;
    while (at < text.size() && at - start < most && text[at] >= '0' && text[at] <= '9')
        value = value * 10 + (text[at++] - '0');
    return at == start ? std::string_view::npos : at - start;
}

// Holds for 0 to 99 only: 7 gives "07". ServiceAt checks the ranges before it calls this.
std::string Two(int n) {
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

} // namespace

std::string ServiceAt(std::string_view time) {
    std::string t(time);
    ApplyYearRule(t);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    size_t at = 0;
    // Steps over the separator only when it is there; the && chain below then stops at the first
    // part that does not fit.
    auto next = [&](char separator) {
        if (at >= t.size() || t[at] != separator) return false;
        ++at;
        return true;
    };
    // As the form writes it: year/month/day hour:minute, one or two digits but for the year
    // and the minutes; seconds after it, if any, are not kept.
    const bool read = Number(t, at, 4, year) == 4 && next('/') &&
                      Number(t, at, 2, month) != std::string_view::npos && next('/') &&
                      Number(t, at, 2, day) != std::string_view::npos && next(' ') &&
                      Number(t, at, 2, hour) != std::string_view::npos && next(':') &&
                      Number(t, at, 2, minute) == 2 && (at == t.size() || t[at] == ':');
    // Two digits can still read as month 13 or hour 24, so the ranges are checked apart from the
    // form.
    if (!read || !IsCalendarDay(year, month, day) || hour > 23 || minute > 59) return {};
    return std::to_string(year) + "-" + Two(month) + "-" + Two(day) + "T" + Two(hour) + ":" +
           Two(minute);
}

bool IsCalendarDay(int year, int month, int day) {
    if (year < 1 || month < 1 || month > 12 || day < 1) return false;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 and 2000 are leap years, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool IsCalendarDay(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    int year = 0, month = 0, day = 0;
    size_t at = 0;
    if (Number(text, at, 4, year) != 4) return false;
    // Skips the dash already checked above; with the length fixed at 10 and each digit count
    // exact, no character goes unchecked.
    at = 5;
    if (Number(text, at, 2, month) != 2) return false;
    at = 8;
    if (Number(text, at, 2, day) != 2) return false;
    return IsCalendarDay(year, month, day);
}

Result<Recorded> JournalStore::Record(const JournalEntry& entry) {
    Result<Rows> r = Run(sql::InsertStatement(), ValuesOf(entry));
    if (!r) return r.failure();
    // The insert changes no row when the tid is present, so recording an entry again answers
    // kAlready.
    return r->changed == 1 ? Recorded::kNew : Recorded::kAlready;
}

Result<int64_t> JournalStore::Count(const JournalFilter& filter) {
    // One less than kNoLimit, because CountUpTo adds one: the sum is then kNoLimit itself, which
    // counts all, instead of overflowing.
    Result<Counted> counted = CountUpTo(filter, sql::kNoLimit - 1);
    if (!counted) return counted.failure();
    return counted->entries;
}

Result<Counted> JournalStore::CountUpTo(const JournalFilter& filter, int64_t most) {
    // The one entry beyond `most` tells whether there are more: with `most` 100, a count of 101
    // answers 100 and more, a count of 100 just 100.
    const sql::Query q = sql::CountQuery(filter, most + 1);
    Result<Rows> r = Run(q.statement, q.values);
    if (!r) return r.failure();
    if (r->rows.empty() || r->rows[0].empty()) return Failure{0, "the count came back empty"};
    const int64_t n = std::strtoll(r->rows[0][0].c_str(), nullptr, 10);
    return Counted{std::min(n, most), n > most};
}

Result<std::vector<JournalEntry>> JournalStore::List(const JournalFilter& filter, int64_t offset,
                                                     int64_t limit) {
    const sql::Query q = sql::ListQuery(filter, offset, limit);
    Result<Rows> r = Run(q.statement, q.values);
    if (!r) return r.failure();
    std::vector<JournalEntry> entries;
    entries.reserve(r->rows.size());
    for (auto& row : r->rows)
        entries.push_back(EntryOf(row));
    if (Status corrected = FindCorrections(entries); !corrected) return corrected.failure();
    return entries;
}

// Does not look up corrections: correctedBy stays empty in these entries.
Result<std::vector<JournalStore::Numbered>> JournalStore::ListBelow(const JournalFilter& filter,
                                                                    int64_t below, int64_t limit) {
    const sql::Query q = sql::BatchQuery(filter, below, limit);
    Result<Rows> r = Run(q.statement, q.values);
    if (!r) return r.failure();
    std::vector<Numbered> entries;
    entries.reserve(r->rows.size());
    for (auto& row : r->rows) {
        Numbered& n = entries.emplace_back();
        n.id = std::strtoll(row[0].c_str(), nullptr, 10);
        // Cell 0 is the id, so the journal's columns start at 1.
        size_t column = 1;
        for (const JournalColumn& c : kJournalColumns)
            n.entry.*c.field = std::move(row[column++]);
    }
    return entries;
}

Result<std::optional<JournalEntry>> JournalStore::Find(std::string_view tid) {
    Result<Rows> r = Run(sql::EntryStatement(), {std::string(tid)});
    if (!r) return r.failure();
    // An unknown tid is a success without an entry, not a failure.
    if (r->rows.empty()) return std::optional<JournalEntry>();
    std::vector<JournalEntry> found = {EntryOf(r->rows[0])};
    if (Status corrected = FindCorrections(found); !corrected) return corrected.failure();
    return std::optional<JournalEntry>(std::move(found[0]));
}

Status JournalStore::FindCorrections(std::vector<JournalEntry>& entries) {
    // Without entries there is no tid to bind, so no statement is run.
    if (entries.empty()) return Ok{};
    std::vector<std::string> tids;
    tids.reserve(entries.size());
    for (const JournalEntry& e : entries)
        tids.push_back(e.tid);
    Result<Rows> r = Run(sql::CorrectionsStatement(tids.size()), tids);
    if (!r) return r.failure();
    // Oldest first, so the newest correction of each entry is the one that stays.
    std::map<std::string, std::string> newest;
    // Rows (A, B) and then (A, C) leave C as the correction of A.
    for (auto& row : r->rows)
        newest[row[0]] = std::move(row[1]);
    for (JournalEntry& e : entries)
        if (const auto found = newest.find(e.tid); found != newest.end())
            e.correctedBy = found->second;
    return Ok{};
}

} // namespace pelmora::journal
