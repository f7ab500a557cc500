#pragma once
// The statements that both stores run, written once with numbered placeholders ?1, ?2...
// (the PostgreSQL store writes them $1, $2...). Every value outside the program arrives as
// a bound parameter; no statement is ever built from one.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/journal/JournalStore.h"

namespace pelmora::journal::sql {

// Inserts the kJournalColumns values ?1..?15; a tid already present inserts nothing.
std::string InsertStatement();

// Filters take ?1 day, ?2 room pattern, ?3 nurse pattern (FilterValues); lists also
// ?4 limit and ?5 offset.
std::string CountStatement();
// Lists read the kJournalColumns and then the tid of the entry's newest correction ('' for
// none); EntryStatement reads the same of the entry whose tid is ?1.
std::string ListStatement();
std::string EntryStatement();
// The id and the kJournalColumns of the entries of the filter whose id is below ?4, newest
// first, at most ?5 of them.
std::string BatchStatement();

// The filter's values as the statements bind them: the day, and each code as a
// pattern that matches it as one whole blank-separated code of its list.
std::array<std::string, 3> FilterValues(const JournalFilter& filter);

// The statements that bring a store of schema version `from` to kJournalSchemaVersion,
// run in one transaction after the journal_schema table exists. `serialColumn` is the
// store's way of writing an integer key that numbers rows in the order they came.
std::vector<std::string> Migrations(int from, std::string_view serialColumn);
// The journal_schema table, and setting the version when it had a row or had none.
inline constexpr std::string_view kSchemaTable =
    "CREATE TABLE IF NOT EXISTS journal_schema (version INTEGER NOT NULL)";
inline constexpr std::string_view kSchemaRead =
    "SELECT coalesce(max(version), 0), count(*) FROM journal_schema";
std::string SetVersionStatement(bool hadRow);
// The refusal of a store that a newer program has written.
Failure NewerSchema(int version);

// What stands for "no limit" in ?4 for both stores.
inline constexpr int64_t kNoLimit = INT64_MAX;

} // namespace pelmora::journal::sql
