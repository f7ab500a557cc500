#include "Headless.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "common/Cp1252.h"
#include "common/Log.h"
#include "common/Pause.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/net/PollEventLoop.h"
#include "platform/net/Winsock.h"
#include "server/server/Server.h"
#include "server/startup/SingleServer.h"
#include "server/startup/Startup.h"
#include "server/status/ActivityLog.h"

namespace pelmora {

namespace {

// What the status window would show, kept for the connection server that reads and writes
// it; nobody sees it. The port box holds the port to listen on, as in the window.
class UnseenStatus final : public StatusView {
  public:
    std::string PortText() const override { return port_; }
    void SetPortText(const std::string& text) override { port_ = text; }
    void SetHostText(const std::string&) override {}
    void SetSocketCountText(const std::string&) override {}
    bool Closing() const override { return closing; }

    // The level of the window's option buttons: errors only until start-up has read
    // LOGDETAILS, as in the window before it is shown.
    bool errorsOnly = true;
    bool closing = false; // shut-down has begun

  private:
    std::string port_ = "0";
};

void WriteUtf8Line(const std::string& cp1252) {
    const std::string line = Cp1252ToUtf8(cp1252) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void InstallEventPumpOf(PollEventLoop& loop) {
    EventPump.Install([&loop] {
        Winsock::WatchAll();
        loop.RunOnce(std::chrono::milliseconds(0));
    });
    EventWait.Install([&loop](std::chrono::milliseconds most) {
        Winsock::WatchAll();
        loop.RunOnce(most);
    });
    RunOnLoop.Install([&loop](std::function<void()> work) { loop.Post(std::move(work)); });
    // Any call posted ends a waiting round.
    EventWake.Install([&loop] { loop.Post([] {}); });
}

// Everything after the hooks: the settings, the server and the first steps on the loop.
Status StartUp(UnseenStatus& status, PollEventLoop& loop, std::unique_ptr<Server>& server) {
    ServerSettings settings;
    if (Status started = RunStartup(process::ProgramFolder(), process::CurrentFolder(), settings);
        !started)
        return started;
    server = std::make_unique<Server>(std::move(settings), status, loop);
    status.SetPortText(std::to_string(server->Settings().serverPort));
    const bool chosen = server->ChooseJournal();
    status.errorsOnly = !server->Settings().logAllDetails;
    if (!chosen) Server::TellJournalRefused();
    // As the shown window does: listen on the loop's first pass, then open the journal.
    loop.Post([&server] { server->ApplyPort(); });
    loop.Post([&server] { server->OpenJournal(); });
    return Ok{};
}

} // namespace

int RunWithoutWindows() {
    PollEventLoop loop;
    UnseenStatus status;
    std::unique_ptr<Server> server;

    InstallEventPumpOf(loop);
    LogToStandardError = true;
    LogSink.Install([&status](const std::string& text, int16_t priority) {
        if (ActivityLog::Keeps(priority, status.errorsOnly)) TellStandardError(text);
    });
    LogFilter.Install(
        [&status](int16_t priority) { return ActivityLog::Keeps(priority, status.errorsOnly); });
    // Nobody could press OK: the box's text goes to standard error, and the box returns as if
    // it had been pressed.
    MessageBoxHandler.Install(
        [](const std::string& text, const std::string&) { WriteUtf8Line(text); });

    // A second start opens the care log in the user's browser, at this server's address.
    process::InstanceSocket& instance = ServedFolderInstance();
    std::unique_ptr<EventLoop::Watch> secondStarts;
    if (instance.Descriptor() >= 0)
        secondStarts = loop.WatchDescriptor(
            instance.Descriptor(),
            [&instance, &server] {
                for (UniqueFd request; (request = instance.TakeRequest()).IsOpen();)
                    process::InstanceSocket::Answer(
                        std::move(request),
                        WindowlessAnswer(server ? server->Settings() : ServerSettings{}));
            },
            {});

    // The window's Exit: pause, close every connection and the journal, then end.
    std::unique_ptr<EventLoop::Watch> termination;
    if (const int signals = process::TerminationSignalPipe(); signals >= 0)
        termination =
            loop.WatchDescriptor(signals,
                                 [&status, &server] {
                                     process::DrainTerminationSignals();
                                     if (status.closing)
                                         return; // a second request while the first one pauses
                                     status.closing = true;
                                     EndServing(server.get());
                                     std::fflush(nullptr);
                                     std::_Exit(0);
                                 },
                                 {});

    try {
        if (Status started = StartUp(status, loop, server); !started) {
            ShowMessage(started.failure().description);
            return 1;
        }
    } catch (const std::exception& e) {
        ShowMessage(e.what());
        return 1;
    }
    loop.Run();
    return 0;
}

} // namespace pelmora
