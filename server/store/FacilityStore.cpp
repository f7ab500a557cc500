/*
 * Reads and writes the table facility_codes and keeps the in-memory snapshot in step with it. Save
 * stamps the rows it writes with a new revision, Revision sums the table up in a short text, and
 * Refresh compares that text with the snapshot's to decide whether a full Read is worth its cost.
 * Save leaves the snapshot alone, so a change shows in the lookups only after a later Refresh. The
 * snapshot is replaced as a whole, never altered in place.
 */
#include "FacilityStore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>

#include "common/Text.h"
#include "server/store/CurrentStore.h"
#include "server/store/OffLoopStore.h"

namespace pelmora::facility {

namespace {

// How long a page waits for the store's answer before it goes on with the snapshot it has;
// as long as sign-in waits to confirm a session.
constexpr std::chrono::milliseconds kRefreshWait{150};

// Read takes the columns by position, row[0] to row[6], so the order here and the indexes there
// must change together.
constexpr std::string_view kColumns = "kind, code, label, room, service_group, unit, retired";

// Half of the table's key (kind, folded): "JD1" and "jd1" both give "jd1" and so share one row.
std::string Folded(std::string_view code) {
    std::string folded(code);
    for (char& c : folded)
        c = FoldCase(c);
    return folded;
}

// Text that does not start with a number gives 0.
int64_t Number(const std::string& text) {
    return static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10));
}

// Microseconds since 1970, and past every revision the store has: two workstations saving at
// once each raise the greatest revision, so neither change goes unnoticed.
Result<int64_t> NextRevision(JournalStore& store) {
    Result<JournalStore::Rows> r =
        store.Run("SELECT coalesce(max(revision), 0) FROM facility_codes", {});
    if (!r) return r.failure();
    const int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const int64_t highest = r->rows.empty() ? 0 : Number(r->rows[0][0]);
    // With a clock behind the store, say now = 900 and highest = 1000, this gives 1001, so the
    // greatest revision still rises.
    return std::max(now, highest + 1);
}

} // namespace

Result<FacilityCodes> Read(JournalStore& store) {
    // The revision is read before the rows. A change landing between the two leaves newer rows
    // under an older revision, which costs one more reading at the next Refresh; the other way
    // round, old rows would pass for current.
    Result<std::string> revision = Revision(store);
    if (!revision) return revision.failure();
    Result<JournalStore::Rows> r = store.Run(
        "SELECT " + std::string(kColumns) + " FROM facility_codes ORDER BY kind, folded", {});
    if (!r) return r.failure();
    FacilityCodes codes{.rows = {}, .revision = std::move(*revision)};
    for (std::vector<std::string>& row : r->rows) {
        const std::optional<CodeKind> kind = KindOf(row[0]);
        if (!kind) continue; // a kind of a newer program
        codes.rows.push_back(FacilityCode{.kind = *kind,
                                          .code = std::move(row[1]),
                                          .label = std::move(row[2]),
                                          .room = std::move(row[3]),
                                          .group = std::move(row[4]),
                                          .unit = std::move(row[5]),
                                          .retired = std::move(row[6])});
    }
    return codes;
}

// The greatest revision and the row count, as in "1001:42"; an empty table gives "0:0". The count
// also shows an added row whose revision is not above the greatest.
Result<std::string> Revision(JournalStore& store) {
    Result<JournalStore::Rows> r =
        store.Run("SELECT coalesce(max(revision), 0), count(*) FROM facility_codes", {});
    if (!r) return r.failure();
    if (r->rows.empty() || r->rows[0].size() < 2) return Failure{0, "no revision was read"};
    return r->rows[0][0] + ":" + r->rows[0][1];
}

