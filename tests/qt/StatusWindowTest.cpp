/*
 * Drives real status windows with simulated clicks, keys and focus changes, and checks what the
 * controls, the activity log and the browser window show afterwards. Most tests share the
 * fixture's window, while those that need a global or a server set up build a window of their own.
 * Entries go in through AddToLog, and pending events are run before the text box is compared with
 * the log. Message boxes and the end of the process are replaced by recorders, so error reports
 * and the shut-down can be counted. The last test starts a window whose port is already taken.
 */
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWebEngineView>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "WindowTestSupport.h"
#include "platform/FileSystem.h"
#include "platform/qt/QtPlatform.h"
#include "server/localization/Languages.h"
#include "server/windows/browser/frmBrowser.h"
#include "tests/support/LoopbackSupport.h"

namespace pelmora {
namespace {

using testing::WindowTest;

using testing::Px;
using testing::Twips;

// QPlainTextEdit gives its line breaks back as a single LF, so log text must be converted before
// it is compared: "\r\none" becomes "\none". Lone CRs are left as they are.
QString BoxText(std::string_view log) {
    return qt::ToQString(log).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The window is built before the test body runs. A test that sets CurrentLanguage or
// UpdatesAvailable therefore builds another window after setting it.
class StatusWindowTest : public WindowTest {
  protected:
    QPlainTextEdit& Box() { return *Child<QPlainTextEdit>(status_, "txtMsg"); }
    QPushButton& Button(const char* name) { return *Child<QPushButton>(status_, name); }
    // The resume button is shown just while the log is paused, so it serves as the sign of that
    // state. isHidden() reads the button's own flag and so works before the window is shown, when
    // isVisible() would be false for any child.
    bool Paused() { return !Button("cmdResumeLog").isHidden(); }
    void Click(const char* name) { QTest::mouseClick(Child(status_, name), Qt::LeftButton); }

    frmSockets status_;
};

TEST_F(StatusWindowTest, EveryControlStandsInItsDesignTimePlace) {
    struct Case {
        const char* name;
        QRect place;
        const char* text; // design-time text, "" where the control shows none
    };
    // Places are in twips, converted by Twips to the pixels that geometry() reports. geometry()
    // counts from the parent widget, so a control inside a frame has small offsets.
    const Case cases[] = {
        {"cmdUpdates", Twips(1200, 0, 1320, 255), "Updates"},
        {"cmdHelp", Twips(2520, 0, 1080, 255), "Help"},
        {"cmdAbout", Twips(3600, 0, 1200, 255), "About"},
        {"cmdExit", Twips(4800, 0, 1200, 255), "Exit"},
        {"lblTitle", Twips(-120, 600, 6135, 495), "Pelmora"},
        {"lblSubTitle", Twips(480, 960, 4935, 255), "Network Status Monitor and Control Panel"},
        {"lblHomePage", Twips(120, 1200, 5775, 495),
         "Click HERE to access this program, or use any browser and go to:"},
        {"txtHostName", Twips(0, 1600, 5775, 375), "(unknown)"},
        {"lblListening", Twips(120, 2040, 1815, 495), "Listening on port:"},
        {"txtPortNo", Twips(2040, 2040, 615, 375), "0"},
        {"lblAnd", Twips(2760, 2040, 1215, 495), "and using"},
        {"txtSocketCount", Twips(4080, 2040, 375, 255), "0"},
        {"lblOtherSockets", Twips(4440, 2040, 1095, 375), "other sockets"},
        {"frmLoggingLevel", Twips(2400, 2400, 3255, 615), ""},
        {"optDetails", Twips(120, 120, 1575, 435), "Log All Details"},
        {"optErrOnly", Twips(1800, 120, 1335, 435), "Errors Only"},
        {"lblLog", Twips(120, 2640, 2055, 375), "Activity Log"},
        {"txtMsg", Twips(120, 3000, 5660, 2175), ""},
        {"cmdShowLog", Twips(120, 5160, 2775, 255), "Show Entire Log"},
        {"cmdResumeLog", Twips(2880, 5160, 2535, 255), "Click here to resume logging."},
    };
    for (const Case& c : cases) {
        QWidget* control = Child(status_, c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), c.place) << c.name;
        // Labels, buttons and line edits have a "text" property. A group box has none, which reads
        // as an empty string and matches the "" in the table. The log box has no such property
        // either, so its text is fetched through the cast.
        QString text = control->property("text").toString();
        if (auto* box = qobject_cast<QPlainTextEdit*>(control)) text = box->toPlainText();
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.name;
    }
    EXPECT_EQ(status_.windowTitle(), "QVO NET-3a Status");
    EXPECT_FALSE(status_.windowIcon().isNull());
    EXPECT_EQ(status_.pos(), QPoint(Px(200), Px(200)));
    // The log tests rely on this default: entries of level 1 are kept without any option being
    // clicked.
    EXPECT_TRUE(Child<QRadioButton>(status_, "optErrOnly")->isChecked());
    EXPECT_TRUE(Button("cmdResumeLog").isHidden());
}

TEST_F(StatusWindowTest, TheTagsCarryTheTextNumbers) {
    // These are the numbers under which LoadText finds a control's text, such as 403 for cmdHelp.
    // An absent tag also reads as "", so the last three rows accept a control without one.
    const std::pair<const char*, const char*> tags[] = {
        {"cmdUpdates", "401"},   {"cmdExit", "402"},      {"cmdHelp", "403"},
        {"cmdAbout", "404"},     {"lblSubTitle", "407"},  {"lblHomePage", "408"},
        {"lblListening", "410"}, {"lblAnd", "411"},       {"lblOtherSockets", "412"},
        {"lblLog", "413"},       {"optDetails", "414"},   {"optErrOnly", "415"},
        {"cmdShowLog", "416"},   {"cmdResumeLog", "417"}, {"lblTitle", "101"},
        {"txtHostName", ""},     {"txtSocketCount", ""},  {"txtMsg", ""}};
    for (const auto& [name, tag] : tags)
        EXPECT_EQ(Child(status_, name)->property("tag").toString(), QString::fromLatin1(tag))
            << name;
}

TEST_F(StatusWindowTest, ThePortBoxIsFilledFromTheSettingOfTheServerItShows) {
    // Declared before the server, so that it is destroyed after it and is still there while the
    // server goes away.
    frmSockets status;
    const testing::ShownServer server(status, testing::SettingsWithPort(8080));
    EXPECT_EQ(status.PortText(), "8080");
    EXPECT_FALSE(status.Closing());
}

TEST_F(StatusWindowTest, TheMinimumSizeHoldsAndOnlyTheLogBoxGrows) {
    ShowActive(status_);
    // Taken before any resizing, as the fixed place that the button must keep at each size below.
    const QRect exit = Child(status_, "cmdExit")->geometry();
    status_.resize(10, 10);
    // The request for 10 by 10 pixels is raised to the minimum of 6000 by 5835 twips, at which the
    // log box has its design-time size.
    EXPECT_EQ(status_.size(), QSize(Px(6000), Px(5835)));
    EXPECT_EQ(Box().geometry(), Twips(120, 3000, 5660, 2175));

    struct Case {
        int width, height; // twips
    };
    // The sizes grow both sides, the height alone and the width alone, so a mix-up of the two
    // shows.
    for (const Case& c : {Case{9000, 7500}, Case{6000, 9000}, Case{12000, 5835}}) {
        status_.resize(Px(c.width), Px(c.height));
        // The margins come from the design: 6000 - 340 = 5660 and 5835 - 3660 = 2175. At 9000 by
        // 7500 the box is thus 8660 by 3840. The two buttons below it keep 675 twips to the bottom
        // edge, since 5835 - 675 = 5160.
        EXPECT_EQ(Box().size(), QSize(Px(c.width - 340), Px(c.height - 3660))) << c.width;
        EXPECT_EQ(Button("cmdShowLog").geometry(), Twips(120, c.height - 675, 2775, 255));
        EXPECT_EQ(Button("cmdResumeLog").geometry(), Twips(2880, c.height - 675, 2535, 255));
        EXPECT_EQ(Child(status_, "cmdExit")->geometry(), exit);
        EXPECT_EQ(Box().pos(), QPoint(Px(120), Px(3000)));
    }
}

TEST_F(StatusWindowTest, AMinimizedWindowIsNotLaidOut) {
    ShowActive(status_);
    const QSize box = Box().size();
    // The state is set before the resize, so the new size meets a window that already counts as
    // minimized and the box must keep its old size.
    status_.setWindowState(Qt::WindowMinimized);
    status_.resize(Px(9000), Px(9000));
    EXPECT_EQ(Box().size(), box);
}

TEST_F(StatusWindowTest, EnterMovesTheFocusOnAndNeverReachesAControl) {
    ShowActive(status_);
    QLineEdit* port = Child<QLineEdit>(status_, "txtPortNo");
    port->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(port->hasFocus());
    // Return acts like Tab here: the focus leaves the port box and its text stays "0".
    QTest::keyClick(port, Qt::Key_Return);
    EXPECT_FALSE(port->hasFocus());
    EXPECT_EQ(port->text(), "0");

    Box().setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(Box().hasFocus());
    // With Shift, Ctrl or Alt held, Enter is swallowed: no line break is inserted and the focus
    // does not move.
    for (Qt::KeyboardModifier held : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        QTest::keyClick(&Box(), Qt::Key_Return, held);
        QTest::keyClick(&Box(), Qt::Key_Enter, held | Qt::KeypadModifier);
        EXPECT_TRUE(Box().hasFocus()) << held;
    }
    // A key event may carry a CR as its text without the Return key code. It must not get into the
    // log box either, so a check of the key code alone is not enough.
    QTest::sendKeyEvent(QTest::Click, &Box(), Qt::Key_unknown, QStringLiteral("\r"),
                        Qt::NoModifier);
    EXPECT_EQ(Box().toPlainText(), "");
    // Qt sets KeypadModifier for the keypad's Enter. It must not count as a held key, or this
    // Enter would be swallowed instead of moving the focus.
    QTest::keyClick(&Box(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(Box().hasFocus());
    EXPECT_EQ(Box().toPlainText(), "");
}

TEST_F(StatusWindowTest, TheUpdatesButtonIsTallWhileUpdatesAreAvailable) {
    for (bool available : {false, true}) {
        // Set before the window is built and activated, so the window finds the flag in place. The
        // height goes from 255 to 400 twips while position and width stay the same.
        UpdatesAvailable = available;
        frmSockets status;
        ShowActive(status);
        EXPECT_EQ(Child(status, "cmdUpdates")->geometry(),
                  Twips(1200, 0, 1320, available ? 400 : 255))
            << available;
    }
}

TEST_F(StatusWindowTest, BecomingActiveLocalizesInTheCurrentLanguage) {
    // Before activation the label still has its design-time text.
    EXPECT_EQ(Child<QLabel>(status_, "lblSubTitle")->text(),
              "Network Status Monitor and Control Panel");
    for (int16_t language : kLanguageNumbers) {
        CurrentLanguage = language;
        frmSockets status;
        ShowActive(status);
        // A button, a label and an option button stand for the kinds of control that carry a text.
        for (const auto& [name, number] : {std::pair{"cmdHelp", 403}, std::pair{"lblSubTitle", 407},
                                           std::pair{"optErrOnly", 415}}) {
            QWidget* control = Child(status, name);
            EXPECT_EQ(control->property("text").toString(),
                      qt::ToQString(LoadText("error", "", number, language)))
                << name << " " << language;
            // In another language the tool tip gives the text of language 1. In language 1 itself
            // it would repeat the control, so it is empty.
            EXPECT_EQ(control->toolTip(),
                      language == 1 ? QString() : qt::ToQString(LoadText("error", "", number, 1)))
                << name << " " << language;
        }
        // The window's own tag holds the number of the language it has been localized in.
        EXPECT_EQ(status.property("tag").toString(), QString::number(language));
    }
}

TEST_F(StatusWindowTest, TheAboutMessageNamesTheProductTheRightsAndTheWebAddress) {
    ShowActive(status_);
    Click("cmdAbout");
    // The recorder takes the message instead of a blocking box, so the click returns and the text
    // can be read at once.
    ASSERT_EQ(messages_.texts.size(), 1u);
    EXPECT_EQ(messages_.titles[0], "Qvo-3a");
    EXPECT_EQ(messages_.texts[0], "Pelmora Copyright (c) 2026 Mirenvale Care Systems. All rights "
                                  "reserved. www.mirenvale.example");
}

// --- Activity log --------------------------------------------------------------------

TEST_F(StatusWindowTest, TheLevelOptionsDecideWhatIsKept) {
    ShowActive(status_);
    // Level 3 is dropped under Errors Only, and it is not brought back when the option changes
    // later: the final text lacks this entry.
    status_.AddToLog("\r\n[1.2.3.4]: Connected on port #80.", 3);
    EXPECT_EQ(status_.Log().LogLength(), 0);
    status_.AddToLog("\r\nError:53 in x", 1);
    Click("optDetails");
    // Level 4 is kept now that Log All Details is chosen.
    status_.AddToLog("\r\nNo data!", 4);
    QApplication::processEvents();
    EXPECT_EQ(status_.Log().Text(), "\r\nError:53 in x\r\nNo data!");
    EXPECT_EQ(Box().toPlainText(), "\nError:53 in x\nNo data!");
}

TEST_F(StatusWindowTest, TheLiveBoxShowsTheNewestThousandFromElevenHundredOn) {
    ShowActive(status_);
    // 1098 + 1 = 1099 characters are still shown whole. One more makes 1100, and the box is cut to
    // the newest 1000: 998 times "a", then "bc".
    status_.AddToLog(std::string(1098, 'a'), 1);
    status_.AddToLog("b", 1);
    QApplication::processEvents();
    EXPECT_EQ(Box().toPlainText().size(), 1099);
    status_.AddToLog("c", 1);
    QApplication::processEvents();
    EXPECT_EQ(Box().toPlainText(), QString(998, 'a') + "bc");
    EXPECT_EQ(Box().textCursor().position(), 1000);
}

TEST_F(StatusWindowTest, AfterEveryPassTheLiveBoxHoldsExactlyTheNewestPartOfTheLog) {
    // Passes of one or more entries, crossing the 1,100 mark, cutting CR LF pairs and
    // long lines in two, with lone CRs and runs of stars; the box must hold what a box
    // given the whole live view at once would hold, line for line.
    const std::vector<std::vector<std::string>> passes = {
        {"\r\n[1.2.3.4]: Connected on port #80."},
        {std::string(1040, 'a'), "\r\nb"},
        {"\r\nc"},
        {"*", "*", "\r\n[1.2.3.4]: Command...<GET / HTTP/1.1>"},
        {"\r"},
        {"\nafter a lone CR"},
        {std::string(998, 'd') + "\r", "\n"}, // the cut falls between CR and LF
        {"\r\n" + std::string(3000, 'e')},
        {"\r\nf", "\r\ng", "\r\nh"},
    };
    ShowActive(status_);
    QPlainTextEdit whole;
    for (size_t i = 0; i < passes.size(); ++i) {
        // All entries of a pass go in before events run, so the box has to take them in together.
        for (const std::string& entry : passes[i])
            status_.AddToLog(entry, 1);
        QApplication::processEvents();
        // The reference box gets the whole view in one call, so lone CRs go through the same
        // conversion by Qt as in the box under test.
        whole.setPlainText(BoxText(status_.Log().LiveView()));
        EXPECT_EQ(Box().toPlainText(), whole.toPlainText()) << "pass " << i;
        // Equal text is not enough: toPlainText() gives LF for a line separator inside a block as
        // well as for a block's end, so the number of blocks is compared too.
        EXPECT_EQ(Box().blockCount(), whole.blockCount()) << "pass " << i;
        EXPECT_EQ(Box().textCursor().position(), Box().toPlainText().size()) << "pass " << i;
    }
    // Typing into the box, then a new entry: the box shows the log again.
    QTest::keyClicks(&Box(), "typed");
    // Focus in the log box pauses it, so the focus is put elsewhere before the next entry is to
    // appear.
    Child(status_, "txtPortNo")->setFocus(Qt::TabFocusReason);
    status_.AddToLog("\r\ni", 1);
    QApplication::processEvents();
    EXPECT_EQ(Box().toPlainText(), BoxText(status_.Log().LiveView()));
    // With an undo step left, Ctrl+Z could bring old text back over the log.
    EXPECT_FALSE(Box().document()->isUndoAvailable());
}

TEST_F(StatusWindowTest, UnderAStreamOfEntriesTheBoxStillEndsWithTheNewest) {
    ShowActive(status_);
    // There are more passes than kBurst, so the box may be behind the log when the loop ends. The
    // wait below gives a later refresh up to a second to catch up, instead of comparing at once.
    for (int i = 0; i < 3 * RefreshPace::kBurst; ++i) {
        status_.AddToLog("\r\n[1.2.3.4]: Command...<GET /" + std::to_string(i) + " HTTP/1.1>", 1);
        QApplication::processEvents();
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return Box().toPlainText() == BoxText(status_.Log().LiveView()); }, 1000));
    EXPECT_EQ(Box().textCursor().position(), Box().toPlainText().size());
}

TEST_F(StatusWindowTest, EntriesMadeBeforeTheWindowIsShownWaitInTheBox) {
    status_.AddToLog("\r\nError:0 in early", 1);
    ShowActive(status_);
    // Showing the window is enough to bring the early entry into the box; no further entry is
    // needed.
    EXPECT_EQ(Box().toPlainText(), "\nError:0 in early");
}

TEST_F(StatusWindowTest, AClickIntoTheBoxPausesAndResumeShowsWhatCameMeanwhile) {
    ShowActive(status_);
    status_.AddToLog("\r\none", 1);
    // The text area of a QPlainTextEdit is its viewport, a child widget, so the mouse events must
    // be sent there.
    QTest::mousePress(Box().viewport(), Qt::LeftButton);
    QTest::mouseRelease(Box().viewport(), Qt::LeftButton);
    EXPECT_TRUE(Paused());
    EXPECT_EQ(Box().toPlainText(), "\none"); // what the box showed before the pause
    status_.AddToLog("\r\ntwo", 1);
    QApplication::processEvents();
    EXPECT_EQ(Box().toPlainText(), "\none");
    // The log goes on growing while the box stands still: two entries of five characters each, CR
    // and LF included, make 10.
    EXPECT_EQ(status_.Log().LogLength(), 10);
    Click("cmdResumeLog");
    EXPECT_FALSE(Paused());
    EXPECT_EQ(Box().toPlainText(), "\none\ntwo");
}

TEST_F(StatusWindowTest, FocusPausesTheBoxAndLeavingItResumes) {
    ShowActive(status_);
    Box().setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(Paused());
    // Level 2 is kept under Errors Only, unlike level 3.
    status_.AddToLog("\r\nwhile paused", 2);
    // Moving the focus away has the effect of the resume button: the entry made meanwhile appears.
    Child(status_, "txtPortNo")->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(Paused());
    EXPECT_EQ(Box().toPlainText(), "\nwhile paused");
}

TEST_F(StatusWindowTest, ShowEntireLogShowsEverythingWithTheCaretAtTheEnd) {
    ShowActive(status_);
    // With an empty log the button still pauses, and the caret stays at 0.
    Click("cmdShowLog");
    EXPECT_TRUE(Paused());
    EXPECT_EQ(Box().toPlainText(), "");
    EXPECT_EQ(Box().textCursor().position(), 0);

    Click("cmdResumeLog");
    std::string all;
    // The entries come to 10 * 14 + 90 * 15 + 200 * 16 = 4690 characters, far above the 1,100
    // mark, so the live view alone could not pass for the entire log.
    for (int i = 0; i < 300; ++i) {
        const std::string entry = "\r\nError:" + std::to_string(i) + " in x";
        all += entry;
        status_.AddToLog(entry, 1);
    }
    Click("cmdShowLog");
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(Box().hasFocus());
    EXPECT_EQ(Box().toPlainText(), BoxText(all));
    EXPECT_EQ(Box().textCursor().position(), Box().toPlainText().size());
    EXPECT_EQ(status_.cursor().shape(), Qt::ArrowCursor); // the busy pointer is gone again
}

// --- Browser openers -----------------------------------------------------------------

TEST_F(StatusWindowTest, TheOpenersNavigateLabelAndMaximizeAsEachSays) {
    // The pages must exist on disk, because without a server's address the openers load them as
    // files from the install folder.
    WriteFile("help/index.htm", "<p>help</p>");
    WriteFile("updates/index.htm", "<p>updates</p>");
    WriteFile("help/er0010.htm", "<p>not listening</p>");
    ShowActive(status_);
    struct Case {
        const char* control;
        const char* host; // txtHostName
        const char* addressText;
        const char* page; // where the browser ends up
        bool maximized;
    };
    // The third row's host text is a message and not an address, so the home page label leads to
    // the help page about a server that is not listening.
    const Case cases[] = {
        {"cmdHelp", "(unknown)", "Address: help/index.htm", "help/index.htm", false},
        {"cmdUpdates", "(unknown)", "Address: \\updates\\index.htm", "updates/index.htm", true},
        {"lblHomePage", "Undefined (invalid port number assigned).", "Address: help/er0010.htm",
         "help/er0010.htm", false},
    };
    for (const Case& c : cases) {
        status_.SetHostText(c.host);
        Click(c.control);
        frmBrowser* browser = status_.BrowserWindow();
        ASSERT_NE(browser, nullptr) << c.control;
        EXPECT_EQ(browser->AddressText(), c.addressText) << c.control;
        EXPECT_EQ(browser->isMaximized(), c.maximized) << c.control;
        EXPECT_TRUE(browser->isVisible());
        // The opener first writes a label that starts with "Address: ". Once the page is reached
        // the text becomes its file URL, whichever kind of slash the label had.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const std::string shown = browser->AddressText();
                return shown.starts_with("file:///") && shown.ends_with(c.page);
            },
            testing::kBrowserWaitMs))
            << c.control << ": " << browser->AddressText();
        // Closed so that the next row gets a new window, which is not still maximized from the row
        // before.
        browser->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(StatusWindowTest, TheHomePageLabelOpensAKnownAddressMaximized) {
    ShowActive(status_);
    status_.SetHostText("HTTP://127.0.0.1:9/index.htm");
    Click("lblHomePage");
    frmBrowser* browser = status_.BrowserWindow();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->AddressText(), "Address: HTTP://127.0.0.1:9/index.htm");
    EXPECT_TRUE(browser->isMaximized());
    // The scheme turns to lower case when the browser takes the address over. Only the address
    // text is compared, so the test needs no page from this port.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return browser->AddressText() == "http://127.0.0.1:9/index.htm"; },
                        testing::kBrowserWaitMs))
        << browser->AddressText();
}

