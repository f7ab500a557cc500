/*
 * Builds a browser window whose controls are placed in twips and then kept fitted to the window's
 * size. Addresses go in through Navigate, and the embedded browser's status signal brings the
 * current location back into the address line. Captions are set in English first and translated
 * through their tags when the window becomes active. The exported function at the end is how the
 * program obtains such a window.
 */
#include "WebBrowserWindow.h"

#include <QEvent>
#include <QLabel>
#include <QToolButton>

#include "platform/qt/BrowserControl.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/WindowKit.h"
#include "server/windows/LocalizeForm.h"

namespace pelmora {

namespace {
// The minimum width exceeds the design width, so a new window opens 9000 twips wide, not 8880,
// while its height stays at the design's 6045.
constexpr int kDesignWidth = 8880, kDesignHeight = 6045;
constexpr int kMinWidth = 9000, kMinHeight = 5835;
constexpr int kButtonPicture = 16; // pixels
} // namespace

WebBrowserWindow::WebBrowserWindow(QWidget* parent) : frmBrowser(parent) {
    setWindowTitle(QStringLiteral("Pelmora"));
    setWindowIcon(kit::ApplicationIcon());
    // Closing the window, by Exit or by its frame, deletes it. Whoever keeps a pointer to it needs
    // one that notices the deletion.
    setAttribute(Qt::WA_DeleteOnClose);
    kit::UseWindowFont(*this);
    CreateControls();
    setMinimumSize(kit::Px(kMinWidth), kit::Px(kMinHeight));
    resize(kit::Px(kDesignWidth), kit::Px(kDesignHeight));
    // A hidden widget gets its resize event only when it is about to be shown, so the first layout
    // is done here. The controls must exist by then, since LayOut uses them unchecked.
    LayOut();
}

void WebBrowserWindow::CreateControls() {
    Label1_ = kit::MakeLabel(*this, "Label1",
                             "This form may attempt to connect to the internet. If you have a "
                             "dial-up connection, you may have to connect to the internet "
                             "before this page can be displayed.");
    // The tag is the text number by which LocalizeForm finds the translation; the English caption
    // stays until then.
    kit::SetTag(*Label1_, "461");
    kit::Place(*Label1_, 0, 0, 7575, 495);

    lblAddress_ = kit::MakeLabel(*this, "lblAddress", "Navigating to:");
    kit::SetTag(*lblAddress_, "463");
    lblAddress_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    lblAddress_->setWordWrap(false);
    kit::Place(*lblAddress_, 0, 480, 7335, 375);

    cmdBack_ = MakePictureButton("cmdBack", "Back", "462", ":/back.svg");
    kit::Place(*cmdBack_, 7440, 0, 735, 600);
    cmdExit_ = MakePictureButton("cmdExit", "Exit", "402", ":/exit.svg");
    kit::Place(*cmdExit_, 8160, 0, 735, 600);

    brwWebBrowser_ = new qt::BrowserControl(this);
    brwWebBrowser_->setObjectName(QStringLiteral("brwWebBrowser"));
    kit::Place(*brwWebBrowser_, 0, 720, 8895, 5175);

    connect(cmdBack_, &QToolButton::clicked, brwWebBrowser_, &qt::BrowserControl::GoBack);
    connect(cmdExit_, &QToolButton::clicked, this, &QWidget::close);
    // Each status change rereads the location, so a text given to SetAddressText lasts only until
    // the browser next reports one.
    connect(brwWebBrowser_, &qt::BrowserControl::StatusTextChanged, this,
            &WebBrowserWindow::ShowLocation);
}

QToolButton* WebBrowserWindow::MakePictureButton(const char* name, const char* text,
                                                 const char* tag, const char* picture) {
    // A tool button draws its picture above the caption; the caption stays localizable.
    auto* button = new QToolButton(this);
    button->setText(qt::ToQString(text));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setObjectName(QString::fromLatin1(name));
    kit::SetTag(*button, tag);
    button->setIcon(
        QIcon(kit::Picture(QString::fromLatin1(picture), kButtonPicture, kButtonPicture)));
    button->setIconSize(QSize(kButtonPicture, kButtonPicture));
    return button;
}

void WebBrowserWindow::Navigate(const std::string& address) {
    brwWebBrowser_->Navigate(address);
}

void WebBrowserWindow::SetAddressText(const std::string& text) {
    lblAddress_->setText(qt::ToQString(text));
}

std::string WebBrowserWindow::AddressText() const {
    return qt::FromQString(lblAddress_->text());
}

void WebBrowserWindow::ShowLocation() {
    SetAddressText(brwWebBrowser_->LocationAddress());
}

void WebBrowserWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event comes when activation is lost as well as gained; only the gain counts.
    // LocalizeForm returns at once if the window's tag already names the current language.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) LocalizeForm(*this);
}

void WebBrowserWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!isMinimized()) LayOut();
}

void WebBrowserWindow::LayOut() {
    // The notice and the address line keep their places; the buttons follow the right edge.
    const int w = kit::Twips(width()), h = kit::Twips(height());
    // At 9000 by 6045 twips the browser becomes 8900 by 4765, Exit moves to 8270 and Back to 7540.
    // Only the horizontal place of the buttons changes.
    brwWebBrowser_->resize(kit::Px(w - 100), kit::Px(h - 1280));
    cmdExit_->move(kit::Px(w - 730), cmdExit_->y());
    cmdBack_->move(kit::Px(w - 1460), cmdBack_->y());
}

} // namespace pelmora

// BrowserLibrary.cpp looks this function up by its name as a string, so a rename must be made in
// both places. The window has no parent and stays hidden until the caller shows it.
pelmora::frmBrowser* PelmoraNewBrowserWindow() {
    return new pelmora::WebBrowserWindow;
}
