/*
 * Turns the journal's entries for one room and day into an HTML block. ResidentDayBlock checks the
 * request, ReadResidentDay lists the entries and lets Corrections decide which of them count, and
 * TotalsOf adds up only those. Amounts stay whole numbers on one fine scale from ExactAmount until
 * OuncesText and MetricUnitsOf round them for the page, so a total is rounded once. Totals and
 * services cover the counted entries in full, even where the table of rows is cut to fit the
 * budget.
 */
#include "ResidentDay.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "common/Text.h"
#include "server/journal/JournalState.h"
#include "server/pages/ReplyFrame.h"
#include "server/pages/SignIn.h"
#include "server/store/Accounts.h"
#include "server/transactions/modLookup.h"

namespace pelmora::journal {

namespace {

// Thousandths of an ounce times the units in 10,000 ounces gives 1,000 x 10,000 = 10,000,000 parts
// to the unit. Whole metric values are multiplied by this to join the same scale, so it must
// change together with Thousandths and unitsIn10000Ounces.
constexpr int64_t kExactPerUnit = 10'000'000;
// A day of one resident holds a few dozen entries; one of more than this is read no further,
// and the page says that its totals are of these alone.
constexpr int64_t kMostEntries = 2000;
// A correction of a correction is followed back to its first entry at most this far.
constexpr int kLongestChain = 50;
constexpr size_t kLongestCell = 80;

// Hands back a reference into kMetricAmounts, not a copy, which AmountText relies on when it
// compares addresses. A field the table lacks gets its first row.
constexpr const MetricAmount& MetricFor(std::string_view ounceField) {
    for (const MetricAmount& m : kMetricAmounts)
        if (m.ounceField == ounceField) return m;
    return kMetricAmounts[0];
}
constexpr const MetricAmount& kLiquid = MetricFor("ozl");
constexpr const MetricAmount& kFood = MetricFor("ozf");

std::string_view Blankless(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Thousandths of an ounce of an amount as the form sends it ("8", "8.5", "0,25"): digits, a
// point or comma and more digits; a fourth decimal and beyond weigh nothing. None for any
// other text.
std::optional<int64_t> Thousandths(std::string_view text) {
    text = Blankless(text);
    int64_t whole = 0, fraction = 0;
    size_t i = 0, digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        // Tested before the next digit joins, so whole can reach 10,000,000,009 at most, and the
        // multiplication by 1000 below stays far inside 64 bits.
        if (whole > 1'000'000'000) return std::nullopt;
        whole = whole * 10 + (text[i] - '0');
    }
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        // The weight falls 100, 10, 1, 0 by whole division: "0,25" gives 200 + 50 = 250, and
        // further decimals need no test of their own.
        int64_t scale = 100;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
            fraction += (text[i] - '0') * scale;
            scale /= 10;
        }
    }
    // Digits on either side of the point are enough, so "8." and ".5" are amounts, while an empty
    // text or a lone point is not. A sign, a second point or a trailing unit stops i early and is
    // refused.
    if (digits == 0 || i != text.size()) return std::nullopt;
    return whole * 1000 + fraction;
}

// Digits only, with blanks around them allowed. Nine digits at most keep the result at 999,999,999
// or less; a blank text gives none, so TotalsOf tests for that before calling.
std::optional<int64_t> WholeMinutes(std::string_view text) {
    text = Blankless(text);
    if (text.empty() || text.size() > 9) return std::nullopt;
    int64_t minutes = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        minutes = minutes * 10 + (c - '0');
    }
    return minutes;
}

