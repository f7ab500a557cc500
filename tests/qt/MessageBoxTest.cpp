// The program's own message box on a platform without a display (the tests' offscreen one).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

#include "platform/MessageBox.h"
#include "platform/qt/QtPlatform.h"
#include "tests/support/TempFolder.h"

namespace pelmora {
namespace {

// Whatever the process writes to its standard error while `run` runs.
template <class Run> std::string StandardErrorOf(Run run) {
    testing::TempFolder folder;
    std::fflush(stderr);
    const int saved = ::dup(2);
    FILE* capture = std::fopen((folder / "stderr").c_str(), "w");
    ::dup2(::fileno(capture), 2);
    run();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::fclose(capture);
    return folder.Read("stderr");
}

TEST(MessageBoxWithoutDisplay, TellsStandardErrorAndTheLogAndAnswersAtOnce) {
    ASSERT_FALSE(qt::HasDisplay());
    const decltype(MessageBoxHandler)::Scoped handler(MessageBoxHandler, {});
    std::vector<std::string> logged;
    qt::InstallMessageBox([&](const std::string& text) { logged.push_back(text); });
    // Should a box be shown after all, close it rather than wait for ever.
    bool shown = false;
    QTimer guard;
    guard.setInterval(100);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = true;
            box->close();
        }
    });
    guard.start();

    const std::string text = "St\xF6rung\r\nzweite Zeile";
    const std::string told = StandardErrorOf([&] { ShowMessage(text, "Qvo-3a"); });
    EXPECT_FALSE(shown);
    EXPECT_EQ(told, "St\xC3\xB6rung\r\nzweite Zeile\n"); // UTF-8
    EXPECT_EQ(logged, std::vector<std::string>{text});   // as the program holds it

    // Without a log the text still reaches standard error.
    qt::InstallMessageBox();
    EXPECT_EQ(StandardErrorOf([] { ShowMessage("Overflow"); }), "Overflow\n");
}

} // namespace
} // namespace pelmora
