#include "Journal.h"

#include <cstdio>
#include <ctime>

#include "common/Cp1252.h"
#include "common/Log.h"
#include "common/Text.h"
#include "platform/Process.h"
#include "server/journal/JournalState.h"
#include "server/pages/ReplyFrame.h"
#include "server/pages/SignIn.h"
#include "server/store/Accounts.h"
#include "server/store/OffLoopStore.h"
#include "server/transactions/FacilityCodes.h"
#include "server/transactions/modLookup.h"

namespace pelmora::journal {

namespace {

constexpr size_t kLongestTid = FieldOf("tid")->longest;
constexpr size_t kLongestReason = 500;

std::string JournalEntry::*FieldNamed(std::string_view key) {
    return FieldOf(key)->member;
}

// An amount given in a metric unit is kept as the whole number the report showed, with the
// ounces derived from it in its ounce field, as the report showed them too. The report
// leaves out a metric value it cannot read; kept, the entry would say less than the nurse
// meant, so it is not recorded and the nurse is told why.
Status TakeMetricAmounts(JournalEntry& entry) {
    for (const MetricAmount& m : kMetricAmounts) {
        std::string& metric = entry.*FieldNamed(m.field);
        if (metric.empty()) continue;
        const std::optional<int> units = MetricUnits(m, metric);
        if (!units)
            return Failure{0, "the amount in " + std::string(m.unit) +
                                  " must be a whole number from " + std::to_string(m.least) +
                                  " to " + std::to_string(m.most)};
        metric = std::to_string(*units);
        entry.*FieldNamed(m.ounceField) = OuncesOf(m, *units);
    }
    return Ok{};
}

size_t Characters(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        const CharacterReference ref = CharacterReferenceAt(text.substr(i));
        i += ref.length ? ref.length : 1;
    }
    return count;
}

// A tid is made by the form, once per filled-in form; anything else is refused before the
// store sees it.
bool IsValidTid(std::string_view tid) {
    // The length is limited as well as the alphabet: 64 characters pass, 65 do not, and neither
    // does an empty tid.
    if (tid.empty() || tid.size() > kLongestTid) return false;
    for (char c : tid) {
        const bool allowed = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                             (c >= 'a' && c <= 'z') || c == '-' || c == '_';
        if (!allowed) return false;
    }
    return true;
}

std::string LocalTimeNow() {
    return LocalTimeText(std::time(nullptr));
}

Result<JournalEntry> EntryFor(const PageRequest& request, const TransactionFields& fields,
                              const std::string& remoteAddress, const std::string& report) {
    if (!IsValidTid(fields.tid))
        return Failure{0, "the transaction id is not valid (it must be 1 to " +
                              std::to_string(kLongestTid) + " letters, digits, \"-\" or \"_\")"};
    JournalEntry entry;
    static_cast<TransactionFields&>(entry) = fields;
    entry.recordedAt = LocalTimeNow();
    entry.remoteAddress = remoteAddress;
    for (const TransactionField& f : kTransactionFields) {
        if (f.kind == FieldKind::kId) continue; // IsValidTid, above
        if (Characters(entry.*f.member) > f.longest)
            return Failure{0, "the " + std::string(f.what) + " is longer than " +
                                  std::to_string(f.longest) + " characters"};
    }
    if (Status metric = TakeMetricAmounts(entry); !metric) return metric.failure();
    entry.serviceAt = ServiceAt(entry.time);
    entry.report = report;
    entry.workstation = process::HostName();
    if (request.Signed) entry.signedBy = request.Signed->account;
    return entry;
}

bool MayCorrect(const JournalEntry& original, const PageRequest& request,
                const std::optional<Session>& who) {
    if (!signin::On(request)) return true;
    return who &&
           (who->IsAdmin() || (!original.signedBy.empty() && original.signedBy == who->account));
}

// A correction names the entry it corrects and why; it is kept beside that entry, which
// stays as it was.
Status MakeCorrection(JournalEntry& entry, const PageRequest& request,
                      const std::optional<Session>& who) {
    entry.corrects = FormValue(request.Query, "corrects");
    if (entry.corrects.empty()) return Ok{};
    entry.reason = Trim(FormValue(request.Query, "reason"));
    if (entry.reason.empty()) return Failure{0, "a correction needs its reason"};
    if (entry.reason.size() > kLongestReason)
        return Failure{0, "the reason is longer than " + std::to_string(kLongestReason) +
                              " characters"};
    if (FormValue(request.Query, "void") == "1") entry.voids = "1";
    if (entry.corrects == entry.tid) return Failure{0, "an entry cannot correct itself"};
    Result<std::optional<JournalEntry>> original = CurrentStore()->Find(entry.corrects);
    if (!original) return original.failure();
    if (!*original) return Failure{0, "there is no entry " + entry.corrects + " to correct"};
    if (!MayCorrect(**original, request, who))
        return Failure{0, "only the nurse who signed the entry or an administrator may correct it"};
    return Ok{};
}

// The codes of a list that neither the facility's rows nor `table` have, letter case ignored,
// as the report names them; blanks around and between codes add none.
std::string UnknownCodes(std::string_view codes, CodeTable table) {
    std::string unknown;
    for (size_t begin = 0; begin <= codes.size();) {
        size_t blank = codes.find(' ', begin);
        if (blank == std::string_view::npos) blank = codes.size();
        const std::string_view code = codes.substr(begin, blank - begin);
        begin = blank + 1;
        if (code.empty()) continue;
        if (!IsKnownCode(table, code)) unknown += (unknown.empty() ? "" : " ") + std::string(code);
    }
    return unknown;
}

// An entry whose nurse, resident or service is in no code table would keep what the report
// shows as "(undefined ...)": it is not recorded, and the nurse is told which code it was.
std::string UnknownCodesOf(const JournalEntry& entry) {
    const std::pair<std::string JournalEntry::*, CodeTable> lists[] = {
        {&JournalEntry::byCodes, CodeTable::Nurses},
        {&JournalEntry::forCodes, CodeTable::Patients},
        {&JournalEntry::svcCodes, CodeTable::Services}};
    std::string unknown;
    for (const auto& [field, table] : lists) {
        const std::string codes = UnknownCodes(entry.*field, table);
        if (!codes.empty()) unknown += (unknown.empty() ? "" : " ") + codes;
    }
    return unknown;
}

// Goes through kJournalColumns instead of the form fields, so that values not taken from
// kFormFields, such as the reason, are checked too. PostgreSQL text cannot hold a NUL, and C
// interfaces that take no length would end the value there.
Status HasNoNul(const JournalEntry& entry) {
    for (const JournalColumn& column : kJournalColumns)
        if ((entry.*column.field).find('\0') != std::string::npos)
            return Failure{0, "the transaction holds a NUL character"};
    return Ok{};
}

// `text` is placed in the page as HTML, so callers must escape whatever comes from a request or a
// failure. `kind` may hold several class names, as "NotRecorded SignInFirst" does.
std::string Outcome(std::string_view kind, std::string_view text) {
    return "<p class=\"Journal " + std::string(kind) + "\">" + std::string(text) + "</p>" + kCrLf;
}

std::string NotRecorded(const std::string& why) {
    return Outcome("NotRecorded", "NOT recorded in the care journal: " + EscapeHtml(why));
}

constexpr std::string_view kUnavailable =
    "NOT recorded in the care journal: it cannot be used just now. Note the care on paper, try "
    "again in a few minutes, and tell the administrator if this goes on.";
constexpr std::string_view kUnanswered =
    "The care journal did not answer in time, so this entry may not be recorded. Look for it in "
    "the journal before you record it again; tell the administrator if this goes on.";

// The page's word for an outcome, in the address of the entry's page and back.
std::string_view OutcomeWord(Recorded how) {
    switch (how) {
    case Recorded::kNew:
        return "recorded";
    case Recorded::kAlready:
        return "already";
    case Recorded::kQueued:
        break;
    }
    return "kept";
}

std::string OutcomeOf(Recorded how) {
    switch (how) {
    case Recorded::kNew:
        return Outcome("Recorded", "Recorded in the care journal.");
    case Recorded::kAlready:
        return Outcome("AlreadyRecorded",
                       "Already recorded in the care journal; not recorded again.");
    case Recorded::kQueued:
        break;
    }
    return Outcome("RecordedLocally", "Recorded on this workstation; it reaches the shared "
                                      "journal when that is back.");
}

} // namespace

