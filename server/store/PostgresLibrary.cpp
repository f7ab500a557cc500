/*
 * Loads the PostgreSQL store's library on first need and makes stores through its one entry point.
 * One process-wide record, read and changed under one mutex, keeps the file, whether loading was
 * tried, and the maker or the reason there is none. NewPostgresJournalStore gives a real store
 * when there is a maker and otherwise one that fails with that reason, so callers get a store
 * either way. WithoutPassword masks addresses for display and needs no library.
 */
#include "PostgresLibrary.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>

#include "common/Text.h"
#include "platform/Process.h"

namespace pelmora::journal {

namespace {

using StoreMaker = decltype(&PelmoraNewPostgresJournalStore);

struct Library {
    std::string file = process::ProgramFolder() + "/" + kPostgresLibrary;
    bool tried = false;
    StoreMaker maker = nullptr;
    std::string failure{};
};

std::mutex& LibraryLock() {
    static std::mutex lock;
    return lock;
}

Library& TheLibrary() {
    static Library library;
    return library;
}

// Tried once per file: a store made later fails for the same reason without asking the
// loader again. The library stays loaded until the process ends, as its stores may.
Library& Loaded() {
    Library& lib = TheLibrary();
    if (lib.tried) return lib;
    lib.tried = true;
    // RTLD_NOW resolves symbols during the load, so one that cannot be found fails here instead of
    // at its first use in a statement.
    void* handle = ::dlopen(lib.file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle)
        lib.maker = reinterpret_cast<StoreMaker>(::dlsym(handle, "PelmoraNewPostgresJournalStore"));
    if (!lib.maker) {
        const char* why = ::dlerror();
        lib.failure = why ? why : lib.file + ": the PostgreSQL store is missing";
    }
    return lib;
}

// What stands for a PostgreSQL journal while the library cannot be loaded: libpq is
// missing, most likely, and the journal is as unreachable as a database that is away.
class UnloadedStore final : public JournalStore {
  public:
    UnloadedStore(std::string uri, std::string failure)
        : uri_(std::move(uri)), failure_(std::move(failure)) {}
    Status Open() override { return Failure{0, failure_}; }
    bool IsOpen() const override { return false; }
    void Close() override {}
    Result<Rows> Run(std::string_view, const std::vector<std::string>&) override {
        return Failure{0, failure_};
    }
    std::string Name() const override { return WithoutPassword(uri_); }

  private:
    std::string uri_, failure_;
};

} // namespace

void SetPostgresLibraryFile(std::string path) {
    const std::lock_guard lock(LibraryLock());
    // A fresh record also clears tried, maker and failure, so the next store loads from the new
    // path; stores made earlier keep their code, as no library is closed.
    TheLibrary() = Library{std::move(path)};
}

std::unique_ptr<JournalStore> NewPostgresJournalStore(std::string uri,
                                                      std::chrono::milliseconds answerLimit) {
    StoreMaker maker = nullptr;
    std::string failure;
    {
        const std::lock_guard lock(LibraryLock());
        const Library& lib = Loaded();
        maker = lib.maker;
        failure = lib.failure;
    }
    if (!maker) return std::make_unique<UnloadedStore>(std::move(uri), std::move(failure));
    return std::unique_ptr<JournalStore>(maker(uri.c_str(), answerLimit.count()));
}

std::string WithoutPassword(std::string_view uri) {
    std::string text(uri);
    const size_t scheme = text.find("://");
    if (scheme != std::string::npos) {
        const size_t hostStart = scheme + 3;
        const size_t authorityEnd = text.find_first_of("/?", hostStart);
        // The last @ before the path or query ends the user part, so a password may hold an @
        // itself. With user:pw@db/j after the scheme, the pw between colon and @ becomes ***. A
        // first colon behind the @ belongs to the port and is left alone.
        const size_t at =
            text.rfind('@', authorityEnd == std::string::npos ? text.size() : authorityEnd);
        if (at != std::string::npos && at >= hostStart) {
            const size_t colon = text.find(':', hostStart);
            if (colon != std::string::npos && colon < at)
                text.replace(colon + 1, at - colon - 1, "***");
        }
    }
    // InStr counts from 1 and gives 0 for no match, hence the key - 1; the value runs to the next
    // & or the end.
    for (size_t key = InStr(text, "password="); key != 0; key = InStr(text, "password=", key + 1)) {
        const size_t valueStart = key - 1 + std::strlen("password=");
        const size_t valueEnd = text.find('&', valueStart);
        text.replace(valueStart,
                     (valueEnd == std::string::npos ? text.size() : valueEnd) - valueStart, "***");
    }
    return text;
}

} // namespace pelmora::journal
