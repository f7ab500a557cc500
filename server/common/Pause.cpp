#include "Pause.h"

#include <utility>

namespace pelmora {

namespace {
EventPump& Pump() {
    static EventPump pump;
    return pump;
}
} // namespace

EventPump SetEventPump(EventPump pump) {
    return std::exchange(Pump(), std::move(pump));
}

void Pause(int16_t count) {
    for (int round = 0; round < 10; ++round) {
        if (Pump()) Pump()();
        // The spin only makes the wait last; volatile keeps the compiler from removing it.
        volatile long dividend = 12345678, divisor = 987;
        for (int j = 1; j <= count; ++j) {
            volatile long quotient = dividend / divisor;
            volatile long rest = quotient % 33;
            (void)rest;
        }
    }
}

} // namespace pelmora
