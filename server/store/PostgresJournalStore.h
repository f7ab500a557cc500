#pragma once
// The journal in a PostgreSQL database, through libpq, so that the workstations of several
// wards share one journal. Each commit returns once the server has made it durable. It is
// built into the PostgreSQL library (see PostgresLibrary.h), never into a program.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/PostgresLibrary.h"

struct pg_conn;
struct pg_result;

namespace pelmora::journal {

class PostgresJournalStore : public JournalStore {
  public:
    // `uri` is a postgresql:// (or postgres://) connection address as libpq takes it. A
    // statement that gets no answer within `answerLimit` fails and drops the connection: a
    // database that hangs must not hold its caller for as long as it hangs.
    explicit PostgresJournalStore(std::string uri,
                                  std::chrono::milliseconds answerLimit = kAnswerLimit);
    static constexpr std::chrono::milliseconds kAnswerLimit = kPostgresAnswerLimit;
    ~PostgresJournalStore() override;

    Status Open() override;
    bool IsOpen() const override { return conn_ != nullptr; }
    void Close() override;
    Result<Rows> Run(std::string_view statement,
                     const std::vector<std::string>& parameters) override;
    std::string Name() const override;
    // The address as given, password and all: for a store of its own elsewhere only.
    const std::string& Address() const { return uri_; }

  private:
    Status Migrate();
    // Runs one statement with its parameters as text; the caller owns the result.
    Result<pg_result*> Exec(const std::string& statement,
                            const std::vector<std::string>& parameters);

    // Sends one statement on the open connection and awaits its result.
    Result<pg_result*> Send(const std::string& text, const std::vector<std::string>& parameters);
    // The one result of a statement sent, waiting for it no longer than the limit.
    Result<pg_result*> Await();

    std::string uri_;
    std::chrono::milliseconds answerLimit_;
    pg_conn* conn_ = nullptr;
};

} // namespace pelmora::journal
