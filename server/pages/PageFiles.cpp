#include "PageFiles.h"

#include <cerrno>

#include "common/Log.h"
#include "platform/FileCache.h"
#include "platform/FileSystem.h"
#include "server/common/Globals.h"
#include "server/localization/Languages.h"
#include "server/pages/ReplyFrame.h"
#include "server/pages/ServerPages.h"

namespace pelmora {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool StartsWithDrive(std::string_view relative) {
    return relative.size() >= 2 && relative[1] == ':' &&
           ((relative[0] >= 'A' && relative[0] <= 'Z') ||
            (relative[0] >= 'a' && relative[0] <= 'z'));
}

// A relative name that stays below its starting folder: no leading separator, no drive
// name in front, no ".." segment and no NUL byte, which the system would cut the name at.
// Other colons are ordinary characters of a name here.
bool StaysInside(std::string_view relative) {
    if (relative.find('\0') != std::string_view::npos || StartsWithDrive(relative)) return false;
    if (!relative.empty() && IsSeparator(relative.front())) return false;
    size_t begin = 0;
    while (begin <= relative.size()) {
        size_t end = begin;
        while (end < relative.size() && !IsSeparator(relative[end]))
            ++end;
        if (relative.substr(begin, end - begin) == "..") return false;
        begin = end + 1;
    }
    return true;
}

// The request's folder and file name joined, when that stays below the install folder.
std::optional<std::string> InsideName(std::string_view path, std::string_view fileName) {
    std::string relative;
    relative.reserve(path.size() + fileName.size());
    relative.append(path).append(fileName);
    if (!StaysInside(relative)) return std::nullopt;
    return relative;
}

} // namespace

std::optional<std::string> WrittenLocation(std::string_view path, std::string_view fileName) {
    std::optional<std::string> relative = InsideName(path, fileName);
    if (!relative) return std::nullopt;
    return fs::ToSystemPath(InstallFolder + *relative);
}

std::optional<std::string> RequestedLocation(std::string_view path, std::string_view fileName) {
    std::optional<std::string> relative = InsideName(path, fileName);
    if (!relative) return std::nullopt;

    // The letter-case lookup only puts names from folder listings in place of the names
    // written, so the looked-up location must still begin with the install folder and
    // climb nowhere.
    const std::string root = fs::ToSystemPath(InstallFolder);
    std::string located = fs::ResolvePath(root + *relative);
    if (located.compare(0, root.size(), root) != 0) return std::nullopt;
    if (!StaysInside(std::string_view(located).substr(root.size()))) return std::nullopt;
    return located;
}

bool LanguageFolderExists(const PageRequest& request) {
    return StaysInside(request.Path) &&
           fs::HasEntry(InstallFolder + request.Path, request.Language);
}

namespace {

// The name as written first, then where the letter-case lookup leads: `open` opens a name as
// written (nothing when it is not there), `Opened` is what it gives.
template <class Opened, class Open>
Result<Opened> OpenRequestedWith(std::string_view path, std::string_view fileName,
                                 std::string* location, fs::FileFacts* facts, Open open) {
    std::optional<std::string> written = WrittenLocation(path, fileName);
    if (!written) return MakeFailure(failure::kFileNotFound);
    // A name that is there as written is where the letter-case lookup would lead, and lies
    // inside: only a missing one is looked up and checked again.
    if (std::optional<Result<Opened>> opened = open(*written, facts)) {
        if (location) *location = std::move(*written);
        return std::move(*opened);
    }
    std::optional<std::string> located = RequestedLocation(path, fileName);
    if (!located) return MakeFailure(failure::kFileNotFound);
    std::optional<Result<Opened>> opened = open(*located, facts);
    // Nothing: the open's own reason (no such file, or a part of the path is no folder).
    Result<Opened> fd =
        opened ? std::move(*opened) : Result<Opened>(fs::FailureFromErrno(errno, *located));
    if (location) *location = std::move(*located);
    return fd;
}

} // namespace

Result<UniqueFd> OpenRequested(std::string_view path, std::string_view fileName,
                               std::string* location, fs::FileFacts* facts) {
    return OpenRequestedWith<UniqueFd>(path, fileName, location, facts, &fs::OpenAsWritten);
}

Result<SharedFd> OpenRequestedKept(std::string_view path, std::string_view fileName,
                                   std::string* location, fs::FileFacts* facts) {
    return OpenRequestedWith<SharedFd>(path, fileName, location, facts, &fs::OpenKeptAsWritten);
}

PageFile ReadPageFile(const PageRequest& request, std::string_view fileName,
                      std::string_view routine) {
    // A kept copy is looked for under the name as written: a file that is there as written
    // is where the letter-case lookup would lead.
    if (std::optional<std::string> written = WrittenLocation(request.Path, fileName)) {
        std::timespec modified{};
        if (std::optional<std::string> kept = fs::CachedFile(*written, SIZE_MAX, &modified)) {
            PageFile file{true, std::move(*kept)};
            if (request.Framing) file.outcome.Kept(modified.tv_sec);
            return file;
        }
    }
    std::string location;
    fs::FileFacts facts;
    Result<UniqueFd> fd = OpenRequested(request.Path, fileName, &location, &facts);
    // Only a framed reply tells the file's time.
    ReplyOutcome outcome;
    if (request.Framing) outcome.Opened(fd, &facts);
    if (!fd) {
        const int16_t language = LanguageNumber(request.Language);
        const Failure& f = fd.failure();
        if (f.number == failure::kFileNotFound)
            return {false,
                    ErrorPage(LoadText("Unable to locate the requested page.", "", 317, language),
                              language),
                    outcome};
        ReportError(f.number, std::string(routine) + ": " + f.description);
        return {false,
                ErrorPage(LoadText("Unable to open the requested page.", ": ", 318, language) +
                              f.description,
                          language),
                outcome};
    }
    Result<std::string> text = fs::ReadOpenFileKeeping(std::move(*fd), location);
    if (!text) {
        ReportError(text.failure().number, std::string(routine));
        outcome.FileFailed(http_status::kServerError);
        return {false, {}, outcome};
    }
    return {true, std::move(*text), outcome};
}

} // namespace pelmora
