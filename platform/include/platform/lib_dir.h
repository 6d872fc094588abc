// Finds the Lib/ folder that holds the data of the outside resource libraries
// (string tables, record templates, style sheets, bitmaps).
//
// Lib/ lies beside the module (program or shared library) that asks, as in
// the build tree; in an installed tree (bin/, lib/, share/) the data folder
// share/varnis-tarvel/ takes its place. The environment variable VT_LIB_DIR
// overrides both, for tests. The current folder is never used.
#pragma once

#include <filesystem>

namespace vt {

inline constexpr const char* kLibDirEnv = "VT_LIB_DIR";

// The folder of the module that contains the given address (a function or
// variable of the caller's module); empty when it cannot be found.
std::filesystem::path moduleDirOf(const void* addressInModule);

// The data folder for a module in moduleDir: moduleDir/Lib when it is a
// folder, else the installed data folder as seen from the installed bin/
// or lib/ when that is one, else moduleDir/Lib (missing: the callers report
// it); empty for an empty moduleDir.
std::filesystem::path libDirIn(const std::filesystem::path& moduleDir);

// VT_LIB_DIR when set and not empty, else libDirIn(moduleDirOf(address)).
std::filesystem::path libDirFor(const void* addressInModule);

}  // namespace vt
