#pragma once
// File services of both programs. Paths take "/" and "\" alike as separators, and a name
// that does not exist as written is looked up component by component ignoring letter case
// (the exact name first), as on the system the installed pages were written for.
//
// Every operation fails with a number and a description: 53 a missing file in an existing
// folder, 76 a missing folder, 70 access denied, 75 another path or file access error,
// 57 an I/O error, 52 a name the system cannot take (a NUL byte), and for any other errno
// 1000 + errno with the system's wording. Texts are bytes: no byte-order mark, no change
// of line ends.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "platform/UniqueFd.h"

namespace pelmora::fs {

// "\" becomes "/"; nothing else changes.
std::string ToSystemPath(std::string_view path);

// The path as it exists on disk: the exact path when it exists, else each missing
// component replaced by the first entry of its folder that matches ignoring case. Where
// nothing matches, the rest stays as written (so a later open reports it missing).
// Folder listings are cached per folder and refreshed when the folder changes, so the
// common miss (a language folder that does not exist) costs one stat per request.
std::string ResolvePath(std::string_view path);

// Failure for the errno of an operation on the resolved `path` (53 or 76 by its parent).
Failure FailureFromErrno(int err, std::string_view path);

// The ordinary files of `folder` whose names match `pattern` ("*" any run, "?" any one
// character), ignoring case, in the folder's own order; the failure when the folder, or
// the kind of a matching entry, cannot be read.
Result<std::vector<std::string>> ListFilesChecked(std::string_view folder,
                                                  std::string_view pattern);
// The same, where an unreadable or missing folder lists nothing.
std::vector<std::string> ListFiles(std::string_view folder, std::string_view pattern);

// Whether an ordinary file of that name exists (name resolved ignoring case).
bool FileExists(std::string_view path);
bool FolderExists(std::string_view path);
// Whether `folder` has an entry `name` of any kind, ignoring case: one stat of the folder
// and its cached listing when the folder exists as written, else as FolderExists would
// find a folder of that name.
bool HasEntry(std::string_view folder, std::string_view name);

Result<int64_t> FileSize(std::string_view path);
Result<std::timespec> FileTime(std::string_view path); // last modified

// Reads the whole file, or its first maxBytes bytes. Never creates it.
Result<std::string> ReadTextFile(std::string_view path, size_t maxBytes = SIZE_MAX);

// What the one look at an opened file tells: its size and when it was last modified.
struct FileFacts {
    int64_t size = 0;
    int64_t modified = 0; // seconds since 1970
};

// Opens for reading only, to probe or to send from. The file's size and time are put into
// `facts` when it is given.
Result<UniqueFd> OpenForReading(std::string_view path, FileFacts* facts = nullptr);

// OpenForReading without the letter-case lookup: nothing when no file or folder has that
// name as written, for a caller that looks the name up itself and checks where that leads.
std::optional<Result<UniqueFd>> OpenAsWritten(std::string_view path, FileFacts* facts = nullptr);

// Reads an open file from where it stands, whole or its first maxBytes bytes, and closes
// it, also on a failure.
Result<std::string> ReadOpenFile(UniqueFd fd, size_t maxBytes = SIZE_MAX);

// Creates or replaces the file with exactly `text`. The new content is written beside the
// file and moved over it, so a failed write never leaves a half-written file; where the
// folder does not allow that, the file is rewritten in place, longer first and shorter
// last, so that a failure or a kill leaves the old text whole at its start or the new text
// whole at its start, never less. Needs the file readable as well as writable then.
Status WriteTextFile(std::string_view path, std::string_view text);

// Appends `text`, creating the file when missing.
Status AppendTextFile(std::string_view path, std::string_view text);

// A file opened for appending and held open until CloseAllFiles.
Result<int> OpenHeld(std::string_view path);
void CloseAllFiles();

// Serial of the file system that holds "/" (low 32 bits of its id).
uint32_t VolumeSerial();

} // namespace pelmora::fs
