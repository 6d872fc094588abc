// A heap tuned to keep large blocks, for benchmarks that compare with it or
// host the simulator in their own process.
#pragma once

#include <malloc.h>

namespace vt::bench {

// Blocks up to 32 MB come from the heap, one heap serves every thread, and
// it is trimmed only with 128 MB free at its top: a process that never maps,
// unmaps and faults in a picture's blocks again, whatever its code does with
// them. Call first in main, before any thread.
inline void TuneHeapForLargeBlocks() {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}

}  // namespace vt::bench
