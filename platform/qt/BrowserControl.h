#pragma once
// The embedded web browser: navigate to a file path or a web address, go back, read the
// address of the page on display, and hear when its status changes (a new address or
// load progress).

#include <QWidget>
#include <string>
#include <string_view>

class QWebEngineView;

namespace pelmora::qt {

class BrowserControl : public QWidget {
    Q_OBJECT
  public:
    explicit BrowserControl(QWidget* parent = nullptr);

    // A text with a scheme of two or more letters ("http:", "file:") is a web address;
    // anything else is a file path, "\" and "/" alike, names matched ignoring case.
    void Navigate(std::string_view address);
    // Nothing happens when there is no earlier page.
    void GoBack();
    std::string LocationAddress() const;

  signals:
    void StatusTextChanged();

  private:
    QWebEngineView* view_;
};

} // namespace pelmora::qt
