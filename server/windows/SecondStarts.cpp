#include "SecondStarts.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <optional>
#include <string>

#include "common/Text.h"
#include "platform/qt/QtPlatform.h"
#include "server/common/Globals.h"
#include "server/config/ClientFilter.h"
#include "server/startup/SingleServer.h"
#include "server/windows/frmSockets.h"

namespace pelmora {

namespace {

void ToFront(QWidget& window) {
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

// Where a browser on this machine reaches this server: loopback, unless it listens on one
// address only.
std::string OwnAddress() {
    const std::optional<uint32_t> only = ParseAddress(Trim(ListenAddress));
    const std::string host = only && *only != 0 ? Trim(ListenAddress) : "127.0.0.1";
    const int32_t defaultPort = ServesTls ? 443 : 80;
    return (ServesTls ? "https://" : "http://") + host +
           (ServerPort == defaultPort ? "" : ":" + std::to_string(ServerPort)) + "/";
}

} // namespace

void BringWindowsToFront() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* status = qobject_cast<frmSockets*>(window);
        if (status && status->isVisible()) ToFront(*status);
    }
    if (QWidget* modal = QApplication::activeModalWidget()) ToFront(*modal);
}

void AnswerSecondStarts(process::InstanceSocket& instance) {
    if (instance.Descriptor() < 0) return;
    auto* notifier = new QSocketNotifier(instance.Descriptor(), QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [&instance] {
        for (int request; (request = instance.TakeRequest()) >= 0;) {
            // Without a display there is no window to bring: the second start opens the
            // care log in the user's browser instead, at the address this server serves.
            if (!qt::HasDisplay()) {
                process::InstanceSocket::Answer(request, std::string(process::kWindowlessAnswer) +
                                                             OwnAddress() + "\n");
                continue;
            }
            BringWindowsToFront();
            process::InstanceSocket::Answer(request);
        }
    });
}

void AnswerSecondStarts() {
    AnswerSecondStarts(ServedFolderInstance());
}

} // namespace pelmora
