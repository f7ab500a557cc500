#pragma once
// Records every activity-log entry while it lives, in place of the sink it restores.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Log.h"

namespace pelmora::testing {

class LogRecorder {
  public:
    LogRecorder()
        : recording_(LogSink, [this](const std::string& text, int16_t priority) {
              entries.emplace_back(text, priority);
          }) {}

    // Entries equal to `text`.
    size_t Count(std::string_view text) const {
        size_t n = 0;
        for (const auto& e : entries)
            n += e.first == text;
        return n;
    }
    size_t CountContaining(std::string_view text) const {
        size_t n = 0;
        for (const auto& e : entries)
            n += e.first.find(text) != std::string::npos;
        return n;
    }

    std::vector<std::pair<std::string, int16_t>> entries; // text, priority

  private:
    decltype(LogSink)::Scoped recording_;
};

} // namespace pelmora::testing
