// Prints the server's code tables, one row a line: table, code, text, field and the text after
// the field, separated by tabs (no text of the tables holds a tab); then the amounts the form
// may give in metric units: "metric", field, unit, ounce field, least and most; then the
// transaction's fields: "field", form key, journal column, kind (id, time, codes or value), the
// most characters the journal takes, the journal page's label and the unit after the value;
// then "group" and each group of the form's services in the order the server's lists have
// them; then "limit", "page" and the length below which an active page is expanded; last
// "facility" and the name the pages give the facility while Config.qvo names none. The page
// generator reads this instead of the C++ source, so the pages list exactly the rows the
// server looks up, check the amounts as the server does, and name the fields as it does.

#include <cstdio>
#include <string_view>

#include "server/config/Config.h"
#include "server/pages/modAspServer.h"
#include "server/transactions/FacilityCodes.h"
#include "server/transactions/modLookup.h"

namespace {

void Print(std::string_view name, pelmora::CodeTable table) {
    for (const pelmora::CodeTableRow& row : pelmora::CodeTableRows(table))
        std::printf("%.*s\t%.*s\t%.*s\t%.*s\t%.*s\n", int(name.size()), name.data(),
                    int(row.code.size()), row.code.data(), int(row.text.size()), row.text.data(),
                    int(row.field.size()), row.field.data(), int(row.afterField.size()),
                    row.afterField.data());
}

std::string_view KindName(pelmora::FieldKind kind) {
    switch (kind) {
    case pelmora::FieldKind::kId:
        return "id";
    case pelmora::FieldKind::kTime:
        return "time";
    case pelmora::FieldKind::kCodes:
        return "codes";
    case pelmora::FieldKind::kValue:
        break;
    }
    return "value";
}

} // namespace

int main() {
    Print("nurse", pelmora::CodeTable::Nurses);
    Print("resident", pelmora::CodeTable::Patients);
    Print("service", pelmora::CodeTable::Services);
    for (const pelmora::MetricAmount& m : pelmora::kMetricAmounts)
        std::printf("metric\t%.*s\t%.*s\t%.*s\t%d\t%d\n", int(m.field.size()), m.field.data(),
                    int(m.unit.size()), m.unit.data(), int(m.ounceField.size()),
                    m.ounceField.data(), m.least, m.most);
    for (const pelmora::TransactionField& f : pelmora::kTransactionFields) {
        const std::string_view kind = KindName(f.kind);
        std::printf("field\t%.*s\t%.*s\t%.*s\t%zu\t%.*s\t%.*s\n", int(f.key.size()), f.key.data(),
                    int(f.column.size()), f.column.data(), int(kind.size()), kind.data(), f.longest,
                    int(f.label.size()), f.label.data(), int(f.unit.size()), f.unit.data());
    }
    for (std::string_view group : pelmora::kServiceGroups)
        std::printf("group\t%.*s\n", int(group.size()), group.data());
    std::printf("limit\tpage\t%ld\n", pelmora::kPageLimit);
    std::printf("facility\t%.*s\n", int(pelmora::kShippedFacilityName.size()),
                pelmora::kShippedFacilityName.data());
    return std::fflush(stdout) == 0 ? 0 : 1;
}
