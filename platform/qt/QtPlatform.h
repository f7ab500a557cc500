#pragma once
// Where the Windows-1252 core meets Qt: text conversion, the message box, the event pump
// behind Pause, and the choice of the offscreen platform when there is no display.

#include <QString>
#include <string>
#include <string_view>

namespace pelmora::qt {

QString ToQString(std::string_view cp1252);
std::string FromQString(const QString& text);

// Before QApplication: use the offscreen platform when neither DISPLAY nor WAYLAND_DISPLAY
// is set and no platform was chosen.
void ChooseOffscreenWhenHeadless();

// Before QApplication, for the browser engine that the first browser window loads.
// Chromium refuses to run its sandbox as root, so the sandbox is switched off through Qt
// WebEngine's own setting then, and only then.
void PrepareBrowserEngine();

// Message boxes as modal QMessageBox windows with one OK button, no icon.
void InstallMessageBox();
// Pause runs every pending event of the application.
void InstallEventPump();

} // namespace pelmora::qt
