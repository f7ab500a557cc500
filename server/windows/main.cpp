#include <QApplication>

#include "platform/Process.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/TerminationSignals.h"
#include "server/startup/SingleServer.h"
#include "server/windows/SecondStarts.h"
#include "server/windows/frmSockets.h"
#include "server/windows/modMain.h"

int main(int argc, char** argv) {
    pelmora::process::RaiseDescriptorLimit();
    // Before the window toolkit: a second start of this install folder ends here.
    if (pelmora::HandOverToRunningServer()) return 0;
    pelmora::qt::ChooseOffscreenWhenHeadless();
    pelmora::qt::PrepareBrowserEngine();
    QApplication app(argc, argv);
    // Lets a desktop match the windows to the launcher (the Wayland app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("pelmora"));
    pelmora::qt::InstallEventPump();
    pelmora::AnswerSecondStarts();
    pelmora::qt::RunShutDownOnTerminationSignals([] { pelmora::StatusWindow().close(); });
    return pelmora::RunServer();
}
