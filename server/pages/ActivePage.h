#pragma once
// The page engine: an active page is read (its default document and language variant found
// as for any page), its include directives are expanded, and each method block is replaced
// by what its server method returns. The engine knows no method of its own: the layer above
// hands it its table of methods at start-up, and a block naming no method in that table
// becomes an empty text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/Result.h"
#include "server/pages/ReplyFrame.h"
#include "server/pages/SocketArray.h"
#include "server/pages/modParsers.h"

namespace pelmora {

// An HTML page with its include directives and method blocks expanded. `fileName` may come
// back changed (a default document, a language folder in front).
PageAnswer GetActivePage(SocketArray& sockets, std::string& fileName, const PageRequest& request);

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

// A server method: the text that takes the place of its block in `page`, the page as it
// stands when the block is reached.
// Its answer's outcome is taken into the page's.
using ServerMethod = PageAnswer (*)(SocketArray& sockets, const std::string& page,
                                    const PageRequest& request);
struct ServerMethodEntry {
    std::string_view name;
    ServerMethod run;
};
// The methods that method blocks name, in the order they are looked up; the table must
// outlive its use (a constant table). It replaces the table set before; an empty one leaves
// every block empty.
void UseServerMethods(std::span<const ServerMethodEntry> methods);

// The result of server method `name` (letter case ignored); empty for unknown names.
PageAnswer RunMethod(SocketArray& sockets, std::string_view name, const std::string& page,
                     const PageRequest& request);

// The characters `page` has left below the engine's size limit: the most a method's result
// may add to it.
size_t RoomLeft(const std::string& page);

} // namespace pelmora
