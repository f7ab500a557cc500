#include "JournalSql.h"

#include <optional>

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

// The day an entry is filtered by: its service's, or, when its time could not be read, the
// day it was recorded. Written exactly as the index over it is, so that both stores use it.
constexpr std::string_view kDay = "(CASE WHEN service_at <> '' THEN substr(service_at, 1, 10)"
                                  " ELSE substr(recorded_at, 1, 10) END)";

// kDay of the row `row` (NEW in a trigger).
std::string DayOf(const std::string& row) {
    return "(CASE WHEN " + row + ".service_at <> '' THEN substr(" + row +
           ".service_at, 1, 10) ELSE substr(" + row + ".recorded_at, 1, 10) END)";
}

// Only ASCII letters: the code tables hold no others, and both stores fold the same way.
std::string Folded(std::string_view code) {
    std::string folded(code);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// Where the keys of a filter's entries come from, newest the highest, and what they must
// meet: the days alone read the index of days, a code (a resident and a nurse together are
// one code of their own) reads the table of codes, which has the day of each entry.
struct Selection {
    std::string from, key;
    std::vector<std::string> conditions;
    std::vector<std::string> values;

    std::string Bind(std::string value) {
        values.push_back(std::move(value));
        return "?" + std::to_string(values.size());
    }
    std::string Where() const {
        std::string where;
        for (const std::string& c : conditions)
            where += (where.empty() ? " WHERE " : " AND ") + c;
        return where;
    }
};

Selection Select(const JournalFilter& filter) {
    std::string first = filter.day, last = filter.day;
    if (!filter.from.empty() && filter.from > first) first = filter.from;
    if (!filter.to.empty() && (last.empty() || filter.to < last)) last = filter.to;
    const bool oneDay = !first.empty() && first == last;
    struct Code {
        std::string_view kind;
        std::string code;
    };
    std::optional<Code> code;
    if (!filter.forCode.empty() && !filter.byCode.empty())
        code = Code{"pair", Folded(filter.forCode) + " " + Folded(filter.byCode)};
    else if (!filter.forCode.empty())
        code = Code{"for", Folded(filter.forCode)};
    else if (!filter.byCode.empty())
        code = Code{"by", Folded(filter.byCode)};

    Selection s;
    auto days = [&](const std::string& day) {
        if (oneDay) {
            s.conditions.push_back(day + " = " + s.Bind(first));
            return;
        }
        if (!first.empty()) s.conditions.push_back(day + " >= " + s.Bind(first));
        if (!last.empty()) s.conditions.push_back(day + " <= " + s.Bind(last));
    };
    if (!code) {
        s.from = "transactions";
        s.key = "id";
        days(std::string(kDay));
        return s;
    }
    s.from = "entry_codes f";
    s.key = "f.entry_id";
    s.conditions.push_back("f.kind = '" + std::string(code->kind) +
                           "' AND f.code = " + s.Bind(code->code));
    days("f.day");
    return s;
}

std::string EntrySelect() {
    return "SELECT " + ColumnList() + " FROM transactions";
}

// The codes of an entry's lists, folded, each once, with the entry's key: from the new row
// in a trigger, or from every row of `from` when the table is first filled. Besides each
// nurse and each resident alone, each pair of a resident and a nurse ("2011 jd1"; no code
// holds a blank), so that a filter by both reads only the entries that hold both.
std::string CodeRows(Dialect dialect, std::string_view row, std::string_view key,
                     std::string_view from) {
    const bool sqlite = dialect == Dialect::kSqlite;
    const std::string r(row), k(key);
    auto split = [&](std::string_view column, std::string_view alias) {
        const std::string a(alias);
        // json_quote escapes whatever a code list holds, and no escape holds a blank.
        if (sqlite)
            return "json_each('[' || replace(json_quote(lower(" + r + "." + std::string(column) +
                   ")), ' ', '\",\"') || ']') AS " + a;
        return "regexp_split_to_table(translate(" + r + "." + std::string(column) +
               ", 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz'), ' ') AS " + a +
               "(value)";
    };
    const std::string join = sqlite ? ", " : " CROSS JOIN LATERAL ";
    const std::string prefix = from.empty() ? "" : std::string(from) + join;
    const std::string insert = std::string(sqlite ? "INSERT OR IGNORE" : "INSERT") +
                               " INTO entry_codes (kind, code, entry_id, day) SELECT ";
    const std::string entry = ", " + k + ", " + DayOf(r) + " FROM " + prefix;
    const std::string end = sqlite ? ";" : " ON CONFLICT DO NOTHING;";
    return insert + "'by', b.value" + entry + split("by_codes", "b") + " WHERE b.value <> ''" +
           end + insert + "'for', f.value" + entry + split("for_codes", "f") +
           " WHERE f.value <> ''" + end + insert + "'pair', f.value || ' ' || b.value" + entry +
           split("for_codes", "f") + join + split("by_codes", "b") +
           " WHERE f.value <> '' AND b.value <> ''" + end;
}

// A reference the browser writes (no leading zero) to a character Windows-1252 lacks: only
// such a one is stored as its letter, since ShownText gives back exactly it and no other.
CharacterReference BrowserReferenceAt(std::string_view text) {
    const CharacterReference ref = CharacterReferenceAt(text);
    if (ref.length == 0 || text[2] == '0' || UnicodeToCp1252(ref.codePoint) != '?') return {};
    return ref;
}

} // namespace

