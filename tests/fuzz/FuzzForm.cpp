// Arbitrary transaction queries through form-value decoding and the code tables, as the
// transaction report reads them: each field found by name and decoded, the code lists
// turned into their texts. Checks that decoding never lengthens a value, leaves a value
// without "+" and "%" as it is, that a field's value is the decoding of its raw text, and
// that a metric amount is shown only as a whole number in range beside its ounces.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/Text.h"
#include "server/transactions/modLookup.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

using pelmora::fuzzing::Require;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 32000) return 0;
    const std::string query = pelmora::fuzzing::Text(data, size);

    const std::string decoded = pelmora::DecodeFormValue(query);
    Require(decoded.size() <= query.size(), "decoding never lengthens a value");
    if (query.find_first_of("+%") == std::string::npos)
        Require(decoded == query, "a value without + and % stays as it is");

    const pelmora::TransactionFields t = pelmora::ReadFields(query);
    for (const pelmora::TransactionField& f : pelmora::kTransactionFields) {
        const std::string& value = t.*f.member;
        if (f.search == pelmora::FieldSearch::kWholeName) {
            Require(value == pelmora::FormValue(query, f.key), "a field is found by its name");
            continue;
        }
        const std::string key = std::string(f.key) + "=";
        const size_t at = pelmora::InStr(query, key);
        if (at == 0) {
            Require(value.empty(), "a missing field is empty");
            continue;
        }
        const size_t from = at - 1 + key.size();
        const size_t amp = query.find('&', from);
        const std::string raw =
            query.substr(from, amp == std::string::npos ? std::string::npos : amp - from);
        Require(value == pelmora::DecodeFormValue(raw), "a field is its decoded raw value");
    }
    (void)pelmora::NurseNames(t.byCodes);
    (void)pelmora::PatientNames(t.forCodes);
    (void)pelmora::ServiceTexts(t.svcCodes, t);

    // A metric amount is shown only as the whole number it is, within its limits, after the
    // ounces derived from it.
    const pelmora::TransactionFields shown = pelmora::ReadTransaction(query);
    const std::pair<const std::string*, const std::string*> metric[] = {{&shown.mll, &shown.ozl},
                                                                        {&shown.gf, &shown.ozf}};
    for (size_t i = 0; i < std::size(metric); ++i) {
        const pelmora::MetricAmount& m = pelmora::kMetricAmounts[i];
        const std::string& units = *metric[i].first;
        if (units.empty()) continue;
        const std::optional<int> read = pelmora::MetricUnits(m, units);
        Require(read && std::to_string(*read) == units,
                "a metric amount is a whole number in range");
        Require(*metric[i].second ==
                    pelmora::OuncesOf(m, *read) + " (" + units + " " + std::string(m.unit) + ")",
                "the ounces of a metric amount are derived from it");
    }
    return 0;
}
