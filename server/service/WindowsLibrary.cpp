#include "WindowsLibrary.h"

#include <dlfcn.h>

#include <string>

#include "platform/Process.h"

namespace pelmora {

Result<WindowsEntry> LoadWindows() {
    const std::string file = process::ProgramFolder() + "/" + kWindowsLibrary;
    // Global: the browser library, loaded by the windows later, takes its window helpers
    // from this one.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL);
    WindowsEntry entry = nullptr;
    if (handle) entry = reinterpret_cast<WindowsEntry>(::dlsym(handle, "PelmoraRunWithWindows"));
    if (!entry) {
        const char* why = ::dlerror();
        return Failure{0, why ? why : file + ": the windows are missing"};
    }
    return entry;
}

} // namespace pelmora
