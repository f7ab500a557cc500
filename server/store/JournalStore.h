#pragma once
// What the care journal keeps and the one interface of the places it keeps it in: an
// SQLite file beside the server, or a PostgreSQL database that several workstations share.
//
// Texts are Windows-1252 here, as everywhere in the server, a character that code page lacks
// written as the browser writes it, a decimal reference (&#321;); a store keeps them as
// UTF-8, such references as the letters they stand for, and converts at its own boundary.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "server/transactions/TransactionFields.h"

namespace pelmora::journal {

// One recorded transaction: its form fields (the table of TransactionFields: the id, the
// decoded values, the code lists as sent), when and from where it was recorded, and the report
// exactly as the page showed it; who signed it on which workstation, and for a correction the
// entry it corrects, why, and whether it voids that entry ("1") rather than replacing its
// fields. `serviceAt`: the time the service was given, read from `time` (ServiceAt), empty
// when that cannot be read. `mll`, `gf`: an amount given in millilitres or grams
// (MetricAmount), the whole number of those units; its ozl or ozf then holds the ounces
// derived from it, so that ozl and ozf always say ounces. Empty for an amount given in
// ounces, as in every entry of a journal older than version 4.
struct JournalEntry : TransactionFields {
    std::string recordedAt, remoteAddress;
    std::string report;
    std::string signedBy, workstation, corrects, reason, voids;
    std::string serviceAt{};
    // Read back only: the tid of the newest entry that corrects this one, if any.
    std::string correctedBy{};
};

// The schema version this program writes; stores record theirs and migrate from older ones.
// 2: who signed an entry, corrections, accounts, the audit trail, one-time sign-in links.
// 3: the service's own time, letters instead of the browser's references, the workstation
// of every entry, the codes of each entry in a table of their own for the filters.
// 4: liquid in millilitres and food in grams where the nurse gave them so.
// 5: the facility's own nurses, residents and services (FacilityStore.h).
inline constexpr int kJournalSchemaVersion = 5;

struct JournalColumn {
    std::string_view name;
    std::string JournalEntry::*field;
    int since = 1; // the schema version that added the column
};

namespace detail {

// The entry's own columns of each schema version, which come before the transaction's
// fields of that version; the transaction's id, the first column of all, comes before them.
inline constexpr JournalColumn kEntryColumns[] = {
    {"recorded_at", &JournalEntry::recordedAt},
    {"remote_address", &JournalEntry::remoteAddress},
    {"report", &JournalEntry::report},
    {"signed_by", &JournalEntry::signedBy, 2},
    {"workstation", &JournalEntry::workstation, 2},
    {"corrects", &JournalEntry::corrects, 2},
    {"reason", &JournalEntry::reason, 2},
    {"void", &JournalEntry::voids, 2},
    {"service_at", &JournalEntry::serviceAt, 3},
};
// In version 1 the report followed the fields.
inline constexpr std::string_view kAfterFirstFields = "report";

constexpr auto JournalColumns() {
    std::array<JournalColumn, std::size(kEntryColumns) + kTransactionFields.size()> columns{};
    size_t n = 0;
    auto fieldsOf = [&](int version) {
        for (const TransactionField& f : kTransactionFields)
            if (f.since == version && f.kind != FieldKind::kId)
                columns[n++] = {f.column, f.member, f.since};
    };
    for (const TransactionField& f : kTransactionFields)
        if (f.kind == FieldKind::kId) columns[n++] = {f.column, f.member, f.since};
    for (int version = 1; version <= kJournalSchemaVersion; ++version) {
        bool fieldsDone = false;
        for (const JournalColumn& c : kEntryColumns) {
            if (c.since != version) continue;
            if (version == 1 && c.name == kAfterFirstFields) {
                fieldsOf(version);
                fieldsDone = true;
            }
            columns[n++] = c;
        }
        if (!fieldsDone) fieldsOf(version);
    }
    // Not a constant expression, so a field of a version this program does not write yet
    // fails to compile instead of leaving an empty column.
    if (n != columns.size()) throw "a column of the journal has no schema version";
    return columns;
}

} // namespace detail

// The columns of the table `transactions` besides its serial `id`, in the order in which
// both stores write and read them and the spreadsheet export shows them: by the schema
// version that added them, each version's own columns before its fields (but the first's
// report after them); new columns go at the end, since other programs read the export by
// position.
inline constexpr auto kJournalColumns = detail::JournalColumns();

// The form's time, sent as the year less 1900 ("126/12/18 21:07"), after the report's year
// rule as ISO 8601 to the minute ("2026-12-18T21:07"); empty when it names no moment of
// the calendar.
std::string ServiceAt(std::string_view time);
// Whether the day is one of the calendar (February 29th in leap years only); the text form
// is YYYY-MM-DD.
bool IsCalendarDay(int year, int month, int day);
bool IsCalendarDay(std::string_view text);

// Which entries to read back. Empty members do not filter. The days, YYYY-MM-DD, are those
// of the service (of its recording when its time cannot be read): `day` one day, `from` and
// `to` the first and last of a range, either end open. The codes match one whole code of
// their list, letter case ignored.
struct JournalFilter {
    std::string day{}, forCode{}, byCode{}, from{}, to{};
};

// What a count says when counting on would read more than a page needs: at least `entries`.
struct Counted {
    int64_t entries = 0;
    bool more = false;
};

// kQueued: kept on this workstation, to reach the shared journal when it is back.
enum class Recorded { kNew, kAlready, kQueued };

// This workstation's entries that wait for the shared journal: how many, and the time the
// oldest was recorded.
struct Waiting {
    int64_t entries = 0;
    std::string since{};
};

class JournalStore {
  public:
    struct Rows {
        std::vector<std::vector<std::string>> rows;
        int64_t changed = 0;
    };