TEST_F(StatusWindowTest, WithFramedRepliesTheBuiltInBrowserShowsTheServersPagesOnAnyPort) {
    WriteFile("index.htm", "<html><head><title>Care home</title></head></html>");
    WriteFile("help/index.htm", "<html><head><title>Help pages</title></head></html>");
    WriteFile("updates/index.htm", "<html><head><title>Update pages</title></head></html>");
    frmSockets status;
    // A free port is asked for on each run, so the pages cannot depend on a fixed port number.
    testing::ShownServer server(status, testing::SettingsWithPort(testing::FreePort(), true));
    ShowActive(status);
    const std::string port = std::to_string(server.Get().Settings().serverPort);
    const std::string listening = Child<QLineEdit>(status, "txtHostName")->text().toStdString();
    ASSERT_TRUE(listening.starts_with("http://") && listening.ends_with(":" + port + "/index.htm"))
        << listening;
    // The machine's name may not resolve everywhere; the address is the server's own.
    const std::string base = "http://127.0.0.1:" + port + "/";
    struct Case {
        const char* control;
        const char* page;
        const char* title;
    };
    const Case cases[] = {
        {"lblHomePage", "index.htm", "Care home"},
        {"cmdHelp", "help/index.htm", "Help pages"},
        {"cmdUpdates", "updates/index.htm", "Update pages"},
    };
    for (const Case& c : cases) {
        // With a server's address in the host text, Help and Updates go to that server too, where
        // "(unknown)" made them open files.
        status.SetHostText(base + "index.htm");
        QTest::mouseClick(Child(status, c.control), Qt::LeftButton);
        frmBrowser* browser = status.BrowserWindow();
        ASSERT_NE(browser, nullptr) << c.control;
        auto* view = browser->findChild<QWebEngineView*>();
        ASSERT_NE(view, nullptr);
        // The title comes from the page itself, so it proves that the reply was loaded and not
        // merely that the address was set.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return view->title() == c.title; }, testing::kBrowserWaitMs))
            << c.control << ": " << view->title().toStdString();
        EXPECT_EQ(browser->AddressText(), base + c.page) << c.control;
        browser->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(StatusWindowTest, AnOpenBrowserIsReusedAndAClosedOneReplaced) {
    WriteFile("help/index.htm", "<p>help</p>");
    ShowActive(status_);
    Click("cmdHelp");
    // QPointer turns null when the window is deleted, so the test can watch the closed window
    // until it is gone.
    QPointer<frmBrowser> first = status_.BrowserWindow();
    ASSERT_TRUE(first);
    Click("cmdHelp");
    EXPECT_EQ(status_.BrowserWindow(), first.data());
    first->close();
    EXPECT_TRUE(first->isHidden());
    // Closing hides the window and gives it up at once, while the object is deleted later, when
    // events run. The wait at the end covers that second step.
    EXPECT_EQ(status_.BrowserWindow(), nullptr);
    Click("cmdHelp");
    ASSERT_NE(status_.BrowserWindow(), nullptr);
    EXPECT_NE(status_.BrowserWindow(), first.data());
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, testing::kBrowserWaitMs));
}

