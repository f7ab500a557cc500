#pragma once
// The server program's entry after QApplication exists: start-up under its failure trap,
// then the status window, then the event loop.

namespace pelmora {

class frmSockets;

int RunServer();

// The status window, created hidden on first use (start-up showing it, or the first log
// entry, whichever comes first). It lives until the process ends.
frmSockets& StatusWindow();

} // namespace pelmora
