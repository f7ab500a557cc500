#pragma once
// Where a file named by a request lies: InstallFolder + Path + file name, with "/" and
// "\" both separating folders. A request can never name a location outside the install
// folder; such a location is answered as a missing file.

#include <optional>
#include <string>
#include <string_view>

#include "common/Result.h"
#include "platform/FileSystem.h"
#include "platform/UniqueFd.h"
#include "server/pages/modParsers.h"

namespace pelmora {

// The location of `fileName` in the request folder `path` (both as the request gives them,
// the file name possibly with a language folder in front), already looked up ignoring
// letter case. Nothing when the joined name climbs out (a ".." segment), names a drive or
// an absolute location, or holds a NUL byte; the looked-up location is checked again.
std::optional<std::string> RequestedLocation(std::string_view path, std::string_view fileName);

// Whether the request's folder has an entry named by the request's language (a file of
// that name fails the probe of a file inside it). Most have none, so this settles the
// common case with one stat and the folder's cached listing, before any file is probed.
bool LanguageFolderExists(const PageRequest& request);

// The location as written, without the letter-case lookup; nothing where
// RequestedLocation gives nothing for that reason.
std::optional<std::string> WrittenLocation(std::string_view path, std::string_view fileName);

// Opens a requested file for reading, at RequestedLocation; a location outside the install
// folder fails as a missing file (53). `location` receives where it was opened (or tried
// last, empty when the name climbs out), `facts` the file's size and time.
Result<UniqueFd> OpenRequested(std::string_view path, std::string_view fileName,
                               std::string* location = nullptr, fs::FileFacts* facts = nullptr);
// The same through the kept descriptors (platform/FileCache.h), for a file sent straight
// from its descriptor.
Result<SharedFd> OpenRequestedKept(std::string_view path, std::string_view fileName,
                                   std::string* location = nullptr, fs::FileFacts* facts = nullptr);

// A page file of the request's folder, read whole (a small one through the kept copies of
// platform/FileCache.h), or the answer to send in its place:
// for a missing file (or one outside the install folder) the error page with text 317,
// unreported; for another open failure a report under `routine` + ": " + description and
// the error page with text 318; for a read failure a report under `routine` and an empty
// answer.
// `outcome` is the file's for the framing.
struct PageFile {
    bool read = false;
    std::string text; // the page when read, else the answer
    ReplyOutcome outcome{};
};
PageFile ReadPageFile(const PageRequest& request, std::string_view fileName,
                      std::string_view routine);

} // namespace pelmora
