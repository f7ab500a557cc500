#include "frmSockets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "common/Log.h"
#include "common/Text.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/WindowKit.h"
#include "server/common/Globals.h"
#include "server/common/Settings.h"
#include "server/localization/Languages.h"
#include "server/windows/LocalizeForm.h"
#include "server/windows/OptionButton.h"
#include "server/windows/browser/frmBrowser.h"

namespace pelmora {

namespace {

// Design-time place (twips), text and text number of a control.
struct Design {
    const char* name;
    const char* text;
    const char* tag;
    int left, top, width, height;
};

constexpr Design kUpdates{"cmdUpdates", "Updates", "401", 1200, 0, 1320, 255};
constexpr Design kHelp{"cmdHelp", "Help", "403", 2520, 0, 1080, 255};
constexpr Design kAbout{"cmdAbout", "About", "404", 3600, 0, 1200, 255};
constexpr Design kExit{"cmdExit", "Exit", "402", 4800, 0, 1200, 255};
constexpr Design kTitle{"lblTitle", "Pelmora", "101", -120, 600, 6135, 495};
constexpr Design kSubTitle{
    "lblSubTitle", "Network Status Monitor and Control Panel", "407", 480, 960, 4935, 255};
constexpr Design kHomePage{"lblHomePage",
                           "Click HERE to access this program, or use any browser and go to:",
                           "408",
                           120,
                           1200,
                           5775,
                           495};
constexpr Design kHostName{"txtHostName", "(unknown)", "", 0, 1600, 5775, 375};
constexpr Design kListening{"lblListening", "Listening on port:", "410", 120, 2040, 1815, 495};
constexpr Design kPortNo{"txtPortNo", "80", "", 2040, 2040, 615, 375};
constexpr Design kAnd{"lblAnd", "and using", "411", 2760, 2040, 1215, 495};
constexpr Design kSocketCount{"txtSocketCount", "0", "", 4080, 2040, 375, 255};
constexpr Design kOtherSockets{"lblOtherSockets", "other sockets", "412", 4440, 2040, 1095, 375};
constexpr Design kLoggingLevel{"frmLoggingLevel", "", "", 2400, 2400, 3255, 615};
constexpr Design kDetails{"optDetails", "Log All Details", "414", 120, 120, 1575, 435};
constexpr Design kErrOnly{"optErrOnly", "Errors Only", "415", 1800, 120, 1335, 435};
constexpr Design kLog{"lblLog", "Activity Log", "413", 120, 2640, 2055, 375};
constexpr Design kMsg{"txtMsg", "", "", 120, 3000, 5775, 2175};
constexpr Design kShowLog{"cmdShowLog", "Show Entire Log", "416", 120, 5160, 2775, 255};
constexpr Design kResumeLog{
    "cmdResumeLog", "Click here to resume logging.", "417", 2880, 5160, 2535, 255};

constexpr int kLeftTop = 200; // twips
constexpr int kMinWidth = 6000, kMinHeight = 5835;
constexpr int kUpdatesTall = 400, kUpdatesNormal = 255;
constexpr int kTitlePoints = 18;

template <class Control> Control* Make(QWidget& parent, const Design& d) {
    auto* control = new Control(&parent);
    control->setObjectName(QString::fromLatin1(d.name));
    kit::SetTag(*control, d.tag);
    kit::Place(*control, d.left, d.top, d.width, d.height);
    return control;
}

template <class Control> Control* MakeWithText(QWidget& parent, const Design& d) {
    Control* control = Make<Control>(parent, d);
    control->setText(qt::ToQString(d.text));
    return control;
}

QLabel* MakeLabel(QWidget& parent, const Design& d, Qt::Alignment alignment) {
    QLabel* label = kit::MakeLabel(parent, d.name, d.text);
    kit::SetTag(*label, d.tag);
    kit::Place(*label, d.left, d.top, d.width, d.height);
    label->setAlignment(alignment | Qt::AlignTop);
    return label;
}

// The log box keeps CR LF inside the store; the widget wants one line break per line.
QString LogBoxText(std::string_view text) {
    return qt::ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

int64_t Milliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool IsEnterKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A focus change inside the window, not the window losing or gaining activation.
bool MovesFocusWithinWindow(const QFocusEvent& focus) {
    return focus.reason() != Qt::ActiveWindowFocusReason && focus.reason() != Qt::PopupFocusReason;
}

} // namespace

frmSockets::frmSockets(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("QVO NET-3a Status"));
    setWindowIcon(kit::ApplicationIcon());
    kit::UseWindowFont(*this);

    CreateButtons();
    CreateTitles();
    CreatePortLine();
    CreateLogControls();
    WatchKeysOfEveryControl();

