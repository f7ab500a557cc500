// Starts a server, times how long it takes until it answers its first request, then lets
// it sit idle for a moment and reads its resident memory (the process and its children).
// Usage: startclock PORT PATH -- COMMAND [ARGUMENTS...]
// Prints "<milliseconds to the first reply> ms  <idle RSS in KiB> KiB" and ends the server.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One whole reply, or nothing when the server does not listen yet.
bool Answers(int port, const std::string& request) {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool answered = false;
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::send(s, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
        char buf[4096];
        ssize_t r, got = 0;
        while ((r = ::recv(s, buf, sizeof buf, 0)) > 0)
            got += r;
        answered = got > 0;
    }
    ::close(s);
    return answered;
}

long RssKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    long kib = 0;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:")) kib = std::atol(line.c_str() + 6);
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                           "/children");
    pid_t child;
    while (children >> child)
        kib += RssKiB(child);
    return kib;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
        std::fprintf(stderr, "usage: %s PORT PATH -- COMMAND [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const std::string request =
        std::string("GET ") + argv[2] + " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (Answers(port, request)) {
        std::fprintf(stderr, "port %d already answers\n", port);
        return 1;
    }
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execvp(argv[4], argv + 4);
        std::perror(argv[4]);
        std::_Exit(127);
    }
    bool answered = false;
    while (!(answered = Answers(port, request))) {
        if (Clock::now() - t0 > std::chrono::seconds(10) || ::waitpid(pid, nullptr, WNOHANG)) break;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long rss = RssKiB(pid);
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    if (!answered) {
        std::fprintf(stderr, "%s never answered\n", argv[4]);
        return 1;
    }
    std::printf("%.1f ms  %ld KiB\n", ms, rss);
    return 0;
}
