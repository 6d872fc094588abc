// A file or folder that a test makes unwritable, also for root (for whom a
// mode is no bar): read-only by its mode where that holds, else immutable
// (the file system's flag, as `chattr +i` sets it; it needs a file system
// that keeps the flag and the right to set it). made() is false where
// neither works: the test skips that case and says so. The destructor makes
// it writable again, so the test's own folder can be removed.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace vt::test {

class ReadOnlyPath {
public:
    ReadOnlyPath(const ReadOnlyPath&) = delete;
    ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;

    bool made() const { return !how_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    // How it was made unwritable ("read-only mode", "immutable flag").
    const std::string& how() const { return how_; }

protected:
    // `readOnly` is the mode that should take writing away, `writable` the
    // mode it gets back; `writes` probes whether something can be written.
    ReadOnlyPath(std::filesystem::path path, std::filesystem::perms readOnly, std::filesystem::perms writable,
                 bool (*writes)(const std::filesystem::path&))
        : path_(std::move(path)), writable_(writable) {
        std::error_code ec;
        std::filesystem::permissions(path_, readOnly, ec);
        if (ec) return;
        if (!writes(path_)) {
            how_ = "read-only mode";
            return;
        }
        if (setImmutable(true) && !writes(path_)) {
            immutable_ = true;
            how_ = "immutable flag";
        }
    }
    ~ReadOnlyPath() {
        if (immutable_) setImmutable(false);
        std::error_code ec;
        std::filesystem::permissions(path_, writable_, ec);
    }

private:
    bool setImmutable(bool on) const {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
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
    std::filesystem::perms writable_;
    std::string how_;
    bool immutable_ = false;
};

}  // namespace vt::test