PageAnswer RecordAround(const PageRequest& request, const TransactionFields& fields,
                        const std::string& remoteAddress, std::string report, size_t room) {
    if (!IsOn()) return report;
    const std::string& tid = fields.tid;
    if (tid.empty()) return report;
    // HEAD asks for the headers of a page, not for what its form does; no other method is
    // the form's.
    if (!signin::MayChange(request)) return report;
    // A page that cannot show its report must not keep it either: the nurse would see an
    // error and never learn that the entry stood in the journal.
    constexpr size_t kRoomForOutcome = 400;
    if (report.size() + kRoomForOutcome > room) {
        AddToLog(kCrLf + "[" + remoteAddress + "]: Not recorded: the report is too long.",
                 priority::kError);
        return NotRecorded("the report is longer than its page may be");
    }
    std::optional<Session> who;
    if (signin::On(request)) {
        if (signin::CrossSite(request)) {
            AddToLog(kCrLf + "[" + remoteAddress +
                         "]: Not recorded: the request came from another site.",
                     priority::kError);
            return report + Outcome("NotRecorded", "NOT recorded in the care journal: the request "
                                                   "came from another site.");
        }
        who = signin::Confirmed(request);
        if (!who)
            return report +
                   Outcome("NotRecorded SignInFirst",
                           "NOT recorded: sign in first. <a href=\"" +
                               EscapeHtml(signin::SignInAddress(request)) + "\">Sign in</a>");
    }

    Result<JournalEntry> entry = EntryFor(request, fields, remoteAddress, report);
    // The commit below opens the store, or what of it a commit needs.
    if (entry) LeaveOpeningToUse();
    Status ready = entry ? Status(Ok{}) : Status(entry.failure());
    if (ready) ready = MakeCorrection(*entry, request, who);
    if (ready) ready = HasNoNul(*entry);
    if (ready) {
        if (const std::string unknown = UnknownCodesOf(*entry); !unknown.empty()) {
            AddToLog(kCrLf + "[" + remoteAddress + "]: Not recorded: a code is in no code table.",
                     priority::kError);
            return report + Outcome("NotRecorded UnknownCode",
                                    "NOT recorded in the care journal: no code table has " +
                                        EscapeHtml(unknown) + ".");
        }
    }
    if (!ready) ReportError(ready.failure().number, "Journal: " + ready.failure().description);
    Result<Recorded> recorded =
        ready ? CurrentStore()->Record(*entry) : Result<Recorded>(ready.failure());
    if (!recorded) {
        if (!ready) return report + NotRecorded(recorded.failure().description);
        // What went wrong inside the store is for the log; the nurse is told what to do.
        ReportFailure(recorded.failure());
        if (OffLoopStore::IsTimeout(recorded.failure()))
            return report + Outcome("NotRecorded Unanswered", kUnanswered);
        return report + Outcome("NotRecorded Unavailable", kUnavailable);
    }
    const bool isNew = *recorded != Recorded::kAlready;
    if (isNew && signin::On(request))
        signin::Audit(request,
                      entry->corrects.empty() ? accounts::action::kRecord
                                              : accounts::action::kCorrect,
                      entry->corrects.empty() ? tid : tid + " corrects " + entry->corrects);
    // A form sent in the body is answered with the page of its entry, so that going back,
    // reloading or printing never sends the transaction again.
    PageAnswer answer(report + OutcomeOf(*recorded));
    if (request.Method == "Post")
        answer.outcome.SeeOther("/" + ReplaceAll(request.Path, "\\", "/") + request.FileName +
                                "?entry=" + FormEncode(tid) +
                                "&outcome=" + std::string(OutcomeWord(*recorded)));
    return answer;
}

