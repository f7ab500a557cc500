/*
 * Keeps the facility's rows in one shared snapshot, decides whether a single row is acceptable,
 * and turns a row into report text. UseFacilityCodes swaps the snapshot and CurrentFacilityCodes
 * hands it out, both under one mutex. CheckFacilityCode judges a row by itself and the built-in
 * tables, without looking at the snapshot, and UseFacilityCodes does not call it, so checking
 * comes before installing. The dependency on the built-in tables runs both ways: rows are read
 * here through CodeTableRows, while the lookups there call Find and ReportText.
 */
#include "FacilityCodes.h"

#include <algorithm>
#include <mutex>

#include "common/Text.h"

namespace pelmora {

namespace {

// The limits for a code and a room count bytes; the one for a label counts characters as shown,
// with a reference as one.
constexpr size_t kLongestCode = 32;
constexpr size_t kLongestLabel = 80;
constexpr size_t kLongestRoom = 12;

// The mutex guards only the pointer. The rows behind it are const, so readers need no lock once
// they hold their copy.
struct Snapshot {
    std::mutex m;
    // Starts as an empty snapshot, not as null, because the lookups dereference it without a test.
    std::shared_ptr<const FacilityCodes> codes = std::make_shared<const FacilityCodes>();
};

// Put in by the refresh, which may run on another thread than the requests that read it.
Snapshot& Held() {
    // A local static is built on the first call, and the language makes that safe when two threads
    // arrive together.
    static Snapshot held;
    return held;
}

// The ranges are written out because isalnum depends on the locale and is undefined for the
// negative values a char above 127 may have.
bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsDay(std::string_view day) {
    // The length test comes first, as the indexing below needs all ten characters.
    if (day.size() != 10 || day[4] != '-' || day[7] != '-') return false;
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (day[i] < '0' || day[i] > '9') return false;
    const int month = (day[5] - '0') * 10 + (day[6] - '0');
    const int date = (day[8] - '0') * 10 + (day[9] - '0');
    const int year =
        (day[0] - '0') * 1000 + (day[1] - '0') * 100 + (day[2] - '0') * 10 + (day[3] - '0');
    // The month must be known to lie in 1 to 12 before it indexes kDays.
    if (month < 1 || month > 12 || date < 1) return false;
    static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // 2023-02-29 fails against 28, while 2024-02-29 passes against the table's 29.
    return date <= (month == 2 && !leap ? 28 : kDays[static_cast<size_t>(month - 1)]);
}

// A built-in service row's field, by the form key it shows; empty for a plain row.
std::string_view BuiltInField(std::string_view code) {
    for (const CodeTableRow& row : CodeTableRows(CodeTable::Services))
        if (EqualsIgnoreCase(row.code, code)) return row.field;
    // A code outside the table also gives an empty field, so CheckFacilityCode refuses any unit on
    // a new service.
    return {};
}

// The code ends up in element ids, option values and the journal's lists of codes: letters
// and digits, and the "/", "." and "-" that built-in service codes hold.
Status CheckCode(std::string_view code) {
    if (code.empty() || code.size() > kLongestCode)
        return Failure{0, "a code has 1 to " + std::to_string(kLongestCode) + " characters"};
    if (!IsAsciiLetterOrDigit(code.front()))
        return Failure{0, "a code begins with a letter or a digit"};
    // A blank must stay out above all: LookupList splits at blanks and would read one such code as
    // two.
    for (char c : code)
        if (!IsAsciiLetterOrDigit(c) && c != '/' && c != '.' && c != '-' && c != '_')
            return Failure{0, "a code holds only letters a to z, digits, \"/\", \".\", \"-\" "
                              "and \"_\""};
    return Ok{};
}

// The label goes into the report as it is, as the built-in texts do, and into the pages'
// lists: nothing in it may read as markup. A character the code page lacks is the one
// reference allowed. A leading = + - @ would make the exported file's cell a formula.
Status CheckLabel(std::string_view label) {
    if (label.empty()) return Failure{0, "the label is empty"};
    if (label.front() == ' ' || label.back() == ' ')
        return Failure{0, "the label begins or ends with a blank"};
    for (size_t i = 0; i < label.size(); ++i) {
        // Where char is signed, a Windows-1252 letter above 127 would be negative and count as a
        // control character without this cast.
        const auto c = static_cast<unsigned char>(label[i]);
        if (c < 0x20 || c == 0x7F) return Failure{0, "the label holds a control character"};
        if (label[i] == '<' || label[i] == '>' || label[i] == '"')
            return Failure{0, "the label holds < > or \", which the pages would read as markup"};
        if (label[i] == '&') {
            const size_t end = label.find(';', i);
            // At least one digit must stand between "&#" and ";": "&#321;" passes, while "&#;" and
            // "&amp;" are refused.
            bool reference = end != std::string_view::npos && end > i + 2 && label[i + 1] == '#';
            for (size_t k = i + 2; reference && k < end; ++k)
                reference = label[k] >= '0' && label[k] <= '9';
            if (!reference) return Failure{0, "the label holds \"&\""};
            // Continues behind the semicolon, as the loop's own step moves past it.
            i = end;
        }
    }
    if (std::string_view("=+-@").find(label.front()) != std::string_view::npos)
        return Failure{0, "the label begins with = + - or @"};
    // Counted as the form counts it: a reference is one character.
    size_t shown = 0;
    // The loop above has proved that each "&" has its ";", so find cannot fail here. "A&#321;B"
    // counts as 3.
    for (size_t i = 0; i < label.size(); ++i, ++shown)
        if (label[i] == '&') i = label.find(';', i);
    if (shown > kLongestLabel)
        return Failure{0,
                       "the label has more than " + std::to_string(kLongestLabel) + " characters"};
    return Ok{};
}

} // namespace

std::string_view KindName(CodeKind kind) {
    for (const auto& [k, name] : kCodeKindNames)
        if (k == kind) return name;
    return {};
}

// The name must match exactly, letter case included, unlike a code.
std::optional<CodeKind> KindOf(std::string_view name) {
    for (const auto& [kind, known] : kCodeKindNames)
        if (known == name) return kind;
    return std::nullopt;
}

CodeTable TableOf(CodeKind kind) {
    switch (kind) {
    case CodeKind::kNurse:
        return CodeTable::Nurses;
    case CodeKind::kResident:
        return CodeTable::Patients;
    case CodeKind::kService:
        break;
    }
    return CodeTable::Services;
}

// The first matching row wins if a code occurs twice. The pointer leads into this object's rows
// and is valid only as long as they are.
const FacilityCode* FacilityCodes::Find(CodeKind kind, std::string_view code) const {
    for (const FacilityCode& row : rows)
        if (row.kind == kind && EqualsIgnoreCase(row.code, code)) return &row;
    return nullptr;
}

bool IsBuiltInCode(CodeKind kind, std::string_view code) {
    const std::vector<CodeTableRow> rows = CodeTableRows(TableOf(kind));
    return std::ranges::any_of(
        rows, [&](const CodeTableRow& row) { return EqualsIgnoreCase(row.code, code); });
}

// Stops at the first broken rule, so a row with several faults reports one at a time.
Status CheckFacilityCode(const FacilityCode& row) {
    if (Status code = CheckCode(row.code); !code) return code;
    if (Status label = CheckLabel(row.label); !label) return label;
    if (!row.retired.empty() && !IsDay(row.retired))
        return Failure{0, "retired is a day of the calendar, YYYY-MM-DD, or empty"};
    const bool resident = row.kind == CodeKind::kResident;
    const bool service = row.kind == CodeKind::kService;
    if (resident && row.room.empty()) return Failure{0, "a resident needs a room"};
    if (!resident && !row.room.empty()) return Failure{0, "only a resident has a room"};
    if (row.room.size() > kLongestRoom)
        return Failure{0, "a room has at most " + std::to_string(kLongestRoom) + " characters"};
    for (char c : row.room)
        if (!IsAsciiLetterOrDigit(c) && c != '-')
            return Failure{0, "a room holds only letters, digits and \"-\", as 214-1"};
    if (!row.room.empty() && !IsAsciiLetterOrDigit(row.room.front()))
        return Failure{0, "a room begins with a letter or a digit"};
    if (!service && (!row.group.empty() || !row.unit.empty()))
        return Failure{0, "only a service has a group or a unit"};
    if (!service) return Ok{};
    // Decides the two group rules below: a new service must name a group, a built-in one must not.
    const bool builtIn = IsBuiltInCode(CodeKind::kService, row.code);
    if (row.group.empty() && !builtIn)
        return Failure{0, "a new service needs the group of the form it is listed in"};
    // Its label in each language and its amount's field stand in its group of the pages.
    if (!row.group.empty() && builtIn)
        return Failure{0, "a built-in service keeps its group: leave the group empty"};
    if (!row.group.empty() && std::ranges::find(kServiceGroups, row.group) == kServiceGroups.end())
        return Failure{0, "there is no group \"" + row.group + "\"; the groups are " + [] {
                           std::string all;
                           for (std::string_view g : kServiceGroups)
                               all += (all.empty() ? "" : ", ") + std::string(g);
                           return all;
                       }()};
    // For NursingMin only "nm" or an empty unit passes. Leaving it empty does not hide the value,
    // since Lookup goes by the built-in row's field.
    if (!row.unit.empty() && row.unit != BuiltInField(row.code))
        return Failure{0, "the transaction has no amount for this service: its unit can only be "
                          "the field a built-in service shows"};
    return Ok{};
}

std::shared_ptr<const FacilityCodes> CurrentFacilityCodes() {
    const std::lock_guard lock(Held().m);
    return Held().codes;
}

void UseFacilityCodes(std::shared_ptr<const FacilityCodes> codes) {
    // Null stands for no facility rows; storing an empty snapshot keeps CurrentFacilityCodes from
    // ever returning null.
    if (!codes) codes = std::make_shared<const FacilityCodes>();
    const std::lock_guard lock(Held().m);
    Held().codes = std::move(codes);
}

bool Offered(const FacilityCode& row, std::string_view day) {
    // Comparing as text gives the order of the days because both are zero-padded, year first. A
    // row retired "2024-05-01" is offered on 2024-04-30 and no longer on 2024-05-01.
    return row.retired.empty() || row.retired > day;
}

std::string ReportText(const FacilityCode& row) {
    switch (row.kind) {
    case CodeKind::kNurse:
        return row.label + " ";
    case CodeKind::kResident:
        return "Room " + row.room + " " + row.label + " ";
    case CodeKind::kService:
        break;
    }
    // A service that shows a field gets one blank, since Lookup appends the value directly; a
    // plain sentence gets two, like most built-in texts.
    return row.label + (BuiltInField(row.code).empty() ? "  " : " ");
}

bool IsKnownCode(CodeTable table, std::string_view code) {
    const CodeKind kind = table == CodeTable::Nurses     ? CodeKind::kNurse
                          : table == CodeTable::Patients ? CodeKind::kResident
                                                         : CodeKind::kService;
    // Retired rows count too, so a code in an old entry remains known.
    return CurrentFacilityCodes()->Find(kind, code) || IsBuiltInCode(kind, code);
}

} // namespace pelmora