std::string InsertStatement() {
    std::string values;
    for (size_t i = 1; i <= kJournalColumns.size(); ++i)
        values += (i > 1 ? ", ?" : "?") + std::to_string(i);
    return "INSERT INTO transactions (" + ColumnList() + ") VALUES (" + values +
           ") ON CONFLICT (tid) DO NOTHING";
}

Query CountQuery(const JournalFilter& filter, int64_t most) {
    Selection s = Select(filter);
    std::string statement = "SELECT count(*) FROM (SELECT 1 FROM " + s.from + s.Where();
    statement += " LIMIT CAST(" + s.Bind(std::to_string(most)) + " AS BIGINT)) AS counted";
    return {statement, s.values};
}

Query ListQuery(const JournalFilter& filter, int64_t offset, int64_t limit) {
    Selection s = Select(filter);
    std::string statement = EntrySelect() + " WHERE id IN (SELECT " + s.key + " FROM " + s.from +
                            s.Where() + " ORDER BY " + s.key + " DESC";
    statement += " LIMIT CAST(" + s.Bind(std::to_string(limit < 0 ? kNoLimit : limit)) +
                 " AS BIGINT) OFFSET CAST(" + s.Bind(std::to_string(offset)) + " AS BIGINT))";
    return {statement + " ORDER BY id DESC", s.values};
}

Query BatchQuery(const JournalFilter& filter, int64_t below, int64_t limit) {
    Selection s = Select(filter);
    s.conditions.push_back(s.key + " < CAST(" + s.Bind(std::to_string(below)) + " AS BIGINT)");
    std::string statement = "SELECT id, " + ColumnList() +
                            " FROM transactions WHERE id IN (SELECT " + s.key + " FROM " + s.from +
                            s.Where() + " ORDER BY " + s.key + " DESC LIMIT CAST(" +
                            s.Bind(std::to_string(limit)) + " AS BIGINT))";
    return {statement + " ORDER BY id DESC", s.values};
}

std::string CorrectionsStatement(size_t entries) {
    std::string list;
    for (size_t i = 1; i <= entries; ++i)
        list += (i > 1 ? ", ?" : "?") + std::to_string(i);
    return "SELECT corrects, tid FROM transactions WHERE corrects IN (" + list + ") ORDER BY id";
}

std::string EntryStatement() {
    return EntrySelect() + " WHERE tid = ?1";
}

