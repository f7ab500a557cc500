/*
 * Passes log texts and priorities on to replaceable hooks, which are constant-initialised, so code
 * that runs before main can log without depending on initialisation order.
 */
#include "Log.h"

namespace pelmora {

constinit Hook<void(const std::string&, int16_t)> LogSink;
constinit Hook<bool(int16_t)> LogFilter([](int16_t) { return true; });

bool LogKeeps(int16_t priority) {
    return LogFilter(priority);
}

void AddToLog(const std::string& text, int16_t priority) {
    LogSink(text, priority);
}

bool ReportError(int32_t number, const std::string& place) {
    AddToLog("\r\nError:" + std::to_string(number) + " in " + place, priority::kError);
    return true;
}

} // namespace pelmora
