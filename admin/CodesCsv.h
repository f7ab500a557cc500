#pragma once
// The facility's nurses, residents and services as a CSV file (UTF-8), as `pelmora-admin codes
// import` reads it and `codes export` writes it. The header names the columns, in any order:
// kind, code and label always; room, group, unit and retired as needed (a column left out is
// empty in every row). A row is a nurse, a resident or a service (`kind`); a resident's room
// and bed is its `room`, written as the form shows it (214-1).

#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "server/store/FacilityStore.h"

namespace pelmora::admin {

// Every row of the file, each checked as the store takes it (CheckFacilityCode) and no code
// of a kind given twice; texts in Windows-1252 with the browser's references, as the server
// keeps them. The failure of the first wrong row names it: "row 3 (resident 2141): ...",
// the header being row 1.
Result<std::vector<FacilityCode>> ReadCodesCsv(std::string_view utf8);

// The rows as a file that ReadCodesCsv reads back as they are.
std::string WriteCodesCsv(const std::vector<FacilityCode>& rows);

} // namespace pelmora::admin
