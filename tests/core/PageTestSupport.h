#pragma once
// In-memory stand-ins for the page server's surroundings: a socket array that records what
// it is asked to send, a recorder of activity-log entries, and a temporary install folder.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "server/common/Globals.h"
#include "server/common/Log.h"
#include "tests/support/FakeSockets.h"

namespace pelmora::testing {

// Records every activity-log entry while it lives.
class LogRecorder {
  public:
    LogRecorder()
        : previous_(SetLogSink([this](const std::string& text, int16_t priority) {
              entries.emplace_back(text, priority);
          })) {}
    ~LogRecorder() { SetLogSink(std::move(previous_)); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<std::pair<std::string, int16_t>> entries;

  private:
    LogSink previous_;
};

// A fresh install folder under the system's temporary folder, also the current folder
// while it lives, so include directives name files in it.
class TempInstallFolder {
  public:
    TempInstallFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pelmora-site-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        previousFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(root_);
        InstallFolder = root_.string() + "/";
    }
    ~TempInstallFolder() {
        std::filesystem::current_path(previousFolder_);
        InstallFolder.clear();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempInstallFolder(const TempInstallFolder&) = delete;
    TempInstallFolder& operator=(const TempInstallFolder&) = delete;

    // Writes `bytes` to the file at `relative`, making its folders.
    void Write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    const std::filesystem::path& Root() const { return root_; }

  private:
    std::filesystem::path root_;
    std::filesystem::path previousFolder_;
};

} // namespace pelmora::testing
