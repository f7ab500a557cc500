#pragma once
// The journal's one store, as the server chose it at start-up: what every part of the server
// that reads or writes the journal or the accounts goes through. It knows no request, so the
// page engine's sign-in can use it as well as the journal's pages.

#include <memory>
#include <string_view>

#include "common/Result.h"
#include "server/store/JournalStore.h"

namespace pelmora::journal {

// The store a server chose and whether its opening at start-up is still awaited. A running
// server holds its own and makes it the journal's for as long as it lives (UseChosenStore);
// without one, the functions below use one of the process's (tests of the pages alone).
struct ChosenStore {
    std::unique_ptr<JournalStore> store;
    // Chosen at start-up and not yet opened nor used: its first use opens it, so the opening
    // at start-up is then left to that use (one report of a store that is away).
    bool openAwaited = false;
};

// Makes `chosen` the journal's store while it lives, then puts back the one before.
class UseChosenStore {
  public:
    explicit UseChosenStore(ChosenStore& chosen);
    ~UseChosenStore();
    UseChosenStore(const UseChosenStore&) = delete;
    UseChosenStore& operator=(const UseChosenStore&) = delete;

  private:
    ChosenStore* previous_;
};

// The store for the JOURNAL value of Config.qvo (`setting` as read, blanks around it
// ignored): none for "0"; PostgreSQL for a postgresql:// or postgres:// address; else the
// SQLite file of that name, by default CareLog.db, relative names in InstallFolder.
std::unique_ptr<JournalStore> StoreFor(std::string_view setting);

// Start-up: makes the store of `setting` the journal and opens it. A store that cannot be
// opened is reported and tried again at each later use.
void Start(std::string_view setting);
// The same with a store of the caller's (tests); nullptr switches the journal off.
void Start(std::unique_ptr<JournalStore> store);
// Start in two steps, so that the server can listen before the store is opened: Choose
// makes the store the journal, OpenChosen opens it and reports a failure, unless a request
// used the journal in between (that use opened it, or reported why it could not).
void Choose(std::string_view setting);
void Choose(std::unique_ptr<JournalStore> store);
void OpenChosen();
// Closes the store; the journal is off afterwards.
void Stop();
bool IsOn();

// The journal's store, opened when it is not (a store that failed earlier is tried again);
// nullptr when the journal is off. On failure the store stays closed.
JournalStore* CurrentStore();
Status OpenStore();

// After a failed use: the store is closed, so that the next use starts afresh, and the
// failure is reported once through ReportError.
void ReportFailure(const Failure& failure);

// A use that is about to open the store itself: the opening awaited since start-up is left
// to it, so that a store that is away is reported once.
void LeaveOpeningToUse();

} // namespace pelmora::journal
