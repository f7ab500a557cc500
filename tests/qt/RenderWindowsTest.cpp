// Not a check: draws the windows into PNG files for a person to look at, when
// PELMORA_RENDER_DIR names a folder (see README). Skipped otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>
#include <fstream>

#include "server/common/Globals.h"
#include "server/localization/Languages.h"
#include "server/windows/browser/frmBrowser.h"
#include "server/windows/frmLanguage.h"
#include "server/windows/frmSockets.h"
#include "tests/support/MessageRecorder.h"

namespace pelmora {
namespace {

// An upper limit for a wait that ends as soon as its condition holds.
constexpr int kLoadWaitMs = 10000;
// A fixed wait, since the address text can change before the page itself has been painted.
constexpr int kPaintWaitMs = 500;

// An unset variable gives an empty string, so the caller needs one test for both unset and empty.
QString RenderFolder() {
    const char* folder = std::getenv("PELMORA_RENDER_DIR");
    return folder ? QString::fromLocal8Bit(folder) : QString();
}

// Pending events run first so that outstanding layout and painting are in the picture. A failed
// ASSERT returns from this helper alone, so the caller still goes on to the next picture.
void Save(QWidget& window, const QString& folder, const QString& name) {
    QApplication::processEvents();
    ASSERT_TRUE(window.grab().save(folder + "/" + name + ".png")) << name.toStdString();
}

// Level 1 entries pass the Errors Only option that a new window starts with. Forty lines are more
// than the box can show at once.
void FillLog(frmSockets& status) {
    for (int i = 0; i < 40; ++i)
        status.AddToLog("\r\nError:53 in Picture not found: picture" + std::to_string(i) + ".gif",
                        1);
    status.AddToLog("*", 1);
}

TEST(RenderWindows, WritesPicturesOfEveryWindow) {
    const QString folder = RenderFolder();
    if (folder.isEmpty()) GTEST_SKIP() << "PELMORA_RENDER_DIR is not set";
    QDir().mkpath(folder);
    ResetProgramState();
    testing::MessageRecorder quiet;
    // Stands in for the real ender during the whole test, so that a status window shutting down
    // does not end the test process.
    const decltype(frmSockets::ProcessEnder)::Scoped keepRunning(frmSockets::ProcessEnder, [] {});

    for (int16_t language : kLanguageNumbers) {
        CurrentLanguage = language;
        UpdatesAvailable = language == 10; // one picture with the tall Updates button
        frmSockets status;
        FillLog(status);
        status.ShowAtStartup();
        QApplication::processEvents();
        // Paused, so that both log buttons are in the picture.
        QTest::mouseClick(status.findChild<QWidget*>("cmdShowLog"), Qt::LeftButton);
        Save(status, folder, QString::fromStdString("status-" + LanguageCode(language)));
        if (language == 1) {
            status.resize(720, 560);
            Save(status, folder, "status-large");
        }
    }

    frmLanguage picker;
    picker.show();
    Save(picker, folder, "language");
    picker.findChild<QScrollBar*>("VScroll1")->setValue(1600);
    Save(picker, folder, "language-bottom");

    const QString site = folder + "/site";
    QDir().mkpath(site + "/help");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // page before the browser loads it.
    std::ofstream(site.toStdString() + "/help/index.htm")
        << "<html><body><h1>Pelmora help</h1><p>How to use the care log.</p></body></html>";
    InstallFolder = site.toStdString() + "/";
    CurrentLanguage = 1;
    frmSockets status;
    status.show();
    QTest::mouseClick(status.findChild<QWidget*>("cmdHelp"), Qt::LeftButton);
    frmBrowser* browser = status.BrowserWindow();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return browser->AddressText().starts_with("file:"); }, kLoadWaitMs));
    QTest::qWait(kPaintWaitMs);
    Save(*browser, folder, "browser");
    // A closed browser is replaced by the next opener, so the second click builds a new window
    // under language 10. The pointer has to be fetched again for the same reason.
    CurrentLanguage = 10;
    browser->close();
    QTest::mouseClick(status.findChild<QWidget*>("cmdHelp"), Qt::LeftButton);
    browser = status.BrowserWindow();
    QApplication::processEvents();
    Save(*browser, folder, "browser-de-DE");

    ResetProgramState();
}

} // namespace
} // namespace pelmora
