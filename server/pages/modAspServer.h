#pragma once
// The page server: answers one request text on its connection socket with a passive page,
// an active page, a picture, the diagnostic page, or a refusal. Every routine here traps
// its own failures, reports them once and answers by its fixed rule; none ever throws.
//
// Replies carry no status line and no header: the page text or the picture bytes alone,
// ended by the connection server closing the socket once the send is complete. With
// HTTPHEADERS on, a request naming HTTP/1.0 or 1.1 gets a status line and a header in front
// of those same bytes, and a short reply where the bare mode sends nothing (ReplyFrame.h).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/Limits.h"
#include "common/Result.h"
#include "server/pages/ReplyFrame.h"
#include "server/pages/RequestHead.h"
#include "server/pages/SocketArray.h"
#include "server/pages/modParsers.h"

namespace pelmora {

// An active page only grows while it stays below this length; what would cross it becomes
// the too-large marker. The page generator leaves room below it for what a page's blocks put in.
inline constexpr long kPageLimit = static_cast<long>(limits::kLongestText);

// The entry of the page server, called once per whole request with the head the
// connection server read of it, for the server of `settings` (by default those of a
// Config.qvo without any of its keys). Failures of the diagnostic page or of the send are
// reported under "Winsck_DataArrival", and nothing is sent then.
void HandleRequest(SocketArray& sockets, int16_t socketIndex, const std::string& requestText,
                   const RequestHead& head, const ServerSettings& settings = {});
// The same for a text whose head is not read yet.
void HandleRequest(SocketArray& sockets, int16_t socketIndex, const std::string& requestText,
                   const ServerSettings& settings = {});
// Whether answering the request may pause: active pages run server methods that wait for
// the journal or pause as the care report does; files, style sheets and pictures never do.
bool RequestMayPause(const std::string& requestText, const RequestHead& head);

// True unless the socket's state is 1 to 7: no answer is sent while it is true.
bool SocketUnusable(const SocketArray& sockets, int16_t socketIndex);
// Also true when the connection that sent `request` has gone and its socket serves
// another: a pause while the answer was made may have let that happen.
bool SocketUnusable(const SocketArray& sockets, const PageRequest& request);

// Puts the request's language code and "\" in front of `fileName` when that variant of the
// file opens in the request's folder. Never fails.
void ApplyLanguageFolder(std::string& fileName, const PageRequest& request);

// A text file sent as stored (txt, css, js, and the "welcome" method's page). The answer is
// the file's text, an error page, or an empty text; `fileName` may come back with the
// language folder in front.
PageAnswer GetPassivePage(SocketArray& sockets, std::string& fileName, const PageRequest& request);

// A page routine answers one route's requests; `fileName` is the request's, and may come
// back changed. The dispatcher frames the answer's text by its outcome.
using PageRoutine = PageAnswer (*)(SocketArray& sockets, std::string& fileName,
                                   const PageRequest& request);
// Requests of `extension` (letter case ignored) that `serves` accepts, all of them when it
// is not set. `sendsItself`: the routine sends its bytes on the socket itself; the
// dispatcher then sends only a text it returns (or the short reply of a failure status
// it answers).
struct PageRoute {
    std::string_view extension;
    PageRoutine routine;
    bool sendsItself;
    bool (*serves)(const PageRequest&) = nullptr;
};
// Routes of the layer above (the journal's spreadsheet file), looked up after the
// dispatcher's own; the table must outlive its use. It replaces the routes added before.
void UseAddedRoutes(std::span<const PageRoute> routes);

// Sends a picture (gif, jpg, ico) of at most 500000 bytes on the request's socket itself,
// exactly the file's bytes. Always returns an empty text; nothing is sent on a refusal.
PageAnswer GetPicture(SocketArray& sockets, std::string& fileName, const PageRequest& request);

} // namespace pelmora