TEST_F(StatusWindowTest, AMinimizedBrowserIsRestoredByEveryOpener) {
    WriteFile("help/index.htm", "<p>help</p>");
    WriteFile("updates/index.htm", "<p>updates</p>");
    ShowActive(status_);
    struct Case {
        const char* control;
        bool wasMaximized; // before it was minimized
        bool maximized;    // after the opener
    };
    // Help and the home page label return the window to its state before it was minimized. Updates
    // maximizes it in any case.
    constexpr Case cases[] = {
        {"cmdHelp", false, false},
        {"cmdHelp", true, true}, // restored to what it was
        {"cmdUpdates", false, true},
        {"lblHomePage", false, false},
    };
    // The one browser opened here serves all rows, as the rows check that it is reused.
    Click("cmdHelp");
    for (const Case& c : cases) {
        frmBrowser* browser = status_.BrowserWindow();
        ASSERT_NE(browser, nullptr) << c.control;
        // Sets the state that restoring has to go back to, and clears what the row before left
        // behind.
        browser->setWindowState(c.wasMaximized ? Qt::WindowMaximized : Qt::WindowNoState);
        browser->showMinimized();
        QApplication::processEvents();
        ASSERT_TRUE(browser->isMinimized()) << c.control;
        Click(c.control);
        EXPECT_EQ(status_.BrowserWindow(), browser) << c.control; // the same window
        EXPECT_FALSE(browser->isMinimized()) << c.control;
        EXPECT_EQ(browser->isMaximized(), c.maximized) << c.control;
        EXPECT_TRUE(browser->isVisible()) << c.control;
    }
}

