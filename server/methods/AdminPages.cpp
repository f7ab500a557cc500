/*
 * Renders the two administrator blocks: the table of accounts, with a button to disable or enable
 * each, and the paged audit list. Both give nothing while sign-in is off and send the visitor to
 * sign in unless Confirmed accepts the session with its second argument true; only then do they
 * use the current store. AccountsBlock lets Change carry out a posted form before it reads the
 * list, so the table already shows the outcome. Change answers with a paragraph from Said and
 * audits the changes that were made.
 */
#include "AdminPages.h"

#include <algorithm>

#include "common/Text.h"
#include "server/journal/JournalState.h"
#include "server/pages/Sessions.h"
#include "server/pages/SignIn.h"
#include "server/store/Accounts.h"
#include "server/transactions/modLookup.h"

namespace pelmora {

namespace {

constexpr int64_t kEventsPerPage = 100;

using journal::EscapeHtml;

// Escapes `text` itself, so callers pass it plain; already escaped text would be escaped twice.
std::string Said(bool done, const std::string& text) {
    return done
               ? "<p class=\"Admin Done\">" + EscapeHtml(text) + "</p>" + kCrLf
               : "<p class=\"problem Admin Failed\">Not done: " + EscapeHtml(text) + "</p>" + kCrLf;
}

// A posted change of an account, as the administrator `who` asked for it.
std::string Change(const PageRequest& request, const Session& who, journal::JournalStore& store) {
    // Checked before any field is read, so a form posted from another site changes nothing even
    // with a confirmed session.
    if (signin::CrossSite(request)) return Said(false, "the request came from another site");
    const std::string what = FormValue(request.Query, "action");
    const std::string name = accounts::NormalName(FormValue(request.Query, "name"));
    // Starts as a failure, so an action matching neither branch below is refused without a case of
    // its own.
    Status done = Failure{0, "there is no such change"};
    std::string_view audited;
    std::string detail, doneText;
    if (what == "add") {
        accounts::Account account{.name = name,
                                  .displayName = FormValue(request.Query, "display"),
                                  .role = FormValue(request.Query, "role"),
                                  .nurseCode = Trim(FormValue(request.Query, "nurse"))};
        done = accounts::Add(store, account,
                             journal::Utf8WithReferences(FormValue(request.Query, "password")));
        audited = accounts::action::kAccountAdd;
        // With role R and nurse code 12 this is "role R, nurse 12", which the audit writes after
        // "by" and the administrator's account. The password is left out.
        detail = "role " + account.role +
                 (account.nurseCode.empty() ? "" : ", nurse " + account.nurseCode);
        doneText = "Account " + name + " added.";
    } else if (what == "disable" || what == "enable") {
        const bool disable = what == "disable";
        // An administrator who locks herself out needs the workstation to get back in.
        done = disable && name == who.account
                   ? Status(Failure{0, "you cannot disable your own account"})
                   : accounts::SetDisabled(store, name, disable);
        // Open sessions of the account are ended only once the store has disabled it, so a refused
        // change signs nobody out.
        if (done && disable) sessions::EndAccount(name);
        audited = disable ? accounts::action::kAccountDisable : accounts::action::kAccountEnable;
        doneText = "Account " + name + (disable ? " disabled." : " enabled.");
    }
    // Returns before the audit, so a change that failed is not recorded as made.
    if (!done) return Said(false, done.failure().description);
    signin::Audit(request, audited, "by " + who.account + (detail.empty() ? "" : ": " + detail),
                  name);
    return Said(true, doneText);
}

// Offers the opposite of the account's present state; the hidden `action` and `name` are the
// fields Change reads.
std::string Button(const accounts::Account& a) {
    const std::string_view what = a.Active() ? "disable" : "enable";
    return "<form method=\"post\" action=\"accounts.htm\"><input type=\"hidden\" name=\"action\" "
           "value=\"" +
           std::string(what) + "\"><input type=\"hidden\" name=\"name\" value=\"" +
           EscapeHtml(a.name) + "\"><button type=\"submit\">" +
           (a.Active() ? "Disable" : "Enable") + "</button></form>";
}

// Carries the filter from page to page, leaving out its empty parts: a day D alone gives
// "?day=D&page=2" for page 2. Values are encoded for the address first, then the whole query is
// escaped for the attribute. `label` goes in as it is.
std::string AuditLink(const accounts::AuditFilter& f, int64_t page, std::string_view label) {
    std::string query;
    for (const auto& [name, value] :
         {std::pair<std::string_view, const std::string*>{"day", &f.day},
          {"account", &f.account},
          {"action", &f.action}})
        if (!value->empty()) query += std::string(name) + "=" + FormEncode(*value) + "&";
    query += "page=" + std::to_string(page);
    return "<a href=\"?" + EscapeHtml(query) + "\">" + std::string(label) + "</a>";
}

} // namespace

PageAnswer AccountsBlock(const PageRequest& request) {
    if (!signin::On(request)) return {};
    const std::optional<Session> who = signin::Confirmed(request, true);
    if (!who) return {{}, signin::SendToSignIn(request)};
    journal::JournalStore* store = journal::CurrentStore();
    std::string block;
    if (request.Method == "Post") block += Change(request, *who, *store);
    Result<std::vector<accounts::Account>> list = accounts::List(*store);
    // What the posted change reported stays on the page even when the list cannot be read.
    if (!list) {
        journal::ReportFailure(list.failure());
        return block + Said(false, list.failure().description);
    }
    block += "<table class=\"Accounts\"><tr><th>Name</th><th>Display name</th><th>Role</th>"
             "<th>Nurse</th><th>Created</th><th>Disabled</th><th></th></tr>" +
             kCrLf;
    for (const accounts::Account& a : *list)
        block += "<tr><td>" + EscapeHtml(a.name) + "</td><td>" +
                 journal::EscapeHtmlKeepingReferences(a.displayName) + "</td><td>" +
                 EscapeHtml(a.role) + "</td><td>" + EscapeHtml(a.nurseCode) + "</td><td>" +
                 EscapeHtml(a.created) + "</td><td>" + EscapeHtml(a.disabled) + "</td><td>" +
                 Button(a) + "</td></tr>" + kCrLf;
    return block + "</table>" + kCrLf;
}

PageAnswer AuditBlock(const PageRequest& request) {
    if (!signin::On(request)) return {};
    if (!signin::Confirmed(request, true)) return {{}, signin::SendToSignIn(request)};
    journal::JournalStore& store = *journal::CurrentStore();
    const accounts::AuditFilter filter{.day = FormValue(request.Query, "day"),
                                       .account = FormValue(request.Query, "account"),
                                       .action = FormValue(request.Query, "action")};
    Result<int64_t> total = accounts::CountAudit(store, filter);
    // Rounds up and never goes below 1: 0 and 100 events give one page, 101 give (101 + 99) / 100
    // = 2.
    const int64_t pages =
        total ? std::max<int64_t>(1, (*total + kEventsPerPage - 1) / kEventsPerPage) : 1;
    // Caps a page past the end at the last one. RequestedPage must give at least 1, or the offset
    // below would be negative.
    const int64_t page = std::min(journal::RequestedPage(request), pages);
    // A failed count is passed on as the failure of the list, so one branch answers both and
    // *total is read only where it exists.
    Result<std::vector<accounts::AuditEvent>> events =
        total ? accounts::ListAudit(store, filter, (page - 1) * kEventsPerPage, kEventsPerPage)
              : Result<std::vector<accounts::AuditEvent>>(total.failure());
    if (!events) {
        journal::ReportFailure(events.failure());
        return Said(false, events.failure().description);
    }
    std::string block = "<p class=\"AuditSummary\">" + std::to_string(*total) +
                        (*total == 1 ? " event." : " events.") + "</p>" + kCrLf +
                        "<table class=\"Audit\"><tr><th>At</th><th>Account</th><th>Address</th>"
                        "<th>Action</th><th>Detail</th></tr>" +
                        kCrLf;
    for (const accounts::AuditEvent& e : *events)
        block += "<tr><td>" + EscapeHtml(e.at) + "</td><td>" + EscapeHtml(e.account) + "</td><td>" +
                 EscapeHtml(e.address) + "</td><td>" + EscapeHtml(e.action) + "</td><td>" +
                 journal::EscapeHtmlKeepingReferences(e.detail) + "</td></tr>" + kCrLf;
    block += "</table>" + kCrLf;
    const std::string paging =
        journal::PageLinks(page, pages, [&](int64_t to, std::string_view label) {
            return AuditLink(filter, to, label);
        });
    return block + "<p class=\"AuditPages\">" + paging + "</p>" + kCrLf;
}

} // namespace pelmora
