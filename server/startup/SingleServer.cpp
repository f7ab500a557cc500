/*
 * Decides whether this start becomes the server of its install folder or hands over to the one
 * already running. The folder gives the instance name, and claiming that name settles the
 * question. If it is taken, the holder's answer selects the message for the load log and standard
 * error. WindowlessAnswer is the other end of the exchange: the running server builds the address
 * that the second start opens.
 */
#include "SingleServer.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "common/Text.h"
#include "loader/LoadLog.h"
#include "platform/Process.h"
#include "platform/Spawn.h"
#include "server/config/ClientFilter.h"
#include "server/startup/Startup.h"

namespace pelmora {

namespace {
// How long a second start waits for the running server to answer.
constexpr int kHandOverWaitMs = 10000;
} // namespace

std::string ServedFolder() {
    // The instance name is made from this text, so two spellings of one folder have to come out
    // alike here, or each could get its own server.
    return process::RealFolder(
        InstallFolderFor(process::ProgramFolder(), process::CurrentFolder()));
}

std::string HandOverMessage(process::Handover outcome, std::string_view folder,
                            std::string_view address) {
    std::string message = "Server already running for ";
    message += folder;
    switch (outcome) {
    case process::Handover::Raised:
        return message + "; its window was brought to the front.";
    case process::Handover::Windowless:
        return message +
               " without a window; the care log was opened in the browser: " + std::string(address);
    default:
        return message + " did not answer.";
    }
}

namespace {

// The user's browser on `address`, as the desktop chooses it. Not waited for: xdg-open
// may stay as long as the browser it started.
bool OpenInBrowser(const std::string& address) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        // For "/usr/bin:/bin" the colon is at 8, giving "/usr/bin" and leaving "/bin"; the next
        // round finds no colon, takes the rest and empties `folders`, which ends the loop.
        const size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        // An empty PATH entry means the current folder to a shell; here it is passed over.
        if (folder.empty()) continue;
        const std::string program = std::string(folder) + "/xdg-open";
        if (::access(program.c_str(), X_OK) == 0)
            return process::StartProgram(program, {"xdg-open", address}).ok();
    }
    return false;
}

} // namespace

bool HandOverToRunningServer(process::InstanceSocket& instance, const std::string& folder,
                             const std::string& logFolder, int waitMs) {
    Result<bool> claimed = instance.Claim();
    // A failed claim and a won one both let the start go on; only a name held elsewhere leads to
    // the question below.
    if (!claimed || *claimed) return false;
    std::string address;
    const process::Handover outcome =
        process::InstanceSocket::AskHolderToRaise(instance.Name(), waitMs, &address);
    if (outcome == process::Handover::NotOurs) return false;
    // A holder that ended just now, between the claim and the question, left the name free.
    if (outcome == process::Handover::NoAnswer) {
        // If this claim does not win the name either, the start still ends, with the "did not
        // answer" message.
        Result<bool> again = instance.Claim();
        if (again && *again) return false;
    }
    std::string message = HandOverMessage(outcome, folder, address);
    // The message already says that the browser was opened, so it is replaced when that fails.
    if (outcome == process::Handover::Windowless && !OpenInBrowser(address))
        message = "Server already running for " + folder +
                  " without a window; open the care log in a browser: " + address;
    loader::AppendToLoadLog(logFolder, message);
    // Whoever started this from a terminal learns it too.
    std::fprintf(stderr, "%s\n", message.c_str());
    return true;
}

process::InstanceSocket& ServedFolderInstance() {
    // Built on the first call and shared afterwards, so the socket claimed at the start is the one
    // the event loop later watches.
    static process::InstanceSocket instance(process::InstanceName(ServedFolder()));
    return instance;
}

bool HandOverToRunningServer() {
    const std::string logFolder =
        loader::LoadLogFolder(process::ProgramFolder(), process::CurrentFolder());
    return HandOverToRunningServer(ServedFolderInstance(), ServedFolder(), logFolder,
                                   kHandOverWaitMs);
}

std::string WindowlessAnswer(const ServerSettings& settings) {
    // An address that does not parse, or parses to 0, names no single interface, so loopback is
    // used.
    const std::optional<uint32_t> only = ParseAddress(Trim(settings.listenAddress));
    const std::string host = only && *only != 0 ? Trim(settings.listenAddress) : "127.0.0.1";
    const int32_t port = settings.serverPort;
    const int32_t defaultPort = settings.ServesTls() ? 443 : 80;
    return std::string(process::kWindowlessAnswer) +
           (settings.ServesTls() ? "https://" : "http://") + host +
           (port == defaultPort ? "" : ":" + std::to_string(port)) + "/\n";
}

} // namespace pelmora
