#include "modMain.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <exception>

#include "common/Log.h"
#include "common/Text.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/TerminationSignals.h"
#include "server/common/Globals.h"
#include "server/config/Config.h"
#include "server/server/Server.h"
#include "server/service/WindowsLibrary.h"
#include "server/startup/Startup.h"
#include "server/windows/SecondStarts.h"
#include "server/windows/frmLanguage.h"
#include "server/windows/frmSockets.h"
#include "server/windows/resources/WindowPictures.h"

namespace pelmora {

namespace {

frmSockets* statusWindow = nullptr;
// Made once start-up has read the settings; it lives until the process ends.
Server* server = nullptr;

Status StartUp() {
    ServerSettings settings;
    if (Status started = RunStartup(process::ProgramFolder(), process::CurrentFolder(), settings);
        !started)
        return started;
    server = new Server(std::move(settings), StatusWindow(), qt::ApplicationLoop());
    StatusWindow().Watch(*server);
    TellSecondStartsOf(server);
    // A journal that cannot be opened is reported and tried again when it is next used;
    // the server starts all the same. Opening it waits until the listener has started
    // (which the shown window does on the loop's first pass): a reply needs no journal.
    const bool chosen = server->ChooseJournal();
    StatusWindow().ShowAtStartup();
    if (!chosen) Server::TellJournalRefused();
    QTimer::singleShot(0, [] { server->OpenJournal(); });
    return Ok{};
}

} // namespace

frmSockets& StatusWindow() {
    if (!statusWindow) statusWindow = new frmSockets;
    return *statusWindow;
}

int RunServer() {
    RegisterWindowPictures();
    // Without a display a message is also kept in the activity log, once there is one; it is
    // not made for the message alone.
    qt::InstallMessageBox([](const std::string& text) {
        if (statusWindow) statusWindow->AddToLog(kCrLf + text, priority::kError, true);
    });
    // Nobody could choose in a picker without a display: a first run then makes no choice,
    // as when the picker is closed (en-US).
    if (qt::HasDisplay()) LanguagePicker.Install(&frmLanguage::ShowModal);
    LogToStandardError = !qt::HasDisplay();
    LogSink.Install(
        [](const std::string& text, int16_t priority) { StatusWindow().AddToLog(text, priority); });
    LogFilter.Install([](int16_t priority) { return StatusWindow().LogKeeps(priority); });
    // Any start-up failure: one message box with the system's wording, then the end.
    try {
        if (Status started = StartUp(); !started) {
            ShowMessage(started.failure().description);
            return 1;
        }
    } catch (const std::exception& e) {
        ShowMessage(e.what());
        return 1;
    }
    return QApplication::exec();
}

} // namespace pelmora

extern "C" int PelmoraRunWithWindows(int argc, char** argv) {
    pelmora::qt::ChooseOffscreenWhenHeadless();
    pelmora::qt::PrepareBrowserEngine();
    QApplication app(argc, argv);
    // Lets a desktop match the windows to the launcher (the Wayland app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("pelmora"));
    pelmora::qt::InstallEventPump();
    pelmora::AnswerSecondStarts();
    pelmora::qt::RunShutDownOnTerminationSignals([] { pelmora::StatusWindow().close(); });
    return pelmora::RunServer();
}
