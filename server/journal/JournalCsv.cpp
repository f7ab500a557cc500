// carelog.csv: the journal for spreadsheet programs.
#include "server/common/Cp1252.h"
#include "server/common/Text.h"
#include "server/journal/Journal.h"
#include "server/journal/JournalState.h"

namespace pelmora::journal {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kCsvFileName = "carelog.csv";

// RFC 4180: a field with a comma, a quote or a line break is quoted, its quotes doubled.
std::string CsvField(std::string_view utf8) {
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(utf8);
    return "\"" + ReplaceAll(utf8, "\"", "\"\"") + "\"";
}

std::string FailurePage(const Failure& failure) {
    return "<html><head><title>Care journal</title></head><body><p>The care journal cannot be "
           "read: " +
           EscapeHtml(failure.description) + "</p></body></html>";
}

} // namespace

bool IsJournalCsv(const PageRequest& request) {
    return IsOn() && EqualsIgnoreCase(request.FileName, kCsvFileName);
}

std::string JournalCsv(const PageRequest& request) {
    Result<JournalFilter> filter = FilterOf(request);
    if (!filter) return FailurePage(filter.failure());
    Status open = OpenStore();
    Result<std::vector<JournalEntry>> rows =
        open ? CurrentStore()->List(*filter, 0, -1)
             : Result<std::vector<JournalEntry>>(open.failure());
    if (!rows) {
        ReportFailure(rows.failure());
        return FailurePage(rows.failure());
    }
    std::string csv(kByteOrderMark);
    for (const JournalColumn& column : kJournalColumns)
        csv += (&column == kJournalColumns.data() ? "" : ",") + std::string(column.name);
    csv += kCrLf;
    for (const JournalEntry& e : *rows) {
        bool first = true;
        for (const JournalColumn& column : kJournalColumns) {
            if (!first) csv += ',';
            first = false;
            csv += CsvField(Cp1252ToUtf8(e.*column.field));
        }
        csv += kCrLf;
    }
    return csv;
}

} // namespace pelmora::journal
