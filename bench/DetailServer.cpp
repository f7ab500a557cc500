// The server program with "Log All Details" selected before start-up, as a user would
// select it: the benchmark measures what logging every entry costs.
#include <QApplication>
#include <QRadioButton>
#include <QTimer>

#include "platform/qt/QtPlatform.h"
#include "server/windows/frmSockets.h"
#include "server/windows/modMain.h"

int main(int argc, char** argv) {
    pelmora::qt::ChooseOffscreenWhenHeadless();
    pelmora::qt::PrepareBrowserEngine();
    QApplication app(argc, argv);
    pelmora::qt::InstallMessageBox();
    pelmora::qt::InstallEventPump();
    // On the first pass of the event loop: the status window exists by then, made by
    // start-up after the configuration was read.
    QTimer::singleShot(0, [] {
        pelmora::StatusWindow().findChild<QRadioButton*>(QStringLiteral("optDetails"))->click();
    });
    return pelmora::RunServer();
}
