/*
 * Holds one process-wide sink and one filter, and hands each entry straight to the sink. Adding an
 * entry does not consult the filter: callers ask it first through LogKeeps when building the text
 * is costly.
 */
#include "Log.h"

#include <utility>

namespace pelmora {

namespace {
// A function-local static is built on first use, so even a call during another file's static
// initialization finds it constructed.
LogSink& Sink() {
    static LogSink sink;
    return sink;
}
LogFilter& Filter() {
    static LogFilter filter;
    return filter;
}
} // namespace

LogSink SetLogSink(LogSink sink) {
    return std::exchange(Sink(), std::move(sink));
}

LogFilter SetLogFilter(LogFilter filter) {
    return std::exchange(Filter(), std::move(filter));
}

bool LogKeeps(int16_t priority) {
    return !Filter() || Filter()(priority);
}

void AddToLog(const std::string& text, int16_t priority) {
    if (Sink()) Sink()(text, priority);
}

bool ReportError(int32_t number, const std::string& place) {
    AddToLog("\r\nError:" + std::to_string(number) + " in " + place, priority::kError);
    return true;
}

} // namespace pelmora
