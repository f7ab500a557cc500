#pragma once
// The journal in an SQLite file: write-ahead log, every commit synced to disk before it
// returns, a short wait for a lock held by another program and then a failure.

#include <string>

#include "server/store/JournalStore.h"

struct sqlite3;

namespace pelmora::journal {

class SqliteJournalStore : public JournalStore {
  public:
    // `path` as the system takes it; `name` is what the log and pages call it.
    SqliteJournalStore(std::string path, std::string name);
    ~SqliteJournalStore() override;

    Status Open() override;
    bool IsOpen() const override { return db_ != nullptr; }
    void Close() override;
    Result<Rows> Run(std::string_view statement,
                     const std::vector<std::string>& parameters) override;
    std::string Name() const override { return name_; }
    const std::string& Path() const { return path_; }

  private:
    Status Migrate();
    Failure LastFailure() const;

    std::string path_, name_;
    sqlite3* db_ = nullptr;
};

} // namespace pelmora::journal
