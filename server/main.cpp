/*
 * Sets up Qt's platform and browser engine before QApplication is built, then hands control to
 * RunServer.
 */
#include <QApplication>

#include "platform/qt/QtPlatform.h"
#include "server/startup/modMain.h"

int main(int argc, char** argv) {
    pelmora::qt::ChooseOffscreenWhenHeadless();
    pelmora::qt::PrepareBrowserEngine();
    QApplication app(argc, argv);
    pelmora::qt::InstallEventPump();
    return pelmora::RunServer();
}