    setMinimumSize(kit::Px(kMinWidth), kit::Px(kMinHeight));
    resize(minimumSize());
    LayOut();
    move(kit::Px(kLeftTop), kit::Px(kLeftTop));
    // No server shown yet: no port.
    SetPortText("0");
}

void frmSockets::Watch(Server& server) {
    server_ = &server;
    SetPortText(std::to_string(server.Settings().serverPort));
}

frmSockets::~frmSockets() {
    delete browser_.data();
}

constinit Hook<void()> frmSockets::ProcessEnder([] {
    std::fflush(nullptr);
    std::_Exit(0);
});

void frmSockets::CreateButtons() {
    cmdUpdates_ = MakeWithText<QPushButton>(*this, kUpdates);
    cmdHelp_ = MakeWithText<QPushButton>(*this, kHelp);
    cmdAbout_ = MakeWithText<QPushButton>(*this, kAbout);
    cmdExit_ = MakeWithText<QPushButton>(*this, kExit);
    connect(cmdUpdates_, &QPushButton::clicked, this, &frmSockets::OpenUpdates);
    connect(cmdHelp_, &QPushButton::clicked, this, &frmSockets::OpenHelp);
    connect(cmdAbout_, &QPushButton::clicked, this, &frmSockets::ShowAbout);
    connect(cmdExit_, &QPushButton::clicked, this, &QWidget::close);
}

void frmSockets::CreateTitles() {
    QLabel* title = MakeLabel(*this, kTitle, Qt::AlignHCenter);
    QFont serif(QStringLiteral("Times New Roman"), kTitlePoints);
    serif.setStyleHint(QFont::Serif);
    title->setFont(serif);

    QLabel* subTitle = MakeLabel(*this, kSubTitle, Qt::AlignHCenter);
    QPalette highlighted = subTitle->palette();
    highlighted.setColor(QPalette::WindowText, highlighted.color(QPalette::Highlight));
    subTitle->setPalette(highlighted);

    lblHomePage_ = MakeLabel(*this, kHomePage, Qt::AlignLeft);
    lblHomePage_->setCursor(kit::LinkPointer());
    lblHomePage_->installEventFilter(this);
}

void frmSockets::CreatePortLine() {
    txtHostName_ = MakeWithText<QLineEdit>(*this, kHostName);
    MakeLabel(*this, kListening, Qt::AlignRight);
    txtPortNo_ = MakeWithText<QLineEdit>(*this, kPortNo);
    MakeLabel(*this, kAnd, Qt::AlignRight);
    txtSocketCount_ = MakeLabel(*this, kSocketCount, Qt::AlignHCenter);
    MakeLabel(*this, kOtherSockets, Qt::AlignLeft);
}

void frmSockets::CreateLogControls() {
    frmLoggingLevel_ = Make<QGroupBox>(*this, kLoggingLevel);
    optDetails_ = MakeWithText<OptionButton>(*frmLoggingLevel_, kDetails);
    optErrOnly_ = MakeWithText<OptionButton>(*frmLoggingLevel_, kErrOnly);
    optErrOnly_->setChecked(true);

    MakeLabel(*this, kLog, Qt::AlignHCenter);
    txtMsg_ = Make<QPlainTextEdit>(*this, kMsg);
    txtMsg_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the box, as the Enter key's Tab must.
    txtMsg_->setTabChangesFocus(true);

    cmdShowLog_ = MakeWithText<QPushButton>(*this, kShowLog);
    cmdResumeLog_ = MakeWithText<QPushButton>(*this, kResumeLog);
    cmdResumeLog_->hide();
    connect(cmdShowLog_, &QPushButton::clicked, this, &frmSockets::ShowEntireLog);
    connect(cmdResumeLog_, &QPushButton::clicked, this, &frmSockets::ResumeLog);

    refreshTimer_.setSingleShot(true);
    connect(&refreshTimer_, &QTimer::timeout, this, [this] {
        if (refreshPending_) RefreshLog();
    });
}

void frmSockets::WatchKeysOfEveryControl() {
    // The window sees every key before the control that has the focus.
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);
}

// --- Activation, layout, keys ---------------------------------------------------------

void frmSockets::ShowAtStartup() {
    if (server_ && server_->Settings().logAllDetails) optDetails_->setChecked(true);
    show();
    // The offscreen platform has no stacking to raise in, and says so on standard error.
    if (!qt::HasDisplay()) return;
    raise();
    activateWindow();
}

void frmSockets::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    // Some platforms (offscreen, an X server without a window manager) never report the
    // activation; the listener must start all the same.
    QTimer::singleShot(0, this, [this] {
        if (!activatedOnce_) BecomeActive();
    });
}

void frmSockets::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) BecomeActive();
}

