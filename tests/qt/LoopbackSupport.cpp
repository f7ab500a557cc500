/*
 * Runs the application's event loop under a time limit and counts the process's own sockets on a
 * port, for tests that hold both ends of a connection. RunEventsUntil tests its condition on the
 * calling thread, between rounds of events, and RunEventsFor is built on it.
 */
#include "LoopbackSupport.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>

#include "platform/qt/QtEventLoop.h"
#include "tests/support/FreePort.h"

namespace pelmora::testing {

EventLoop& SocketLoop() {
    return qt::ApplicationLoop();
}

int32_t FreePort() {
    return FreePortIn(20000, 32766);
}

bool RunEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // The tick wakes the loop now and then, so a condition that no event announces (a
    // client's data, another thread's progress) is seen too.
    QTimer tick;
    tick.start(2);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // limit of zero.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void RunEventsFor(std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    // The extra second makes the condition end the wait, not the limit.
    RunEventsUntil([&] { return std::chrono::steady_clock::now() > until; }, span + 1s);
}

int DescriptorsOnPort(int32_t port) {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return -1;
    int count = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const int fd = std::atoi(e->d_name);
        sockaddr_in local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        // Files, pipes and sockets of other families drop out here.
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
            local.sin_family != AF_INET)
            continue;
        const bool connected =
            ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0;
        // With a listener and one client connected to it in this process, the count is three:
        // listener, accepted socket and client.
        if (ntohs(local.sin_port) == port || (connected && ntohs(peer.sin_port) == port)) ++count;
    }
    ::closedir(dir);
    return count;
}

} // namespace pelmora::testing
