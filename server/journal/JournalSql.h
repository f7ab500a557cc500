#pragma once
// The statements that both stores run, written once with numbered placeholders ?1, ?2...
// (the PostgreSQL store writes them $1, $2...). Every value outside the program arrives as
// a bound parameter; no statement is ever built from one.

#include <array>
#include <cstdint>
#include <string>

#include "server/journal/JournalStore.h"

namespace pelmora::journal::sql {

// Inserts the kJournalColumns values ?1..?15; a tid already present inserts nothing.
std::string InsertStatement();

// Filters take ?1 day, ?2 room pattern, ?3 nurse pattern (FilterValues); lists also
// ?4 limit and ?5 offset.
std::string CountStatement();
std::string ListStatement();

// The filter's values as the statements bind them, UTF-8: the day, and each code as a
// pattern that matches it as one whole blank-separated code of its list.
std::array<std::string, 3> FilterValues(const JournalFilter& filter);

// What stands for "no limit" in ?4 for both stores.
inline constexpr int64_t kNoLimit = INT64_MAX;

} // namespace pelmora::journal::sql
