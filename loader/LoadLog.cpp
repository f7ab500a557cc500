/*
 * Formats failure lines, appends them to the log, and rewrites a log that has grown too long with
 * its tail. Both file operations build the path with PathIn, so the same folder leads to the same
 * file. ShortenLoadLog reports its own failures through AppendToLoadLog, whose write result is
 * dropped, so callers learn of none.
 */
#include "LoadLog.h"

#include <unistd.h>

#include "common/Text.h"
#include "platform/FileSystem.h"

namespace pelmora::loader {

std::string LoadLogLine(std::time_t when, std::string_view message) {
    std::tm local{};
    // Filled with zeros, so a time that cannot be converted gives an empty stamp and the line
    // starts with the blank.
    char stamp[32] = {};
    if (::localtime_r(&when, &local))
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::string line(stamp);
    line += ' ';
    line += message;
    line += kCrLf;
    return line;
}

std::optional<std::string> ShortenedLog(std::string_view text) {
    if (text.size() <= kLogLimit) return std::nullopt;
    // A text of 30001 bytes keeps bytes 20000 to 30001, which is 10002 bytes. The cut ignores line
    // ends, so the first kept line may be partial.
    return Mid(text, kLogKeepFrom);
}

std::string PathIn(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

std::string LoadLogFolder(const std::string& programFolder, const std::string& currentFolder) {
    if (::access(programFolder.c_str(), W_OK) == 0 || currentFolder.empty()) return programFolder;
    return currentFolder;
}

void AppendToLoadLog(const std::string& folder, std::string_view message) {
    (void)fs::AppendTextFile(PathIn(folder, kLoadLogName),
                             LoadLogLine(std::time(nullptr), message));
}

void ShortenLoadLog(const std::string& folder) {
    const std::string log = PathIn(folder, kLoadLogName);
    Result<int64_t> size = fs::FileSize(log);
    if (!size) {
        if (size.failure().number != failure::kFileNotFound)
            AppendToLoadLog(folder, size.failure().description);
        return;
    }
    // Spares reading a log within the limit; ShortenedLog checks again on the text actually read.
    if (static_cast<uint64_t>(*size) <= kLogLimit) return;
    Result<std::string> text = fs::ReadTextFile(log);
    if (!text) return AppendToLoadLog(folder, text.failure().description);
    std::optional<std::string> shortened = ShortenedLog(*text);
    if (!shortened) return;
    Status written = fs::WriteTextFile(log, *shortened);
    if (!written) AppendToLoadLog(folder, written.failure().description);
}

} // namespace pelmora::loader
