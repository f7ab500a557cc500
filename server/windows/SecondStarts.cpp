#include "SecondStarts.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <optional>
#include <string>

#include "common/Text.h"
#include "platform/qt/QtPlatform.h"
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
const Server*& Told() {
    static const Server* told = nullptr;
    return told;
}

std::string OwnAddress() {
    const Server* server = Told();
    const ServerSettings settings = server ? server->Settings() : ServerSettings{};
    const std::optional<uint32_t> only = ParseAddress(Trim(settings.listenAddress));
    const std::string host = only && *only != 0 ? Trim(settings.listenAddress) : "127.0.0.1";
    const int32_t port = settings.serverPort;
    const int32_t defaultPort = settings.ServesTls() ? 443 : 80;
    return (settings.ServesTls() ? "https://" : "http://") + host +
           (port == defaultPort ? "" : ":" + std::to_string(port)) + "/";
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
        for (UniqueFd request; (request = instance.TakeRequest()).IsOpen();) {
            // Without a display there is no window to bring: the second start opens the
            // care log in the user's browser instead, at the address this server serves.
            if (!qt::HasDisplay()) {
                process::InstanceSocket::Answer(std::move(request),
                                                std::string(process::kWindowlessAnswer) +
                                                    OwnAddress() + "\n");
                continue;
            }
            BringWindowsToFront();
            process::InstanceSocket::Answer(std::move(request));
        }
    });
}

void TellSecondStartsOf(const Server* server) {
    Told() = server;
}

void AnswerSecondStarts() {
    AnswerSecondStarts(ServedFolderInstance());
}

} // namespace pelmora
