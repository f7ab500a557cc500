#pragma once
// Where the Windows-1252 core meets Qt: text conversion, the message box, the event pump
// behind Pause, and the choice of the offscreen platform when there is no display.

#include <QString>
#include <functional>
#include <string>
#include <string_view>

namespace pelmora::qt {

QString ToQString(std::string_view cp1252);
std::string FromQString(const QString& text);

// Before QApplication: use the offscreen platform when neither DISPLAY nor WAYLAND_DISPLAY
// is set and no platform was chosen. Without a display (offscreen or minimal) Qt's own event
// dispatcher runs instead of GLib's: no desktop integration needs GLib there, and the
// server is a little smaller without it.
void ChooseOffscreenWhenHeadless();

// Before QApplication, for the browser engine that the first browser window loads.
// Chromium refuses to run its sandbox as root, so the sandbox is switched off through Qt
// WebEngine's own setting then, and only then.
void PrepareBrowserEngine();

// Whether windows can be seen: false on the offscreen and minimal platforms.
bool HasDisplay();

// Message boxes as modal QMessageBox windows with one OK button, no icon. Without a display
// nobody could press the button: the text goes to standard error (UTF-8) and to `log`, and
// the box returns as if OK had been pressed.
using MessageLog = std::function<void(const std::string& text)>;
void InstallMessageBox(MessageLog log = {});

// Pause runs every pending event of the application.
void InstallEventPump();

} // namespace pelmora::qt
