/*
 * Decides whether this start becomes the server or ends. The folder's name is claimed first; only
 * when another process holds it is that holder asked to raise its windows, and the outcome goes to
 * the load log. The instance is a single static object, so the name claimed here is the one on
 * which later starts are answered.
 */
#include "SingleServer.h"

#include "loader/LoadLog.h"
#include "platform/Process.h"
#include "server/startup/Startup.h"

namespace pelmora {

namespace {
// How long a second start waits for the running server to answer.
constexpr int kHandOverWaitMs = 10000;
} // namespace

std::string ServedFolder() {
    return process::RealFolder(
        InstallFolderFor(process::ProgramFolder(), process::CurrentFolder()));
}

std::string HandOverMessage(process::Handover outcome, std::string_view folder) {
    std::string message = "Server already running for ";
    message += folder;
    message += outcome == process::Handover::Raised ? "; its window was brought to the front."
                                                    : " did not answer.";
    return message;
}

bool HandOverToRunningServer(process::InstanceSocket& instance, const std::string& folder,
                             const std::string& logFolder, int waitMs) {
    Result<bool> claimed = instance.Claim();
    // A claim that fails lets the start go on just like one that is won; only a name held
    // elsewhere leads further.
    if (!claimed || *claimed) return false;
    const process::Handover outcome =
        process::InstanceSocket::AskHolderToRaise(instance.name(), waitMs);
    if (outcome == process::Handover::NotOurs) return false;
    // A holder that ended just now, between the claim and the question, left the name free.
    if (outcome == process::Handover::NoAnswer) {
        // If this claim is lost or fails too, the start still ends, with the missing answer
        // logged.
        Result<bool> again = instance.Claim();
        if (again && *again) return false;
    }
    loader::AppendToLoadLog(logFolder, HandOverMessage(outcome, folder));
    return true;
}

process::InstanceSocket& ServedFolderInstance() {
    static process::InstanceSocket instance(process::InstanceName(ServedFolder()));
    return instance;
}

bool HandOverToRunningServer() {
    const std::string logFolder =
        loader::LoadLogFolder(process::ProgramFolder(), process::CurrentFolder());
    return HandOverToRunningServer(ServedFolderInstance(), ServedFolder(), logFolder,
                                   kHandOverWaitMs);
}

} // namespace pelmora
