/*
 * Stands in for the global operator new and delete with malloc and free, and records each block of
 * kLargeBlock bytes or more that a thread takes while it holds at least one WatchLargeBlocks. The
 * record keeps two things under one mutex: a table of 256 blocks still held, matched by address
 * when any thread frees them, and a log of the sizes of the first 4096 blocks taken. The
 * largeBlocks functions read that record.
 */
#include "large_blocks.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <new>

namespace vt::test {

namespace {

// Counts this thread's live watches, so nested watches keep watching until the outermost ends;
// other threads' blocks are never recorded.
thread_local int watched = 0;

class Blocks {
public:
    void taken(void* p, std::size_t size) {
        std::lock_guard lock(mutex_);
        // Past 4096 sizes the log stops growing but count_ still counts, which overflow() reports.
        if (count_ < sizes_.size()) sizes_[count_] = size;
        ++count_;
        // The first empty slot takes the block; with all 256 in use it is not followed, so held()
        // and bytes() come out short.
        for (Block& b : blocks_)
            if (b.p == nullptr) {
                b = {p, size};
                return;
            }
        overflow_ = true;
    }
    // A block that was never recorded (small or unwatched) matches no slot and leaves the table as
    // it was.
    void freed(void* p) {
        std::lock_guard lock(mutex_);
        for (Block& b : blocks_)
            if (b.p == p) b = {};
    }
    int count(std::size_t from) {
        std::lock_guard lock(mutex_);
        int n = 0;
        // Freed blocks count too; with from = 1 MB, a 64 KB block is not counted.
        for (std::size_t i = 0; i < count_ && i < sizes_.size(); ++i) n += sizes_[i] >= from ? 1 : 0;
        return n;
    }
    int held(std::size_t from, std::size_t to) {
        std::lock_guard lock(mutex_);
        int n = 0;
        // Both bounds are inclusive.
        for (const Block& b : blocks_) n += b.p != nullptr && b.size >= from && b.size <= to ? 1 : 0;
        return n;
    }
    std::size_t bytes() {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const Block& b : blocks_) n += b.p != nullptr ? b.size : 0;
        return n;
    }
    bool overflow() {
        std::lock_guard lock(mutex_);
        // True when a live block found no slot or more sizes came than the log holds.
        return overflow_ || count_ > sizes_.size();
    }

private:
    struct Block {
        void* p = nullptr;
        std::size_t size = 0;
    };
    std::mutex mutex_;
    std::array<Block, 256> blocks_{};
    std::array<std::size_t, 4096> sizes_{};  // of every block taken, in order
    std::size_t count_ = 0;
    bool overflow_ = false;
};

// Never destroyed: blocks are freed while the program ends.
Blocks& blocks() {
    static Blocks* b = new Blocks;
    return *b;
}

}  // namespace

WatchLargeBlocks::WatchLargeBlocks() {
    ++watched;
}
WatchLargeBlocks::~WatchLargeBlocks() {
    --watched;
}

int largeBlocksTaken(std::size_t from) {
    return blocks().count(from);
}
int largeBlocksHeld(std::size_t from, std::size_t to) {
    return blocks().held(from, to);
}
std::size_t largeBytesHeld() {
    return blocks().bytes();
}
bool largeBlocksOverflowed() {
    return blocks().overflow();
}

namespace {

void* take(std::size_t size) {
    // malloc(0) may give null; asking for 1 byte keeps a null result for real failure, on which
    // operator new throws.
    void* p = std::malloc(size != 0 ? size : 1);
    if (p != nullptr && watched > 0 && size >= kLargeBlock) blocks().taken(p, size);
    return p;
}

void give(void* p) {
    if (p == nullptr) return;
    // The slot is cleared before free so that no other thread can get the same address back and
    // record it before this clear wipes the new entry.
    blocks().freed(p);
    std::free(p);
}

}  // namespace

}  // namespace vt::test

void* operator new(std::size_t size) {
    if (void* p = vt::test::take(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // The array form takes the same path, so arrays are watched too.
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return vt::test::take(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return vt::test::take(size);
}
void operator delete(void* p) noexcept {
    vt::test::give(p);
}
void operator delete[](void* p) noexcept {
    vt::test::give(p);
}
// The size is not needed: blocks are matched by address.
void operator delete(void* p, std::size_t) noexcept {
    vt::test::give(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    vt::test::give(p);
}
