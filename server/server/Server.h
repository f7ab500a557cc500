#pragma once
// The server: the settings start-up read from Config.qvo, the connection server that
// listens and answers with the page server, and the journal's store it chose. A window (or
// a test) shows it through its StatusView and tells it when to apply the port and when to
// shut down; nothing here knows a window.

#include "platform/net/EventLoop.h"
#include "server/config/ServerSettings.h"
#include "server/net/ConnectionServer.h"
#include "server/status/StatusView.h"
#include "server/store/CurrentStore.h"

namespace pelmora {

class Server {
  public:
    // Serves with `settings` on `loop`, shown in `view`; loop and view outlive it. Its
    // journal is off until ChooseJournal.
    Server(ServerSettings settings, StatusView& view, EventLoop& loop);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    const ServerSettings& Settings() const { return settings_; }
    ConnectionServer& Connections() { return connections_; }

    // Makes the store of JOURNAL the journal, without opening it, so that the server can
    // listen first: a reply needs no journal. Sign-in sets its cookie and sends people to
    // its page in framed replies only; without them the journal stays closed rather than
    // open to everyone, and false is returned (TellJournalRefused says why).
    bool ChooseJournal();
    static void TellJournalRefused();
    // Opens the chosen store (a failure is reported, and it is tried again when next used)
    // and, with sign-in on, says when there is no administrator yet.
    void OpenJournal();

    // Checks the port box and (re)starts listening on that port (ConnectionServer::ApplyPort).
    void ApplyPort();
    // Listens on `port` without a port box (ConnectionServer::Listen): a server that no
    // window shows.
    Result<int32_t> Listen(int32_t port);

    // Shut-down: closes every open connection, pausing after each, then the journal, which
    // writes its file whole, so that a copy of it alone holds everything.
    void ShutDown();

  private:
    ServerSettings settings_;
    journal::ChosenStore journal_;
    journal::UseChosenStore usingJournal_{journal_};
    ConnectionServer connections_;
};

// The Exit button's shut-down, with or without windows, up to the process's end: a short
// pause for what is in flight, then ShutDown, then the files held open. `server` is null
// when start-up has not made one.
void EndServing(Server* server);

} // namespace pelmora
