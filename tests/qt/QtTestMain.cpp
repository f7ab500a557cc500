// Window and socket tests need one QApplication for the whole run, on the offscreen
// platform, and message boxes that record instead of blocking.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/qt/QtPlatform.h"
#include "server/windows/browser/frmBrowser.h"
#include "server/windows/resources/WindowPictures.h"

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    pelmora::qt::PrepareBrowserEngine();
    pelmora::SetBrowserLibraryFile(BROWSER_LIBRARY);
    QApplication app(argc, argv);
    pelmora::RegisterWindowPictures();
    // Pause runs pending events, as in the program.
    pelmora::qt::InstallEventPump();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
