// The folders a save cannot write into, made below a test's folder: one
// read-only (where such a folder can be made here, else a note says the case
// is skipped), one missing, and one on a disk that is full while the save
// runs (`fullDisk`: the test holds a FileSizeLimit for that long).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "unwritable_folder.h"

namespace vt::test {

struct FolderFault {
    std::string what;
    std::filesystem::path folder;
    bool fullDisk = false;
};

class FolderFaults {
public:
    explicit FolderFaults(const std::filesystem::path& base) : locked_(base / "locked") {
        std::filesystem::create_directories(base / "full");
        if (locked_.made())
            faults_.push_back({"a read-only folder (" + locked_.how() + ")", locked_.path(), false});
        else
            std::printf("[  NOTE    ] no read-only folder can be made here: that case is skipped\n");
        faults_.push_back({"a missing folder", base / "gone", false});
        faults_.push_back({"a full disk", base / "full", true});
    }

    const std::vector<FolderFault>& all() const { return faults_; }

private:
    UnwritableFolder locked_;
    std::vector<FolderFault> faults_;
};

}  // namespace vt::test