std::vector<std::string> Migrations(int from, Dialect dialect) {
    std::vector<std::string> steps;
    const bool sqlite = dialect == Dialect::kSqlite;
    // The key that numbers rows in the order they were recorded, never reused.
    const std::string serial = sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT"
                                      : "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";
    if (from < 1) {
        std::string table = "CREATE TABLE transactions (id " + serial;
        for (const JournalColumn& column : kJournalColumns)
            if (column.since == 1)
                table += ", " + std::string(column.name) + " TEXT NOT NULL" +
                         (column.name == "tid" ? " UNIQUE" : "");
        steps.push_back(table + ")");
        steps.emplace_back("CREATE INDEX transactions_recorded_at ON transactions (recorded_at)");
    }
    auto addColumns = [&](int version) {
        for (const JournalColumn& column : kJournalColumns)
            if (column.since == version)
                steps.push_back("ALTER TABLE transactions ADD COLUMN " + std::string(column.name) +
                                " TEXT NOT NULL DEFAULT ''");
    };
    if (from < 2) {
        // Rows of version 1 keep everything they hold; they were signed by nobody.
        addColumns(2);
        steps.emplace_back("CREATE INDEX transactions_corrects ON transactions (corrects)");
        steps.emplace_back("CREATE TABLE accounts (name TEXT PRIMARY KEY, display_name TEXT NOT "
                           "NULL, role TEXT NOT NULL, nurse_code TEXT NOT NULL, password_hash "
                           "TEXT NOT NULL, created TEXT NOT NULL, disabled TEXT NOT NULL)");
        steps.push_back("CREATE TABLE audit (id " + serial +
                        ", at TEXT NOT NULL, at_unix BIGINT NOT NULL, account TEXT NOT NULL,"
                        " address TEXT NOT NULL, action TEXT NOT NULL, detail TEXT NOT NULL)");
        steps.emplace_back("CREATE INDEX audit_by_account ON audit (action, account, id)");
        steps.emplace_back("CREATE INDEX audit_by_address ON audit (action, address, id)");
        steps.emplace_back("CREATE INDEX audit_at ON audit (at)");
        steps.emplace_back("CREATE TABLE signin_links (token_hash TEXT PRIMARY KEY, account TEXT "
                           "NOT NULL, expires_unix BIGINT NOT NULL, used BIGINT NOT NULL)");
    }
    if (from < 3) {
        addColumns(3);
        // Each code of an entry's lists of nurses and residents, folded, so that a filter by
        // one reads the entries that hold it, newest first, from this table's key.
        // An entry's newest correction straight from this index (EntrySelect).
        steps.emplace_back("DROP INDEX transactions_corrects");
        steps.emplace_back("CREATE INDEX transactions_corrects ON transactions (corrects, id)");
        // Each with the entry's day, so that a filter by a code and a day reads just those.
        steps.push_back(std::string("CREATE TABLE entry_codes (kind TEXT NOT NULL, code TEXT NOT "
                                    "NULL, entry_id ") +
                        (sqlite ? "INTEGER" : "BIGINT") +
                        " NOT NULL, day TEXT NOT NULL, PRIMARY KEY (kind, code, entry_id))" +
                        (sqlite ? " WITHOUT ROWID" : ""));
        // Filled by the store itself, whoever writes the row (this program, its outbox, a
        // restore of a copy).
        if (sqlite) {
            steps.push_back("CREATE TRIGGER transactions_codes AFTER INSERT ON transactions "
                            "BEGIN " +
                            CodeRows(dialect, "NEW", "NEW.id", "") + " END");
        } else {
            steps.push_back("CREATE OR REPLACE FUNCTION transactions_codes() RETURNS trigger "
                            "LANGUAGE plpgsql AS $body$ BEGIN " +
                            CodeRows(dialect, "NEW", "NEW.id", "") + " RETURN NULL; END $body$");
            steps.emplace_back("CREATE TRIGGER transactions_codes AFTER INSERT ON transactions "
                               "FOR EACH ROW EXECUTE FUNCTION transactions_codes()");
        }
    }
    // Amounts in millilitres and grams beside the ounces; every earlier row keeps its
    // amounts in ounces, as the empty new columns say.
    if (from < 4) addColumns(4);
    if (from < 5) {
        // The facility's own nurses, residents and services, one row a code of each kind,
        // found by the code folded as the lookups fold it. A row is changed, never removed:
        // retiring sets its day. `revision` grows with every change, so that a workstation
        // reads the rows again only when their greatest revision or their count changed.
        steps.emplace_back(
            "CREATE TABLE facility_codes (kind TEXT NOT NULL, code TEXT NOT NULL, folded TEXT "
            "NOT NULL, label TEXT NOT NULL, room TEXT NOT NULL, service_group TEXT NOT NULL, "
            "unit TEXT NOT NULL, retired TEXT NOT NULL, changed_at TEXT NOT NULL, revision "
            "BIGINT NOT NULL, PRIMARY KEY (kind, folded))");
        steps.emplace_back("CREATE INDEX facility_codes_revision ON facility_codes (revision)");
    }
    return steps;
}

std::vector<std::string> MigrationsAfterRows(int from, Dialect dialect) {
    std::vector<std::string> steps;
    if (from >= 3) return steps;
    // Once the rows have their service's time; the indexes after the rows, since kept up to
    // date while each row changed they would cost as much again.
    std::string fill = CodeRows(dialect, "t", "t.id", "transactions AS t");
    // One statement each: the stores run one at a time.
    for (size_t end; (end = fill.find(';')) != std::string::npos; fill.erase(0, end + 1))
        steps.push_back(fill.substr(0, end));
    steps.push_back("CREATE INDEX transactions_service_day ON transactions (" + std::string(kDay) +
                    ", id)");
    steps.emplace_back("CREATE INDEX entry_codes_day ON entry_codes (kind, code, day, entry_id)");
    return steps;
}

