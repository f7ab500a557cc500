// Pictures (gif, jpg, ico): checked for size first, then sent straight from the open
// file, with every failure reported in the log and answered with nothing.
#include "common/Log.h"
#include "platform/FileSystem.h"
#include "server/pages/PageFiles.h"
#include "server/pages/ReplyFrame.h"
#include "server/pages/modAspServer.h"

namespace pelmora {

namespace {
// Bounds what one picture may cost; exactly this many bytes are still served.
constexpr int64_t kMaxPictureBytes = 500000;

// Sent from the file itself, not copied into a buffer first; the socket shares the kept
// descriptor. With a status line and header the file's bytes follow the header, and
// a HEAD or a picture the browser already holds gets the header alone.
Status SendPicture(SocketArray& sockets, const PageRequest& request, SharedFd fd, int64_t size,
                   const ReplyOutcome& outcome) {
    if (!request.Framing) return sockets.SendFile(request.SocketIndex, std::move(fd), size);
    ReplyFrame frame = *request.Framing;
    Apply(frame, outcome);
    Status sent = sockets.SendText(request.SocketIndex,
                                   ReplyHead(frame, ContentTypeFor(request.Extension), size));
    if (!sent || frame.head || NotModified(frame)) return sent;
    return sockets.SendFile(request.SocketIndex, std::move(fd), size);
}
} // namespace

PageAnswer GetPicture(SocketArray& sockets, std::string& fileName, const PageRequest& request) {
    PageAnswer refused;
    refused.outcome.Fail(http_status::kNotFound);
    // Pictures have no language variants.
    // The size is checked before an open failure is answered; an open file tells its own.
    std::string location;
    fs::FileFacts facts;
    Result<SharedFd> fd = OpenRequestedKept(request.Path, fileName, &location, &facts);
    int64_t size = facts.size;
    if (!fd && !location.empty())
        if (Result<int64_t> length = fs::FileSize(location); length) size = *length;
    if (size > kMaxPictureBytes) {
        ReportError(0, "Picture too large: " + fileName);
        return refused;
    }
    if (!fd) {
        const Failure& f = fd.failure();
        if (f.number == failure::kFileNotFound)
            ReportError(f.number, "Picture not found: " + fileName);
        else
            ReportError(f.number, "GetPicture: " + f.description);
        return refused;
    }
    if (SocketUnusable(sockets, request)) return {};
    PageAnswer sending;
    // The time comes from the look the opening took: one fstat a picture.
    if (request.Framing) sending.outcome.Opened(fd, &facts);
    if (Status sent = SendPicture(sockets, request, std::move(*fd), size, sending.outcome); !sent)
        ReportError(sent.failure().number, "GetPicture");
    return sending;
}

} // namespace pelmora