TEST_F(StatusWindowTest, WithoutTheBrowserLibraryAnOpenerReportsAndOpensNothing) {
    testing::LogRecorder log;
    // Points to a library file that does not exist in the test's install folder, so loading it
    // fails.
    SetBrowserLibraryFile(InstallFolder + "bin/none.so");
    ShowActive(status_);
    Click("cmdHelp");
    // Put back before the last click, which shows that a failed attempt does not keep later ones
    // from working. Later tests need the real library as well.
    SetBrowserLibraryFile(BROWSER_LIBRARY);
    EXPECT_EQ(status_.BrowserWindow(), nullptr);
    EXPECT_EQ(log.CountContaining("\r\nError:53 in frmBrowser: "), 1u);
    EXPECT_TRUE(messages_.texts.empty());
    Click("cmdHelp");
    EXPECT_NE(status_.BrowserWindow(), nullptr);
}

// --- Shut-down -----------------------------------------------------------------------

TEST_F(StatusWindowTest, ClosingShutsDownInOrderAndEndsTheProcessOnce) {
    ShowActive(status_);
    // An open descriptor from OpenHeld, by which the test can tell whether the shut-down closes
    // held files before the process ends.
    Result<int> held = fs::OpenHeld(InstallFolder + "QVO-Log.txt");
    ASSERT_TRUE(held.ok());
    std::vector<std::string> steps;
    // Runs inside the shut-down's pause.
    QTimer::singleShot(0, &status_, [&] {
        // The timer fires at the next run of events, so the step noted here tells whether
        // Closing() was already true when the shut-down paused.
        steps.push_back(status_.Closing() ? "paused while closing" : "paused before closing");
    });
    // Replaces the ender for this test, so it has to count ended_ itself for the check below.
    const decltype(frmSockets::ProcessEnder)::Scoped noting(frmSockets::ProcessEnder, [&] {
        // fcntl fails with -1 on a descriptor that is no longer open.
        steps.push_back(::fcntl(*held, F_GETFD) == -1 ? "ended, files closed" : "ended, file open");
        ++ended_;
    });
    Click("cmdExit");
    status_.close(); // a second close changes nothing
    // Two steps and no more: the order is fixed, and the second close adds neither another pause
    // nor another end.
    EXPECT_EQ(steps, (std::vector<std::string>{"paused while closing", "ended, files closed"}));
    EXPECT_EQ(ended_, 1);
    EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(StatusWindowTest, TheCloseBoxShutsDownToo) {
    ShowActive(status_);
    // Closing the window directly has to end in the same shut-down as the Exit button.
    status_.close();
    EXPECT_TRUE(status_.Closing());
    EXPECT_EQ(ended_, 1);
}

} // namespace
} // namespace pelmora

