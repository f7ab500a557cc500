#pragma once
// What the server's windows share: the pictures drawn for them, geometry given in twips,
// and the text property `tag` that localization reads. The pictures are the program's own
// resources (server/resources), named by their resource paths.

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <string>

class QEvent;
class QLabel;
class QWidget;

namespace pelmora::kit {

// 15 twips to the pixel (96 logical dots per inch).
int Px(int twips);
int Twips(int px);
void Place(QWidget& control, int left, int top, int width, int height); // twips

// A picture of the resources (e.g. ":/flags/de.svg") drawn at `width` x `height` pixels.
QPixmap Picture(const QString& name, int width, int height);
QIcon ApplicationIcon();
// The pointing hand shown over clickable labels and pictures.
QCursor LinkPointer();

// The small, narrow font of the server's windows, so that the longer languages fit the
// design-time places.
void UseWindowFont(QWidget& window);

std::string Tag(const QWidget& widget);
void SetTag(QWidget& widget, const std::string& tag);

// A plain-text label: texts of the string table and addresses are never read as markup.
QLabel* MakeLabel(QWidget& parent, const char* name, const char* text);

// Whether `event` ends a click of the left button on `control`: the button is released
// inside it (the release goes to the control the press went to, wherever it happens).
bool EndsLeftClick(const QWidget& control, const QEvent& event);

} // namespace pelmora::kit
