// The update image on disk, read a piece at a time as it is sent: no copy
// of the whole image is held in memory.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "brimsol/brimsol_status.h"

namespace brimsol {

// Whether path names a usable image: BRIMSOL_OK, BRIMSOL_FILE_NOT_FOUND,
// BRIMSOL_FILE_SIZE (empty, or not a regular file).
UpdateStatus checkImageFile(const std::string& path);

class ImageFile {
public:
    ImageFile() = default;
    // A file opened elsewhere, read from where it stands, that must hold size bytes.
    ImageFile(std::FILE* file, std::size_t size) : file_(file), size_(size) {}

    // Opens the image and takes its size: BRIMSOL_OK, BRIMSOL_FILE_NOT_FOUND
    // (it cannot be opened), BRIMSOL_FILE_SIZE (empty, or not a regular file).
    UpdateStatus open(const std::string& path);
    std::size_t size() const { return size_; }

    // The next n bytes of the image (no more than are left of its size).
    // False when the file ends sooner, or goes on past its size once the
    // last byte is read: it changed since it was opened, and changed()
    // tells so from then on.
    bool read(unsigned char* into, std::size_t n);
    // From the first byte again; false when the file cannot be read again.
    bool rewind();
    bool changed() const { return changed_; }

private:
    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, CloseFile> file_;
    std::size_t size_ = 0;
    std::size_t read_ = 0;
    bool changed_ = false;
};

}  // namespace brimsol