// An entry's amount exactly: its metric value where it has one the journal kept, else its
// ounces. Zero where it has none; none where what it has is no amount.
std::optional<int64_t> ExactAmount(const JournalEntry& e, const MetricAmount& m) {
    const std::string& metric = e.*FieldOf(m.field)->member;
    if (!metric.empty())
        if (const std::optional<int> units = MetricUnits(m, metric)) return *units * kExactPerUnit;
    const std::string& ounces = e.*FieldOf(m.ounceField)->member;
    // With no ounces either, the result hangs on the metric field: empty means nothing was
    // recorded and adds zero, while text that could not be read gives none and is counted as
    // unreadable.
    if (Blankless(ounces).empty()) return metric.empty() ? std::optional<int64_t>(0) : std::nullopt;
    const std::optional<int64_t> thousandths = Thousandths(ounces);
    if (!thousandths) return std::nullopt;
    // 8.5 oz is 8500 thousandths, so the result is 8500 times the units in 10,000 ounces, already
    // in the parts of kExactPerUnit with nothing rounded.
    return *thousandths * m.unitsIn10000Ounces;
}

// Puts `text` and `said` into the markup as they stand: callers escape the text first, and `said`
// must begin with its own blank, since it follows the closing quote of the class.
std::string Paragraph(std::string_view kind, const std::string& text,
                      const std::string& said = {}) {
    return "<p class=\"" + std::string(kind) + "\"" + said + ">" + text + "</p>" + kCrLf;
}

// Cuts before escaping, so the cut cannot fall inside a reference that the escaping adds; the
// result may therefore be longer than 80 bytes.
std::string Cell(std::string_view text) {
    if (text.size() <= kLongestCell) return EscapeHtmlKeepingReferences(text);
    return EscapeHtmlKeepingReferences(text.substr(0, kLongestCell)) + "...";
}

// When the service was given, for the day's order: its own time, else its recording.
std::string Moment(const JournalEntry& e) {
    // Moments are compared as text, where 'T' sorts after a blank; with "T08:15" turned into "
    // 08:15", a service time sorts properly beside times written with a blank.
    if (e.serviceAt.empty()) return e.recordedAt;
    std::string at = e.serviceAt;
    std::replace(at.begin(), at.end(), 'T', ' ');
    return at;
}

// Whether an entry counts as the journal shows it: not corrected, not a void, and, where it
// corrects another, the newest correction of that one, and so on back to the first entry
// (an entry corrected twice shows both corrections unstruck in the journal, but only the
// newer one stands for it).
class Corrections {
  public:
    explicit Corrections(JournalStore& store) : store_(store) {}

    // Walks from the entry up through what it corrects and asks at each step whether the parent
    // names this child as its correction. Say B and then C correct A, and A names C: B fails at A,
    // and C counts. If D then corrects C, C drops out by its own correctedBy, and D passes both C
    // and A.
    Result<bool> Counts(const JournalEntry& entry) {
        if (!entry.correctedBy.empty() || entry.voids == "1") return false;
        const JournalEntry* child = &entry;
        // The bound also ends a chain that loops back on itself; an entry whose first 50 links all
        // hold counts without looking further.
        for (int step = 0; step < kLongestChain && !child->corrects.empty(); ++step) {
            Result<const JournalEntry*> parent = Find(child->corrects);
            if (!parent) return parent.failure();
            if (!*parent) return true; // a correction of an entry the journal does not have
            if ((*parent)->correctedBy != child->tid) return false;
            // The pointer stays good while later calls of Find add entries, because a std::map
            // never moves its elements.
            child = *parent;
        }
        return true;
    }

  private:
    // Null means the journal has no such entry, and that answer is remembered too, so several
    // corrections of one entry cost one read. A failed read is not stored.
    Result<const JournalEntry*> Find(const std::string& tid) {
        auto known = found_.find(tid);
        if (known == found_.end()) {
            Result<std::optional<JournalEntry>> entry = store_.Find(tid);
            if (!entry) return entry.failure();
            known = found_.emplace(tid, std::move(*entry)).first;
        }
        return known->second ? &*known->second : nullptr;
    }

    JournalStore& store_;
    std::map<std::string, std::optional<JournalEntry>> found_;
};

// A resident as the form lists them: room and bed, then the name ("201-1 Mr. T. Okafor");
// a code no table has as it was asked for.
std::string ResidentText(const std::string& code) {
    if (RoomLabel(code).empty()) return Cell(code);
    std::string text = Trim(PatientName(code));
    if (StartsWithIgnoreCase(text, "Room ")) text = text.substr(5);
    return EscapeHtmlKeepingReferences(text);
}

