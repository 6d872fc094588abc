#include "sensor_bitmap_alloc.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

namespace dravik {

namespace {

// Two blocks: the program holds the picture it shows while the next arrives.
constexpr std::size_t kKeptBlocks = 2;
// Smaller blocks come cheaply from any heap; larger ones are not pictures
// the library hands out again and again.
constexpr std::size_t kKeepFrom = 64 * 1024;
constexpr std::size_t kKeepUpTo = 1024 * 1024;

// Each block begins with its own size, ahead of the bitmap the caller gets,
// so a free never trusts the caller's copy of width and height.
constexpr std::size_t kPrefix = alignof(std::max_align_t);

std::size_t blockSize(std::size_t pixels) {
    return kPrefix + sizeof(SensorBitmap) + pixels;
}

class FreedBlocks {
public:
    void keep(bool on) {
        std::array<Block, kKeptBlocks> freed{};
        {
            std::lock_guard lock(mutex_);
            keeping_ = on;
            if (!on) freed.swap(blocks_);
        }
        for (Block& b : freed) ::operator delete(b.memory);
    }
    // A kept block of exactly `size` bytes, or null.
    void* take(std::size_t size) {
        if (size < kKeepFrom || size > kKeepUpTo) return nullptr;
        std::lock_guard lock(mutex_);
        for (Block& b : blocks_)
            if (b.memory != nullptr && b.size == size) return std::exchange(b.memory, nullptr);
        return nullptr;
    }
    // False when the block is not kept: the caller frees it.
    bool put(void* memory, std::size_t size) {
        if (size < kKeepFrom || size > kKeepUpTo) return false;
        std::lock_guard lock(mutex_);
        if (!keeping_) return false;
        for (Block& b : blocks_)
            if (b.memory == nullptr) {
                b = {memory, size};
                return true;
            }
        return false;
    }

private:
    struct Block {
        void* memory = nullptr;
        std::size_t size = 0;
    };
    std::mutex mutex_;
    bool keeping_ = false;
    std::array<Block, kKeptBlocks> blocks_{};
};

// Never destroyed: a bitmap may be freed while the process ends.
FreedBlocks& freedBlocks() {
    static FreedBlocks* blocks = new FreedBlocks;
    return *blocks;
}

}  // namespace

SensorBitmap* newSensorBitmap(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Header and pixels in one block, so the caller frees a single thing.
    const std::size_t size = blockSize(pixels);
    void* block = freedBlocks().take(size);
    if (block == nullptr) block = ::operator new(size, std::nothrow);
    if (block == nullptr) return nullptr;
    std::memcpy(block, &size, sizeof size);
    auto* bitmap = new (static_cast<unsigned char*>(block) + kPrefix) SensorBitmap{};
    bitmap->width = width;
    bitmap->height = height;
    bitmap->pixels = reinterpret_cast<uint8_t*>(bitmap) + sizeof(SensorBitmap);
    std::memset(bitmap->pixels, 0, pixels);
    return bitmap;
}

void freeSensorBitmap(SensorBitmap* bitmap) {
    if (bitmap == nullptr) return;
    void* block = reinterpret_cast<unsigned char*>(bitmap) - kPrefix;
    std::size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    bitmap->~SensorBitmap();
    if (!freedBlocks().put(block, size)) ::operator delete(block);
}

void keepFreedBitmaps(bool keep) {
    freedBlocks().keep(keep);
}

}  // namespace dravik
