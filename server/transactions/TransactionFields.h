#pragma once
// The fields of a care transaction, in one table that the report, the journal (its record,
// columns, page and spreadsheet export) and the page generator all read, so that a field is
// added, named or limited in one place.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace pelmora {

// The decoded values of one transaction's fields, named as the journal keeps them. The report
// reads them from here too (and shows them through ReadTransaction), the journal's entry is
// made of them.
struct TransactionFields {
    std::string tid, time, byCodes, forCodes, svcCodes, cmt, ozl, ozf, vis, nm, trm, tlcm;
    std::string mll{}, gf{};
};

// What a field is to the journal's page and the record form: the transaction's id, the time
// of the service, a blank-separated list of codes, or a value the form takes in a field of
// its own (an amount, a time in minutes, a text).
enum class FieldKind { kId, kTime, kCodes, kValue };

// How a field is found in the query. kSearch: GetFormField's plain search for "name=", which
// the report has always used, so that the entry keeps what the report shows. kWholeName:
// FormValue, never inside another field's name or value (the metric amounts, MetricAmount).
enum class FieldSearch { kSearch, kWholeName };

struct TransactionField {
    std::string_view key; // the form's name for the field
    std::string TransactionFields::*member;
    std::string_view column; // of the journal's table `transactions`
    int since;               // the journal's schema version that added the column
    FieldKind kind;
    FieldSearch search;
    // One of the eleven fields of the report, which it reads in the table's order and shows
    // as plain text.
    bool reported;
    // The most characters the record form lets through (a character the browser sent as a
    // reference counts once); a request that sends more did not come from the form.
    size_t longest;
    std::string_view what; // how a refusal names the field
    // How the journal page's details name the value and what it writes after it; fields of a
    // column of their own on that page have no label.
    std::string_view label, unit;
};

inline constexpr std::array<TransactionField, 14> kTransactionFields = {{
    {"tid", &TransactionFields::tid, "tid", 1, FieldKind::kId, FieldSearch::kSearch, false, 64,
     "transaction id", "", ""},
    {"Time", &TransactionFields::time, "time", 1, FieldKind::kTime, FieldSearch::kSearch, true, 32,
     "time", "", ""},
    {"By", &TransactionFields::byCodes, "by_codes", 1, FieldKind::kCodes, FieldSearch::kSearch,
     true, 200, "list of nurses", "", ""},
    {"For", &TransactionFields::forCodes, "for_codes", 1, FieldKind::kCodes, FieldSearch::kSearch,
     true, 400, "list of residents", "", ""},
    {"Svc", &TransactionFields::svcCodes, "svc_codes", 1, FieldKind::kCodes, FieldSearch::kSearch,
     true, 400, "list of services", "", ""},
    {"cmt", &TransactionFields::cmt, "cmt", 1, FieldKind::kValue, FieldSearch::kSearch, true, 1000,
     "comment", "Comment", ""},
    {"ozl", &TransactionFields::ozl, "ozl", 1, FieldKind::kValue, FieldSearch::kSearch, true, 12,
     "liquid amount", "Liquid", " oz"},
    {"ozf", &TransactionFields::ozf, "ozf", 1, FieldKind::kValue, FieldSearch::kSearch, true, 12,
     "food amount", "Food", " oz"},
    {"vis", &TransactionFields::vis, "vis", 1, FieldKind::kValue, FieldSearch::kSearch, true, 200,
     "list of visitors", "Visitors", ""},
    {"nm", &TransactionFields::nm, "nm", 1, FieldKind::kValue, FieldSearch::kSearch, true, 12,
     "nursing time", "Nursing", " min"},
    {"trm", &TransactionFields::trm, "trm", 1, FieldKind::kValue, FieldSearch::kSearch, true, 12,
     "training time", "Training", " min"},
    {"tlcm", &TransactionFields::tlcm, "tlcm", 1, FieldKind::kValue, FieldSearch::kSearch, true, 12,
     "TLC time", "Non-nursing", " min"},
    {"mll", &TransactionFields::mll, "mll", 4, FieldKind::kValue, FieldSearch::kWholeName, false,
     12, "liquid amount in ml", "", ""},
    {"gf", &TransactionFields::gf, "gf", 4, FieldKind::kValue, FieldSearch::kWholeName, false, 12,
     "food amount in g", "", ""},
}};

// The field of a form key as the table writes it; none for a key it does not have.
constexpr const TransactionField* FieldOf(std::string_view key) {
    for (const TransactionField& f : kTransactionFields)
        if (f.key == key) return &f;
    return nullptr;
}
constexpr const TransactionField* FieldOf(std::string TransactionFields::*member) {
    for (const TransactionField& f : kTransactionFields)
        if (f.member == member) return &f;
    return nullptr;
}

// Every field of the query, decoded, each found as its `search` says; a missing field is empty.
// A request's query is decoded once, and the report and the journal both take these values.
TransactionFields ReadFields(std::string_view query);

} // namespace pelmora
