/*
 * Follows a language choice from the click on a row to the globals and the Config.qvo line that it
 * changes. Most tests use the fixture's picker and compare CurrentLanguage, CurrentLanguageCode or
 * the whole file text with what is expected. The two first-run tests let LoadConfig open a modal
 * picker instead, so they queue the user's answer before they call it.
 */
#include <QLabel>
#include <QScrollBar>
#include <QTimer>

#include "WindowTestSupport.h"
#include "platform/FileSystem.h"
#include "server/config/Config.h"
#include "server/windows/frmLanguage.h"

namespace pelmora {
namespace {

using testing::WindowTest;

// The bytes of a new Config.qvo with `code` in its LANGUAGE1 line.
std::string NewFileWith(const std::string& code) {
    // The file is compared byte for byte, CR LF included, so this text has to match what
    // LoadConfig writes for a new file.
    return "IMPLEMENTATION=Charting\r\nNAME1=MIRENVALE\r\nADDRESS=14 Linden Row\r\n"
           "CITY_ZIP=Harwick, ME 04011\r\nPHONE=(207) 555-0142\r\nLANGUAGE1=" +
           code + "\r\nSERVERPORT=80\r\nUPDATES=0-0-0\r\nDELAY=100\r\nFUNCTION=4162\r\n";
}

class LanguagePickerTest : public WindowTest {
  protected:
    std::string ConfigText() {
        Result<std::string> text = fs::ReadTextFile(InstallFolder + "Config.qvo");
        // An unreadable file gives a text that no NewFileWith result equals, so the comparison
        // fails and shows why.
        return text ? *text : "(none)";
    }
    void ClickRow(const char* kind, int row) {
        const std::string name = kind + std::to_string(row);
        QTest::mouseClick(Child(picker_, name.c_str()), Qt::LeftButton);
    }
    frmLanguage picker_;
};

TEST_F(LanguagePickerTest, EachPhraseIsInItsOwnLanguage) {
    const char* phrases[] = {"I speak US English ",
                             "I speak UK English",
                             "Ich spreche Deutsches",
                             "Je parle fran\u00e7ais",
                             "Je parle fran\u00e7ais canadien",
                             "Parlo italiano",
                             "Hablo espa\u00f1ol castellano"};
    // Stops the test on a mismatch, because the loop below indexes phrases up to kRows.
    ASSERT_EQ(std::size(phrases), size_t(frmLanguage::kRows));
    for (int i = 0; i < frmLanguage::kRows; ++i) {
        const std::string name = "lbl" + std::to_string(i);
        EXPECT_EQ(Child<QLabel>(picker_, name.c_str())->text(), QString::fromUtf8(phrases[i])) << i;
        EXPECT_FALSE(
            Child<QLabel>(picker_, ("pic" + std::to_string(i)).c_str())->pixmap().isNull());
    }
    EXPECT_EQ(picker_.windowTitle(), "Language");
    EXPECT_EQ(picker_.size(), QSize(369, 306));
}

TEST_F(LanguagePickerTest, OnlyAReleaseInsideTheRowChoosesIt) {
    struct Case {
        const char* control;
        QPoint released; // relative to the control; the press is at its centre
        Qt::MouseButton button;
        bool chosen;
    };
    const Case cases[] = {
        {"lbl2", {5, 5}, Qt::LeftButton, true},
        {"pic2", {5, 5}, Qt::LeftButton, true},
        {"lbl2", {5, -20}, Qt::LeftButton, false}, // dragged off, onto the row above
        {"pic2", {-5, 5}, Qt::LeftButton, false},
        {"lbl2", {5, 500}, Qt::LeftButton, false}, // far below the label
        {"lbl2", {5, 5}, Qt::RightButton, false},
    };
    for (const Case& c : cases) {
        // A chosen case hides the picker and leaves 10 in the global, so both are set up anew;
        // otherwise a case could be judged by the result of the one before.
        CurrentLanguage = 0;
        picker_.show();
        QWidget* control = Child(picker_, c.control);
        QTest::mousePress(control, c.button, {}, control->rect().center());
        QTest::mouseRelease(control, c.button, {}, c.released);
        // Row 2 stands for language 10, and 0 means that nothing was chosen.
        EXPECT_EQ(CurrentLanguage, c.chosen ? 10 : 0)
            << c.control << " " << c.released.x() << "," << c.released.y();
        EXPECT_EQ(picker_.isHidden(), c.chosen) << c.control;
    }
}

TEST_F(LanguagePickerTest, AFlagOrALabelChoosesItsRow) {
    struct Case {
        const char* kind;
        int row;
        int16_t language;
        const char* code;
    };
    // Language numbers are not row numbers: row 4 gives 21 and "fr-CA". Each of the seven rows
    // occurs at least once, and row 4 by both its flag and its label.
    constexpr Case cases[] = {{"pic", 0, 1, "en-US"},  {"lbl", 1, 2, "en-UK"},
                              {"pic", 2, 10, "de-DE"}, {"lbl", 3, 20, "fr-FR"},
                              {"pic", 4, 21, "fr-CA"}, {"lbl", 4, 21, "fr-CA"},
                              {"pic", 5, 35, "it-IT"}, {"lbl", 6, 40, "es-ES"}};
    for (const Case& c : cases) {
        CurrentLanguage = 0;
        picker_.show();
        ClickRow(c.kind, c.row);
        EXPECT_EQ(CurrentLanguage, c.language) << c.kind << c.row;
        EXPECT_EQ(CurrentLanguageCode, c.code) << c.kind << c.row;
        EXPECT_TRUE(picker_.isHidden()) << c.kind << c.row;
    }
}

TEST_F(LanguagePickerTest, TheChoiceIsSavedOnlyOnceTheConfigurationIsInPlace) {
    const std::string initial = NewFileWith("en-US");
    WriteFile("Config.qvo", initial);
    picker_.show();
    ClickRow("pic", 2);
    // ConfigReady has not been set yet, so choosing row 2 leaves the file at en-US although the
    // choice itself was made.
    EXPECT_EQ(ConfigText(), initial);

    ConfigReady = true;
    picker_.show();
    ClickRow("lbl", 4);
    // Now the same kind of click rewrites the LANGUAGE1 value from en-US to fr-CA, and the other
    // lines stay as they were.
    EXPECT_EQ(ConfigText(), NewFileWith("fr-CA"));
    EXPECT_TRUE(messages_.texts.empty());
}

TEST_F(LanguagePickerTest, ClosingWithoutAChoiceChangesNothing) {
    // With saving enabled, a choice made by mistake on closing would show up in the file.
    ConfigReady = true;
    WriteFile("Config.qvo", NewFileWith("de-DE"));
    picker_.show();
    picker_.close();
    EXPECT_EQ(CurrentLanguage, 0);
    EXPECT_EQ(CurrentLanguageCode, "");
    EXPECT_EQ(ConfigText(), NewFileWith("de-DE"));
}

TEST_F(LanguagePickerTest, TheScrollBarMovesThePanelToMinusItsValue) {
    QScrollBar* bar = Child<QScrollBar>(picker_, "VScroll1");
    QWidget* panel = Child(picker_, "picFrame");
    // The opening position does not follow the rule yet: the value is 100 while the panel stands
    // at 7, the place that belongs to -100. The panel moves only once the value changes.
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(panel->pos(), QPoint(7, 7));
    EXPECT_EQ(bar->minimum(), -100);
    EXPECT_EQ(bar->maximum(), 1600);
    EXPECT_EQ(bar->singleStep(), 100);
    EXPECT_EQ(bar->pageStep(), 400);
    // The positions fit 15 scroll units to a pixel, rounded: 1600 / 15 = 106.7 puts the top at
    // -107, 400 / 15 = 26.7 at -27, and -100 at 7.
    for (auto [value, top] : {std::pair{1600, -107}, std::pair{-100, 7}, std::pair{400, -27}}) {
        bar->setValue(value);
        EXPECT_EQ(panel->pos(), QPoint(7, top)) << value;
    }
}

// A first run: the picker is shown modally before the new Config.qvo is written.
TEST_F(LanguagePickerTest, AFirstRunWritesTheChosenLanguageIntoTheNewFile) {
    const decltype(LanguagePicker)::Scoped picker(LanguagePicker, &frmLanguage::ShowModal);
    // LoadConfig does not return while the modal picker is open, so the answer is queued first.
    // The zero timer fires inside the picker's own event loop, when the picker is the active modal
    // widget.
    QTimer::singleShot(0, [] {
        auto* shown = qobject_cast<frmLanguage*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        shown->Choose(2);
    });
    ServerSettings settings;
    Result<bool> existed = LoadConfig(settings);
    ASSERT_TRUE(existed.ok());
    // The value tells whether a file was there before; this test wrote none, so it is false
    // although loading succeeded.
    EXPECT_FALSE(*existed);
    EXPECT_EQ(ConfigText(), NewFileWith("de-DE"));
    EXPECT_EQ(CurrentLanguage, 10);
}

TEST_F(LanguagePickerTest, AFirstRunClosedWithoutAChoiceWritesUsEnglish) {
    const decltype(LanguagePicker)::Scoped picker(LanguagePicker, &frmLanguage::ShowModal);
    // Closing the picker from inside its modal loop is what lets LoadConfig go on, here with no
    // language chosen.
    QTimer::singleShot(0, [] {
        if (QWidget* shown = QApplication::activeModalWidget()) shown->close();
    });
    ServerSettings settings;
    Result<bool> existed = LoadConfig(settings);
    ASSERT_TRUE(existed.ok());
    EXPECT_EQ(ConfigText(), NewFileWith("en-US"));
}

} // namespace
} // namespace pelmora