Result<std::vector<Saved>> Save(JournalStore& store, const std::vector<FacilityCode>& rows,
                                const std::string& changedAt) {
    if (rows.size() > kMostRowsAtOnce)
        return Failure{0, "at most " + std::to_string(kMostRowsAtOnce) + " rows at once"};
    for (size_t i = 0; i < rows.size(); ++i) {
        if (Status valid = CheckFacilityCode(rows[i]); !valid) return valid.failure();
        // Compared without regard to case, as the key is folded: PostgreSQL rejects an upsert that
        // meets the same key twice in one statement.
        for (size_t k = 0; k < i; ++k)
            if (rows[k].kind == rows[i].kind && EqualsIgnoreCase(rows[k].code, rows[i].code))
                return Failure{0, std::string(KindName(rows[i].kind)) + " " + rows[i].code +
                                      " is given twice"};
    }
    Result<FacilityCodes> before = Read(store);
    if (!before) return before.failure();
    std::vector<Saved> saved;
    // Points into `rows`, which outlives the statement built below.
    std::vector<const FacilityCode*> written;
    for (const FacilityCode& row : rows) {
        const FacilityCode* old = before->Find(row.kind, row.code);
        const Change change = !old          ? Change::kAdded
                              : *old == row ? Change::kSame
                                            : Change::kChanged;
        saved.push_back({row, change});
        if (change != Change::kSame) written.push_back(&row);
    }
    // Nothing differs, or `rows` is empty: no statement is run and the revision stays, so no
    // workstation reads the list again.
    if (written.empty()) return saved;
    Result<int64_t> revision = NextRevision(store);
    if (!revision) return revision.failure();

    std::string values;
    std::vector<std::string> parameters;
    // Returns the placeholder of the value just added, so text and value stay paired in whichever
    // order the operands below are evaluated.
    auto bind = [&](std::string value) {
        parameters.push_back(std::move(value));
        return "?" + std::to_string(parameters.size());
    };
    // Bound once and shared by all rows as ?1 and ?2; the first row then takes ?3 to ?10, the
    // second ?11 to ?18.
    const std::string at = bind(changedAt);
    const std::string rev = "CAST(" + bind(std::to_string(*revision)) + " AS BIGINT)";
    for (const FacilityCode* row : written) {
        values += values.empty() ? "(" : ", (";
        values += bind(std::string(KindName(row->kind))) + ", " + bind(row->code) + ", " +
                  bind(Folded(row->code)) + ", " + bind(row->label) + ", " + bind(row->room) +
                  ", " + bind(row->group) + ", " + bind(row->unit) + ", " + bind(row->retired) +
                  ", " + at + ", " + rev + ")";
    }
    // The conflict clause lets one statement both add and replace. It also rewrites `code`, so a
    // new spelling in capitals or small letters is kept, while `folded`, the key, stays.
    Result<JournalStore::Rows> r = store.Run(
        "INSERT INTO facility_codes (kind, code, folded, label, room, service_group, unit, "
        "retired, changed_at, revision) VALUES " +
            values +
            " ON CONFLICT (kind, folded) DO UPDATE SET code = excluded.code, label = "
            "excluded.label, room = excluded.room, service_group = excluded.service_group, "
            "unit = excluded.unit, retired = excluded.retired, changed_at = excluded.changed_at, "
            "revision = excluded.revision",
        parameters);
    if (!r) return r.failure();
    return saved;
}

void Refresh(uint64_t request) {
    static std::atomic<uint64_t> lastAsked{0};
    // The serial is noted before the store is asked, so a failed try is not repeated for the same
    // page. Only the latest serial is remembered, and 0 leaves it untouched.
    if (request != 0 && lastAsked.exchange(request) == request) return;
    JournalStore* store = journal::CurrentStore();
    // A closed store is not opened here; that is left to other uses of the journal.
    if (!store || !store->IsOpen()) return;
    // Lives to the end of the function, so it covers both Revision and Read.
    const journal::OffLoopStore::Hurry hurry(kRefreshWait);
    const std::shared_ptr<const FacilityCodes> held = CurrentFacilityCodes();
    Result<std::string> revision = Revision(*store);
    if (!revision || *revision == held->revision) return;
    Result<FacilityCodes> read = Read(*store);
    if (!read) return;
    UseFacilityCodes(std::make_shared<const FacilityCodes>(std::move(*read)));
}

} // namespace pelmora::facility
