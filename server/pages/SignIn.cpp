#include "SignIn.h"

#include <cstdio>
#include <ctime>

#include "common/Log.h"
#include "common/Text.h"
#include "platform/FileSystem.h"
#include "server/common/Globals.h"
#include "server/pages/ActivePage.h"
#include "server/pages/ReplyFrame.h"
#include "server/pages/Sessions.h"
#include "server/pages/modAspServer.h"
#include "server/store/Accounts.h"
#include "server/store/CurrentStore.h"
#include "server/store/JournalText.h"
#include "server/store/OffLoopStore.h"

namespace pelmora::signin {

namespace {

// The install folder as a user types it in a terminal: the system's separators, and none
// at the end.
std::string InstallFolderForPeople() {
    std::string path = fs::ToSystemPath(InstallFolder);
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

constexpr std::string_view kSignInFile = "signin.htm";
constexpr size_t kLongestNext = 512;
// How long a page waits for the account behind its session before trusting the session.
constexpr std::chrono::milliseconds kConfirmWait{150};

// What the sign-in page may be asked to say, with the server's own wording; the page shows
// its own language's text of the same kind.
struct Saying {
    std::string_view kind, text;
};
// A kind travels as the query's "said" and is matched letter for letter in SignInBlock, so a kind
// used by Shown or a redirect must stand here or the page says nothing.
constexpr Saying kSayings[] = {
    {"Failed", "Sign-in failed: the name or the password is not right."},
    {"Locked", "Too many failed sign-ins: sign-in is refused for 15 minutes."},
    {"SignedOut", "You are signed out."},
    {"Required", "Sign in to see this page."},
    {"Forged", "The sign-in came from another site and was refused."},
    {"Unavailable", "Sign-in is not possible now: the care journal cannot be reached."},
};

int64_t Now() {
    return static_cast<int64_t>(std::time(nullptr));
}

// The page the request names, with its query unless that may hold a transaction's fields
// (a POST body is read as the query, and a transaction's fields are care data).
std::string ReturnPath(const PageRequest& request) {
    // Path is joined to FileName without a separator and so must bring its own: "care\" and
    // "list.htm" with the query "p=3" give "/care/list.htm?p=3".
    std::string path = "/" + ReplaceAll(request.Path, "\\", "/") + request.FileName;
    const bool carriesCare = request.Method == "Post" || !FormValue(request.Query, "tid").empty();
    if (!request.Query.empty() && !carriesCare) path += "?" + request.Query;
    return SafeNext(path);
}

ReplyOutcome Redirect(std::string location) {
    ReplyOutcome outcome;
    outcome.SeeOther(std::move(location));
    return outcome;
}

// Over TLS the browser keeps the session to TLS, so no plain connection ever carries it.
std::string CookieAttributes(const PageRequest& request) {
    return SettingsOf(request).ServesTls() ? "; HttpOnly; SameSite=Strict; Path=/; Secure"
                                           : "; HttpOnly; SameSite=Strict; Path=/";
}

std::string CookieFor(const PageRequest& request, std::string_view token) {
    // The cookie lives as long as the browser does, and the session ends sooner on its own.
    return std::string(kCookieName) + "=" + std::string(token) + CookieAttributes(request);
}

// The sign-in page with `next` to go back to and, when `said` is given, what to say.
PageAnswer Shown(SocketArray& sockets, std::string& fileName, const PageRequest& request,
                 const std::string& next, std::string_view said = {}) {
    PageRequest shown = request;
    shown.Query = "next=" + FormEncode(next);
    if (!said.empty()) shown.Query += "&said=" + std::string(said);
    fileName = std::string(kSignInFile);
    return GetActivePage(sockets, fileName, shown);
}

// The store, opened; null after reporting why not.
journal::JournalStore* Store() {
    Status open = journal::OpenStore();
    if (!open) {
        if (journal::IsOn()) journal::ReportFailure(open.failure());
        return nullptr;
    }
    return journal::CurrentStore();
}

int32_t IdleMinutes(const PageRequest& request) {
    return SettingsOf(request).sessionIdleMinutes;
}

void LogRefusal(const PageRequest& request, std::string_view what) {
    AddToLog(kCrLf + "[" + request.RemoteAddress + "]: " + std::string(what), priority::kError);
}

PageAnswer SignedIn(const PageRequest& request, const accounts::Account& account, bool emergency,
                    const std::string& next) {
    const std::string token = sessions::Open(account, Now(), emergency, IdleMinutes(request));
    PageAnswer answer{{}, Redirect(next)};
    answer.outcome.setCookie = CookieFor(request, token);
    Audit(request, emergency ? accounts::action::kEmergencySignIn : accounts::action::kSignIn,
          emergency ? "with a one-time link; the session ends within an hour" : "", account.name);
    return answer;
}

PageAnswer TakeLink(SocketArray& sockets, std::string& fileName, const PageRequest& request,
                    std::string_view link) {
    journal::JournalStore* store = Store();
    if (!store) return Shown(sockets, fileName, request, "/", "Unavailable");
    Result<std::optional<std::string>> taken = accounts::TakeSignInLink(*store, link, Now());
    Result<std::optional<accounts::Account>> account =
        taken && *taken ? accounts::Find(*store, **taken)
                        : Result<std::optional<accounts::Account>>(std::nullopt);
    if (!taken || !account) {
        journal::ReportFailure(!taken ? taken.failure() : account.failure());
        return Shown(sockets, fileName, request, "/", "Unavailable");
    }
    if (!*account || !(*account)->Active()) {
        LogRefusal(request, "Sign-in refused: the one-time link is not valid.");
        Audit(request, accounts::action::kSignInFailed, "one-time link not valid",
              taken && *taken ? **taken : "");
        return Shown(sockets, fileName, request, "/", "Failed");
    }
    return SignedIn(request, **account, true, "/");
}

PageAnswer TakeSignIn(SocketArray& sockets, std::string& fileName, const PageRequest& request) {
    const std::string next = SafeNext(FormValue(request.Query, "next"));
    if (CrossSite(request)) {
        LogRefusal(request, "Sign-in refused: the request came from another site.");
        return Shown(sockets, fileName, request, next, "Forged");
    }
    journal::JournalStore* store = Store();
    if (!store) return Shown(sockets, fileName, request, next, "Unavailable");
    const std::string name = accounts::NormalName(FormValue(request.Query, "name"));
    // The page is in Windows-1252; a password is kept as UTF-8, as a terminal types it.
    const std::string password = journal::Utf8WithReferences(FormValue(request.Query, "password"));
    // What does not pass as a name is not kept in the audit trail as one.
    const std::string audited = accounts::CheckName(name) ? name : std::string();

    Result<std::optional<int64_t>> locked =
        accounts::LockedUntil(*store, name, request.RemoteAddress, Now());
    Result<std::optional<accounts::Account>> account =
        locked ? accounts::Find(*store, name)
               : Result<std::optional<accounts::Account>>(locked.failure());
    if (!account) {
        journal::ReportFailure(account.failure());
        return Shown(sockets, fileName, request, next, "Unavailable");
    }
    if (*locked) {
        LogRefusal(request, "Sign-in refused: too many failed sign-ins.");
        Audit(request, accounts::action::kSignInRefused, "too many failed sign-ins", audited);
        return Shown(sockets, fileName, request, next, "Locked");
    }
    const accounts::Account* found = *account && (*account)->Active() ? &**account : nullptr;
    if (!accounts::PasswordMatches(found ? &found->passwordHash : nullptr, password)) {
        LogRefusal(request, "Sign-in failed.");
        Audit(request, accounts::action::kSignInFailed, "", audited);
        return Shown(sockets, fileName, request, next, "Failed");
    }
    return SignedIn(request, *found, false, next);
}

} // namespace

bool On(const ServerSettings& settings) {
    return settings.signIn && settings.httpHeaders && journal::IsOn();
}

bool On(const PageRequest& request) {
    return On(SettingsOf(request));
}

void Resolve(PageRequest& request, int64_t now) {
    if (!On(request) || request.Headers.session.empty()) return;
    request.Signed = sessions::Find(request.Headers.session, now, IdleMinutes(request));
}

bool CrossSite(const PageRequest& request) {
    const std::string& site = request.Headers.fetchSite;
    if (!site.empty() && site != "same-origin" && site != "none") return true;
    const std::string& origin = request.Headers.origin;
    if (origin.empty()) return false;
    // The page's own origin has the scheme the port speaks.
    return request.Headers.host.empty() ||
           !EqualsIgnoreCase(origin, (SettingsOf(request).ServesTls() ? "https://" : "http://") +
                                         request.Headers.host);
}

// HEAD and other methods are parsed like a GET, so the received verb decides here; a HEAD must not
// change data.
bool MayChange(const PageRequest& request) {
    return request.Headers.verb == "GET" || request.Headers.verb == "POST";
}

std::optional<Session> Confirmed(const PageRequest& request, bool admin) {
    if (!request.Signed) return std::nullopt;
    // The account is read again so that a change made on any workstation counts at once.
    // A store that is away, or slow to answer, must not stop care being recorded: the
    // session then stands as it was when that was last confirmed, within its time limits.
    const journal::OffLoopStore::Hurry hurry(kConfirmWait);
    journal::JournalStore* store = Store();
    Result<std::optional<accounts::Account>> account =
        store ? accounts::Find(*store, request.Signed->account)
              : Result<std::optional<accounts::Account>>(Failure{0, "the journal is off"});
    if (!account) {
        if (store) journal::ReportFailure(account.failure());
        if (admin && !request.Signed->IsAdmin()) return std::nullopt;
        return *request.Signed;
    }
    // A password set anew, here or on any workstation, ends the sessions opened with the old.
    if (!*account || !(*account)->Active()) {
        sessions::EndAccount(request.Signed->account);
        return std::nullopt;
    }
    if ((*account)->passwordHash != request.Signed->passwordHash) {
        sessions::End(*request.Signed);
        return std::nullopt;
    }
    if (admin && !(*account)->IsAdmin()) return std::nullopt;
    Session session = *request.Signed;
    session.role = (*account)->role;
    session.nurseCode = (*account)->nurseCode;
    session.displayName = (*account)->displayName;
    return session;
}

std::string SignInAddress(const PageRequest& request, bool required) {
    return "/signin?next=" + FormEncode(ReturnPath(request)) + (required ? "&said=Required" : "");
}

ReplyOutcome SendToSignIn(const PageRequest& request, bool asPage) {
    if (!asPage) return ReplyOutcome::Failed(http_status::kUnauthorized);
    return Redirect(SignInAddress(request));
}

// A given account wins, and an empty one falls back to the signed-in account, if any. A failed
// write is reported but not returned, so the caller carries on.
void Audit(const PageRequest& request, std::string_view action, const std::string& detail,
           std::string_view account) {
    journal::JournalStore* store = Store();
    if (!store) return;
    std::string who(account);
    if (who.empty() && request.Signed) who = request.Signed->account;
    Status written = accounts::Audit(*store, accounts::AuditEvent{.atUnix = Now(),
                                                                  .account = who,
                                                                  .address = request.RemoteAddress,
                                                                  .action = std::string(action),
                                                                  .detail = detail});
    if (!written) journal::ReportFailure(written.failure());
}

PageAnswer SignInPage(SocketArray& sockets, std::string& fileName, const PageRequest& request) {
    if (request.Headers.verb == "POST") return TakeSignIn(sockets, fileName, request);
    if (const std::string link = FormValue(request.Query, "link"); !link.empty())
        return TakeLink(sockets, fileName, request, link);
    fileName = std::string(kSignInFile);
    return GetActivePage(sockets, fileName, request);
}

PageAnswer SignOutPage(SocketArray&, std::string&, const PageRequest& request) {
    if (request.Headers.verb != "POST" || CrossSite(request)) {
        if (CrossSite(request))
            LogRefusal(request, "Sign-out refused: the request came from another site.");
        return {{}, Redirect("/")};
    }
    if (request.Signed) {
        Audit(request, accounts::action::kSignOut, "");
        sessions::End(*request.Signed);
    }
    PageAnswer answer{{}, Redirect("/signin?said=SignedOut")};
    answer.outcome.setCookie =
        std::string(kCookieName) + "=; Max-Age=0" + CookieAttributes(request);
    return answer;
}

std::string SessionBlock(const PageRequest& request) {
    if (!On(request)) return {};
    if (!request.Signed)
        return "<p class=\"session\" data-state=\"out\"><a href=\"" +
               journal::EscapeHtml(SignInAddress(request, false)) + "\">Sign in</a></p>";
    const Session& s = *request.Signed;
    return "<form class=\"session\" data-state=\"in\" data-nurse=\"" +
           journal::EscapeHtml(s.nurseCode) + "\" data-role=\"" + journal::EscapeHtml(s.role) +
           "\" method=\"post\" action=\"/signout\"><span class=\"who\">Signed in as " +
           journal::EscapeHtml(s.displayName) +
           "</span> <button type=\"submit\">Sign out</button></form>";
}

std::string SignInBlock(const PageRequest& request) {
    if (!On(request)) return {};
    std::string block = "<input type=\"hidden\" name=\"next\" value=\"" +
                        journal::EscapeHtml(SafeNext(FormValue(request.Query, "next"))) + "\">";
    const std::string said = FormValue(request.Query, "said");
    for (const Saying& s : kSayings)
        if (said == s.kind)
            block += "<p class=\"SignIn " + std::string(s.kind) + "\" role=\"alert\">" +
                     std::string(s.text) + "</p>";
    return block;
}

void NoteMissingAdministrator(const ServerSettings& settings) {
    if (!On(settings) || !journal::CurrentStore() || !journal::CurrentStore()->IsOpen()) return;
    Result<bool> has = accounts::HasAdministrator(*journal::CurrentStore());
    if (!has || *has) return;
    const std::string text =
        "Sign-in is on and there is no administrator yet: make the first one on this "
        "workstation: \"bin/pelmora-admin account add NAME --role admin\" in " +
        InstallFolderForPeople() +
        " (installed as a package: \"pelmora admin account add NAME --role admin\")";
    if (!LogToStandardError) std::fprintf(stderr, "%s\n", text.c_str());
    AddToLog(kCrLf + text, priority::kError);
}

std::string SafeNext(std::string_view next) {
    // "//host" and "/\host" name another host to a browser.
    if (next.empty() || next.front() != '/' || next.size() > kLongestNext) return "/";
    if (next.size() > 1 && (next[1] == '/' || next[1] == '\\')) return "/";
    for (char c : next) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and be
        // refused as control characters. CR and LF must not pass, as the result can go into the
        // redirect's location.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '\\') return "/";
    }
    return std::string(next);
}

} // namespace pelmora::signin
