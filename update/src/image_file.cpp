/*
 * Checks that a path names a non-empty regular file, then reads it in pieces. Bytes read are
 * counted against the size taken at open, so a file that shrank or grew on the way is reported as
 * changed.
 */
#include "image_file.h"

#include <sys/stat.h>

namespace brimsol {

namespace {

UpdateStatus sizeStatus(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_size > 0 ? BRIMSOL_OK : BRIMSOL_FILE_SIZE;
}

}  // namespace

UpdateStatus checkImageFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return BRIMSOL_FILE_NOT_FOUND;
    return sizeStatus(info);
}

UpdateStatus ImageFile::open(const std::string& path) {
    file_.reset(std::fopen(path.c_str(), "rb"));
    size_ = read_ = 0;
    changed_ = false;
    if (!file_) return BRIMSOL_FILE_NOT_FOUND;
    struct stat info {};
    if (::fstat(fileno(file_.get()), &info) != 0) return BRIMSOL_FILE_SIZE;
    if (UpdateStatus s = sizeStatus(info); s != BRIMSOL_OK) return s;
    size_ = static_cast<std::size_t>(info.st_size);
    return BRIMSOL_OK;
}

bool ImageFile::read(unsigned char* into, std::size_t n) {
    // Any failed check or short read sets changed_ for good. read_ never passes size_, so size_ -
    // read_ cannot wrap.
    if (changed_ || !file_ || n > size_ - read_ || std::fread(into, 1, n, file_.get()) != n) {
        changed_ = true;
        return false;
    }
    read_ += n;
    // Once the expected size is read, one more byte means the file grew. For size 10, reads of 6
    // and 4 reach 10, then fgetc probes.
    if (read_ == size_ && std::fgetc(file_.get()) != EOF) changed_ = true;
    return !changed_;
}

bool ImageFile::rewind() {
    // changed_ is left as it is, so a file seen as changed stays changed.
    if (!file_ || std::fseek(file_.get(), 0, SEEK_SET) != 0) return false;
    read_ = 0;
    return true;
}

}  // namespace brimsol
