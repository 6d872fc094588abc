/*
 * Finds a module's data folder. moduleDirOf turns an address into the real folder of the file that
 * holds it. libDirIn tries Lib/ there, then the folders VT_DATA_FROM_BIN and VT_DATA_FROM_LIB name
 * relative to it, and falls back to Lib/. libDirFor puts a non-empty VT_LIB_DIR ahead of both.
 */
#include "platform/lib_dir.h"

#include <dlfcn.h>

#include <cstdlib>

namespace vt {

std::filesystem::path moduleDirOf(const void* addressInModule) {
    Dl_info info{};
    if (dladdr(addressInModule, &info) == 0 || info.dli_fname == nullptr) return {};
    std::error_code ec;
    // canonical resolves symlinks, so the parent is the folder the module really lies in; any
    // error gives an empty path.
    auto file = std::filesystem::canonical(info.dli_fname, ec);
    if (ec) return {};
    return file.parent_path();
}

std::filesystem::path libDirIn(const std::filesystem::path& moduleDir) {
    if (moduleDir.empty()) return {};
    const std::filesystem::path beside = moduleDir / "Lib";
    std::error_code ec;
    if (std::filesystem::is_directory(beside, ec)) return beside;
    // Installed: the program on bin/, the libraries on lib/ (or
    // lib/<multiarch>), the data under share/.
    for (const char* relative : {VT_DATA_FROM_BIN, VT_DATA_FROM_LIB}) {
        // Folds the joined path's . and .. steps without touching the disk.
        const std::filesystem::path installed = (moduleDir / relative).lexically_normal();
        if (std::filesystem::is_directory(installed, ec)) return installed;
    }
    return beside;
}

std::filesystem::path libDirFor(const void* addressInModule) {
    if (const char* forced = std::getenv(kLibDirEnv); forced != nullptr && *forced != '\0')
        return std::filesystem::path(forced);
    return libDirIn(moduleDirOf(addressInModule));
}

}  // namespace vt