// The food test compares addresses, so `m` must be kLiquid or kFood itself; a copy of kFood would
// be divided as liquid.
std::string AmountText(int64_t exact, const MetricAmount& m) {
    return OuncesText(exact, &m == &kFood) + " oz (" + std::to_string(MetricUnitsOf(exact)) +
           "&nbsp;" + std::string(m.unit) + ")";
}

std::string TotalsTable(const DayTotals& t) {
    const int64_t care = t.nursingMinutes + t.trainingMinutes + t.tlcMinutes;
    const std::pair<std::string_view, std::string> rows[] = {
        {FieldOf("ozl")->label, AmountText(t.liquid, kLiquid)},
        {FieldOf("ozf")->label, AmountText(t.food, kFood)},
        {FieldOf("nm")->label, std::to_string(t.nursingMinutes) + " min"},
        {FieldOf("trm")->label, std::to_string(t.trainingMinutes) + " min"},
        {FieldOf("tlcm")->label, std::to_string(t.tlcMinutes) + " min"},
        {"Care time", std::to_string(care) + " min"},
    };
    std::string table = "<table class=\"DayTotals\">" + kCrLf;
    for (const auto& [label, value] : rows)
        table += "<tr><th>" + std::string(label) + "</th><td>" + value + "</td></tr>" + kCrLf;
    return table + "</table>" + kCrLf;
}

std::string ServicesTable(const DayTotals& t) {
    if (t.services.empty()) return {};
    std::string table = "<table class=\"DayServices\">" + kCrLf +
                        "<tr><th>Services</th><th>Times</th></tr>" + kCrLf;
    for (const DayTotals::Service& s : t.services)
        table += "<tr><td>" + Cell(s.code) + "</td><td>" + std::to_string(s.times) + "</td></tr>" +
                 kCrLf;
    return table + "</table>" + kCrLf;
}

// The labelled fields of an entry as the journal's details show them.
std::string DetailsCell(const JournalEntry& e) {
    std::string cell;
    for (const TransactionField& d : kTransactionFields) {
        const std::string& value = e.*d.member;
        if (d.label.empty() || value.empty()) continue;
        if (!cell.empty()) cell += "<br>";
        cell += std::string(d.label) + ": " + Cell(value) + std::string(d.unit);
        for (const MetricAmount& m : kMetricAmounts) {
            const std::string& metric = e.*FieldOf(m.field)->member;
            if (m.ounceField == d.key && !metric.empty())
                cell += " (" + Cell(metric) + "&nbsp;" + std::string(m.unit) + ")";
        }
    }
    return cell;
}

std::string Row(const JournalEntry& e) {
    // ApplyYearRule changes its argument in place, so it works on a copy; where the time is empty,
    // the link shows the recording time.
    std::string time = e.time;
    ApplyYearRule(time);
    std::string nurses = Cell(e.byCodes);
    if (!e.byCodes.empty() && e.byCodes.size() <= kLongestCell)
        nurses += "<br><small>" + Cell(Trim(NurseNames(e.byCodes))) + "</small>";
    return "<tr><td><a href=\"report.asp?entry=" + FormEncode(e.tid) + "\">" +
           Cell(time.empty() ? e.recordedAt : time) + "</a></td><td>" + Cell(e.svcCodes) +
           "</td><td>" + nurses + "</td><td>" + DetailsCell(e) + "</td></tr>" + kCrLf;
}

std::string Summary(const std::string& who, const std::string& day, size_t entries) {
    const std::string n = std::to_string(entries);
    const std::string count = entries == 0   ? Said("none", {}, "No transactions")
                              : entries == 1 ? Said("one", {}, "1 transaction")
                                             : Said("many", {{"n", n}}, n + " transactions");
    return Paragraph("DaySummary", Said("day_of", {{"x", who}, {"d", day}}, who + ", " + day) +
                                       ": " + count + ".");
}

} // namespace