// A request that has a tid as well belongs to RecordAround, so no request is both recorded and
// shown as an entry.
bool IsEntryView(const PageRequest& request) {
    return IsOn() && !FormValue(request.Query, "entry").empty() &&
           GetFormField(request.Query, "tid").empty();
}

PageAnswer EntryReport(const PageRequest& request) {
    std::optional<Session> who;
    if (signin::On(request) && !(who = signin::Confirmed(request)))
        return {{}, signin::SendToSignIn(request)};
    const std::string tid = FormValue(request.Query, "entry");
    Status open = OpenStore();
    Result<std::optional<JournalEntry>> found =
        open ? CurrentStore()->Find(tid) : Result<std::optional<JournalEntry>>(open.failure());
    if (!found) {
        ReportFailure(found.failure());
        return Outcome("NotRead", "The care journal cannot be read: " +
                                      EscapeHtml(found.failure().description));
    }
    if (!*found) {
        return {Outcome("NotRead", "There is no such entry in the care journal."),
                ReplyOutcome::Failed(http_status::kNotFound)};
    }
    const JournalEntry& e = **found;
    if (signin::On(request)) signin::Audit(request, accounts::action::kEntryView, e.tid);
    std::string page = e.report;
    const std::string outcome = FormValue(request.Query, "outcome");
    for (Recorded how : {Recorded::kNew, Recorded::kAlready, Recorded::kQueued})
        if (outcome == OutcomeWord(how)) page += OutcomeOf(how);
    auto link = [](const std::string& t) {
        return "<a href=\"report.asp?entry=" + FormEncode(t) + "\">" + EscapeHtml(t) + "</a>";
    };
    if (!e.corrects.empty())
        page +=
            Outcome(e.voids == "1" ? "Void" : "Corrects",
                    std::string(e.voids == "1" ? "This entry voids " : "This entry corrects ") +
                        link(e.corrects) + ". Reason: " + EscapeHtmlKeepingReferences(e.reason));
    if (!e.correctedBy.empty())
        page += Outcome("CorrectedBy", "This entry was corrected by " + link(e.correctedBy) + ".");
    if (MayCorrect(e, request, who))
        page += Outcome("Correct", "<a href=\"trans.htm?corrects=" + FormEncode(e.tid) +
                                       "\">Correct this entry</a>");
    return page;
}

