#include "Log.h"

#include <utility>

namespace pelmora {

namespace {
LogSink& Sink() {
    static LogSink sink;
    return sink;
}
} // namespace

LogSink SetLogSink(LogSink sink) {
    return std::exchange(Sink(), std::move(sink));
}

void AddToLog(const std::string& text, int16_t priority) {
    if (Sink()) Sink()(text, priority);
}

bool ReportError(int32_t number, const std::string& place) {
    AddToLog("\r\nError:" + std::to_string(number) + " in " + place, priority::kError);
    return true;
}

} // namespace pelmora
