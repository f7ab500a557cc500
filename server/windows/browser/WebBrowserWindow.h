#pragma once
// The browser window of the browser library: the embedded browser with its notice,
// address line and buttons.

#include <string>

#include "server/windows/browser/frmBrowser.h"

class QLabel;
class QToolButton;

namespace pelmora {

namespace qt {
class BrowserControl;
}

class WebBrowserWindow : public frmBrowser {
    Q_OBJECT
  public:
    explicit WebBrowserWindow(QWidget* parent = nullptr);

    void Navigate(const std::string& address) override;
    void SetAddressText(const std::string& text) override;
    std::string AddressText() const override;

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

// The library's one entry, looked up by name when it is loaded.
extern "C" Q_DECL_EXPORT pelmora::frmBrowser* PelmoraNewBrowserWindow();
