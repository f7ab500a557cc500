#pragma once
// The built-in browser window: a notice, the address line, Back and Exit, and the
// embedded browser. The status window opens it for the help, update and application pages.
//
// The window and everything of Qt WebEngine live in a library of their own, loaded the
// first time a window opens: the server answers requests without the engine's memory and
// start-up time. The library calls back into the program for localization and the window
// helpers, so the program exports its symbols (ENABLE_EXPORTS).

#include <QWidget>
#include <string>

#include "common/Result.h"

namespace pelmora {

class frmBrowser : public QWidget {
  public:
    using QWidget::QWidget;

    // The openers' steps, in this order: navigate, set the address line, then show.
    virtual void Navigate(const std::string& address) = 0;
    virtual void SetAddressText(const std::string& text) = 0;
    virtual std::string AddressText() const = 0;
};

// A new browser window, hidden, deleted when closed. Loads the browser library on the
// first call; when it cannot be loaded, the failure (53 for a missing file) and the
// loader's wording.
Result<frmBrowser*> NewBrowserWindow();

// The browser library's file: kBrowserLibrary in the program's folder unless set here
// (tests set the build's). The next window is made by the library set last.
inline constexpr const char* kBrowserLibrary = "pelmora-browser.so";
void SetBrowserLibraryFile(std::string path);

} // namespace pelmora
