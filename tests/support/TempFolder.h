#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it; and
// one that is also the install folder and the current folder while it lives.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "server/common/Globals.h"

namespace pelmora::testing {

class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pelmora-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Without a trailing separator.
    const std::string& path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }
    // The folder's own name, the last part of its path.
    std::string Name() const { return std::filesystem::path(path_).filename().string(); }

    // Writes `bytes` to the file at `name` (relative), making its folders.
    void Write(std::string_view name, std::string_view bytes) const {
        std::filesystem::path p = *this / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Read(std::string_view name) const {
        std::ifstream in(*this / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

  private:
    std::string path_;
};

// A temporary folder that is InstallFolder and the current folder while it lives, so
// requests and include directives both name files in it.
class TempInstallFolder : public TempFolder {
  public:
    TempInstallFolder() : previousFolder_(std::filesystem::current_path()) {
        std::filesystem::current_path(path());
        InstallFolder = path() + "/";
    }
    ~TempInstallFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previousFolder_, ignored);
        InstallFolder.clear();
    }

  private:
    std::filesystem::path previousFolder_;
};

} // namespace pelmora::testing