namespace pelmora {
namespace {

using StartUpTest = testing::WindowTest;

TEST_F(StartUpTest, APortInUseIsReportedOnce) {
    // Another socket holds the configured port.
    const int32_t configured = testing::FreePort();
    int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(configured));
    // Bound to all local addresses, so the port is taken whichever of them the server tries.
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(holder, 1), 0);

    // Like a real message box, the handler runs its own event loop while it is open, so
    // the activation that the first show asked for arrives inside it.
    std::optional<testing::MessageRecorder> boxes;
    // Counts boxes that have been closed, while texts counts those that were opened. When the two
    // are equal, none is still open.
    size_t closed = 0;
    boxes.emplace([&closed] {
        QEventLoop loop;
        // Keeps the simulated box open for 300 ms, in which the window's pending events are
        // delivered.
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        ++closed;
    });
    frmSockets status;
    const testing::ShownServer server(status, testing::SettingsWithPort(configured));
    status.ShowAtStartup();
    // Until the port check's box has been closed and the window has taken in what had
    // arrived meanwhile.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return closed > 0 && closed == boxes->texts.size() && status.PortText().empty(); },
        testing::kBrowserWaitMs));
    // One more round of events, so that a second report still waiting in the queue would be
    // counted.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Copied before reset() destroys the recorder that holds the texts.
    const size_t shown = boxes->texts.size();
    boxes.reset();
    ::close(holder);
    EXPECT_EQ(shown, 1u);
    EXPECT_EQ(status.PortText(), "");
}

} // namespace
} // namespace pelmora
