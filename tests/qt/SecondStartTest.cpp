// The running server's side of a second start: its windows come to the front, and a
// request on its instance socket is answered from the event loop.
#include <QDialog>
#include <atomic>
#include <thread>

#include "WindowTestSupport.h"
#include "platform/InstanceSocket.h"
#include "server/common/Globals.h"
#include "server/windows/SecondStarts.h"

namespace pelmora {
namespace {

using process::Handover;
using process::InstanceSocket;
using testing::WindowTest;

class SecondStartTest : public WindowTest {
  protected:
    // Another program's window, which has the focus when the second start comes.
    void OtherWindowActive() {
        other_.resize(200, 100);
        ShowActive(other_);
        ASSERT_FALSE(status_.isActiveWindow());
    }

    frmSockets status_;
    QWidget other_;
};

TEST_F(SecondStartTest, MinimizedStatusWindowIsRestoredAndActivated) {
    ShowActive(status_);
    OtherWindowActive();
    status_.showMinimized();
    QApplication::processEvents();
    ASSERT_TRUE(status_.isMinimized());

    BringWindowsToFront();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&status_));
    EXPECT_FALSE(status_.isMinimized());
    EXPECT_TRUE(status_.isVisible());
}

TEST_F(SecondStartTest, AModalWindowStaysOnTopOfTheStatusWindow) {
    ShowActive(status_);
    OtherWindowActive();
    QDialog picker;
    picker.setModal(true);
    picker.show();
    QApplication::processEvents();
    other_.activateWindow();
    QApplication::processEvents();

    BringWindowsToFront();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&picker));
    EXPECT_TRUE(status_.isVisible());
}

TEST_F(SecondStartTest, HiddenStatusWindowIsNotShownBeforeStartUpShowsIt) {
    BringWindowsToFront();
    QApplication::processEvents();
    EXPECT_FALSE(status_.isVisible());
}

// Without a display (as these tests run) there is no window to bring: the answer names the
// address of the care log instead, for the second start to open in a browser.
TEST_F(SecondStartTest, RequestOnTheInstanceSocketIsAnsweredWithTheAddressWithoutADisplay) {
    // The notifier outlives the test, as it outlives start-up in the server.
    static InstanceSocket instance("pelmora-test/second-start/" + std::to_string(::getpid()));
    ASSERT_TRUE(*instance.Claim());
    AnswerSecondStarts(instance);
    const testing::ShownServer server(status_, testing::SettingsWithPort(8123));
    TellSecondStartsOf(&server.Get());

    std::atomic<int> outcome{-1};
    std::string address;
    std::thread second([&] {
        outcome =
            static_cast<int>(InstanceSocket::AskHolderToRaise(instance.Name(), 20000, &address));
    });
    // The answer comes from this thread's event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome >= 0; }, 20000));
    second.join();
    EXPECT_EQ(outcome, static_cast<int>(Handover::Windowless));
    EXPECT_EQ(address, "http://127.0.0.1:8123/");
    TellSecondStartsOf(nullptr);
}

} // namespace
} // namespace pelmora
