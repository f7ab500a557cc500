// The qvo.Journal() block: a page of the journal as an HTML table with links to the other
// pages and to the spreadsheet export of the same filter.
#include <algorithm>
#include <tuple>
#include <utility>

#include "common/Log.h"
#include "common/Text.h"
#include "server/journal/Journal.h"
#include "server/journal/JournalState.h"
#include "server/pages/ReplyFrame.h"
#include "server/pages/SignIn.h"
#include "server/store/Accounts.h"
#include "server/transactions/modLookup.h"

namespace pelmora::journal {

namespace {

constexpr int64_t kRowsPerPage = 100;
// A page counts the entries of its filter only so far beyond its own: a count of a journal of
// years would read all of it for every page. Beyond that the page says "more than".
constexpr int64_t kCountedAhead = 100 * kRowsPerPage;
// Cells are cut to this many characters, so that a page of rows fits the room a page has;
// carelog.csv has every value whole.
constexpr size_t kLongestCell = 80;

// Cuts before escaping, so the limit counts stored characters and the cut cannot fall inside an
// "&lt;" that the escaping made. A text of 80 characters stays whole; one of 81 loses its last and
// gets "...".
std::string Cell(std::string_view text) {
    if (text.size() <= kLongestCell) return EscapeHtmlKeepingReferences(text);
    return EscapeHtmlKeepingReferences(text.substr(0, kLongestCell)) + "...";
}

// Codes and, when `named`, under them what the code table calls them.
std::string CodesCell(const std::string& codes, std::string (*names)(std::string_view),
                      bool named) {
    std::string cell = Cell(codes);
    // Names are looked up only for codes shown whole; for a cut list they would not match what
    // stands above them.
    if (named && !codes.empty() && codes.size() <= kLongestCell)
        cell += "<br><small>" + Cell(Trim(names(codes))) + "</small>";
    return cell;
}

// `text` goes in as HTML, so callers pass the result of Cell or a fixed word.
std::string EntryLink(const std::string& tid, const std::string& text) {
    return "<a href=\"report.asp?entry=" + FormEncode(tid) + "\">" + text + "</a>";
}

std::string DetailsCell(const JournalEntry& e) {
    std::string cell;
    auto line = [&cell](const std::string& text) {
        if (!cell.empty()) cell += "<br>";
        cell += text;
    };
    if (!e.corrects.empty()) {
        line("Corrects: " + EntryLink(e.corrects, Cell(e.corrects)));
        line("Reason: " + Cell(e.reason));
        if (e.voids == "1") line("Void");
    }
    // The labelled fields, in the table's order. An amount given in millilitres or grams is
    // shown after its ounces as the report shows it ("8 oz (237 ml)"), its number and unit
    // kept on one line.
    for (const TransactionField& d : kTransactionFields) {
        const std::string& value = e.*d.member;
        if (d.label.empty() || value.empty()) continue;
        std::string text = std::string(d.label) + ": " + Cell(value) + std::string(d.unit);
        for (const MetricAmount& m : kMetricAmounts) {
            const std::string& metric = e.*FieldOf(m.field)->member;
            if (m.ounceField == d.key && !metric.empty())
                text += " (" + Cell(metric) + "&nbsp;" + std::string(m.unit) + ")";
        }
        line(text);
    }
    return cell;
}

// A corrected entry stays in the journal, struck through, with the way to its correction.
std::string Row(const JournalEntry& e, bool named) {
    // A copy, because ApplyYearRule changes its argument while the entry has to stay as it was
    // read.
    std::string time = e.time;
    ApplyYearRule(time);
    const bool corrected = !e.correctedBy.empty();
    // The order must match the heading row written in JournalBlock, nine columns in both.
    const std::string cells[] = {EntryLink(e.tid, Cell(e.recordedAt)),
                                 Cell(time),
                                 CodesCell(e.byCodes, NurseNames, named),
                                 CodesCell(e.forCodes, PatientNames, named),
                                 Cell(e.svcCodes),
                                 DetailsCell(e),
                                 Cell(e.remoteAddress),
                                 Cell(e.signedBy),
                                 Cell(e.workstation)};
    std::string row = corrected ? "<tr class=\"Corrected\">" : "<tr>";
    for (const std::string& c : cells) {
        row += "<td>" + (corrected ? "<del>" + c + "</del>" : c);
        // Comparing addresses picks out the first cell, which works because `c` refers to the
        // array's own element. The link is added after the closing del tag, so it is not struck
        // through itself.
        if (corrected && &c == cells) row += "<br>" + EntryLink(e.correctedBy, "Corrected");
        row += "</td>";
    }
    return row + "</tr>" + kCrLf;
}

std::string FilterQuery(const JournalFilter& f) {
    std::string query;
    const std::pair<std::string_view, const std::string*> fields[] = {
        {"day", &f.day}, {"from", &f.from}, {"to", &f.to}, {"for", &f.forCode}, {"by", &f.byCode}};
    for (const auto& [name, value] : fields) {
        if (value->empty()) continue;
        if (!query.empty()) query += "&";
        query += std::string(name) + "=" + FormEncode(*value);
    }
    return query;
}

std::string PageLink(const JournalFilter& f, int64_t page, std::string_view label) {
    std::string query = FilterQuery(f);
    query += (query.empty() ? "" : "&") + std::string("page=") + std::to_string(page);
    return "<a href=\"?" + EscapeHtml(query) + "\">" + std::string(label) + "</a>";
}

// A room as the form labels it, a nurse by name; a code no table has as it was asked for.
std::string RoomOrCode(const std::string& code) {
    const std::string label = RoomLabel(code);
    return label.empty() ? Cell(code) : EscapeHtml(label);
}
std::string NurseOrCode(const std::string& code) {
    const std::string label = NurseLabel(code);
    return label.empty() ? Cell(code) : EscapeHtml(label);
}

// The filter as the summary names it, after the count.
struct SummaryPart {
    std::string JournalFilter::*field;
    std::string_view key, english;
    std::string (*label)(const std::string&);
};
const SummaryPart kSummaryParts[] = {
    {&JournalFilter::day, "on_day", ", day ", nullptr},
    {&JournalFilter::from, "from_day", ", from ", nullptr},
    {&JournalFilter::to, "to_day", ", to ", nullptr},
    {&JournalFilter::forCode, "in_room", ", room ", RoomOrCode},
    {&JournalFilter::byCode, "of_nurse", ", nurse ", NurseOrCode},
};

std::string Summary(const JournalFilter& f, const Counted& total) {
    const std::string n = std::to_string(total.entries);
    std::string text = total.more ? Said("more", {{"n", n}}, "more than " + n + " transactions")
                       : total.entries == 0 ? Said("none", {}, "No transactions")
                       : total.entries == 1 ? Said("one", {}, "1 transaction")
                                            : Said("many", {{"n", n}}, n + " transactions");
    for (const SummaryPart& part : kSummaryParts) {
        const std::string& value = f.*part.field;
        if (value.empty()) continue;
        const std::string x = part.label ? part.label(value) : EscapeHtml(value);
        text += Said(part.key, {{"x", x}}, std::string(part.english) + x);
    }
    return text;
}

std::string Paragraph(std::string_view kind, const std::string& text,
                      const std::string& said = {}) {
    return "<p class=\"" + std::string(kind) + "\"" + said + ">" + text + "</p>" + kCrLf;
}

// A filter by a code that no code table has finds only entries kept before the code left the
// table, if any: the page says so rather than let an empty page stand for the code's.
std::string UnknownCodesNote(const JournalFilter& f) {
    std::string note;
    if (!f.forCode.empty() && RoomLabel(f.forCode).empty())
        note += Paragraph("JournalUnknown",
                          "No room of the code tables has the code " + Cell(f.forCode) + ".",
                          SaidAs("unknown_room", {{"x", Cell(f.forCode)}}));
    if (!f.byCode.empty() && NurseLabel(f.byCode).empty())
        note += Paragraph("JournalUnknown",
                          "No nurse of the code tables has the code " + Cell(f.byCode) + ".",
                          SaidAs("unknown_nurse", {{"x", Cell(f.byCode)}}));
    return note;
}

// A day of one resident has a page of its own with the day's totals; its address names the
// same room and day as the filter, and nothing more.
std::string ResidentDayLink(const JournalFilter& f) {
    if (f.day.empty() || f.forCode.empty()) return {};
    const std::string query = "day=" + FormEncode(f.day) + "&for=" + FormEncode(f.forCode);
    return Paragraph("JournalDay", "<a href=\"day.htm?" + EscapeHtml(query) + "\"" +
                                       SaidAs("resident_day") +
                                       ">This resident's day: totals of liquid, food and care "
                                       "time</a>");
}

// Entries of this workstation that the shared journal does not have yet, which the page does
// not show; empty when none wait or the store keeps no such entries.
std::string WaitingNote() {
    JournalStore* store = CurrentStore();
    if (!store) return {};
    Result<Waiting> backlog = store->Backlog();
    if (!backlog || backlog->entries <= 0) return {};
    const int64_t n = backlog->entries;
    const std::string since = EscapeHtml(backlog->since);
    return Paragraph("JournalWaiting",
                     std::to_string(n) + (n == 1 ? " entry" : " entries") +
                         " recorded on this workstation " + (n == 1 ? "waits" : "wait") +
                         " for the shared journal (since " + since + "); " +
                         (n == 1 ? "it is" : "they are") + " sent when that is back.",
                     n == 1 ? SaidAs("waiting_one", {{"since", since}})
                            : SaidAs("waiting_many", {{"n", std::to_string(n)}, {"since", since}}));
}

} // namespace

// Reads the leading digits and ignores the rest: "12x" gives 12, while "x", "0" and an empty value
// give 1.
int64_t RequestedPage(const PageRequest& request) {
    const std::string text = GetFormField(request.Query, "page");
    int64_t page = 0;
    for (char c : text) {
        // Stopping once `page` exceeds 1000000000 leaves at most 10000000009, so a long row of
        // digits cannot overflow. JournalBlock then brings the number down to the last page.
        if (c < '0' || c > '9' || page > 1000000000) break;
        page = page * 10 + (c - '0');
    }
    return std::max<int64_t>(page, 1);
}

std::string PageLinks(int64_t page, int64_t pages,
                      const std::function<std::string(int64_t, std::string_view)>& link,
                      bool more) {
    std::string paging;
    if (page > 1) paging += link(1, "First") + " " + link(page - 1, "Previous") + " ";
    const std::string n = std::to_string(page), m = std::to_string(pages);
    paging += Said(more ? "page_more" : "page", {{"n", n}, {"m", m}},
                   "Page " + n + (more ? " of more than " : " of ") + m);
    if (page < pages || more) paging += " " + link(page + 1, "Next");
    if (page < pages && !more) paging += " " + link(pages, "Last");
    return paging;
}

PageAnswer JournalBlock(const PageRequest& request, size_t budget) {
    if (!IsOn()) return {};
    if (signin::On(request) && !signin::Confirmed(request))
        return {Paragraph("Journal NotRead", "Sign in to see the care journal.",
                          SaidAs("signin_first")),
                signin::SendToSignIn(request)};
    Result<JournalFilter> filter = FilterOf(request);
    if (!filter)
        return {Paragraph("Journal NotRead BadDay",
                          "The care journal cannot be shown: " +
                              EscapeHtml(filter.failure().description),
                          SaidAs("bad_day")),
                ReplyOutcome::Failed(http_status::kBadRequest)};
    const Status open = OpenStore();
    const int64_t asked = RequestedPage(request);
    Result<Counted> total =
        open ? CurrentStore()->CountUpTo(*filter, (asked - 1) * kRowsPerPage + kCountedAhead)
             : Result<Counted>(open.failure());
    const int64_t pages =
        total ? std::max<int64_t>(1, (total->entries + kRowsPerPage - 1) / kRowsPerPage) : 1;
    const int64_t page = std::min(asked, pages);
    Result<std::vector<JournalEntry>> rows =
        total ? CurrentStore()->List(*filter, (page - 1) * kRowsPerPage, kRowsPerPage)
              : Result<std::vector<JournalEntry>>(total.failure());
    const std::string waiting = WaitingNote();
    if (!rows) {
        // Why, in the store's technical words, is for the log; the nurse needs what to do.
        ReportFailure(rows.failure());
        return Paragraph("Journal NotRead JournalUnreadable",
                         "The care journal cannot be read just now. What is recorded is safe. "
                         "Try again in a few minutes; tell the administrator if this goes on.",
                         SaidAs("unreadable")) +
               waiting;
    }

    if (signin::On(request))
        signin::Audit(request, accounts::action::kJournalView,
                      FilterQuery(*filter) + (page > 1 ? " page " + std::to_string(page) : ""));

    const std::string paging = PageLinks(
        page, pages,
        [&](int64_t to, std::string_view label) { return PageLink(*filter, to, label); },
        total->more);
    const std::string query = FilterQuery(*filter);
    const std::string tail =
        Paragraph("JournalPages", paging) +
        Paragraph("JournalExport",
                  "<a href=\"carelog.csv" + EscapeHtml(query.empty() ? "" : "?" + query) + "\"" +
                      SaidAs("export") + ">The same as a spreadsheet file (carelog.csv)</a>");

    std::string block = waiting + Paragraph("JournalSummary", Summary(*filter, *total) + ".") +
                        UnknownCodesNote(*filter) + ResidentDayLink(*filter);
    if (rows->empty()) return block + tail;
    block += "<table class=\"Journal\">" + kCrLf +
             "<tr><th>Recorded</th><th>Time</th><th>By</th><th>For</th><th>Services</th>"
             "<th>Details</th><th>From</th><th>Signed by</th><th>Workstation</th></tr>" +
             kCrLf;
    const std::string tableEnd = "</table>" + kCrLf;
    // Rows that would not fit the page's room are left to the spreadsheet export, and the
    // page says so.
    const std::string cutNote = Paragraph(
        "JournalCut", "Not every transaction of this page fits on it; carelog.csv has them all.",
        SaidAs("cut"));
    const size_t room = budget > block.size() + tableEnd.size() + cutNote.size() + tail.size()
                            ? budget - block.size() - tableEnd.size() - cutNote.size() - tail.size()
                            : 0;
    // The names of the codes only while a whole page of rows fits with them.
    auto rowsOf = [&](bool named) {
        std::string text;
        size_t shown = 0;
        for (const JournalEntry& e : *rows) {
            const std::string row = Row(e, named);
            if (text.size() + row.size() > room) break;
            text += row;
            ++shown;
        }
        return std::pair(std::move(text), shown);
    };
    auto [table, shown] = rowsOf(true);
    if (shown < rows->size()) std::tie(table, shown) = rowsOf(false);
    block += table + tableEnd;
    if (shown < rows->size()) block += cutNote;
    return block + tail;
}

} // namespace pelmora::journal
