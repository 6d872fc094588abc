// The large blocks (64 KB and more) that watched threads take through
// operator new, for tests of what a long-running party keeps and takes per
// call. Only in a test program that compiles large_blocks.cpp, which
// replaces the global operator new and delete.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vt::test {

inline constexpr std::size_t kLargeBlock = 64 * 1024;

// Watches the calling thread while it lives.
struct WatchLargeBlocks {
    WatchLargeBlocks();
    ~WatchLargeBlocks();
    WatchLargeBlocks(const WatchLargeBlocks&) = delete;
    WatchLargeBlocks& operator=(const WatchLargeBlocks&) = delete;
};

// Blocks of `from` bytes or more that watched threads took since the program began.
int largeBlocksTaken(std::size_t from = kLargeBlock);
// Of those, the ones not yet freed (by any thread) of `from` up to `to` bytes.
int largeBlocksHeld(std::size_t from = kLargeBlock, std::size_t to = SIZE_MAX);
std::size_t largeBytesHeld();
// More blocks held at once than the watch can follow: the figures are short.
bool largeBlocksOverflowed();

}  // namespace vt::test
