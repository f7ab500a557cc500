/*
 * Turns calls on the journal into statements and their text rows into entries. Each method takes
 * its SQL from JournalSql, passes it to Run with the values as strings in placeholder order, and
 * hands a failure of Run back to its caller. Cells are read by position, so the loops over
 * kJournalColumns here must match the column order of the statements.
 */
#include "JournalStore.h"

#include <cstdlib>

#include "server/journal/JournalSql.h"

namespace pelmora::journal {

namespace {

std::vector<std::string> ValuesOf(const JournalEntry& entry) {
    std::vector<std::string> values;
    for (const JournalColumn& column : kJournalColumns)
        values.push_back(entry.*column.field);
    return values;
}

// Moves the strings out, so the row is spent afterwards. It must hold one cell more than
// kJournalColumns, as the rows of ListStatement and EntryStatement do; those of BatchStatement do
// not fit.
JournalEntry EntryOf(std::vector<std::string>& row) {
    JournalEntry entry;
    size_t column = 0;
    for (const JournalColumn& c : kJournalColumns)
        entry.*c.field = std::move(row[column++]);
    entry.correctedBy = std::move(row[column]);
    return entry;
}

// A vector, so that callers can append their values for ?4 and ?5.
std::vector<std::string> FilterParameters(const JournalFilter& filter) {
    const auto values = sql::FilterValues(filter);
    return {values.begin(), values.end()};
}

} // namespace

Result<Recorded> JournalStore::Record(const JournalEntry& entry) {
    Result<Rows> r = Run(sql::InsertStatement(), ValuesOf(entry));
    if (!r) return r.failure();
    return r->changed == 1 ? Recorded::kNew : Recorded::kAlready;
}

Result<int64_t> JournalStore::Count(const JournalFilter& filter) {
    Result<Rows> r = Run(sql::CountStatement(), FilterParameters(filter));
    if (!r) return r.failure();
    // A count yields one row even when nothing matches, so no row is a failure and not a zero.
    if (r->rows.empty() || r->rows[0].empty()) return Failure{0, "the count came back empty"};
    return static_cast<int64_t>(std::strtoll(r->rows[0][0].c_str(), nullptr, 10));
}

Result<std::vector<JournalEntry>> JournalStore::List(const JournalFilter& filter, int64_t offset,
                                                     int64_t limit) {
    std::vector<std::string> values = FilterParameters(filter);
    // Any negative limit means all entries. The limit is bound before the offset, the reverse of
    // this method's parameters.
    values.push_back(std::to_string(limit < 0 ? sql::kNoLimit : limit));
    values.push_back(std::to_string(offset));
    Result<Rows> r = Run(sql::ListStatement(), values);
    if (!r) return r.failure();
    std::vector<JournalEntry> entries;
    entries.reserve(r->rows.size());
    for (auto& row : r->rows)
        entries.push_back(EntryOf(row));
    return entries;
}

// `below` itself is excluded: a caller starts with INT64_MAX and then passes the last id it got. A
// negative limit has no special meaning here, and correctedBy is not filled.
Result<std::vector<JournalStore::Numbered>> JournalStore::ListBelow(const JournalFilter& filter,
                                                                    int64_t below, int64_t limit) {
    std::vector<std::string> values = FilterParameters(filter);
    values.push_back(std::to_string(below));
    values.push_back(std::to_string(limit));
    Result<Rows> r = Run(sql::BatchStatement(), values);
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
    // An unknown tid is a success without an entry, distinct from a failed read.
    if (r->rows.empty()) return std::optional<JournalEntry>();
    return std::optional<JournalEntry>(EntryOf(r->rows[0]));
}

} // namespace pelmora::journal
