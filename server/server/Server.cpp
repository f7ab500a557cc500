/*
 * Ties the settings, the connection server and the journal into one lifetime. The caller
 * constructs the server, chooses the journal, applies or listens on a port and opens the journal;
 * EndServing later closes the connections before the journal.
 */
#include "Server.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "common/Log.h"
#include "common/Pause.h"
#include "common/Text.h"
#include "platform/FileSystem.h"
#include "server/methods/ServerMethods.h"
#include "server/pages/SignIn.h"
#include "server/pages/modAspServer.h"

namespace pelmora {

// The connections are built from the member `settings_`, which is declared first and so already
// filled; the parameter has been moved from by then.
Server::Server(ServerSettings settings, StatusView& view, EventLoop& loop)
    : settings_(std::move(settings)), connections_(view, loop, settings_) {
    // The page server answers with the server's own methods.
    RegisterServerMethods();
    connections_.SetRequestHandler(
        [this](SocketArray& sockets, int16_t index, const std::string& text,
               const RequestHead& head) { HandleRequest(sockets, index, text, head, settings_); });
    connections_.SetPauseTest(RequestMayPause);
}

Server::~Server() = default;

bool Server::ChooseJournal() {
    // With sign-in on and framed replies off, "0" is chosen whatever JOURNAL holds.
    const bool refused = settings_.signIn && !settings_.httpHeaders;
    journal::Choose(refused ? std::string_view("0") : std::string_view(settings_.journal));
    return !refused;
}

void Server::TellJournalRefused() {
    const std::string why =
        "SIGNIN=1 needs HTTPHEADERS=1 in Config.qvo: the care journal stays closed.";
    // When the log itself goes to standard error, printing here too would show the line twice.
    if (!LogToStandardError) std::fprintf(stderr, "%s\n", why.c_str());
    AddToLog(kCrLf + why, priority::kError);
}

void Server::OpenJournal() {
    journal::OpenChosen();
    signin::NoteMissingAdministrator(settings_);
}

void Server::ApplyPort() {
    connections_.ApplyPort();
}

Result<int32_t> Server::Listen(int32_t port) {
    return connections_.Listen(port);
}

void Server::ShutDown() {
    connections_.CloseConnections();
    journal::Stop();
}

void EndServing(Server* server) {
    Pause(100);
    if (server) server->ShutDown();
    fs::CloseAllFiles();
}

} // namespace pelmora
