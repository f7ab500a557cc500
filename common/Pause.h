#pragma once
// Pause lets every pending window and socket event run, nested inside its caller: ten
// rounds of event processing, each followed by `count` throw-away computations. The
// window layer installs the event pump; without one, Pause only spins. Pauses nested more
// than 64 deep only spin, so the nesting, and with it the stack, stays bounded.

#include <cstdint>

#include "common/Hook.h"

namespace pelmora {

extern Hook<void()> EventPump;

void Pause(int16_t count);
// How many pauses are running now, one inside the other.
int PauseNesting();

} // namespace pelmora
