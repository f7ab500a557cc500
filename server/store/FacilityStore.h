#pragma once
// The facility's own nurses, residents and services in the journal's store (the table
// facility_codes), so that a journal shared through PostgreSQL gives every workstation one
// list, and the snapshot of them that the server's lookups read (FacilityCodes.h).

#include <cstdint>
#include <string>
#include <vector>

#include "common/Result.h"
#include "server/store/JournalStore.h"
#include "server/transactions/FacilityCodes.h"

namespace pelmora::facility {

using journal::JournalStore;

// Every row the store holds, retired ones too, by kind and code, with the revision they
// were read at.
Result<FacilityCodes> Read(JournalStore& store);
// What changes whenever a row is added or changed: cheap to ask at every request.
Result<std::string> Revision(JournalStore& store);

// One row of `rows` as it compares with the store's: added, changed, or as it was.
enum class Change { kAdded, kChanged, kSame };
struct Saved {
    FacilityCode row;
    Change change;
};
// Adds or replaces the rows (each checked with CheckFacilityCode first; none is written when
// one fails, nor when two name the same code of one kind), all in one statement, so that
// either all of them are written or none is. A row the store holds and `rows` lacks stays
// as it is. `changedAt`: local time YYYY-MM-DD HH:MM:SS. Returns each row with what it did.
Result<std::vector<Saved>> Save(JournalStore& store, const std::vector<FacilityCode>& rows,
                                const std::string& changedAt);

// At most this many rows in one Save: the statement binds ten values a row.
inline constexpr size_t kMostRowsAtOnce = 2000;

// The server's snapshot brought up to date from the journal's store, if the store answers
// within a short wait; otherwise, or while the journal is off or closed, the snapshot stays as
// it was, so that a store that hangs never holds up a page. Called before a page uses codes;
// `request` (the connection's serial) asks once for all the blocks of one page, so that a page
// of several lists waits for the store once at most. 0 always asks (after a change).
void Refresh(uint64_t request = 0);

} // namespace pelmora::facility
