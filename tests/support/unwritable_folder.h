// A folder made for a test into which nothing can be written, also by root
// (for whom a folder's mode is no bar): read-only by its mode where that
// holds, else immutable (the file system's flag, as `chattr +i` sets it;
// it needs a file system that keeps the flag and the right to set it).
// made() is false where neither works: the test skips that case and says so.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace vt::test {

class UnwritableFolder {
public:
    explicit UnwritableFolder(std::filesystem::path path) : path_(std::move(path)) {
        std::filesystem::create_directories(path_);
        std::filesystem::permissions(path_,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        if (!writable()) {
            how_ = "read-only mode";
            return;
        }
        if (setImmutable(true) && !writable()) {
            immutable_ = true;
            how_ = "immutable flag";
        }
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;
    // Writable again, so the test's own folder can be removed.
    ~UnwritableFolder() {
        if (immutable_) setImmutable(false);
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    }

    bool made() const { return !how_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    // How the folder was made unwritable ("read-only mode", "immutable flag").
    const std::string& how() const { return how_; }

private:
    bool writable() const {
        const auto probe = path_ / ".probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }
    bool setImmutable(bool on) const {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    std::filesystem::path path_;
    std::string how_;
    bool immutable_ = false;
};

}  // namespace vt::test
