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
#include <functional>
#include <string>
#include <string_view>

#include "common/Result.h"
#include "server/pages/SocketArray.h"
#include "server/pages/modParsers.h"

namespace pelmora {

// An active page only grows while it stays below this length; what would cross it becomes
// the too-large marker. The page generator leaves room below it for what a page's blocks put in.
inline constexpr long kPageLimit = 32000;

// The entry of the page server, called once per arrival. Failures of the diagnostic page or
// of the send are reported under "Winsck_DataArrival", and nothing is sent then.
void HandleRequest(SocketArray& sockets, int16_t socketIndex, const std::string& requestText);
// Whether answering the request may pause: active pages run server methods that wait for
// the journal or pause as the care report does; files, style sheets and pictures never do.
bool RequestMayPause(const std::string& requestText);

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
std::string GetPassivePage(SocketArray& sockets, std::string& fileName, const PageRequest& request);

// An HTML page with its include directives and method blocks expanded. `fileName` may come
// back changed (a default document, a language folder in front).
std::string GetActivePage(SocketArray& sockets, std::string& fileName, const PageRequest& request);

// Expands the include directives of `page` in place, then its method blocks, taking each
// method's result from `runMethod` by name. A failure ends the whole expansion and is
// returned (GetActivePage reports it and answers with an empty text). It needs no request
// and no socket, so the markup rules can be run on a text held in memory.
using MethodRunner = std::function<std::string(std::string_view name)>;
Status ExpandPage(std::string& page, const MethodRunner& runMethod);

// Finds the next include directive at or after `start`. On success `start` is the
// position of its "<" and `end` that of the ">" of its "-->", and the quoted file name is
// returned; without a further well-formed directive `start` becomes 0. A position beyond
// 16 bits is an Overflow failure.
Result<std::string> FindInclude(std::string_view page, int16_t& start, int16_t& end);

// Finds the next method block at or after `start`: a "<div " tag with a method= value
// prefix.Name or prefix.Name(...), through its "</div>". On success `start` and `end` span
// the whole block. False when there is none or it is malformed. A value whose first "."
// lies beyond its name is an Invalid-call failure, a position beyond 16 bits an Overflow.
Result<bool> FindMethodBlock(std::string_view page, int16_t& start, int16_t& end,
                             std::string& prefix, std::string& name);

// The result of server method `name` (letter case ignored); empty for unknown names.
std::string RunMethod(SocketArray& sockets, std::string_view name, const std::string& page,
                      const PageRequest& request);

// Sends a picture (gif, jpg, ico) of at most 500000 bytes on the request's socket itself,
// exactly the file's bytes. Always returns an empty text; nothing is sent on a refusal.
std::string GetPicture(SocketArray& sockets, std::string& fileName, const PageRequest& request);

} // namespace pelmora