Status ConvertEarlierRows(JournalStore& store, const std::string& workstation) {
    // The service's time of a thousand rows at a time, in one statement each.
    constexpr int kBatch = 1000;
    for (std::string last = "0";;) {
        Result<JournalStore::Rows> batch = store.Run(
            "SELECT id, time FROM transactions WHERE id > CAST(?1 AS BIGINT) ORDER BY id LIMIT " +
                std::to_string(kBatch),
            {last});
        if (!batch) return batch.failure();
        if (batch->rows.empty()) break;
        std::string rows;
        std::vector<std::string> values;
        for (const std::vector<std::string>& row : batch->rows) {
            std::string at = ServiceAt(row[1]);
            if (at.empty()) continue;
            values.push_back(row[0]);
            values.push_back(std::move(at));
            rows += (rows.empty() ? "(?" : ", (?") + std::to_string(values.size() - 1) + ", ?" +
                    std::to_string(values.size()) + ")";
        }
        last = batch->rows.back()[0];
        if (values.empty()) continue;
        if (Result<JournalStore::Rows> r =
                store.Run("UPDATE transactions SET service_at = v.column2 FROM (VALUES " + rows +
                              ") AS v WHERE transactions.id = CAST(v.column1 AS BIGINT)",
                          values);
            !r)
            return r.failure();
    }
    // Texts holding the browser's references, read as the server reads them and written back
    // as a store now keeps them: as letters.
    std::vector<const JournalColumn*> texts;
    std::string columns = "id", holding;
    for (const JournalColumn& column : kJournalColumns)
        if (column.since < 3) {
            texts.push_back(&column);
            columns += ", " + std::string(column.name);
            holding +=
                (holding.empty() ? " WHERE " : " OR ") + std::string(column.name) + " LIKE '%&#%'";
        }
    Result<JournalStore::Rows> referring =
        store.Run("SELECT " + columns + " FROM transactions" + holding, {});
    if (!referring) return referring.failure();
    for (const std::vector<std::string>& row : referring->rows) {
        std::string statement = "UPDATE transactions SET ";
        std::vector<std::string> values;
        for (size_t i = 0; i < texts.size(); ++i) {
            const std::string& value = row[i + 1];
            if (value.find("&#") == std::string::npos) continue;
            values.push_back(value);
            statement += (values.size() > 1 ? ", " : "") + std::string(texts[i]->name) + " = ?" +
                         std::to_string(values.size());
        }
        values.push_back(row[0]);
        statement += " WHERE id = CAST(?" + std::to_string(values.size()) + " AS BIGINT)";
        if (Result<JournalStore::Rows> r = store.Run(statement, values); !r) return r.failure();
    }
    if (!workstation.empty())
        if (Result<JournalStore::Rows> r = store.Run(
                "UPDATE transactions SET workstation = ?1 WHERE workstation = ''", {workstation});
            !r)
            return r.failure();
    return Ok{};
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

std::string StoredText(std::string_view text) {
    std::string out;
    size_t start = 0;
    for (size_t pos = text.find("&#"); pos != std::string_view::npos;
         pos = text.find("&#", pos + 1)) {
        const CharacterReference ref = BrowserReferenceAt(text.substr(pos));
        if (ref.length == 0) continue;
        out += Cp1252ToUtf8(text.substr(start, pos - start));
        out += CodePointToUtf8(ref.codePoint);
        start = pos + ref.length;
        pos = start - 1;
    }
    return out + Cp1252ToUtf8(text.substr(start));
}

std::string ShownText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const size_t extra = b < 0x80             ? 0
                             : (b & 0xE0) == 0xC0 ? 1
                             : (b & 0xF0) == 0xE0 ? 2
                             : (b & 0xF8) == 0xF0 ? 3
                                                  : 4;
        bool bad = extra == 4 || (extra > 0 && i + extra >= utf8.size());
        char32_t code = extra == 0 ? b : (b & (0x3F >> extra));
        for (size_t k = 1; !bad && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + k]);
            bad = (c & 0xC0) != 0x80;
            code = (code << 6) | (c & 0x3F);
        }
        if (bad) {
            out += '?';
            ++i;
            continue;
        }
        const char byte = UnicodeToCp1252(code);
        out +=
            byte == '?' && code != '?' ? "&#" + std::to_string(code) + ";" : std::string(1, byte);
        i += extra + 1;
    }
    return out;
}

} // namespace pelmora::journal::sql