void frmSockets::BecomeActive() {
    // A message box of the port check runs its own event loop, in which the activation
    // that the first show asked for may arrive; the port box is only emptied once that box
    // is closed, so applying it again there would show the same message a second time.
    if (becomingActive_) return;
    becomingActive_ = true;
    activatedOnce_ = true;
    LocalizeForm(*this);
    SizeUpdatesButton();
    if (server_) server_->ApplyPort();
    becomingActive_ = false;
}

void frmSockets::SizeUpdatesButton() {
    const int height = UpdatesAvailable ? kUpdatesTall : kUpdatesNormal;
    cmdUpdates_->resize(cmdUpdates_->width(), kit::Px(height));
}

void frmSockets::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!isMinimized()) LayOut();
}

void frmSockets::LayOut() {
    // The minimum size is held by the toolkit; only the log box grows, and the log buttons
    // follow the bottom edge.
    const int w = kit::Twips(width()), h = kit::Twips(height());
    txtMsg_->resize(kit::Px(w - 340), kit::Px(h - 3660));
    cmdShowLog_->move(cmdShowLog_->x(), kit::Px(h - 675));
    cmdResumeLog_->move(cmdResumeLog_->x(), kit::Px(h - 675));
}

bool frmSockets::HandleKey(QObject* watched, QKeyEvent& key) {
    if (IsEnterKey(key.key())) {
        const auto held =
            key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (held == Qt::NoModifier) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(watched, &tab);
        }
        return true; // with a modifier, Enter would only bring a line break
    }
    return key.text().contains(QLatin1Char('\r'));
}

bool frmSockets::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (HandleKey(watched, *static_cast<QKeyEvent*>(event))) return true;
        break;
    case QEvent::FocusIn:
        if (watched == txtMsg_) PauseLog();
        break;
    case QEvent::FocusOut:
        if (MovesFocusWithinWindow(*static_cast<QFocusEvent*>(event))) {
            if (watched == txtMsg_) ResumeLog();
            if (watched == txtPortNo_ && server_) server_->ApplyPort();
        }
        break;
    case QEvent::MouseButtonPress:
        if (watched == txtMsg_->viewport()) PauseLog();
        break;
    case QEvent::MouseButtonRelease:
        if (watched == lblHomePage_ && kit::EndsLeftClick(*lblHomePage_, *event)) OpenHomePage();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// --- Activity log ---------------------------------------------------------------------

void frmSockets::AddToLog(const std::string& text, int16_t priority, bool told) {
    if (!log_.Add(text, priority, optErrOnly_->isChecked())) return;
    if (!told) TellStandardError(text);
    if (!Paused()) ScheduleRefresh();
}

bool frmSockets::LogKeeps(int16_t priority) const {
    return ActivityLog::Keeps(priority, optErrOnly_->isChecked());
}

bool frmSockets::Paused() const {
    return !cmdResumeLog_->isHidden();
}

void frmSockets::PauseLog() {
    // What the box would have shown had it followed every entry so far.
    if (refreshPending_) RefreshLog();
    cmdResumeLog_->show();
}

void frmSockets::ResumeLog() {
    cmdResumeLog_->hide();
    RefreshLog();
}

void frmSockets::ScheduleRefresh() {
    if (refreshPending_) return;
    refreshPending_ = true;
    if (const int64_t delay = pace_.Delay(Milliseconds()); delay > 0) {
        refreshTimer_.start(static_cast<int>(delay));
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (refreshPending_) RefreshLog();
        },
        Qt::QueuedConnection);
}

void frmSockets::RefreshLog() {
    refreshPending_ = false;
    pace_.Refreshed(Milliseconds());
    ShowInLogBox(log_.LiveView());
}

void frmSockets::ShowInLogBox(std::string_view text) {
    QString boxText = LogBoxText(text);
    if (!FollowInLogBox(text, boxText)) txtMsg_->setPlainText(boxText);
    txtMsg_->moveCursor(QTextCursor::End);
    shown_ = {std::string(text), std::move(boxText), log_.Appended(),
              txtMsg_->document()->revision()};
}

