// A folder made for a test into which nothing can be written, also by root
// (read_only_path.h says how, and when it cannot be made).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "read_only_path.h"

namespace vt::test {

class UnwritableFolder : public ReadOnlyPath {
public:
    explicit UnwritableFolder(std::filesystem::path path)
        : ReadOnlyPath(Made(std::move(path)),
                       std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec,
                       std::filesystem::perms::owner_all, &TakesAFile) {}

private:
    static std::filesystem::path Made(std::filesystem::path path) {
        std::filesystem::create_directories(path);
        return path;
    }
    static bool TakesAFile(const std::filesystem::path& folder) {
        const auto probe = folder / ".probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }
};

}  // namespace vt::test
