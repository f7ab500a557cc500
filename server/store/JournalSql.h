#pragma once
// The statements that both stores run, written once with numbered placeholders ?1, ?2...
// (the PostgreSQL store writes them $1, $2...). Every value outside the program arrives as
// a bound parameter; no statement is ever built from one: a filter chooses among a few
// fixed statements by which of its members are set, never by what they hold.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/JournalStore.h"

namespace pelmora::journal::sql {

// Inserts the kJournalColumns values ?1, ?2...; a tid already present inserts nothing.
std::string InsertStatement();

// A statement and the values of its placeholders.
struct Query {
    std::string statement;
    std::vector<std::string> values;
};
// How many entries the filter keeps, counting no further than `most` (kNoLimit: all).
Query CountQuery(const JournalFilter& filter, int64_t most);
// The kJournalColumns of the filter's entries, newest first; EntryStatement reads the same
// of the entry whose tid is ?1.
Query ListQuery(const JournalFilter& filter, int64_t offset, int64_t limit);
std::string EntryStatement();
// The entries that correct one of the entries whose tids are ?1 to ?`entries`, oldest first:
// the tid each corrects and its own. A statement of its own, read from the index of
// `corrects`: asked within the page's statement, once per row, PostgreSQL walked the whole
// table back for each row of a large journal.
std::string CorrectionsStatement(size_t entries);
// The id and the kJournalColumns of the entries of the filter whose id is below `below`,
// newest first, at most `limit` of them.
Query BatchQuery(const JournalFilter& filter, int64_t below, int64_t limit);

enum class Dialect { kSqlite, kPostgres };
// The statements that bring a store of schema version `from` to kJournalSchemaVersion,
// run in one transaction after the journal_schema table exists: Migrations, then, when
// RowsToConvert(from), ConvertEarlierRows, then MigrationsAfterRows.
std::vector<std::string> Migrations(int from, Dialect dialect);
// Whether a store of version `from` holds rows that ConvertEarlierRows must convert: those
// written by versions 1 and 2. Rows of version 3 on need nothing: an amount of theirs is in
// ounces, which is what the columns of later versions say when they are empty.
inline bool RowsToConvert(int from) {
    return from == 1 || from == 2;
}
std::vector<std::string> MigrationsAfterRows(int from, Dialect dialect);
// Rows written before version 3: the service's time read from their `time`, the browser's
// references in their texts as letters, and, where `workstation` is not empty, that name
// for the rows that name none (the entries of a journal kept on this workstation).
Status ConvertEarlierRows(JournalStore& store, const std::string& workstation);
// The journal_schema table, and setting the version when it had a row or had none.
inline constexpr std::string_view kSchemaTable =
    "CREATE TABLE IF NOT EXISTS journal_schema (version INTEGER NOT NULL)";
inline constexpr std::string_view kSchemaRead =
    "SELECT coalesce(max(version), 0), count(*) FROM journal_schema";
std::string SetVersionStatement(bool hadRow);
// The refusal of a store that a newer program has written.
Failure NewerSchema(int version);

// A text of the server as a store keeps it: UTF-8, each of the browser's references to a
// character Windows-1252 lacks (&#321;) as that character. StoredText and ShownText undo
// each other exactly: a stored letter the code page lacks reads back as the reference.
std::string StoredText(std::string_view text);
std::string ShownText(std::string_view utf8);

// What stands for "no limit" for both stores.
inline constexpr int64_t kNoLimit = INT64_MAX;

} // namespace pelmora::journal::sql
