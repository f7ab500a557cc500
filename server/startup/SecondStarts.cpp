/*
 * Watches the instance socket from the event loop; each request taken from it first raises the
 * visible status windows and the active modal window, and only then gets its answer.
 */
#include "SecondStarts.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include "server/startup/SingleServer.h"
#include "server/status/frmSockets.h"

namespace pelmora {

namespace {

void ToFront(QWidget& window) {
    // Only the minimized bit is cleared, so a maximized window comes back maximized.
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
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
    if (instance.fd() < 0) return;
    auto* notifier = new QSocketNotifier(instance.fd(), QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [&instance] {
        // One activation may stand for several waiting requests, so they are taken until a
        // negative result.
        for (int request; (request = instance.TakeRequest()) >= 0;) {
            BringWindowsToFront();
            process::InstanceSocket::Answer(request);
        }
    });
}

void AnswerSecondStarts() {
    AnswerSecondStarts(ServedFolderInstance());
}

} // namespace pelmora
