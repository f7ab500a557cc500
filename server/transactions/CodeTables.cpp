// The built-in code tables of nurses, residents and services, the lookups of single codes
// and of blank-separated lists, and the rows as the page generator prints them.
#include <array>
#include <utility>

#include "common/Text.h"
#include "server/transactions/FacilityCodes.h"
#include "server/transactions/modLookup.h"

namespace pelmora {

namespace {

// A row's text, or for the rows that show a field of the current transaction, the text
// before the field's value and what follows it. Every text but one ends in a blank, so the
// texts of a list join without separators.
struct CodeRow {
    // Codes are compared without regard to letter case, so two rows of one table must not differ
    // in case alone: the lookups stop at the first match.
    std::string_view code;
    std::string_view text;
    // Null marks a plain row. A member set here must also stand in kTransactionFields; otherwise
    // Rows finds no form key for it and hands the row out as a plain one.
    std::string TransactionFields::*field = nullptr;
    std::string_view afterField = "";
};

// No nurse row shows a field, which is why NurseName passes no transaction values. The blank at
// the end of each name separates names in a joined list, and NurseLabel trims it off again.
constexpr std::array<CodeRow, 9> kNurses = {{
    {"JD1", "Ola Brandt "},
    {"RH1", "Petra Quist "},
    {"NF1", "Greta Lund "},
    {"MS1", "Tove Ekdahl "},
    {"LC1", "Ines Marsh "},
    {"EH1", "Kira Vogt "},
    {"JC1", "Bruno Tal "},
    {"HA1", "Wanda Pike "},
    {"CC1", "Selma Roth "},
}};

// RoomLabel cuts the room out of these texts, so each must keep the shape "Room ", the room
// without a blank inside, a blank, then the name. A row of another shape would still print in a
// report but give a wrong room or none.
constexpr std::array<CodeRow, 18> kPatients = {{
    {"2011", "Room 201-1 Mr. T. Okafor "},
    {"2021", "Room 202-1 Mr. L. Brink "},
    {"2031", "Room 203-1 Mr. P. Haldane "},
    {"2041", "Room 204-1 Mr. V. Amsel "},
    {"2051", "Room 205-1 Mr. B. Kettle "},
    {"2052", "Room 205-2 Mr. H. Lomax "},
    {"2061", "Room 206-1 Mr. C. Tarrant "},
    {"2062", "Room 206-2 Mr. N. Quill "},
    {"2071", "Room 207-1 Mrs. D. Fenwick "},
    {"2072", "Room 207-2 Ms. U. Salt "},
    {"2081", "Room 208-1 Mr. E. Rudd "},
    {"2082", "Room 208-2 Mr. J. Wylie "},
    {"2091", "Room 209-1 Mrs. M. Oyelaran "},
    {"2092", "Room 209-2 Mrs. F. Glass "},
    {"2111", "Room 211-1 Ms. A. Pruett "},
    {"2112", "Room 211-2 Ms. R. Mabry "},
    {"2131", "Room 213-1 Mrs. G. Ennis "},
    {"2132", "Room 213-2 Mrs. S. Dowd "},
}};

// The stated size must equal the number of rows. With too few rows the array still compiles and
// ends in rows with an empty code, which CodeTableRows would hand out and an empty code would
// match. The field members here also decide which unit CheckFacilityCode accepts for a service.
constexpr std::array<CodeRow, 76> kServices = {{
    {"Comment", "", &TransactionFields::cmt, " "},
    {"Signl", "Patient signalled for assistance.  "},
    {"Check", "Nurse checked on patient.  "},
    {"Asist", "Assisted other nurse.  "},
    {"Round", "While making the rounds.  "},
    {"PRoom", "In patient's room.  "},
    {"OtherPRm", "In another patient's room.  "},
    {"Hall", "In the hall.  "},
    {"Patio", "On the patio.  "},
    {"NStation", "At the nurse's station.  "},
    {"DiningRm", "In the dining room.  "},
    {"Salon", "In the Salon.  "},
    {"Wheelchair", "Using wheelchair.  "},
    {"HoyerLifter", "Using hoyer lifter.  "},
    {"Walker", "Using walker.  "},
    {"Cane", "Using cane.  "},
    {"NurseAssisted", "Other nurse assisted.  "},
    {"Two-nurseAssist", "Two-nurse assist.  "},
    {"Group-lift", "Group lift.  "},
    {"WashedHands/face", "Washed patient's hands and/or face.  "},
    {"BathedPatient", "Bathed patient.  "},
    {"Bed-bath", "Bathed patient while in bed.  "},
    {"AttendedPatientBathedSelf.", "Attended as patient bathed self.  "},
    {"Bedpan", "Assisted patient with bedpan.  "},
    {"Commode", "Assisted patient at commode.  "},
    {"Chair-commode", "Assisted patient with chair-commode.  "},
    {"AttendedPatientCommodedSelf.", "Attended as patient commoded self.  "},
    {"PerinealCare", "Nurse provided perineal care.  "},
    {"OralCare", "Provided oral care.  "},
    {"Pedicure", "Provided pedicure.  "},
    {"CleanRm", "Cleaned room.  "},
    {"MadeBed", "Made bed.  "},
    {"MadeOccupiedBed", "Nurse made bed while occupied by patient.  "},
    {"Spot-clean", "Spot-cleaned laundry/room.  "},
    {"Breakfast", "Nurse provided Breakfast.  "},
    {"Dinner", "Nurse provided Dinner.  "},
    {"Supper", "Nurse provided Supper.  "},
    {"Nutrition", "Nurse provided Nutrition. "},
    {"Snack", "Nurse provided Snack.  "},
    {"Drink", "Nurse provided Drink.  "},
    {"OzLiquid", "Oz of Liquid provided: ", &TransactionFields::ozl, " "},
    {"OzFood", "Oz Food provided: ", &TransactionFields::ozf, " "},
    {"Hand/bodySoap", "Nurse provided hand/body soap.  "},
    {"Hand/BodyLotion", "Nurse provided hand/body lotion.  "},
    {"Shampoo", "Nurse gave patient a shampoo.  "},
    {"Toothpaste/brush", "Patient given toothpaste/brush.  "},
    {"Shaver", "Patient given shaver.  "},
    {"CottonBalls", "Patient given cotton balls.  "},
    {"Chapstick", "Patient given chapstick.  "},
    {"DentureAdhesive", "Patient given denture adhesive. "},
    {"Deodorant", "Patient given deodorant.  "},
    {"FootPowder", "Patient given foot powder.  "},
    {"BodyPowder", "Patient given body powder.  "},
    {"Mouthwash", "Patient given mouthwash.  "},
    {"Attends", "Patient given attends.  "},
    {"Briefs", "Patient given briefs.  "},
    {"Catheter", "Patient given catheter.  "},
    {"Pad", "Patient given sanitary pad.  "},
    {"Kleenex", "Patient given kleenex.  "},
    {"Bandaids", "Patient given band-aids.  "},
    {"Gauze", "Patient given gauze.  "},
    {"Ambulate", "Assisted patient to ambulate.  "},
    {"PhysicalRehab", "Assisted patient with physical rehabilitation.  "},
    {"SocialEvent", "Assisted patient with social event.  "},
    {"OffCampus", "Assisted patient with off-campus event.  "},
    {"Visitor", "Patient received visitor(s): ", &TransactionFields::vis, " "},
    {"Admit", "Admitted patient to facility.  "},
    {"Discharge", "Discharged patient from facility.  "},
    {"CarePlan", "Reviewed Care Plan.  "},
    {"AssistWithPaperwork", "Assist patient with necessary paperwork."},
    {"SupervisorCk", "Supervisor checked on patient.  "},
    {"AdminCk", "Administrator checked on patient.  "},
    {"Deliveries", "Made deliveries.  "},
    {"NursingMin", "Nursing time: ", &TransactionFields::nm, " min. "},
    {"TrainingMin", "Training time: ", &TransactionFields::trm, " min. "},
    {"TLCMin", "Non-nursing (TLC) time: ", &TransactionFields::tlcm, " min. "},
}};

// `shown` gives the values of the rows that show a field; only the services have such rows.
// The facility's row of a code comes first: its label replaces the built-in one, and a
// built-in row that shows a field shows it after the facility's label too.
template <size_t N>
std::string Lookup(const std::array<CodeRow, N>& table, CodeKind kind, std::string_view marker,
                   std::string_view code, const TransactionFields* shown = nullptr) {
    // The shared pointer is held to the end of the call because `own` points into its rows; a
    // refresh may replace the snapshot meanwhile, and the old one must stay alive until the text
    // is built.
    const std::shared_ptr<const FacilityCodes> facility = CurrentFacilityCodes();
    const FacilityCode* own = facility->Find(kind, code);
    for (const CodeRow& row : table) {
        if (!EqualsIgnoreCase(row.code, code)) continue;
        // The facility's label replaces only the text, while the field and what follows it stay
        // those of the built-in row. With the label "Care time:" for NursingMin and nm "20",
        // ReportText gives "Care time: " and the next line makes it "Care time: 20 min. ".
        std::string text = own ? ReportText(*own) : std::string(row.text);
        if (row.field && shown) text.append(shown->*row.field).append(row.afterField);
        return text;
    }
    // Reached by a code that only the facility has. Such a row has no built-in field, so its label
    // is the whole text.
    if (own) return ReportText(*own);
    // LookupList passes an empty code for each surplus blank. Without this test each would print
    // the marker with nothing after it.
    if (code.empty()) return {};
    // An unknown code stays visible in the report instead of vanishing: nurse code "XY9" gives
    // "(undefined nurse):XY9 ", with the closing blank that the joined list relies on.
    std::string text(marker);
    return text.append(code).append(" ");
}

// Every blank separates: two in a row, or one at either end, give empty codes, which add
// nothing.
template <class Single> std::string LookupList(std::string_view codes, Single single) {
    std::string joined;
    size_t begin = 0;
    // For "JD1 RH1" the codes start at 0 and 4, and begin then becomes 8, past the size of 7,
    // which ends the loop. An empty list makes one pass with an empty code. At begin equal to the
    // size, substr is still valid and gives an empty view.
    while (begin <= codes.size()) {
        size_t blank = codes.find(' ', begin);
        // The last code has no blank after it, so the end of the list closes it.
        if (blank == std::string_view::npos) blank = codes.size();
        joined += single(codes.substr(begin, blank - begin));
        begin = blank + 1;
    }
    return joined;
}

template <size_t N> std::vector<CodeTableRow> Rows(const std::array<CodeRow, N>& table) {
    std::vector<CodeTableRow> rows;
    for (const CodeRow& row : table) {
        // Turns the member pointer into the form's key, so that the member nm becomes "nm".
        // BuiltInField relies on plain rows getting an empty key here.
        const TransactionField* field = row.field ? FieldOf(row.field) : nullptr;
        rows.push_back({row.code, row.text, field ? field->key : "", row.afterField});
    }
    return rows;
}

} // namespace

std::vector<CodeTableRow> CodeTableRows(CodeTable table) {
    switch (table) {
    case CodeTable::Nurses:
        return Rows(kNurses);
    case CodeTable::Patients:
        return Rows(kPatients);
    case CodeTable::Services:
        return Rows(kServices);
    }
    // Reached only by a table value without a case above; the caller then gets an empty list.
    return {};
}

std::string NurseName(std::string_view code) {
    return Lookup(kNurses, CodeKind::kNurse, "(undefined nurse):", code);
}
std::string PatientName(std::string_view code) {
    return Lookup(kPatients, CodeKind::kResident, "(undefined patient):", code);
}
// The values are appended just as they stand in `shown`. ShownFields therefore calls this last,
// after it has made them plain text and put the converted ounces in place.
std::string ServiceText(std::string_view code, const TransactionFields& shown) {
    return Lookup(kServices, CodeKind::kService, "(undefined code):", code, &shown);
}

// Unlike PatientName, this gives an empty text for an unknown code and no marker, so a caller can
// tell that there is no room.
std::string RoomLabel(std::string_view code) {
    if (const FacilityCode* own = CurrentFacilityCodes()->Find(CodeKind::kResident, code))
        return own->room;
    constexpr std::string_view kRoom = "Room ";
    for (const CodeRow& row : kPatients) {
        if (!EqualsIgnoreCase(row.code, code) || !row.text.starts_with(kRoom)) continue;
        const std::string_view rest = row.text.substr(kRoom.size());
        // "Room 201-1 Mr. T. Okafor " without its prefix begins "201-1 Mr.", and the first blank,
        // at 5, leaves "201-1". Without a blank, find gives npos and substr takes the whole rest.
        return std::string(rest.substr(0, rest.find(' ')));
    }
    return {};
}

// Meant for one name standing alone: no blank at the end, and an empty text, not a marker, for an
// unknown code.
std::string NurseLabel(std::string_view code) {
    if (const FacilityCode* own = CurrentFacilityCodes()->Find(CodeKind::kNurse, code))
        return own->label;
    for (const CodeRow& row : kNurses)
        if (EqualsIgnoreCase(row.code, code)) return Trim(row.text);
    return {};
}

std::string NurseNames(std::string_view codes) {
    return LookupList(codes, NurseName);
}
std::string PatientNames(std::string_view codes) {
    return LookupList(codes, PatientName);
}
std::string ServiceTexts(std::string_view codes, const TransactionFields& shown) {
    // Capturing by reference is sound because LookupList calls the lambda only before it returns,
    // while the caller's `shown` still exists.
    return LookupList(codes, [&shown](std::string_view code) { return ServiceText(code, shown); });
}

} // namespace pelmora
