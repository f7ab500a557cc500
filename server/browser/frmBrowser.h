#pragma once
// The built-in browser window: a notice, the address line, Back and Exit, and the
// embedded browser. The status window opens it for the help, update and application pages.

#include <QWidget>
#include <string>

class QLabel;
class QToolButton;

namespace pelmora {

namespace qt {
class BrowserControl;
}

class frmBrowser : public QWidget {
    Q_OBJECT
  public:
    explicit frmBrowser(QWidget* parent = nullptr);

    // The openers' steps, in this order: navigate, set the address line, then show.
    void Navigate(const std::string& address);
    void SetAddressText(const std::string& text);
    std::string AddressText() const;

    qt::BrowserControl& Control() { return *brwWebBrowser_; }

  protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void CreateControls();
    QToolButton* MakePictureButton(const char* name, const char* text, const char* tag,
                                   const char* picture);
    void ShowLocation();
    void LayOut();

    QLabel* Label1_ = nullptr;
    QLabel* lblAddress_ = nullptr;
    QToolButton* cmdBack_ = nullptr;
    QToolButton* cmdExit_ = nullptr;
    qt::BrowserControl* brwWebBrowser_ = nullptr;
};

} // namespace pelmora
