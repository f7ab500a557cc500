#pragma once
// The facility's own nurses, residents and services, on top of the built-in code tables: an
// admission or a new nurse is a row of the journal's store, not a new program. The lookups
// of modLookup.h read the facility's row of a code first and the built-in table after it, so
// a facility row with a built-in code gives that code the facility's label.
//
// The rows are held as one snapshot that is replaced whole (never changed in place): a
// report or a page reads one snapshot from its start to its end, whatever a refresh does
// meanwhile. Without a snapshot, or with an empty one, every lookup is the built-in one.
//
// Texts are Windows-1252, a character that code page lacks as the browser's decimal
// reference (&#321;), as everywhere in the server.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "server/transactions/modLookup.h"

namespace pelmora {

enum class CodeKind { kNurse, kResident, kService };
inline constexpr std::array<std::pair<CodeKind, std::string_view>, 3> kCodeKindNames = {{
    {CodeKind::kNurse, "nurse"},
    {CodeKind::kResident, "resident"},
    {CodeKind::kService, "service"},
}};
std::string_view KindName(CodeKind kind);
std::optional<CodeKind> KindOf(std::string_view name);
CodeTable TableOf(CodeKind kind);

// The groups of the record form's services, in the form's order; a facility service names
// the one it is listed in. The page generator checks that its groups are these.
inline constexpr std::array<std::string_view, 12> kServiceGroups = {
    "occasion", "place", "mobility", "hygiene", "toileting", "meals",
    "supplies", "room",  "activity", "office",  "time",      "comment",
};

// One row of the facility's data. `label`: a nurse's or resident's name as the report shows
// it ("Mrs. A. Berg"), a service's sentence ("Nurse read aloud."). `room`: a resident's room
// and bed as the form shows them ("214-1"); the report writes "Room 214-1 Mrs. A. Berg ".
// `group`: the form's group of a new service (kServiceGroups); a built-in service keeps its
// own, and names none. `unit`: the field of the transaction a service's text shows after its label
// (nm for "Nursing time: 20 min. "), which only a built-in service that shows one may name.
// `retired`: the day (YYYY-MM-DD) from which the form no longer offers the row; the code
// still reads as its label, so entries recorded before keep their names.
struct FacilityCode {
    CodeKind kind = CodeKind::kNurse;
    std::string code{}, label{}, room{}, group{}, unit{}, retired{};
    bool operator==(const FacilityCode&) const = default;
};

struct FacilityCodes {
    std::vector<FacilityCode> rows;
    // What the store says of its rows' state; a refresh reads the rows again only when it
    // differs from what the store says now.
    std::string revision{};
    // The row of a code (letter case ignored), retired or not; none when there is none.
    const FacilityCode* Find(CodeKind kind, std::string_view code) const;
};

// What a row must be for the report, the pages and the journal to take it; a retired day
// may lie in the past or the future.
Status CheckFacilityCode(const FacilityCode& row);
// Whether the code is one the built-in table of `kind` has.
bool IsBuiltInCode(CodeKind kind, std::string_view code);

// The snapshot the lookups read; an empty one until the first is put in.
std::shared_ptr<const FacilityCodes> CurrentFacilityCodes();
void UseFacilityCodes(std::shared_ptr<const FacilityCodes> codes);

// Whether a row is offered on `day` (YYYY-MM-DD): not retired, or retired after that day.
bool Offered(const FacilityCode& row, std::string_view day);

// The text the report shows for a facility row, without a field's value: a nurse's name and
// a blank, "Room 214-1 Mrs. A. Berg " for a resident, a service's sentence and two blanks
// (or, where it shows a field, the label and a blank before the value).
std::string ReportText(const FacilityCode& row);

// Whether the code is one that a facility row or a built-in row of `table` has.
bool IsKnownCode(CodeTable table, std::string_view code);

} // namespace pelmora
