#pragma once
// The journal shared through PostgreSQL, as one workstation keeps it: every entry is first
// committed to a local SQLite outbox, synced to disk, and then sent on in the order it came
// by a thread of its own, which retries while the shared database is away, across restarts
// of the server. A line of the audit trail goes there only while the shared database does
// not answer. An entry is sent by its tid
// and the shared journal keeps the first, so it is there exactly once however often it was
// sent. Reads go to the shared database, each on a thread of its own; while it is known to
// be away they fail at once.
//
// What the sender notices (the shared journal went away, came back, refused an entry) is
// said through `note` on the event loop's thread.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "server/store/JournalStore.h"

namespace pelmora::journal {

class SharedJournalStore final : public JournalStore {
  public:
    using Note = std::function<void(const std::string& text)>;
    // `uri` as NewPostgresJournalStore takes it; the outbox file at `outboxPath` (as the
    // system takes it), named `outboxName` in messages.
    SharedJournalStore(std::string uri, std::string outboxPath, std::string outboxName, Note note);
    ~SharedJournalStore() override;
    SharedJournalStore(const SharedJournalStore&) = delete;
    SharedJournalStore& operator=(const SharedJournalStore&) = delete;

    // Opens the outbox and starts the sender; then tries the shared database, whose absence
    // is noted and does not fail the opening: entries can be recorded all the same.
    Status Open() override;
    bool IsOpen() const override;
    void Close() override;
    Result<Rows> Run(std::string_view statement,
                     const std::vector<std::string>& parameters) override;
    // kNew or kAlready once the shared journal has it, when it answers at once; kQueued
    // when the entry waits in the outbox.
    Result<Recorded> Record(const JournalEntry& entry) override;
    Result<Rows> Append(std::string_view statement,
                        const std::vector<std::string>& parameters) override;
    Result<Waiting> Backlog() override;
    // On the shared database's thread; refused at once while it is known to be away.
    Status RunLater(std::function<void(JournalStore&)> work) override;
    std::string Name() const override;

    // How long an entry's page waits for the shared journal before it says the entry waits
    // on this workstation.
    static constexpr std::chrono::milliseconds kPromptDelivery{100};
    // The same while the sender makes its first connection, just after the server started.
    static constexpr std::chrono::milliseconds kFirstDelivery{3000};

  private:
    struct Sender;
    Result<int64_t> Queue(const std::string& tid, std::string_view statement,
                          const std::vector<std::string>& parameters);

    std::unique_ptr<JournalStore> shared_; // off the loop
    std::unique_ptr<JournalStore> outbox_; // off the loop
    std::shared_ptr<Sender> sender_;
    std::string name_;
    bool outboxReady_ = false;
};

// Parameters of a statement as one text and back (each as its length, ':' and its bytes).
std::string PackParameters(const std::vector<std::string>& parameters);
std::optional<std::vector<std::string>> UnpackParameters(std::string_view packed);

} // namespace pelmora::journal