    virtual ~JournalStore() = default;

    // Opens the file or connects, and brings the schema to the current version (creating
    // it in an empty store). Harmless when already open. On failure the store stays closed.
    virtual Status Open() = 0;
    virtual bool IsOpen() const = 0;
    // Drops the connection; the next Open starts afresh.
    virtual void Close() = 0;

    // Commits the entry durably before returning. An entry whose tid is already present is
    // left as it is and answered kAlready; nothing else is ever overwritten.
    virtual Result<Recorded> Record(const JournalEntry& entry);
    // A statement that only adds a row (the audit trail): a store may commit it to a place
    // of its own first and run it later.
    virtual Result<Rows> Append(std::string_view statement,
                                const std::vector<std::string>& parameters) {
        return Run(statement, parameters);
    }
    virtual Result<Waiting> Backlog() { return Waiting{}; }
    Result<int64_t> Count(const JournalFilter& filter);
    // Counts no further than `most`: more than `most` entries are answered as `most` and
    // more, so that a page of a journal of years costs what a page of a day does.
    Result<Counted> CountUpTo(const JournalFilter& filter, int64_t most);
    // Newest first; `limit` < 0 reads to the end.
    Result<std::vector<JournalEntry>> List(const JournalFilter& filter, int64_t offset,
                                           int64_t limit);
    // Up to `limit` entries of `filter` whose serial id is below `below`, newest first, each
    // with its id: the next batch of a reading that goes on from the last id it got, which
    // entries recorded meanwhile (with greater ids) do not shift.
    struct Numbered {
        int64_t id = 0;
        JournalEntry entry;
    };
    Result<std::vector<Numbered>> ListBelow(const JournalFilter& filter, int64_t below,
                                            int64_t limit);
    // Runs `work` with the store where its calls run, without waiting for it: at once here,
    // on its own thread in a store that has one. The failure when it cannot be queued.
    virtual Status RunLater(std::function<void(JournalStore&)> work) {
        work(*this);
        return Ok{};
    }
    // The entry of `tid`; none when there is no such entry.
    Result<std::optional<JournalEntry>> Find(std::string_view tid);
    // Sets the correctedBy of each of `entries`.
    Status FindCorrections(std::vector<JournalEntry>& entries);

    // Runs one statement of JournalSql's form (?1, ?2... bound to `parameters` as text; a
    // number is compared through CAST(?n AS BIGINT)) as a transaction of its own. The rows
    // it returns, in Windows-1252, and how many rows it changed.
    virtual Result<Rows> Run(std::string_view statement,
                             const std::vector<std::string>& parameters) = 0;

    // How the store is named in the log and on pages: never with a password.
    virtual std::string Name() const = 0;
};

} // namespace pelmora::journal
