#pragma once
// Records message boxes instead of showing them, while it lives. `whileShown` runs as each
// box is recorded, for tests that need the box to hold the program as a real one would.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/MessageBox.h"

namespace pelmora::testing {

class MessageRecorder {
  public:
    explicit MessageRecorder(std::function<void()> whileShown = {})
        : recording_(MessageBoxHandler, [this, whileShown = std::move(whileShown)](
                                            const std::string& text, const std::string& title) {
              texts.push_back(text);
              titles.push_back(title);
              if (whileShown) whileShown();
          }) {}

    std::vector<std::string> texts;
    std::vector<std::string> titles; // empty: the program's own title

  private:
    decltype(MessageBoxHandler)::Scoped recording_;
};

} // namespace pelmora::testing
