#pragma once
// Window geometry in twips, as the window designs give it, turned into pixels at 15 twips
// to the pixel: worked out here rather than taken from the code under test.

#include <QRect>
#include <QtGlobal>

namespace pelmora::testing {

inline int Px(int twips) {
    return qRound(twips / 15.0);
}

inline QRect Twips(int left, int top, int width, int height) {
    return {Px(left), Px(top), Px(width), Px(height)};
}

} // namespace pelmora::testing
