#pragma once
// The running server's side of one server per install folder: a later start of the same
// folder asks it to come to the front.

#include "platform/InstanceSocket.h"
#include "server/server/Server.h"

namespace pelmora {

// Brings the server's windows to the front: the status window (restored when minimized)
// and, above it, a modal window that waits for an answer (the language picker of a first
// start, a message box). Before the status window is shown only the modal window comes.
void BringWindowsToFront();

// Answers every request that arrives on `instance` with BringWindowsToFront, on the window
// thread, also while a modal window or a pause runs its own event loop. `instance` must
// live as long as the application.
void AnswerSecondStarts(process::InstanceSocket& instance);
// The same for the served folder's name (ServedFolderInstance).
void AnswerSecondStarts();

// The server whose address a second start without a display is told; null (the default)
// before start-up has made it. `server` must outlive its use here.
void TellSecondStartsOf(const Server* server);

} // namespace pelmora
