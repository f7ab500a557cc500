/*
 * Connects the Windows-1252 core to Qt through conversions and installed hooks. The two
 * environment steps must precede QApplication, because Qt reads those settings while it is being
 * made. The installed hooks run later, and those that enter Qt's loop call Winsock::WatchAll
 * first.
 */
#include "QtPlatform.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "common/Cp1252.h"
#include "common/Pause.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/net/Winsock.h"

namespace pelmora::qt {

QString ToQString(std::string_view cp1252) {
    QString out;
    out.reserve(static_cast<qsizetype>(cp1252.size()));
    // Reading bytes as unsigned keeps those from 0x80 up from turning negative: 0x80, the euro
    // sign, becomes U+20AC.
    for (unsigned char b : cp1252)
        out.append(QChar(static_cast<char16_t>(Cp1252ToUnicode(b))));
    return out;
}

std::string FromQString(const QString& text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    // Converts one UTF-16 unit at a time, so a character beyond U+FFFF is looked up as two
    // surrogates.
    for (QChar c : text)
        out += UnicodeToCp1252(c.unicode());
    return out;
}

void ChooseOffscreenWhenHeadless() {
    if (!std::getenv("QT_QPA_PLATFORM") && !process::DisplayAvailable())
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Read again, since the step above may just have set it.
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    const std::string_view platform = chosen ? chosen : "";
    // The last argument 0 keeps a QT_NO_GLIB that the environment already has.
    if (platform == "offscreen" || platform == "minimal") ::setenv("QT_NO_GLIB", "1", 0);
}

void PrepareBrowserEngine() {
    if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    // The engine, loaded with the first browser window, shares OpenGL contexts with the
    // windows; Qt only sets that up when it is asked before the application is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

bool HasDisplay() {
    // The name is empty until the application object exists, which would count as having a
    // display.
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void InstallMessageBox(MessageLog log) {
    MessageBoxHandler.Install(
        [log = std::move(log)](const std::string& text, const std::string& title) {
            // Asked for each message, not at installation.
            if (!HasDisplay()) {
                const QByteArray utf8 = ToQString(text).toUtf8() + '\n';
                std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stderr);
                std::fflush(stderr);
                if (log) log(text);
                return;
            }
            // The box runs events of its own until it is answered.
            Winsock::WatchAll();
            QMessageBox box(QMessageBox::NoIcon,
                            title.empty() ? QStringLiteral("Qvo-3a") : ToQString(title),
                            ToQString(text), QMessageBox::Ok);
            box.exec();
        });
}

void InstallEventPump() {
    EventPump.Install([] {
        Winsock::WatchAll();
        // Handles what is pending and returns without waiting.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    });
    EventWait.Install([](std::chrono::milliseconds most) {
        Winsock::WatchAll();
        // The timer ends the wait when nothing else does; it is dropped unfired otherwise.
        QTimer limit;
        limit.setSingleShot(true);
        limit.start(most);
        // Returns after the first batch of events, whatever they are, so the wait may be much
        // shorter than `most`.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    });
    RunOnLoop.Install([](std::function<void()> work) {
        // Queued on the application object: `work` runs on its thread in a later turn of the loop,
        // even if that thread asked.
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work),
                                  Qt::QueuedConnection);
    });
    EventWake.Install([] {
        // Looks up the dispatcher of the application's thread, not the caller's, so another thread
        // can end a wait there.
        if (QAbstractEventDispatcher* dispatcher =
                QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread()))
            dispatcher->wakeUp();
    });
}

} // namespace pelmora::qt
