#pragma once
// The status window: the application's address, the port, the sockets in use and the
// activity log; its buttons open the help and update pages in the browser window, show
// the About message and end the server. Closing it shuts the server down.

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <string>

#include "common/Hook.h"
#include "server/server/Server.h"
#include "server/status/ActivityLog.h"
#include "server/status/RefreshPace.h"
#include "server/status/StatusView.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace pelmora {

class frmBrowser;

class frmSockets : public QWidget, public StatusView {
    Q_OBJECT
  public:
    explicit frmSockets(QWidget* parent = nullptr);
    ~frmSockets() override;

    // The one logging operation; entries are kept at once, the log box follows once per
    // pass of the event loop.
    // `told`: the text is on standard error already (a message box without a display).
    void AddToLog(const std::string& text, int16_t priority, bool told = false);
    // Whether AddToLog would keep an entry of `priority` at the level selected now.
    bool LogKeeps(int16_t priority) const;
    const ActivityLog& Log() const { return log_; }

    // Start-up's last step: show, ask to become the active window, and make sure the
    // listener starts even where the platform reports no activation.
    void ShowAtStartup();

    // Shows `server`, which outlives the window's use of it: its port goes into the port box,
    // becoming active and leaving the port box apply the box's port, closing shuts it down.
    void Watch(Server& server);
    // The server shown, or null before Watch.
    Server* Watched() const { return server_; }
    // The browser window while it is open, else null.
    frmBrowser* BrowserWindow() const;

    // The last step of shut-down; tests replace it so the process survives. By default the
    // other windows close without running their handlers and the listener goes with the
    // process.
    static Hook<void()> ProcessEnder;

    // StatusView
    std::string PortText() const override;
    void SetPortText(const std::string& text) override;
    void SetHostText(const std::string& text) override;
    void SetSocketCountText(const std::string& text) override;
    bool Closing() const override { return closing_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct BrowserOpening {
        std::string address;
        std::string addressText;
        bool maximized;
    };

    void CreateButtons();
    void CreateTitles();
    void CreatePortLine();
    void CreateLogControls();
    void WatchKeysOfEveryControl();

    void LayOut();
    void BecomeActive();
    void SizeUpdatesButton();
    bool HandleKey(QObject* watched, QKeyEvent& key);

    bool Paused() const;
    void PauseLog();
    void ResumeLog();
    void ScheduleRefresh();
    void RefreshLog();
    void ShowInLogBox(std::string_view text);
    bool FollowInLogBox(std::string_view text, const QString& boxText);
    void ShowEntireLog();

    void OpenBrowser(const BrowserOpening& opening);
    std::string InstalledPage(std::string_view relative) const;
    void OpenHelp();
    void OpenUpdates();
    void OpenHomePage();
    void ShowAbout();
    void ShutDown();

    ActivityLog log_;
    Server* server_ = nullptr;
    QPointer<frmBrowser> browser_;
    bool closing_ = false;
    bool activatedOnce_ = false;
    bool becomingActive_ = false;
    bool shownOnce_ = false;
    bool refreshPending_ = false;
    RefreshPace pace_;
    QTimer refreshTimer_; // a refresh held back by the pace
    // What the last refresh put into the log box, so the next one need only edit its ends.
    struct ShownLog {
        std::string text; // as in the log, CR LF and all
        QString boxText;  // as in the box
        uint64_t appended = 0;
        int revision = -1; // of the box's document; another means the user typed into it
    } shown_;

    QPushButton* cmdUpdates_ = nullptr;
    QPushButton* cmdHelp_ = nullptr;
    QPushButton* cmdAbout_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
    QLabel* lblHomePage_ = nullptr;
    QLineEdit* txtHostName_ = nullptr;
    QLineEdit* txtPortNo_ = nullptr;
    QLabel* txtSocketCount_ = nullptr;
    QGroupBox* frmLoggingLevel_ = nullptr;
    QRadioButton* optDetails_ = nullptr;
    QRadioButton* optErrOnly_ = nullptr;
    QPlainTextEdit* txtMsg_ = nullptr;
    QPushButton* cmdShowLog_ = nullptr;
    QPushButton* cmdResumeLog_ = nullptr;
};

} // namespace pelmora
