/*
 * Answers later starts of the same folder. A socket notifier fires when requests wait; each is
 * taken and either brings the windows forward or, without a display, gets a reply made from the
 * settings of the server last given to TellSecondStartsOf.
 */
#include "SecondStarts.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include "platform/qt/QtPlatform.h"
#include "server/startup/SingleServer.h"
#include "server/windows/frmSockets.h"

namespace pelmora {

namespace {

void ToFront(QWidget& window) {
    // Clears only the minimized bit, so a maximized window comes back maximized.
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

const Server*& Told() {
    static const Server* told = nullptr;
    return told;
}

} // namespace

void BringWindowsToFront() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* status = qobject_cast<frmSockets*>(window);
        if (status && status->isVisible()) ToFront(*status);
    }
    // Comes last so that it ends up above the status window.
    if (QWidget* modal = QApplication::activeModalWidget()) ToFront(*modal);
}

void AnswerSecondStarts(process::InstanceSocket& instance) {
    if (instance.Descriptor() < 0) return;
    auto* notifier = new QSocketNotifier(instance.Descriptor(), QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [&instance] {
        // One activation may stand for several waiting requests, so they are taken until
        // TakeRequest returns a closed descriptor.
        for (UniqueFd request; (request = instance.TakeRequest()).IsOpen();) {
            // Without a display there is no window to bring: the second start opens the
            // care log in the user's browser instead, at the address this server serves.
            if (!qt::HasDisplay()) {
                // Looked up per request, so a server told after the notifier was made still
                // counts.
                const Server* server = Told();
                process::InstanceSocket::Answer(
                    std::move(request),
                    WindowlessAnswer(server ? server->Settings() : ServerSettings{}));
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
