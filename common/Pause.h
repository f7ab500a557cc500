#pragma once
// Pause lets every pending window and socket event run, nested inside its caller: ten
// rounds of event processing, each followed by `count` throw-away computations. The
// window layer installs the event pump; without one, Pause only spins. Pauses nested more
// than 64 deep only spin, so the nesting, and with it the stack, stays bounded.

#include <chrono>
#include <cstdint>
#include <functional>

#include "common/Hook.h"

namespace pelmora {

extern Hook<void()> EventPump;
// Runs every pending event, first waiting for one to arrive for at most the time given.
// Installed with EventPump; any thread may call EventWake to end that wait early.
extern Hook<void(std::chrono::milliseconds)> EventWait;
extern Hook<void()> EventWake;
// Runs `work` on the event loop's thread soon, after the events already waiting; any thread
// may call it. Without a loop (tests, tools) it does nothing.
extern Hook<void(std::function<void()>)> RunOnLoop;

void Pause(int16_t count);
// How many pauses are running now, one inside the other.
int PauseNesting();

// Waits for work done elsewhere (another thread) while the events of this one run, nested
// as in Pause: `finished(d)` waits up to d for that work and tells whether it is done; it
// is asked with no wait between rounds of events, which only run when a pump is installed
// (without one, it is simply asked to wait). False when `limit` passed first.
bool PauseUntil(const std::function<bool(std::chrono::milliseconds)>& finished,
                std::chrono::milliseconds limit);

} // namespace pelmora
