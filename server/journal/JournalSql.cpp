/*
 * Builds the journal's SQL text from kJournalColumns, so the insert, the selects and the
 * migrations take their columns from one table. That table's order is the contract: the insert
 * numbers its placeholders by it, and JournalStore binds values and reads cells by position.
 * Statements that filter share kFilter, whose ?1 to ?3 come from FilterValues; further values
 * start at ?4. Nothing is run here.
 */
#include "JournalSql.h"

#include "common/Text.h"

namespace pelmora::journal::sql {

namespace {

std::string ColumnList() {
    std::string list;
    for (const JournalColumn& column : kJournalColumns) {
        if (!list.empty()) list += ", ";
        list += column.name;
    }
    return list;
}

// Codes are compared as whole words of a blank-separated list, ignoring letter case.
constexpr std::string_view kFilter =
    " WHERE (?1 = '' OR substr(recorded_at, 1, 10) = ?1)"
    " AND (?2 = '' OR (' ' || lower(for_codes) || ' ') LIKE ?2 ESCAPE '\\')"
    " AND (?3 = '' OR (' ' || lower(by_codes) || ' ') LIKE ?3 ESCAPE '\\')";

// The blanks around the code meet those kFilter puts around the list: A_1 becomes "% a\_1 %",
// which finds "b2 a_1" but neither "a_12" nor "ab1". An empty code gives an empty pattern, which
// switches its condition off.
std::string CodePattern(std::string_view code) {
    if (code.empty()) return {};
    std::string pattern = "% ";
    for (char c : code) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        // Only ASCII letters: lower() of both stores folds no others.
        pattern += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return pattern + " %";
}

} // namespace

// A repeated tid changes no row, which is how JournalStore::Record tells it from a new entry.
std::string InsertStatement() {
    std::string values;
    for (size_t i = 1; i <= kJournalColumns.size(); ++i)
        values += (i > 1 ? ", ?" : "?") + std::to_string(i);
    return "INSERT INTO transactions (" + ColumnList() + ") VALUES (" + values +
           ") ON CONFLICT (tid) DO NOTHING";
}

std::string CountStatement() {
    return "SELECT count(*) FROM transactions" + std::string(kFilter);
}

// The correction with the greatest id wins. Its tid must stay the last column, where EntryOf reads
// it.
std::string EntrySelect() {
    return "SELECT " + ColumnList() +
           ", coalesce((SELECT c.tid FROM transactions c WHERE c.corrects = transactions.tid"
           " ORDER BY c.id DESC LIMIT 1), '') FROM transactions";
}

// Limit and offset are cast because JournalStore binds every value as text.
std::string ListStatement() {
    return EntrySelect() + std::string(kFilter) +
           " ORDER BY id DESC LIMIT CAST(?4 AS BIGINT) OFFSET CAST(?5 AS BIGINT)";
}

// Each OR in kFilter is in parentheses, so the id condition can simply follow with AND. Going on
// below an id instead of by offset keeps batches from shifting when entries are added in between.
std::string BatchStatement() {
    return "SELECT id, " + ColumnList() + " FROM transactions" + std::string(kFilter) +
           " AND id < CAST(?4 AS BIGINT) ORDER BY id DESC LIMIT CAST(?5 AS BIGINT)";
}

std::string EntryStatement() {
    return EntrySelect() + " WHERE tid = ?1";
}

// From 0 both blocks run, from 1 only the second, so a new store also gets its version 2 columns
// by ALTER TABLE.
std::vector<std::string> Migrations(int from, std::string_view serialColumn) {
    std::vector<std::string> steps;
    const std::string serial(serialColumn);
    if (from < 1) {
        // The insert's ON CONFLICT (tid) needs the UNIQUE given to tid here.
        std::string table = "CREATE TABLE transactions (id " + serial;
        for (const JournalColumn& column : kJournalColumns)
            if (column.since == 1)
                table += ", " + std::string(column.name) + " TEXT NOT NULL" +
                         (column.name == "tid" ? " UNIQUE" : "");
        steps.push_back(table + ")");
        steps.emplace_back("CREATE INDEX transactions_recorded_at ON transactions (recorded_at)");
    }
    if (from < 2) {
        // Rows of version 1 keep everything they hold; they were signed by nobody.
        for (const JournalColumn& column : kJournalColumns)
            if (column.since == 2)
                steps.push_back("ALTER TABLE transactions ADD COLUMN " + std::string(column.name) +
                                " TEXT NOT NULL DEFAULT ''");
        // Serves the subquery of EntrySelect, which searches by this column for each entry it
        // returns.
        steps.emplace_back("CREATE INDEX transactions_corrects ON transactions (corrects)");
        steps.emplace_back("CREATE TABLE accounts (name TEXT PRIMARY KEY, display_name TEXT NOT "
                           "NULL, role TEXT NOT NULL, nurse_code TEXT NOT NULL, password_hash "
                           "TEXT NOT NULL, created TEXT NOT NULL, disabled TEXT NOT NULL)");
        steps.push_back("CREATE TABLE audit (id " + serial +
                        ", at TEXT NOT NULL, at_unix BIGINT NOT NULL, account TEXT NOT NULL,"
                        " address TEXT NOT NULL, action TEXT NOT NULL, detail TEXT NOT NULL)");
        // With id last, the rows of one action and account can be read in id order without
        // sorting.
        steps.emplace_back("CREATE INDEX audit_by_account ON audit (action, account, id)");
        steps.emplace_back("CREATE INDEX audit_by_address ON audit (action, address, id)");
        steps.emplace_back("CREATE INDEX audit_at ON audit (at)");
        steps.emplace_back("CREATE TABLE signin_links (token_hash TEXT PRIMARY KEY, account TEXT "
                           "NOT NULL, expires_unix BIGINT NOT NULL, used BIGINT NOT NULL)");
    }
    return steps;
}

std::string SetVersionStatement(bool hadRow) {
    const std::string version = std::to_string(kJournalSchemaVersion);
    return hadRow ? "UPDATE journal_schema SET version = " + version
                  : "INSERT INTO journal_schema VALUES (" + version + ")";
}

Failure NewerSchema(int version) {
    return Failure{0, "the journal has schema version " + std::to_string(version) +
                          ", newer than this program's " + std::to_string(kJournalSchemaVersion)};
}

// The order is that of ?1 to ?3 in kFilter.
std::array<std::string, 3> FilterValues(const JournalFilter& filter) {
    return {filter.day, CodePattern(filter.forCode), CodePattern(filter.byCode)};
}

} // namespace pelmora::journal::sql