DayTotals TotalsOf(const std::vector<JournalEntry>& counted) {
    DayTotals t;
    auto add = [&t](int64_t& total, std::optional<int64_t> amount) {
        if (amount)
            total += *amount;
        else
            ++t.unreadable;
    };
    for (const JournalEntry& e : counted) {
        add(t.liquid, ExactAmount(e, kLiquid));
        add(t.food, ExactAmount(e, kFood));
        const std::pair<const std::string*, int64_t*> minutes[] = {
            {&e.nm, &t.nursingMinutes}, {&e.trm, &t.trainingMinutes}, {&e.tlcm, &t.tlcMinutes}};
        // Blank minutes are passed over here because WholeMinutes gives none for them, which would
        // count an unfilled field as unreadable.
        for (const auto& [value, total] : minutes)
            if (!Blankless(*value).empty()) add(*total, WholeMinutes(*value));
        // Splits at blanks: "AB cd  ab" gives AB twice and cd once, the doubled blank yielding an
        // empty code that is skipped. At the last code `blank` is the length of the text, so begin
        // goes past it and the loop ends.
        for (size_t begin = 0; begin < e.svcCodes.size();) {
            size_t blank = e.svcCodes.find(' ', begin);
            if (blank == std::string::npos) blank = e.svcCodes.size();
            const std::string code = e.svcCodes.substr(begin, blank - begin);
            begin = blank + 1;
            if (code.empty()) continue;
            auto same = std::find_if(t.services.begin(), t.services.end(),
                                     [&](const auto& s) { return EqualsIgnoreCase(s.code, code); });
            if (same == t.services.end()) same = t.services.insert(same, {code, 0});
            ++same->times;
        }
    }
    return t;
}

std::string OuncesText(int64_t exact, bool food) {
    const int64_t tenth = 100 * (food ? kFood : kLiquid).unitsIn10000Ounces;
    const int64_t tenths = (exact + tenth / 2) / tenth;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
    return text;
}

// Adds half a unit before the whole division: 24,999,999 gives 2 and 25,000,000 gives 3.
int64_t MetricUnitsOf(int64_t exact) {
    return (exact + kExactPerUnit / 2) / kExactPerUnit;
}

Result<ResidentDay> ReadResidentDay(JournalStore& store, std::string_view room,
                                    std::string_view day) {
    const JournalFilter filter{.day = std::string(day), .forCode = std::string(room)};
    // One entry beyond the limit is asked for, only to learn whether there are more: 2001 back
    // sets `more`, and the extra one is dropped before counting.
    Result<std::vector<JournalEntry>> listed = store.List(filter, 0, kMostEntries + 1);
    if (!listed) return listed.failure();
    ResidentDay result;
    result.more = static_cast<int64_t>(listed->size()) > kMostEntries;
    if (result.more) listed->resize(kMostEntries);
    Corrections corrections(store);
    for (JournalEntry& e : *listed) {
        Result<bool> counts = corrections.Counts(e);
        // A failed look-up gives up the whole day, since totals without that entry would look
        // complete.
        if (!counts) return counts.failure();
        if (*counts)
            result.counted.push_back(std::move(e));
        else
            ++result.leftOut;
    }
    // The list came newest recorded first; a day reads in the order the care was given, and
    // care given at one time in the order it was recorded.
    std::reverse(result.counted.begin(), result.counted.end());
    // Stable, so entries equal in both keys keep the order the reversal gave them.
    std::stable_sort(result.counted.begin(), result.counted.end(),
                     [](const JournalEntry& a, const JournalEntry& b) {
                         return std::pair(Moment(a), a.recordedAt) <
                                std::pair(Moment(b), b.recordedAt);
                     });
    return result;
}

