#pragma once
// A store whose every call runs on a thread of its own, so that the server's event loop
// never waits for a disk, a lock or a database across the network. The caller waits with
// events running (PauseUntil), so other requests are answered meanwhile, and never longer
// than the store's time limit.
//
// A store that hangs keeps its thread until it answers; the calls after it are refused at
// once while it does, instead of each waiting out the limit. A call whose caller gave up
// before it started is dropped, so no write is made after its page said it was not.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "server/store/JournalStore.h"

namespace pelmora::journal {

class OffLoopStore final : public JournalStore {
  public:
    OffLoopStore(std::unique_ptr<JournalStore> inner, std::chrono::milliseconds limit);
    // Finishes what is queued, closing the store (an SQLite file is then complete without
    // its write-ahead log), for a few seconds at most; a store that hangs is left to its
    // thread, which ends with it.
    ~OffLoopStore() override;
    OffLoopStore(const OffLoopStore&) = delete;
    OffLoopStore& operator=(const OffLoopStore&) = delete;

    Status Open() override;
    bool IsOpen() const override;
    // Queued behind the calls before it; never waited for.
    void Close() override;
    Result<Rows> Run(std::string_view statement,
                     const std::vector<std::string>& parameters) override;
    std::string Name() const override { return name_; }
    // Queued behind the calls before it; refused while a call has outlasted the limit.
    Status RunLater(std::function<void(JournalStore&)> work) override;

    // Runs `work` with the store on its thread. The failure when the limit passed or the
    // store is still busy with a call that has outlasted it; `work` then never runs if it
    // had not started, and its result is dropped if it had.
    Status Call(std::function<void(JournalStore&)> work);

    // The failure texts of a call that did not come back, for pages to tell apart.
    static bool IsTimeout(const Failure& failure);

    // While one lives, calls made on this thread wait no longer than `most`: for a check
    // that has an answer of its own to fall back on.
    class Hurry {
      public:
        explicit Hurry(std::chrono::milliseconds most);
        ~Hurry();
        Hurry(const Hurry&) = delete;
        Hurry& operator=(const Hurry&) = delete;

      private:
        std::chrono::milliseconds previous_;
    };

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::string name_;
    std::chrono::milliseconds limit_;
};

} // namespace pelmora::journal
