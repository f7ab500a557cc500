#pragma once
// Signing in and out, and what every page routine that reads or writes residents' records
// asks before it does (SIGNIN). Sign-in needs framed replies for its cookie and redirects,
// and the journal's store for its accounts: without either it is off, and so is the journal.

#include <optional>
#include <string>
#include <string_view>

#include "server/pages/ReplyFrame.h"
#include "server/pages/SocketArray.h"
#include "server/pages/modParsers.h"

namespace pelmora::signin {

inline constexpr std::string_view kCookieName = "pelmora_session";

// SIGNIN is on and can work (framing and a journal) for the server of `settings`.
bool On(const ServerSettings& settings);
// The same for the server that the request came to.
bool On(const PageRequest& request);

// Sets the request's session from its cookie (the dispatcher, once per request).
void Resolve(PageRequest& request, int64_t now);

// A request sent by a page of another site: its browser says so (Sec-Fetch-Site), or its
// Origin is not this server. Such a request never records, corrects, signs in or out.
bool CrossSite(const PageRequest& request);
// GET and POST may change the journal; HEAD and every other method never do.
bool MayChange(const PageRequest& request);

// The request's session while its account still exists and may sign in (read again from the
// store, so that an account disabled on another workstation ends here too); `admin`: only an
// administrator's. Without one the session, if any, ends.
std::optional<Session> Confirmed(const PageRequest& request, bool admin = false);

// The outcome that answers the request with a redirect to the sign-in page that comes back
// to it (a framed reply only; 401 instead for what is no page, the spreadsheet file).
ReplyOutcome SendToSignIn(const PageRequest& request, bool asPage = true);
// The address of the sign-in page that comes back to the request's own page; `required`:
// the page says that the request's page needs a session.
std::string SignInAddress(const PageRequest& request, bool required = true);

// Writes one row of the audit trail for the request's account and address; a failure is
// reported, never answered.
void Audit(const PageRequest& request, std::string_view action, const std::string& detail,
           std::string_view account = {});

// The routes /signin (GET shows the page, or takes a one-time link; POST signs in) and
// /signout (POST).
PageAnswer SignInPage(SocketArray& sockets, std::string& fileName, const PageRequest& request);
PageAnswer SignOutPage(SocketArray& sockets, std::string& fileName, const PageRequest& request);

// The method blocks qvo.Session() (who is signed in, on every page) and qvo.SignIn() (the
// sign-in form's hidden return address and what is to be said).
std::string SessionBlock(const PageRequest& request);
std::string SignInBlock(const PageRequest& request);

// At start-up, once the store is open: with sign-in on and no administrator yet, says in
// the activity log (and on standard error) how the first one is made on the workstation.
void NoteMissingAdministrator(const ServerSettings& settings);

// A local path to return to: "/" and a path of this server, never another host's.
std::string SafeNext(std::string_view next);

} // namespace pelmora::signin
