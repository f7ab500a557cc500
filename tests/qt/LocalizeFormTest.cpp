/*
 * Checks how LocalizeForm turns the number in a control's tag property into that control's text in
 * the current language. TaggedWindow holds controls whose kind and tag qualify beside others that
 * fail on one of the two, and Text fetches the expected wording through LoadText. After a run the
 * window's own tag holds the language number. CurrentLanguage is shared by the whole program, so
 * the tests that set it reset the program state at their end.
 */
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "WindowTestSupport.h"
#include "platform/qt/QtPlatform.h"
#include "server/localization/Languages.h"
#include "server/windows/LocalizeForm.h"

namespace pelmora {
namespace {

QString Text(int number, int16_t language) {
    return qt::ToQString(LoadText("error", "", number, language));
}

// A window with one control of each kind, every one carrying a tag.
struct TaggedWindow {
    TaggedWindow() {
        // The box, frame and picture carry a valid number and are passed over for their kind; the
        // last three are buttons and are passed over for their tag.
        for (auto [control, tag] : {std::pair<QWidget*, const char*>{button, "403"},
                                    {label, "413"},
                                    {option, "415"},
                                    {box, "403"},
                                    {frame, "403"},
                                    {picture, "403"},
                                    {zero, "0"},
                                    {empty, ""},
                                    {word, "Help"}})
            control->setProperty("tag", QString::fromLatin1(tag));
        // Setting a text on a QLabel drops its pixmap, so a surviving pixmap shows that the
        // picture was not touched.
        picture->setPixmap(QPixmap(4, 4));
    }
    // Has to stay the first member: the controls below take it as their parent while they are
    // initialized, and it deletes them.
    QWidget window;
    QPushButton* button = new QPushButton("design", &window);
    QLabel* label = new QLabel("design", &window);
    QRadioButton* option = new QRadioButton("design", &window);
    QLineEdit* box = new QLineEdit("design", &window);
    QGroupBox* frame = new QGroupBox("design", &window);
    QLabel* picture = new QLabel(&window);
    QPushButton* zero = new QPushButton("design", &window);
    QPushButton* empty = new QPushButton("design", &window);
    QPushButton* word = new QPushButton("design", &window);
};

TEST(LocalizeForm, ButtonsLabelsAndOptionsTakeTheirTextsAndEnglishToolTips) {
    for (int16_t language : kLanguageNumbers) {
        CurrentLanguage = language;
        TaggedWindow w;
        LocalizeForm(w.window);
        // The tool tip repeats the English wording, language 1, so in English itself there is
        // none.
        const QString tip = language == 1 ? QString() : Text(403, 1);
        EXPECT_EQ(w.button->text(), Text(403, language)) << language;
        EXPECT_EQ(w.button->toolTip(), tip) << language;
        EXPECT_EQ(w.label->text(), Text(413, language)) << language;
        EXPECT_EQ(w.option->text(), Text(415, language)) << language;
        EXPECT_EQ(w.window.property("tag").toString(), QString::number(language));
    }
    ResetProgramState();
}

TEST(LocalizeForm, OtherKindsAndUntaggedControlsAreLeftAlone) {
    CurrentLanguage = 10;
    TaggedWindow w;
    LocalizeForm(w.window);
    EXPECT_EQ(w.box->text(), "design");
    EXPECT_EQ(w.frame->title(), "design");
    EXPECT_EQ(w.picture->text(), "");
    EXPECT_FALSE(w.picture->pixmap().isNull());
    for (QPushButton* untouched : {w.zero, w.empty, w.word}) {
        EXPECT_EQ(untouched->text(), "design");
        EXPECT_EQ(untouched->toolTip(), "");
    }
    ResetProgramState();
}

TEST(LocalizeForm, IsDoneOncePerLanguage) {
    CurrentLanguage = 20;
    TaggedWindow w;
    LocalizeForm(w.window);
    // If this text survives the second call, that call did not set the button again.
    w.button->setText("changed by the window");
    LocalizeForm(w.window);
    EXPECT_EQ(w.button->text(), "changed by the window");
    // Going from 20 to 1 makes the work due again, and it also has to clear the English tool tip
    // that the first pass left.
    CurrentLanguage = 1;
    LocalizeForm(w.window);
    EXPECT_EQ(w.button->text(), Text(403, 1));
    EXPECT_EQ(w.button->toolTip(), "");
    ResetProgramState();
}

TEST(LocalizeForm, BeforeTheConfigurationIsReadNothingChanges) {
    ResetProgramState();
    TaggedWindow w;
    LocalizeForm(w.window);
    EXPECT_EQ(w.button->text(), "design");
    EXPECT_EQ(w.window.property("tag").toString(), "");
}

} // namespace
} // namespace pelmora
