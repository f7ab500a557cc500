#pragma once
// The pictures of the server's windows (icon, flags, pointer, button pictures), compiled into
// the program from resources.qrc. They live in a static library, which the linker would leave
// out, so every program that shows windows registers them once before its first window.

namespace pelmora {

void RegisterWindowPictures();

} // namespace pelmora
