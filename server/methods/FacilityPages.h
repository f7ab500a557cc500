#pragma once
// The lists of nurses, residents and services on the record form, the codes page and the
// journal's filter, written at each request from the built-in tables and the facility's own
// rows, so that an admission shows on every workstation at its next page load. Without
// facility rows they are exactly the lists the page generator writes from the built-in tables.
//
// A block names where its list stands between its parentheses: qvo.Nurses(form),
// qvo.Nurses(filter), qvo.Nurses(codes), qvo.Nurses(accounts) (the nurse an account signs
// as), the same for Residents but the last, and for each group of
// services qvo.Services(form meals), qvo.Services(codes meals). The services' labels are the
// page's language's, which only the page generator has: a Services block holds its group's
// built-in list as the generator wrote it, one item a line, and the server takes out what the
// facility retired, puts in the facility's labels and adds the facility's services of the
// group. (A block each, since the engine's size limit counts a block and its result together.)

#include <string>
#include <string_view>
#include <vector>

#include "server/pages/modParsers.h"
#include "server/transactions/FacilityCodes.h"

namespace pelmora {

// The list of a block as it reads with the snapshot `codes` on `day` (YYYY-MM-DD); `place`
// (for services with the group) and, for services, `builtIn` as the block holds them.
std::string NurseList(std::string_view place, const FacilityCodes& codes, std::string_view day);
std::string ResidentList(std::string_view place, const FacilityCodes& codes, std::string_view day);
std::string ServiceList(std::string_view place, std::string_view builtIn,
                        const FacilityCodes& codes, std::string_view day);

// The argument and the inner text of the first block of method `name` in `page`: the block
// being expanded, since the engine replaces blocks in the order they stand.
struct BlockText {
    std::string argument, inner;
};
BlockText FirstBlock(const std::string& page, std::string_view name);

// The methods of the blocks above, for the table of server methods.
std::string NursesBlock(const std::string& page, const PageRequest& request);
std::string ResidentsBlock(const std::string& page, const PageRequest& request);
std::string ServicesBlock(const std::string& page);

// qvo.FacilityCodes(), for signed-in administrators only (others are sent to sign in): what a
// posted change did, and the facility's rows with a button to retire or restore each. A change
// (action save: add a code, or give one a new label, room or group; retire; restore) is
// checked as an import is, written to the store, audited, and in the snapshot at once.
PageAnswer FacilityCodesBlock(const PageRequest& request);

} // namespace pelmora
