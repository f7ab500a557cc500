/*
 * Turns a readable termination pipe into a `shutDown` call from Qt's loop; the first call with a
 * valid pipe installs it.
 */
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include "platform/Process.h"

namespace pelmora::qt {

void RunShutDownOnTerminationSignals(std::function<void()> shutDown) {
    static bool installed = false;
    const int pipe = process::TerminationSignalPipe();
    if (installed || pipe < 0) return;
    installed = true;
    auto* notifier = new QSocketNotifier(pipe, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [shutDown = std::move(shutDown)] {
                         // Drained first, as unread bytes would make the notifier fire again.
                         process::DrainTerminationSignals();
                         shutDown();
                     });
}

} // namespace pelmora::qt
