/*
 * Gives windows their common look and geometry, converting twips to whole pixels and drawing SVG
 * resources into pixmaps at the size asked for. Text passes through the Windows-1252 conversion on
 * its way into and out of widgets.
 */
#include "WindowKit.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QVariant>
#include <cmath>

#include "platform/qt/QtPlatform.h"

namespace pelmora::kit {

namespace {
constexpr int kTwipsPerPixel = 15;
constexpr int kIconSize = 64;
constexpr int kPointerSize = 32;
constexpr int kPointerHotX = 10; // the fingertip of pointer.svg
constexpr int kPointerHotY = 3;
constexpr int kWindowFontPoints = 8;
} // namespace

int Px(int twips) {
    // Rounds to the nearest pixel, halves away from zero: 100 twips are 6.67 pixels and give 7,
    // where integer division would give 6.
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}
int Twips(int px) {
    return px * kTwipsPerPixel;
}

void Place(QWidget& control, int left, int top, int width, int height) {
    // Each value is rounded by itself, so edges can shift by a pixel: left 100 and width 100 end
    // at 7 + 7 = 14, though Px(200) is 13.
    control.setGeometry(Px(left), Px(top), Px(width), Px(height));
}

QPixmap Picture(const QString& name, int width, int height) {
    QPixmap pixmap(width, height);
    // A new pixmap has undefined content; without this, the parts the drawing leaves open would
    // show it.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(name);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QIcon ApplicationIcon() {
    return QIcon(Picture(QStringLiteral(":/icon.svg"), kIconSize, kIconSize));
}

QCursor LinkPointer() {
    return QCursor(Picture(QStringLiteral(":/pointer.svg"), kPointerSize, kPointerSize),
                   kPointerHotX, kPointerHotY);
}

void UseWindowFont(QWidget& window) {
    QFont font = window.font();
    font.setPointSize(kWindowFontPoints);
    // Narrower letters where the font has them.
    font.setStretch(QFont::SemiCondensed);
    window.setFont(font);
}

std::string Tag(const QWidget& widget) {
    // A widget that was never tagged has no such property and gives an empty text.
    return qt::FromQString(widget.property("tag").toString());
}

void SetTag(QWidget& widget, const std::string& tag) {
    widget.setProperty("tag", qt::ToQString(tag));
}

QLabel* MakeLabel(QWidget& parent, const char* name, const char* text) {
    auto* label = new QLabel(qt::ToQString(text), &parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

bool EndsLeftClick(const QWidget& control, const QEvent& event) {
    // The type must be checked first, since the cast below is valid only for a mouse event.
    if (event.type() != QEvent::MouseButtonRelease) return false;
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    return mouse.button() == Qt::LeftButton && control.rect().contains(mouse.position().toPoint());
}

} // namespace pelmora::kit
