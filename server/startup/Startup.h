#pragma once
// Start-up up to showing the status window: the install folder, the configuration, the
// update check, the held log file and ConfigReady.

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "server/config/ServerSettings.h"

namespace pelmora {

// The program file's folder when it ends in "bin" (either separator, any case) without
// those three letters, else the current folder followed by a backslash.
std::string InstallFolderFor(std::string_view programFolder, std::string_view currentFolder);

struct UpdatePackage {
    std::string name;
    std::timespec modified{};
};

// Oldest first; equal times keep their listed order.
void OrderByTime(std::vector<UpdatePackage>& packages);

// True when, examining from the newest, a package's version is above the level of its kind
// in `levels` (UPDATES: kinds p, s, any other).
bool AnyPackageNewer(const std::vector<UpdatePackage>& ordered,
                     const std::array<int16_t, 3>& levels);

// Lists U*.cab of InstallFolder and sets UpdatesAvailable.
Status CheckUpdatePackages(const std::array<int16_t, 3>& levels);

// Steps 2 to 6 of start-up; the first failure ends them and is returned. Config.qvo's
// settings for the server go to `settings`.
Status RunStartup(std::string_view programFolder, std::string_view currentFolder,
                  ServerSettings& settings);

inline constexpr std::string_view kServerLogFileName = "QVO-Log.txt";

} // namespace pelmora
