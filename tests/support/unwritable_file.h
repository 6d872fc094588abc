// A file that exists, made for a test so that nothing can write it, also
// root (read_only_path.h says how, and when it cannot be made); it keeps
// its bytes and can be read.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "read_only_path.h"

namespace vt::test {

class UnwritableFile : public ReadOnlyPath {
public:
    explicit UnwritableFile(std::filesystem::path path)
        : ReadOnlyPath(std::move(path), std::filesystem::perms::owner_read,
                       std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, &Opens) {}

private:
    static bool Opens(const std::filesystem::path& file) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) return false;
        ::close(fd);
        return true;
    }
};

}  // namespace vt::test