// Setting the whole text lays out and shapes every line again, which at "Log All Details"
// costs more than answering the requests. When the new text is the old one with its front
// cut and the newest entries added, only those ends are edited; anything else (a CR LF
// pair cut in two, text the user typed, the whole log shown) is set whole.
bool frmSockets::FollowInLogBox(std::string_view text, const QString& boxText) {
    QTextDocument& box = *txtMsg_->document();
    if (box.revision() != shown_.revision) return false;
    const std::string_view old = shown_.text;
    const uint64_t added = log_.Appended() - shown_.appended;
    if (added > text.size() || old.size() + added < text.size()) return false;
    const size_t cut = old.size() + static_cast<size_t>(added) - text.size();
    const std::string_view kept = old.substr(cut);
    if (text.substr(0, kept.size()) != kept) return false;
    const qsizetype boxCut = LogBoxText(old.substr(0, cut)).size();
    const qsizetype boxKept = shown_.boxText.size() - boxCut;
    if (boxKept < 0 ||
        QStringView(shown_.boxText).mid(boxCut) != QStringView(boxText).left(boxKept))
        return false;
    // The history of undo would grow with every edit; setting the text cleared it.
    const bool undo = box.isUndoRedoEnabled();
    box.setUndoRedoEnabled(false);
    QTextCursor cursor(&box);
    cursor.beginEditBlock();
    if (boxCut > 0) {
        cursor.setPosition(static_cast<int>(boxCut), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(boxText.mid(boxKept));
    cursor.endEditBlock();
    box.setUndoRedoEnabled(undo);
    return true;
}

void frmSockets::ShowEntireLog() {
    PauseLog();
    setCursor(Qt::WaitCursor);
    ShowInLogBox(log_.Text());
    unsetCursor();
    txtMsg_->setFocus(Qt::OtherFocusReason);
}

// --- Buttons ---------------------------------------------------------------------------

void frmSockets::OpenBrowser(const BrowserOpening& opening) {
    // A hidden browser window was closed and waits for its deletion: open a new one.
    if (!browser_ || browser_->isHidden()) {
        Result<frmBrowser*> window = NewBrowserWindow();
        if (!window) {
            ReportError(window.failure().number, "frmBrowser: " + window.failure().description);
            return;
        }
        browser_ = *window;
    }
    browser_->Navigate(opening.address);
    browser_->SetAddressText(opening.addressText);
    // An open but minimized window is restored; left minimized it would only be marked
    // maximized as well, and the user would not see the page.
    Qt::WindowStates state = browser_->windowState() & ~Qt::WindowMinimized;
    if (opening.maximized) state |= Qt::WindowMaximized;
    browser_->setWindowState(state);
    browser_->show();
    browser_->raise();
    browser_->activateWindow();
}

frmBrowser* frmSockets::BrowserWindow() const {
    return browser_ && !browser_->isHidden() ? browser_.data() : nullptr;
}

// An installed page, its folders separated by "\" below the install folder. While replies are
// framed and the server listens, the built-in browser takes it from the server itself, on any port,
// so that its links lead into the application and its language variants and includes apply;
// otherwise it opens the file.
std::string frmSockets::InstalledPage(std::string_view relative) const {
    constexpr std::string_view kHomePage = "index.htm";
    const std::string home = qt::FromQString(txtHostName_->text());
    const bool framed = server_ && server_->Settings().httpHeaders;
    if (framed && StartsWithIgnoreCase(home, "http:") && home.ends_with(kHomePage))
        return home.substr(0, home.size() - kHomePage.size()) + ReplaceAll(relative, "\\", "/");
    return InstallFolder + std::string(relative);
}

void frmSockets::OpenHelp() {
    OpenBrowser({InstalledPage("help\\index.htm"), "Address: help/index.htm", false});
}

void frmSockets::OpenUpdates() {
    OpenBrowser({InstalledPage("updates\\index.htm"), "Address: \\updates\\index.htm", true});
}

void frmSockets::OpenHomePage() {
    const std::string address = qt::FromQString(txtHostName_->text());
    if (StartsWithIgnoreCase(address, "http:"))
        OpenBrowser({address, "Address: " + address, true});
    else
        OpenBrowser({InstallFolder + "help\\er0010.htm", "Address: help/er0010.htm", false});
}

void frmSockets::ShowAbout() {
    ShowMessage(LoadText("Pelmora", " ", 101) + std::string(settings::kRightsNotice) + " " +
                    std::string(settings::kMakerWebAddress),
                "Qvo-3a");
}

// --- Shut-down -------------------------------------------------------------------------

void frmSockets::closeEvent(QCloseEvent* event) {
    // A second close while the first one pauses is the same shut-down.
    if (closing_) {
        event->ignore();
        return;
    }
    ShutDown();
    event->accept();
}

void frmSockets::ShutDown() {
    closing_ = true;
    EndServing(server_);
    ProcessEnder();
}

// --- StatusView ------------------------------------------------------------------------

std::string frmSockets::PortText() const {
    return qt::FromQString(txtPortNo_->text());
}
void frmSockets::SetPortText(const std::string& text) {
    txtPortNo_->setText(qt::ToQString(text));
}
void frmSockets::SetHostText(const std::string& text) {
    txtHostName_->setText(qt::ToQString(text));
}
void frmSockets::SetSocketCountText(const std::string& text) {
    txtSocketCount_->setText(qt::ToQString(text));
}

} // namespace pelmora
