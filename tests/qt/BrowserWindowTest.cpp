/*
 * Drives a browser window through its own controls and checks their places, their tags, the
 * address line and what closing does. The fixture gives each test a fresh window, which is shown
 * where layout, page loads or clicks matter. Pages load asynchronously, so the navigation test
 * sets up its spy on loadFinished before the first Navigate, and ShowsLocationOf waits on that spy
 * before it reads the address.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <QWebEngineView>

#include "WindowTestSupport.h"
#include "server/windows/browser/frmBrowser.h"

namespace pelmora {
namespace {

using testing::WindowTest;

using testing::Px;

class BrowserWindowTest : public WindowTest {
  protected:
    BrowserWindowTest() : browser_(*NewBrowserWindow()) {}
    ~BrowserWindowTest() override { delete browser_.data(); }

    // Waits until the page has loaded and the address line shows its location.
    bool ShowsLocationOf(QSignalSpy& loaded, const std::string& relative) {
        // InstallFolder is joined without a separator, so it has to end in one.
        const std::string url = "file://" + InstallFolder + relative;
        // The wait counts only a signal that arrives during it, so nothing between Navigate and
        // this call may run the event loop.
        const bool done = loaded.wait(testing::kBrowserWaitMs);
        loaded.clear();
        return done && browser_->AddressText() == url;
    }

    // Turns null when the window discards itself, so the destructor then deletes a null pointer,
    // which does nothing. With a plain pointer the exit test would free the window twice.
    QPointer<frmBrowser> browser_;
};

TEST_F(BrowserWindowTest, ControlsStandInTheirPlacesAndFollowTheRightEdge) {
    struct Case {
        const char* name;
        QRect place;
    };
    const Case cases[] = {
        {"Label1", {0, 0, Px(7575), Px(495)}},
        {"lblAddress", {0, Px(480), Px(7335), Px(375)}},
        {"cmdBack", {Px(9000 - 1460), 0, Px(735), Px(600)}},
        {"cmdExit", {Px(9000 - 730), 0, Px(735), Px(600)}},
        {"brwWebBrowser", {0, Px(720), Px(9000 - 100), Px(5835 - 1280)}},
    };
    ShowActive(*browser_);
    // Far below the smallest size, so the window settles at 9000 by 5835 units, for which the
    // table is written: cmdExit stands at 9000 - 730 = 8270.
    browser_->resize(10, 10);
    EXPECT_EQ(browser_->size(), QSize(Px(9000), Px(5835)));
    for (const Case& c : cases)
        EXPECT_EQ(Child(*browser_, c.name)->geometry(), c.place) << c.name;

    // 3000 units wider: cmdExit moves from 8270 to 11270, the page area keeps its margins of 100
    // and 1280, and Label1 stays as it was.
    browser_->resize(Px(12000), Px(8000));
    EXPECT_EQ(Child(*browser_, "cmdExit")->x(), Px(12000 - 730));
    EXPECT_EQ(Child(*browser_, "cmdBack")->x(), Px(12000 - 1460));
    EXPECT_EQ(Child(*browser_, "brwWebBrowser")->size(), QSize(Px(11900), Px(8000 - 1280)));
    EXPECT_EQ(Child(*browser_, "Label1")->geometry(), cases[0].place);
    EXPECT_EQ(browser_->windowTitle(), "Pelmora");
}

TEST_F(BrowserWindowTest, TheTagsCarryTheTextNumbers) {
    for (auto [name, tag] : {std::pair{"Label1", "461"}, std::pair{"lblAddress", "463"},
                             std::pair{"cmdBack", "462"}, std::pair{"cmdExit", "402"}})
        EXPECT_EQ(Child(*browser_, name)->property("tag").toString(), QString::fromLatin1(tag));
    EXPECT_FALSE(Child<QToolButton>(*browser_, "cmdBack")->icon().isNull());
}

TEST_F(BrowserWindowTest, TheAddressLineFollowsNavigationAndBack) {
    WriteFile("help/index.htm", "<p>one</p>");
    WriteFile("help/er0010.htm", "<p>two</p>");
    ShowActive(*browser_);
    QSignalSpy loaded(browser_->findChild<QWebEngineView*>(), &QWebEngineView::loadFinished);
    browser_->Navigate(InstallFolder + "HELP\\Index.htm"); // names ignoring case
    EXPECT_TRUE(ShowsLocationOf(loaded, "help/index.htm")) << browser_->AddressText();
    // A text that is no file location, which the second page's load has to replace.
    browser_->SetAddressText("Address: help/index.htm");
    browser_->Navigate(InstallFolder + "help\\er0010.htm");
    EXPECT_TRUE(ShowsLocationOf(loaded, "help/er0010.htm")) << browser_->AddressText();
    QTest::mouseClick(Child(*browser_, "cmdBack"), Qt::LeftButton);
    EXPECT_TRUE(ShowsLocationOf(loaded, "help/index.htm")) << browser_->AddressText();
}

TEST_F(BrowserWindowTest, BackWithNoEarlierPageDoesNothing) {
    ShowActive(*browser_);
    browser_->SetAddressText("Address: help/index.htm");
    QTest::mouseClick(Child(*browser_, "cmdBack"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(browser_->AddressText(), "Address: help/index.htm");
    EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(BrowserWindowTest, ExitClosesAndDiscardsTheWindow) {
    ShowActive(*browser_);
    QTest::mouseClick(Child(*browser_, "cmdExit"), Qt::LeftButton);
    EXPECT_TRUE(browser_->isHidden());
    // The window is hidden at once, but its deletion may need the event loop, so run that until
    // the pointer turns null.
    EXPECT_TRUE(QTest::qWaitFor([&] { return browser_.isNull(); }, testing::kBrowserWaitMs));
}

} // namespace
} // namespace pelmora
