#pragma once
// What the window tests share: program state reset, message boxes recorded instead of
// shown, a shut-down that does not end the test process, and a scratch install folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <string>

#include "platform/qt/QtEventLoop.h"
#include "server/common/Globals.h"
#include "server/windows/frmSockets.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Twips.h"

namespace pelmora::testing {

// Waits for the embedded browser, which loads in its own processes.
inline constexpr int kBrowserWaitMs = 20000;

// A server of `settings` on the application's loop, shown in `window` as the program wires
// them.
class ShownServer {
  public:
    ShownServer(frmSockets& window, ServerSettings settings)
        : server_(std::move(settings), window, qt::ApplicationLoop()) {
        window.Watch(server_);
    }
    Server& Get() { return server_; }
    const Server& Get() const { return server_; }

  private:
    Server server_;
};

inline ServerSettings SettingsWithPort(int32_t port, bool httpHeaders = false) {
    ServerSettings settings;
    settings.serverPort = port;
    settings.httpHeaders = httpHeaders;
    return settings;
}

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProgramState();
        InstallFolder = folder_.path() + "/";
    }
    void TearDown() override { ResetProgramState(); }

    // Shows `window` and waits (bounded) until it is the active window.
    static void ShowActive(QWidget& window) {
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QApplication::processEvents();
    }

    template <class T = QWidget> static T* Child(QWidget& window, const char* name) {
        T* child = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // Writes a file of the install folder and returns its path.
    std::string WriteFile(const std::string& relative, const std::string& text) const {
        folder_.Write(relative, text);
        return folder_ / relative;
    }

    TempFolder folder_;
    MessageRecorder messages_;
    int ended_ = 0;

  private:
    decltype(frmSockets::ProcessEnder)::Scoped counting_{frmSockets::ProcessEnder,
                                                         [this] { ++ended_; }};
};

} // namespace pelmora::testing
