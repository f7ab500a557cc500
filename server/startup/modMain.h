#pragma once
// The server program's entry after QApplication exists: start-up under its failure trap,
// then the status window, then the event loop.

namespace pelmora {

int RunServer();

} // namespace pelmora
