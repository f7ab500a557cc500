#include "Log.h"

#include <cstdio>

#include "common/Cp1252.h"
#include "common/Text.h"

namespace pelmora {

constinit Hook<void(const std::string&, int16_t)> LogSink;
constinit Hook<bool(int16_t)> LogFilter([](int16_t) { return true; });

bool LogKeeps(int16_t priority) {
    return LogFilter(priority);
}

void AddToLog(const std::string& text, int16_t priority) {
    LogSink(text, priority);
}

std::string StandardErrorLine(std::string_view entry, std::time_t now) {
    const std::string stamp = LocalTimeText(now);
    std::string text;
    size_t tokenStart = 0;
    for (size_t i = 0; i < entry.size(); ++i) {
        const char c = entry[i];
        if (c == '\r' || c == '\n') {
            if (!text.empty() && text.back() != ' ') text += ' ';
            tokenStart = text.size();
            continue;
        }
        if (c == ' ' || c == '<') tokenStart = text.size() + 1;
        if (c == '?' && tokenStart < text.size() && text[tokenStart] == '/') {
            text += "?...";
            while (i + 1 < entry.size() && entry[i + 1] != ' ' && entry[i + 1] != '>' &&
                   entry[i + 1] != '\r' && entry[i + 1] != '\n')
                ++i;
            continue;
        }
        text += c;
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return stamp + " " + Cp1252ToUtf8(text);
}

void TellStandardError(std::string_view entry) {
    if (!LogToStandardError) return;
    const std::string line = StandardErrorLine(entry, std::time(nullptr)) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

bool ReportError(int32_t number, const std::string& place) {
    AddToLog("\r\nError:" + std::to_string(number) + " in " + place, priority::kError);
    return true;
}

} // namespace pelmora
