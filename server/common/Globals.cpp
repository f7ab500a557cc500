#include "Globals.h"

namespace pelmora {

void ResetProgramState() {
    InstallFolder.clear();
    ServerPort = 0;
    UpdateLevels = {};
    CurrentLanguageCode.clear();
    RequestTimeout = kDefaultRequestTimeout;
    CurrentLanguage = 0;
    JournalSetting.clear();
    HttpHeaders = false;
    SignIn = false;
    SessionIdleMinutes = kDefaultSessionIdle;
    ListenAddress.clear();
    AllowedClients.clear();
    TlsCertificateFile.clear();
    TlsKeyFile.clear();
    ServesTls = false;
    ConfigReady = false;
    UpdatesAvailable = false;
}

} // namespace pelmora
