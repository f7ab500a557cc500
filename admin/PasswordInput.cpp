#include "PasswordInput.h"

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <string_view>

#include "server/store/Accounts.h"

namespace pelmora::admin {

namespace {

// Far beyond the longest password taken, so that a longer one is refused as too long rather
// than cut to a password nobody typed; the rest of such a line is read and dropped.
constexpr size_t kLongestLine = 4 * accounts::kLongestPassword;

// The terminal's settings while echo is off, for a signal that ends the program then.
termios savedTerminal{};
volatile sig_atomic_t echoOffOn = -1;
constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void RestoreEchoAndEnd(int signal) {
    if (echoOffOn >= 0) ::tcsetattr(echoOffOn, TCSANOW, &savedTerminal);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void Write(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

// One line without its line end (LF, or CR LF); none at the end of the input before any
// byte. Read a byte at a time, so that nothing after the line is taken from the input.
std::optional<std::string> ReadLine(int fd) {
    std::string line;
    line.reserve(kLongestLine); // no reallocation leaves a copy of the secret behind
    bool any = false;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        any = true;
        if (c == '\n') break;
        if (line.size() < kLongestLine) line += c;
    }
    if (!any) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// A line typed at the terminal `fd` after `prompt`, not shown as it is typed.
Result<std::string> ReadHidden(int fd, int prompts, std::string_view prompt) {
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return Failure{0, std::string("the terminal cannot be read: ") + ::strerror(errno)};
    savedTerminal = settings;
    std::array<struct sigaction, kEndingSignals.size()> previous{};
    struct sigaction restore {};
    restore.sa_handler = RestoreEchoAndEnd;
    ::sigemptyset(&restore.sa_mask);
    for (size_t i = 0; i < kEndingSignals.size(); ++i)
        ::sigaction(kEndingSignals[i], &restore, &previous[i]);
    echoOffOn = fd;
    // The line end is still shown, so that what follows starts on a line of its own.
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    settings.c_lflag |= ECHONL;
    Write(prompts, prompt);
    const bool hidden = ::tcsetattr(fd, TCSAFLUSH, &settings) == 0;
    std::optional<std::string> line = hidden ? ReadLine(fd) : std::nullopt;
    ::tcsetattr(fd, TCSAFLUSH, &savedTerminal);
    echoOffOn = -1;
    for (size_t i = 0; i < kEndingSignals.size(); ++i)
        ::sigaction(kEndingSignals[i], &previous[i], nullptr);
    if (!hidden) return Failure{0, "the terminal cannot stop showing what is typed"};
    if (!line) return Failure{0, "no password was typed"};
    return std::move(*line);
}

} // namespace

Result<std::string> ReadPassword(int in, int prompts, const std::string& purpose) {
    if (!::isatty(in)) {
        std::optional<std::string> line = ReadLine(in);
        if (!line) return Failure{0, "no password on standard input (its first line is read)"};
        return std::move(*line);
    }
    Result<std::string> first = ReadHidden(in, prompts, "Password for " + purpose + ": ");
    if (!first) return first;
    if (Status valid = accounts::CheckPassword(*first); !valid) {
        Wipe(*first);
        return valid.failure();
    }
    Result<std::string> second = ReadHidden(in, prompts, "The same password again: ");
    if (!second) {
        Wipe(*first);
        return second;
    }
    const bool same = *first == *second;
    Wipe(*second);
    if (!same) {
        Wipe(*first);
        return Failure{0, "the two passwords differ"};
    }
    return first;
}

void Wipe(std::string& secret) {
    ::explicit_bzero(secret.data(), secret.size());
    secret.clear();
}

} // namespace pelmora::admin