PageAnswer CorrectingBlock(const PageRequest& request) {
    const std::string tid = FormValue(request.Query, "corrects");
    if (!IsOn() || tid.empty()) return {};
    std::optional<Session> who;
    if (signin::On(request) && !(who = signin::Confirmed(request)))
        return {{}, signin::SendToSignIn(request)};
    auto refused = [](const std::string& why) {
        return "<p class=\"problem CorrectRefused\">This entry cannot be corrected: " +
               EscapeHtml(why) + "</p>";
    };
    Status open = OpenStore();
    Result<std::optional<JournalEntry>> found =
        open ? CurrentStore()->Find(tid) : Result<std::optional<JournalEntry>>(open.failure());
    if (!found) {
        ReportFailure(found.failure());
        return refused(found.failure().description);
    }
    if (!*found) return refused("there is no such entry");
    if (!MayCorrect(**found, request, who))
        return refused("only the nurse who signed it or an administrator may correct it");
    // The id first, then the fields the form starts from, by their keys.
    std::string block = "<div id=\"original\"";
    for (const TransactionField& f : kTransactionFields) {
        std::string name(f.key);
        for (char& c : name)
            c = FoldCase(c);
        block += " data-" + name + "=\"" + EscapeHtml(**found.*f.member) + "\"";
    }
    return block + "></div>";
}

Result<JournalFilter> FilterOf(const PageRequest& request) {
    JournalFilter filter{.day = GetFormField(request.Query, "day"),
                         .forCode = GetFormField(request.Query, "for"),
                         .byCode = GetFormField(request.Query, "by"),
                         .from = GetFormField(request.Query, "from"),
                         .to = GetFormField(request.Query, "to")};
    for (const std::string* d : {&filter.day, &filter.from, &filter.to})
        if (!d->empty() && !IsCalendarDay(*d))
            return Failure{0, "the day must be written YYYY-MM-DD and be a day of the calendar"};
    return filter;
}

} // namespace pelmora::journal
