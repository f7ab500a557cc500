/*
 * Carries a termination signal from the handler, where hardly any call is allowed, to the event
 * loop through a non-blocking pipe. The pipe and its notifier are set up before the handlers, so a
 * handler finds a valid descriptor to write to.
 */
#include "TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>

namespace pelmora::qt {

namespace {

int signalPipe[2] = {-1, -1};

void NoteSignal(int) {
    // The write may change errno under the code that was interrupted.
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request that has not been read yet.
    (void)!::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void RunShutDownOnTerminationSignals(std::function<void()> shutDown) {
    if (signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [shutDown = std::move(shutDown)] {
                         char bytes[16];
                         // Empties the pipe, so signals that piled up before this read share one
                         // shut-down run.
                         while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
                         }
                         shutDown();
                     });
    struct sigaction action = {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

} // namespace pelmora::qt
