#include "Startup.h"

#include "common/LeadingNumber.h"
#include "common/Text.h"
#include "platform/FileSystem.h"
#include "server/common/Globals.h"
#include "server/config/Config.h"

namespace pelmora {

namespace {

bool Earlier(const std::timespec& a, const std::timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

int16_t LevelOfKind(char kind, const std::array<int16_t, 3>& levels) {
    switch (FoldCase(kind)) {
    case 'p':
        return levels[0];
    case 's':
        return levels[1];
    default:
        return levels[2];
    }
}

} // namespace

std::string InstallFolderFor(std::string_view programFolder, std::string_view currentFolder) {
    if (programFolder.size() >= 4) {
        std::string_view tail = programFolder.substr(programFolder.size() - 4);
        if ((tail[0] == '/' || tail[0] == '\\') && EqualsIgnoreCase(tail.substr(1), "bin"))
            return std::string(programFolder.substr(0, programFolder.size() - 3));
    }
    return std::string(currentFolder) + "\\";
}

void OrderByTime(std::vector<UpdatePackage>& packages) {
    // Neighbour exchanges until a pass exchanges nothing: stable, as the listing order of
    // packages with equal times must be kept.
    for (bool exchanged = packages.size() > 1; exchanged;) {
        exchanged = false;
        for (size_t i = 0; i + 1 < packages.size(); ++i) {
            if (Earlier(packages[i + 1].modified, packages[i].modified)) {
                std::swap(packages[i], packages[i + 1]);
                exchanged = true;
            }
        }
    }
}

bool AnyPackageNewer(const std::vector<UpdatePackage>& ordered,
                     const std::array<int16_t, 3>& levels) {
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it) {
        const char kind = it->name.size() >= 2 ? it->name[1] : '\0';
        const double version = LeadingNumber(Mid(it->name, 3));
        if (version > LevelOfKind(kind, levels)) return true;
    }
    return false;
}

Status CheckUpdatePackages(const std::array<int16_t, 3>& levels) {
    // An install folder that cannot be listed is a failure of start-up, not a folder
    // without updates.
    Result<std::vector<std::string>> names = fs::ListFilesChecked(InstallFolder, "U*.cab");
    if (!names) return names.failure();
    std::vector<UpdatePackage> packages;
    for (const std::string& name : *names) {
        Result<std::timespec> time = fs::FileTime(InstallFolder + name);
        if (!time) return time.failure();
        packages.push_back({name, *time});
    }
    OrderByTime(packages);
    UpdatesAvailable = AnyPackageNewer(packages, levels);
    return Ok{};
}

Status RunStartup(std::string_view programFolder, std::string_view currentFolder,
                  ServerSettings& settings) {
    InstallFolder = InstallFolderFor(programFolder, currentFolder);
    // A current folder that cannot be had (it was removed) would make the install folder
    // the root of the file system.
    if (InstallFolder == "\\") return MakeFailure(failure::kPathNotFound);
    if (Result<bool> loaded = LoadConfig(settings); !loaded) return loaded.failure();
    if (Status checked = CheckUpdatePackages(settings.updateLevels); !checked) return checked;
    if (Result<int> log = fs::OpenHeld(InstallFolder + std::string(kServerLogFileName)); !log)
        return log.failure();
    ConfigReady = true;
    return Ok{};
}

} // namespace pelmora
