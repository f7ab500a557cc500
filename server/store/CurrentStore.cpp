#include "CurrentStore.h"

#include <chrono>
#include <csignal>
#include <cstdio>

#include "common/Cp1252.h"
#include "common/Log.h"
#include "common/Text.h"
#include "platform/FileSystem.h"
#include "server/common/Globals.h"
#include "server/store/OffLoopStore.h"
#include "server/store/PostgresLibrary.h"
#include "server/store/SharedJournalStore.h"
#include "server/store/SqliteJournalStore.h"

namespace pelmora::journal {

namespace {

constexpr std::string_view kDefaultFile = "CareLog.db";
// Where a workstation keeps what it has not yet given to the shared journal.
constexpr std::string_view kOutboxFile = "CareLog-outbox.db";
constexpr std::string_view kOff = "0";
// Longer than the shared journal's own limit for an answer, so that its failure, which
// says why, is what a page shows.
constexpr std::chrono::milliseconds kCallLimit{6000};

ChosenStore& ProcessStore() {
    static ChosenStore chosen;
    return chosen;
}

ChosenStore*& Current() {
    static ChosenStore* current = &ProcessStore();
    return current;
}

std::unique_ptr<JournalStore>& Store() {
    return Current()->store;
}

bool& OpenAwaited() {
    return Current()->openAwaited;
}

bool IsPostgresAddress(std::string_view setting) {
    return StartsWithIgnoreCase(setting, "postgresql://") ||
           StartsWithIgnoreCase(setting, "postgres://");
}

// libpq knows its schemes in small letters only.
std::string PostgresAddress(std::string address) {
    const size_t scheme = address.find("://");
    for (size_t i = 0; i < scheme; ++i)
        address[i] = FoldCase(address[i]);
    return address;
}

// What the journal has to say of itself, outside any request: in the activity log and on
// standard error, where whoever looks after the server finds it.
void Tell(const std::string& text) {
    if (!LogToStandardError) std::fprintf(stderr, "Journal: %s\n", Cp1252ToUtf8(text).c_str());
    std::fflush(stderr);
    AddToLog(kCrLf + "Journal: " + text, priority::kError);
}

void Use(std::unique_ptr<JournalStore> store) {
    // A journal file that reaches the system's file-size limit must fail its commit, which
    // is answered and reported, instead of ending the server with the default signal.
    if (store) std::signal(SIGXFSZ, SIG_IGN);
    Store().reset();
    Store() = std::move(store);
    OpenAwaited() = Store() != nullptr;
}
} // namespace

UseChosenStore::UseChosenStore(ChosenStore& chosen) : previous_(Current()) {
    Current() = &chosen;
}

UseChosenStore::~UseChosenStore() {
    Current() = previous_;
}

std::unique_ptr<JournalStore> StoreFor(std::string_view setting) {
    const std::string value = Trim(setting);
    if (value == kOff) return nullptr;
    if (IsPostgresAddress(value)) return NewPostgresJournalStore(PostgresAddress(value));
    const std::string name = value.empty() ? std::string(kDefaultFile) : value;
    const bool absolute = name.front() == '/' || name.front() == '\\';
    const std::string path = fs::ResolvePath(absolute ? name : InstallFolder + name);
    return std::make_unique<SqliteJournalStore>(fs::ToSystemPath(path), name);
}

void Start(std::string_view setting) {
    Choose(setting);
    OpenChosen();
}

void Start(std::unique_ptr<JournalStore> store) {
    Choose(std::move(store));
    OpenChosen();
}

void Choose(std::string_view setting) {
    const std::string value = Trim(setting);
    if (!IsPostgresAddress(value)) {
        Choose(StoreFor(setting));
        return;
    }
    const std::string address = PostgresAddress(value);
    const std::string outbox = fs::ResolvePath(InstallFolder + std::string(kOutboxFile));
    Use(std::make_unique<SharedJournalStore>(address, fs::ToSystemPath(outbox),
                                             std::string(kOutboxFile), Tell));
}

void Choose(std::unique_ptr<JournalStore> store) {
    if (store) store = std::make_unique<OffLoopStore>(std::move(store), kCallLimit);
    Use(std::move(store));
}

void OpenChosen() {
    if (!OpenAwaited()) return;
    if (Status open = OpenStore(); !open) ReportFailure(open.failure());
}

void Stop() {
    Store().reset();
    OpenAwaited() = false;
}

bool IsOn() {
    return Store() != nullptr;
}

JournalStore* CurrentStore() {
    return Store().get();
}

Status OpenStore() {
    OpenAwaited() = false;
    if (!Store()) return Failure{0, "the journal is off"};
    return Store()->Open();
}

void ReportFailure(const Failure& failure) {
    const std::string name = Store() ? Store()->Name() : std::string();
    if (Store()) Store()->Close();
    if (!LogToStandardError)
        std::fprintf(stderr, "Journal %s: %s\n", Cp1252ToUtf8(name).c_str(),
                     Cp1252ToUtf8(failure.description).c_str());
    std::fflush(stderr);
    ReportError(failure.number, "Journal " + name + ": " + failure.description);
}
void LeaveOpeningToUse() {
    OpenAwaited() = false;
}

} // namespace pelmora::journal