PageAnswer ResidentDayBlock(const PageRequest& request, size_t budget) {
    if (!IsOn()) return {};
    if (signin::On(request) && !signin::Confirmed(request))
        return {
            Paragraph("Day NotRead", "Sign in to see the care journal.", SaidAs("signin_first")),
            signin::SendToSignIn(request)};
    const std::string room = Trim(FormValue(request.Query, "for"));
    const std::string day = Trim(FormValue(request.Query, "day"));
    if (room.empty() || day.empty())
        return Paragraph("DayChoose", "Choose a resident and a day.", SaidAs("choose"));
    if (!IsCalendarDay(day))
        return {Paragraph("Day NotRead BadDay",
                          "The day must be written YYYY-MM-DD and be a day of the calendar.",
                          SaidAs("bad_day")),
                ReplyOutcome::Failed(http_status::kBadRequest)};
    // A failed opening is carried in the same Result as a failed read, so one branch answers both,
    // and CurrentStore is dereferenced only after opening succeeded.
    const Status open = OpenStore();
    Result<ResidentDay> read =
        open ? ReadResidentDay(*CurrentStore(), room, day) : Result<ResidentDay>(open.failure());
    if (!read) {
        ReportFailure(read.failure());
        return Paragraph("Day NotRead JournalUnreadable",
                         "The care journal cannot be read just now. What is recorded is safe. "
                         "Try again in a few minutes; tell the administrator if this goes on.",
                         SaidAs("unreadable"));
    }
    const std::string query = "day=" + FormEncode(day) + "&for=" + FormEncode(room);
    // Audited only once the day has been read, so refused and failed requests leave no view event
    // here.
    if (signin::On(request)) signin::Audit(request, accounts::action::kJournalView, query + " day");

    const DayTotals totals = TotalsOf(read->counted);
    std::string block = Summary(ResidentText(room), EscapeHtml(day), read->counted.size());
    if (RoomLabel(room).empty())
        block += Paragraph("JournalUnknown",
                           "No room of the code tables has the code " + Cell(room) + ".",
                           SaidAs("unknown_room", {{"x", Cell(room)}}));
    block += TotalsTable(totals);
    if (totals.unreadable > 0) {
        const std::string n = std::to_string(totals.unreadable);
        block += Paragraph("DayUnreadable",
                           n + " recorded values are no amount or time and are not added.",
                           SaidAs("not_added", {{"n", n}}));
    }
    if (read->leftOut > 0) {
        const std::string n = std::to_string(read->leftOut);
        block += Paragraph("DayLeftOut",
                           n + " corrected or voided entries are not counted; the journal "
                               "shows them.",
                           SaidAs("left_out", {{"n", n}}));
    }
    if (read->more) {
        const std::string n = std::to_string(kMostEntries);
        block += Paragraph("DayMore",
                           "The day has more than " + n +
                               " entries; these totals are of the "
                               "first " +
                               n + " recorded.",
                           SaidAs("day_more", {{"n", n}}));
    }
    block += ServicesTable(totals);
    const std::string tail =
        Paragraph("DayJournal", "<a href=\"journal.htm?" + EscapeHtml(query) + "\"" +
                                    SaidAs("in_journal") + ">The same day in the journal</a>");
    const std::string cutNote = Paragraph(
        "DayCut", "Not every entry fits on this page; the journal has them all.", SaidAs("cut"));
    if (read->counted.empty()) return block + tail;
    std::string table = "<table class=\"Day\">" + kCrLf +
                        "<tr><th>Time</th><th>Services</th><th>By</th><th>Details</th></tr>" +
                        kCrLf;
    const std::string tableEnd = "</table>" + kCrLf;
    // Everything but the rows is measured first, the cut note included even if it is not needed
    // later. With a budget of 10,000 and 3,000 taken here, the rows share 7,000.
    const size_t fixed =
        block.size() + table.size() + tableEnd.size() + cutNote.size() + tail.size();
    // Both are unsigned, so a plain subtraction would wrap to a huge number when the fixed parts
    // exceed the budget.
    const size_t rowRoom = budget > fixed ? budget - fixed : 0;
    size_t used = 0, shown = 0;
    for (const JournalEntry& e : read->counted) {
        const std::string row = Row(e);
        // Stops at the first row that does not fit instead of trying shorter ones, so the rows
        // shown are an unbroken run from the start of the day.
        if (used + row.size() > rowRoom) break;
        table += row;
        used += row.size();
        ++shown;
    }
    block += table + tableEnd;
    if (shown < read->counted.size()) block += cutNote;
    return block + tail;
}

} // namespace pelmora::journal
