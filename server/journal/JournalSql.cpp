#include "JournalSql.h"

#include "common/Cp1252.h"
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

std::string CodePattern(std::string_view code) {
    if (code.empty()) return {};
    std::string pattern = "% ";
    for (char c : code) {
        if (c == '%' || c == '_' || c == '\\') pattern += '\\';
        // Only ASCII letters: lower() of both stores folds no others.
        pattern += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return Cp1252ToUtf8(pattern + " %");
}

} // namespace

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

std::string ListStatement() {
    return "SELECT " + ColumnList() + " FROM transactions" + std::string(kFilter) +
           " ORDER BY id DESC LIMIT CAST(?4 AS BIGINT) OFFSET CAST(?5 AS BIGINT)";
}

std::vector<std::string> Migrations(int from, std::string_view serialColumn) {
    std::vector<std::string> steps;
    if (from < 1) {
        std::string table = "CREATE TABLE transactions (id " + std::string(serialColumn);
        for (const JournalColumn& column : kJournalColumns)
            table += ", " + std::string(column.name) + " TEXT NOT NULL" +
                     (column.name == "tid" ? " UNIQUE" : "");
        steps.push_back(table + ")");
        steps.emplace_back("CREATE INDEX transactions_recorded_at ON transactions (recorded_at)");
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

std::array<std::string, 3> FilterValues(const JournalFilter& filter) {
    return {Cp1252ToUtf8(filter.day), CodePattern(filter.forCode), CodePattern(filter.byCode)};
}

} // namespace pelmora::journal::sql
