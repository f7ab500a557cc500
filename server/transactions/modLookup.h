#pragma once
// Care transactions: the form fields of a transaction query, the built-in code tables of
// nurses, residents and services, and the PostTrans report that turns one into the other.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/transactions/TransactionFields.h"

namespace pelmora {

// Liquid may be given in millilitres (`mll`) and food in grams (`gf`), each in a field of its
// own that only the record form sends, so that ozl and ozf keep meaning ounces and a query
// without these fields is reported exactly as ever. They are found by their whole names
// (FormValue), never inside another field's name or value as the eleven may be: a query of the
// eleven alone holds no metric amount, not even one whose comment reads "gf=100". A well-formed
// metric amount is the amount: its ounces are derived from it, whatever ozl or ozf say, so that the
// two figures of a line never disagree, and the report line shows both, "Oz of Liquid provided: 8
// (237 ml) ". A metric field holding anything else is left out of the report, which then reads as
// without it; the journal refuses such an entry (Journal.cpp). The unit choice the form sends
// beside the amounts only tells the form which field it shows: the fields themselves say the unit.
struct MetricAmount {
    std::string_view field;      // the query field of the metric amount
    std::string_view unit;       // as the report writes it after the number
    std::string_view ounceField; // the field of the same amount in ounces
    int64_t unitsIn10000Ounces;  // 1 US fl oz = 29.5735 ml; 1 oz = 28.3495 g
    // Whole units only: 3 is the least whose ounces are at least the 0.1 the ounce field
    // takes; 3000 the round figure just above its 100 oz (2957 ml, 2835 g).
    int least, most;
};
inline constexpr std::array<MetricAmount, 2> kMetricAmounts = {{
    {"mll", "ml", "ozl", 295735, 3, 3000},
    {"gf", "g", "ozf", 283495, 3, 3000},
}};

// The whole number of units a metric field's value holds: digits alone (leading zeros
// allowed) from `least` to `most`. None for anything else, the empty value too.
std::optional<int> MetricUnits(const MetricAmount& amount, std::string_view value);
// `units` in ounces to a tenth, halves up, without a ".0": 237 ml is "8", 150 ml "5.1".
std::string OuncesOf(const MetricAmount& amount, int units);

// The decoded value of the first "name=" in the query (a plain substring search, letter
// case ignored, so it may match inside a longer name), cut at the next "&" before
// decoding; empty when there is none.
std::string GetFormField(std::string_view query, std::string_view name);

// The decoded value of the field named exactly `name` (letter case ignored) of a form
// query; empty when there is none. Unlike the transaction's fields, a name never matches
// inside a longer one, so "corrects" is not found in "xcorrects=".
std::string FormValue(std::string_view query, std::string_view name);

// "+" becomes a blank and "%" with up to two hexadecimal digits the character of that code;
// a code of 0 (%00, %zz, a lone "%") stays as written, and a decoded character is never
// examined again.
std::string DecodeFormValue(std::string_view raw);

// One code's text, or for an unknown code a marker, the code and a blank; the empty code
// gives the empty text. Codes are whole texts, letter case ignored. Seven service codes
// show a field of `shown` in their text (Comment its cmt, OzLiquid its ozl, ...).
std::string NurseName(std::string_view code);
std::string PatientName(std::string_view code);
std::string ServiceText(std::string_view code, const TransactionFields& shown);

// The texts of a blank-separated list of codes, joined with nothing between them.
std::string NurseNames(std::string_view codes);
std::string PatientNames(std::string_view codes);
std::string ServiceTexts(std::string_view codes, const TransactionFields& shown);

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

// A transaction as its report shows it: each of the eleven made plain text (the year rule
// applied to the time), an ounce field given by its metric amount as both ("8 (237 ml)"),
// then the nurses, residents and services turned from codes into their texts.
TransactionFields ShownFields(const TransactionFields& decoded);
TransactionFields ReadTransaction(std::string_view query);

// The four-line report of the transaction in a request's query, and the fields it was made
// from, which the journal keeps. Pauses three times first, so other requests may be answered
// meanwhile; nothing is read before the pauses end, and the query is decoded once after them.
struct PostedTransaction {
    TransactionFields fields;
    std::string report;
};
PostedTransaction PostTransaction(std::string_view query);
std::string PostTrans(std::string_view query);

} // namespace pelmora
