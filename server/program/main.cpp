#include <cstdio>

#include "common/Cp1252.h"
#include "platform/Process.h"
#include "server/service/Headless.h"
#include "server/service/WindowsLibrary.h"
#include "server/startup/SingleServer.h"

int main(int argc, char** argv) {
    pelmora::process::RaiseDescriptorLimit();
    // Before anything else is loaded: a second start of this install folder ends here.
    if (pelmora::HandOverToRunningServer()) return 0;
    // The window toolkit only where its windows can be seen.
    if (pelmora::process::DisplayAvailable()) {
        const pelmora::Result<pelmora::WindowsEntry> windows = pelmora::LoadWindows();
        if (windows) return (*windows)(argc, argv);
        std::fprintf(stderr, "The windows could not be loaded (%s); serving without them.\n",
                     pelmora::Cp1252ToUtf8(windows.failure().description).c_str());
    }
    return pelmora::RunWithoutWindows();
}
