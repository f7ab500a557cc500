#pragma once
// Whole copies of an SQLite journal file, for backup and restore: consistent while the
// server writes to the file, and checked before they are trusted.

#include <cstdint>
#include <string>

#include "common/Result.h"

namespace pelmora::journal {

// What a journal file holds, read from the file alone.
struct JournalFileFacts {
    int schemaVersion = 0;
    int64_t entries = 0;
};

// Copies the journal at `from` (which may be in use) to the new file `to`, as one file
// without a write-ahead log; `to` must not exist. The copy appears whole or not at all.
Status CopyJournalFile(const std::string& from, const std::string& to);

// Checks that `path` is a sound journal file (SQLite's integrity check, the journal's schema
// table) without changing it.
Result<JournalFileFacts> ReadJournalFile(const std::string& path);

// True while another process has the SQLite file at `path` open as a database in
// write-ahead-log mode, as a running server has its journal.
bool InUseByAnotherProcess(const std::string& path);

// Makes the journal at `to` a copy of `from`, in place, so that the file keeps its owner and
// permissions. Nothing else may have `to` open.
Status ReplaceJournalFile(const std::string& from, const std::string& to);

} // namespace pelmora::journal
