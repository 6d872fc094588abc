/*
 * Checks how the library folder is found. It lies beside the loaded module by default, unless an
 * environment variable overrides it, and an empty override counts as none. For an installed tree
 * of bin, lib and share folders the lookup gives the shared data folder, while a build tree or an
 * empty tree falls back to Lib beside the module.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/lib_dir.h"
#include "temp_dir.h"

namespace {

// An address inside this binary, so the module found is the test binary itself.
void anchor() {}

TEST(LibDir, FoundBesideTheModuleUnlessOverridden) {
    ::unsetenv(vt::kLibDirEnv);
    auto moduleDir = vt::moduleDirOf(reinterpret_cast<const void*>(&anchor));
    ASSERT_FALSE(moduleDir.empty());
    // The module's folder must contain an entry named platform_tests.
    EXPECT_TRUE(std::filesystem::exists(moduleDir / "platform_tests")) << moduleDir;
    EXPECT_EQ(vt::libDirFor(reinterpret_cast<const void*>(&anchor)), moduleDir / "Lib");

    ::setenv(vt::kLibDirEnv, "/some/where/Lib", 1);
    EXPECT_EQ(vt::libDirFor(reinterpret_cast<const void*>(&anchor)), "/some/where/Lib");
    ::setenv(vt::kLibDirEnv, "", 1);
    EXPECT_EQ(vt::libDirFor(reinterpret_cast<const void*>(&anchor)), moduleDir / "Lib")
        << "an empty override counts as none";
    ::unsetenv(vt::kLibDirEnv);
}

// The build tree keeps Lib/ beside the binaries; an installed tree has the
// program on bin/, the libraries on lib/ and the data under share/.
TEST(LibDir, InstalledModulesFindTheSharedDataFolder) {
    struct Case {
        const char* name;
        std::vector<std::string> folders;  // made under the tree
        std::string module;                // the module's folder
        std::string found;                 // the lookup's answer
    };
    // The installed folder names come from build definitions, so the cases follow the configured
    // layout.
    const std::string bin = VT_INSTALL_BINDIR, lib = VT_INSTALL_LIBDIR, data = VT_INSTALL_DATA_DIR;
    // In "nothing anywhere" only bin exists, yet the answer is still bin/Lib: the default is
    // returned even when the folder is missing.
    const Case cases[] = {
        {"build tree", {"bin/Lib", data}, "bin", "bin/Lib"},
        {"installed program", {bin, lib, data}, bin, data},
        {"installed library", {bin, lib, data}, lib, data},
        {"nothing anywhere", {"bin"}, "bin", "bin/Lib"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh temporary tree, so folders from one case never affect the next.
        vt::test::TempDir tree;
        for (const std::string& folder : c.folders) std::filesystem::create_directories(tree.path() / folder);
        EXPECT_EQ(vt::libDirIn(tree.path() / c.module), tree.path() / c.found) << c.name;
    }
    // An empty module path gives an empty result rather than a guess.
    EXPECT_EQ(vt::libDirIn({}), std::filesystem::path());
}

}  // namespace
