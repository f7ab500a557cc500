// Pictures (gif, jpg, ico): checked for size first, then sent straight from the open
// file, with every failure reported in the log and answered with nothing.
#include <unistd.h>

#include <optional>

#include "platform/FileSystem.h"
#include "server/common/Log.h"
#include "server/pages/PageFiles.h"
#include "server/pages/modAspServer.h"

namespace pelmora {

namespace {
// Bounds what one picture may cost; exactly this many bytes are still served.
constexpr int64_t kMaxPictureBytes = 500000;
} // namespace

std::string GetPicture(SocketArray& sockets, std::string& fileName, const PageRequest& request) {
    // Pictures have no language variants.
    const std::optional<std::string> location = RequestedLocation(request.Path, fileName);
    // The size is checked before an open failure is answered; an open file tells its own.
    int64_t size = 0;
    Result<int> fd = location ? fs::OpenForReading(*location, &size)
                              : Result<int>(MakeFailure(failure::kFileNotFound));
    if (!fd && location)
        if (Result<int64_t> length = fs::FileSize(*location); length) size = *length;
    if (size > kMaxPictureBytes) {
        if (fd) ::close(*fd);
        ReportError(0, "Picture too large: " + fileName);
        return {};
    }
    if (!fd) {
        const Failure& f = fd.failure();
        if (f.number == failure::kFileNotFound)
            ReportError(f.number, "Picture not found: " + fileName);
        else
            ReportError(f.number, "GetPicture: " + f.description);
        return {};
    }
    if (SocketUnusable(sockets, request)) {
        ::close(*fd);
        return {};
    }
    // Sent from the file itself, not copied into a buffer first; the socket takes the
    // descriptor over.
    if (Status sent = sockets.SendFile(request.SocketIndex, *fd, size); !sent)
        ReportError(sent.failure().number, "GetPicture");
    return {};
}

} // namespace pelmora
