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

// Message boxes as modal QMessageBox windows with one OK button, no icon.
void InstallMessageBox();
// Pause runs every pending event of the application.
void InstallEventPump();

} // namespace pelmora::qt
