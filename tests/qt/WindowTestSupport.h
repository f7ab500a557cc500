#pragma once
// What the window tests share: program state reset, message boxes recorded instead of
// shown, a shut-down that does not end the test process, and a scratch install folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "server/common/Globals.h"
#include "server/status/frmSockets.h"

namespace pelmora::testing {

// Twips to pixels, worked out here rather than taken from the code under test.
inline int Px(int twips) {
    return qRound(twips / 15.0);
}

// Waits for the embedded browser, which loads in its own processes.
inline constexpr int kBrowserWaitMs = 20000;

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProgramState();
        InstallFolder = folder_.path().toStdString() + "/";
        previousBox_ =
            SetMessageBoxHandler([this](const std::string& text, const std::string& title) {
                messages_.push_back(title + "|" + text);
            });
        previousEnder_ = frmSockets::SetProcessEnder([this] { ++ended_; });
    }
    void TearDown() override {
        SetMessageBoxHandler(previousBox_);
        frmSockets::SetProcessEnder(previousEnder_);
        ResetProgramState();
    }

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

    std::string WriteFile(const std::string& relative, const std::string& text) const;

    QTemporaryDir folder_;
    std::vector<std::string> messages_;
    int ended_ = 0;

  private:
    MessageBoxHandler previousBox_;
    frmSockets::ProcessEnder previousEnder_;
};

inline std::string WindowTest::WriteFile(const std::string& relative,
                                         const std::string& text) const {
    const std::string path = InstallFolder + relative;
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

} // namespace pelmora::testing
