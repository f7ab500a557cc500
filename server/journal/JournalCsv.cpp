// carelog.csv: the journal for spreadsheet programs.
#include "common/Text.h"
#include "server/journal/Accounts.h"
#include "server/journal/Journal.h"
#include "server/journal/JournalState.h"
#include "server/pages/ReplyFrame.h"
#include "server/pages/SignIn.h"
#include "server/transactions/modLookup.h"

namespace pelmora::journal {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kCsvFileName = "carelog.csv";

// A decimal number with an optional sign, which a spreadsheet program reads as that number.
bool IsPlainNumber(std::string_view text) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view("0") : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return digits(whole) && digits(fraction);
}

// A spreadsheet program runs a cell that begins with = + - or @ as a formula, a tab or a
// carriage return before them included; every value here was typed on some machine of the
// ward. An apostrophe in front makes the program show such a cell as the text it is.
std::string ShownAsText(std::string_view utf8) {
    if (utf8.empty() || std::string_view("=+-@\t\r").find(utf8[0]) == std::string_view::npos ||
        IsPlainNumber(utf8))
        return std::string(utf8);
    return "'" + std::string(utf8);
}

// RFC 4180: a field with a comma, a quote or a line break is quoted, its quotes doubled.
std::string CsvField(std::string_view value) {
    const std::string utf8 = ShownAsText(value);
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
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
    if (signin::On() && !signin::Confirmed(request)) {
        signin::SendToSignIn(request, false);
        return {};
    }
    Result<JournalFilter> filter = FilterOf(request);
    if (!filter) {
        // The page is no spreadsheet: a framed reply must not call it text/csv and 200.
        NoteFailure(request.Frame, http_status::kBadRequest);
        return FailurePage(filter.failure());
    }
    Status open = OpenStore();
    Result<std::vector<JournalEntry>> rows =
        open ? CurrentStore()->List(*filter, 0, -1)
             : Result<std::vector<JournalEntry>>(open.failure());
    if (!rows) {
        ReportFailure(rows.failure());
        // A framed reply says so in its status too, so no program takes the page for data.
        NoteFailure(request.Frame, http_status::kServerError);
        return FailurePage(rows.failure());
    }
    if (signin::On())
        signin::Audit(request, accounts::action::kCsvExport,
                      "day=" + filter->day + " for=" + filter->forCode + " by=" + filter->byCode);
    std::string csv(kByteOrderMark);
    for (const JournalColumn& column : kJournalColumns)
        csv += (&column == kJournalColumns.data() ? "" : ",") + std::string(column.name);
    csv += kCrLf;
    for (const JournalEntry& e : *rows) {
        bool first = true;
        for (const JournalColumn& column : kJournalColumns) {
            if (!first) csv += ',';
            first = false;
            std::string value = e.*column.field;
            // The time as the report and the journal page show it.
            if (column.field == &JournalEntry::time) ApplyYearRule(value);
            csv += CsvField(Utf8WithReferences(value));
        }
        csv += kCrLf;
    }
    return csv;
}

} // namespace pelmora::journal
