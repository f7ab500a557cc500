#pragma once
// The journal in a PostgreSQL database, through libpq, so that the workstations of several
// wards share one journal. Each commit returns once the server has made it durable.

#include <string>
#include <string_view>
#include <vector>

#include "server/journal/JournalStore.h"

struct pg_conn;
struct pg_result;

namespace pelmora::journal {

class PostgresJournalStore : public JournalStore {
  public:
    // `uri` is a postgresql:// (or postgres://) connection address as libpq takes it.
    explicit PostgresJournalStore(std::string uri);
    ~PostgresJournalStore() override;

    Status Open() override;
    bool IsOpen() const override { return conn_ != nullptr; }
    void Close() override;
    Result<Rows> Run(std::string_view statement,
                     const std::vector<std::string>& parameters) override;
    std::string Name() const override;

  private:
    Status Migrate();
    // Runs one statement with its parameters as text; the caller owns the result.
    Result<pg_result*> Exec(const std::string& statement,
                            const std::vector<std::string>& parameters);

    std::string uri_;
    pg_conn* conn_ = nullptr;
};

// The address without its password (user:password@ and a password= parameter), for the
// log and pages.
std::string WithoutPassword(std::string_view uri);

} // namespace pelmora::journal
