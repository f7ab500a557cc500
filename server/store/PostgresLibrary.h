#pragma once
// The PostgreSQL store lives in a library of its own, which alone links libpq: libpq and
// what it needs (Kerberos, LDAP, TLS) would cost every server 5 MiB and a part of its
// start-up, although most never use a PostgreSQL journal. The program loads the library the
// first time a PostgreSQL journal is chosen, and the library takes the journal's statements,
// the text helpers and the store's common calls from the program that loads it, which
// therefore exports its symbols.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "server/store/JournalStore.h"

namespace pelmora::journal {

// A statement that gets no answer within this long fails and drops the connection.
inline constexpr std::chrono::milliseconds kPostgresAnswerLimit{5000};

// The store of `uri`, a postgresql:// (or postgres://) connection address as libpq takes it.
// Loads the library on the first call; when it cannot be loaded (libpq is not installed,
// say), the store's every opening and statement fail with the loader's reason.
std::unique_ptr<JournalStore>
NewPostgresJournalStore(std::string uri,
                        std::chrono::milliseconds answerLimit = kPostgresAnswerLimit);

// The library's file: kPostgresLibrary in the program's folder unless set here (tests set
// the build's). The next store is made by the library set last.
inline constexpr const char* kPostgresLibrary = "pelmora-postgres.so";
void SetPostgresLibraryFile(std::string path);

// The address without its password (user:password@ and a password= parameter), for the
// log and pages.
std::string WithoutPassword(std::string_view uri);

} // namespace pelmora::journal

// The library's one entry point: a new store of `uri` (a C string), owned by the caller.
extern "C" pelmora::journal::JournalStore* PelmoraNewPostgresJournalStore(const char* uri,
                                                                          int64_t answerLimitMs);
