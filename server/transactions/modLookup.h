#pragma once
// Care transactions: the form fields of a transaction query, the built-in code tables of
// nurses, residents and services, and the PostTrans report that turns one into the other.

#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// The eleven field values of one transaction, named after the form fields.
struct Transaction {
    std::string Time, By, For, Svc, cmt, ozl, ozf, vis, nm, trm, tlcm;
};

// The decoded value of the first "name=" in the query (a plain substring search, letter
// case ignored, so it may match inside a longer name), cut at the next "&" before
// decoding; empty when there is none.
std::string GetFormField(std::string_view query, std::string_view name);

// "+" becomes a blank and "%" with up to two hexadecimal digits the character of that code;
// a code of 0 (%00, %zz, a lone "%") stays as written, and a decoded character is never
// examined again.
std::string DecodeFormValue(std::string_view raw);

// One code's text, or for an unknown code a marker, the code and a blank; the empty code
// gives the empty text. Codes are whole texts, letter case ignored. Seven service codes
// show a field of `shown` in their text (Comment its cmt, OzLiquid its ozl, ...).
std::string NurseName(std::string_view code);
std::string PatientName(std::string_view code);
std::string ServiceText(std::string_view code, const Transaction& shown);

// The texts of a blank-separated list of codes, joined with nothing between them.
std::string NurseNames(std::string_view codes);
std::string PatientNames(std::string_view codes);
std::string ServiceTexts(std::string_view codes, const Transaction& shown);

// What the pages call a code where they name it in a line of their own: a resident's room
// and bed as the form shows them ("201-1" for 2011, from the row's "Room 201-1 ..."), a
// nurse's name; empty for a code that no row of the table has.
std::string RoomLabel(std::string_view code);
std::string NurseLabel(std::string_view code);

// A time written with a two-digit year after "1" (as in 103/06/15) gets its century.
void ApplyYearRule(std::string& time);

// The rows of a code table exactly as the lookups above use them, so that the tool that writes
// the pages' code lists reads the very rows the server reports with. `field` names the
// transaction field that a row shows between `text` and `afterField` (empty for plain rows).
struct CodeTableRow {
    std::string_view code, text, field, afterField;
};
enum class CodeTable { Nurses, Patients, Services };
std::vector<CodeTableRow> CodeTableRows(CodeTable table);

// The transaction of a query as its report shows it: each field decoded and made plain text
// (the year rule applied to Time), then By, For and Svc turned from codes into their texts.
Transaction ReadTransaction(std::string_view query);

// The four-line report of the transaction in a request's query. Pauses three times first,
// so other requests may be answered meanwhile; nothing is read before the pauses end.
std::string PostTrans(std::string_view query);

} // namespace pelmora
