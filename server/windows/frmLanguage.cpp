/*
 * Shows a panel of flag and phrase rows that a scroll bar moves behind the dialog's edge. The
 * labels have no click signal, so the dialog filters their events, finds the row by comparing
 * pointers and passes it to Choose. That sets the language globals, saves the code if the
 * configuration is ready, and hides the dialog, which ends the modal loop.
 */
#include "frmLanguage.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <string_view>

#include "platform/qt/QtPlatform.h"
#include "platform/qt/WindowKit.h"
#include "server/common/Globals.h"
#include "server/config/Config.h"
#include "server/localization/Languages.h"

namespace pelmora {

namespace {

// The design text is only a first caption, replaced by the phrase while the row is created. The
// flag is a resource path.
struct LanguageRow {
    const char* flag;
    const char* designText;
    const char* fallback; // of text 3
    int16_t language;
};

// The position here is the row number used for pic_, lbl_ and Choose, so the three must stay in
// step. Some languages have two rows with different numbers, such as French with 20 and 21.
constexpr std::array<LanguageRow, frmLanguage::kRows> kRowTable = {{
    {":/flags/us.svg", "English (US)", "I speak English", 1},
    {":/flags/uk.svg", "English (UK)", "I speak English", 2},
    {":/flags/de.svg", "German", "I speak German", 10},
    {":/flags/fr.svg", "French", "I speak French", 20},
    {":/flags/ca.svg", "French", "I speak French", 21},
    {":/flags/it.svg", "Italian", "I speak Italian", 35},
    {":/flags/es.svg", "Spanish", "I speak Spanish", 40},
}};

constexpr int kPhraseText = 3;
// Flags of 720 leave a gap of 120 between rows. The last row starts at 6 * 840 = 5040 and ends at
// 5760, just inside the panel's height of 5800.
constexpr int kRowPitch = 840; // twips
constexpr int kFlagWidth = 1150, kFlagHeight = 720;
constexpr int kScrollStart = 100;

QPalette WhiteBackground(QPalette palette) {
    palette.setColor(QPalette::Window, Qt::white);
    return palette;
}

} // namespace

frmLanguage::frmLanguage(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Language"));
    // A fixed tool window: no minimize or maximize box, no task-bar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setPalette(WhiteBackground(palette()));
    setAutoFillBackground(true);
    setFixedSize(kit::Px(5535), kit::Px(4590));

    // The rows are children of this panel, so moving it scrolls them all together.
    picFrame_ = new QWidget(this);
    picFrame_->setObjectName(QStringLiteral("picFrame"));
    picFrame_->setPalette(WhiteBackground(picFrame_->palette()));
    picFrame_->setAutoFillBackground(true);
    kit::Place(*picFrame_, 100, 100, 5175, 5800);
    for (int row = 0; row < kRows; ++row)
        CreateRow(row);
    CreateScrollBar();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The rectangle starts at 0,0 with the dialog's size; centring it gives the top left
        // corner to move to. Without a screen the position is left alone.
        QRect frame = rect();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void frmLanguage::CreateRow(int row) {
    const LanguageRow& r = kRowTable[static_cast<size_t>(row)];
    const int top = kRowPitch * row;

    QLabel* flag = new QLabel(picFrame_);
    flag->setObjectName(QStringLiteral("pic%1").arg(row));
    kit::Place(*flag, 0, top, kFlagWidth, kFlagHeight);
    // The picture is made to the label's size, so the label must be placed first.
    flag->setPixmap(kit::Picture(QString::fromLatin1(r.flag), flag->width(), flag->height()));
    flag->setCursor(kit::LinkPointer());
    flag->installEventFilter(this);
    pic_[static_cast<size_t>(row)] = flag;

    QLabel* phrase = kit::MakeLabel(*picFrame_, "", r.designText);
    phrase->setObjectName(QStringLiteral("lbl%1").arg(row));
    kit::Place(*phrase, 1320, 240 + top, 3850, 400);
    phrase->setPalette(WhiteBackground(phrase->palette()));
    phrase->setAutoFillBackground(true);
    QFont font(QStringLiteral("MS Sans Serif"), 12);
    font.setStyleHint(QFont::SansSerif);
    font.setUnderline(true);
    phrase->setFont(font);
    // Asks for the row's own language, not the current one, so that each speaker can read their
    // line.
    phrase->setText(qt::ToQString(LoadText(r.fallback, "", kPhraseText, r.language)));
    phrase->installEventFilter(this);
    lbl_[static_cast<size_t>(row)] = phrase;
}

void frmLanguage::CreateScrollBar() {
    VScroll1_ = new QScrollBar(Qt::Vertical, this);
    VScroll1_->setObjectName(QStringLiteral("VScroll1"));
    kit::Place(*VScroll1_, 5280, 0, 255, 4575);
    // The value is the panel's top with its sign turned: -100 puts the top at 100, and 1600 puts
    // it at -1600, where the panel's bottom at 4200 lies inside the window's 4590.
    VScroll1_->setRange(-100, 1600);
    VScroll1_->setSingleStep(100);
    VScroll1_->setPageStep(400);
    // The panel keeps its design-time top until the value first changes.
    VScroll1_->setValue(kScrollStart);
    // Connected after the start value is set; otherwise that value of 100 would at once move the
    // panel's top from 100 to -100.
    connect(VScroll1_, &QScrollBar::valueChanged, this,
            [this](int value) { picFrame_->move(picFrame_->x(), kit::Px(-value)); });
}

void frmLanguage::ShowModal() {
    frmLanguage picker;
    // Closing the picker without a choice leaves the language globals as they were.
    picker.exec();
}

// The row is not checked and must lie from 0 to kRows - 1. Row 4, for instance, sets language 21.
void frmLanguage::Choose(int row) {
    const int16_t language = kRowTable[static_cast<size_t>(row)].language;
    CurrentLanguage = language;
    CurrentLanguageCode = LanguageCode(language);
    // Before the configuration is ready the choice lives only in the two globals.
    if (ConfigReady) SaveConfigValue("LANGUAGE1", CurrentLanguageCode);
    hide();
}

bool frmLanguage::eventFilter(QObject* watched, QEvent* event) {
    const auto* control = qobject_cast<const QWidget*>(watched);
    if (control && kit::EndsLeftClick(*control, *event)) {
        for (int row = 0; row < kRows; ++row) {
            const size_t i = static_cast<size_t>(row);
            if (watched == pic_[i] || watched == lbl_[i]) {
                Choose(row);
                // The click is used up here; every other event goes on to QDialog.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace pelmora
