// Prints the server's code tables, one row a line: table, code, text, field and the text after
// the field, separated by tabs (no text of the tables holds a tab); then the amounts the form
// may give in metric units: "metric", field, unit, ounce field, least and most. The page
// generator reads this instead of the C++ source, so the pages list exactly the rows the
// server looks up and check the metric amounts as the server does.

#include <cstdio>
#include <string_view>

#include "server/transactions/modLookup.h"

namespace {

void Print(std::string_view name, pelmora::CodeTable table) {
    for (const pelmora::CodeTableRow& row : pelmora::CodeTableRows(table))
        std::printf("%.*s\t%.*s\t%.*s\t%.*s\t%.*s\n", int(name.size()), name.data(),
                    int(row.code.size()), row.code.data(), int(row.text.size()), row.text.data(),
                    int(row.field.size()), row.field.data(), int(row.afterField.size()),
                    row.afterField.data());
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
    return std::fflush(stdout) == 0 ? 0 : 1;
}
