/*
 * Reassigns each start-up global; one added to Globals.h needs a line here.
 */
#include "Globals.h"

namespace pelmora {

void ResetProgramState() {
    InstallFolder.clear();
    CurrentLanguageCode.clear();
    CurrentLanguage = 0;
    ConfigReady = false;
    UpdatesAvailable = false;
}

} // namespace pelmora
