#pragma once
// Grey pixels on their way from the library to the picture: 8 bits each,
// rows of exactly `width` bytes, top row first. They are the library's
// bitmap itself, freed with DeleteSensorBitmap when the last holder lets it
// go, or bytes of their own; either way a picture crosses from the thread
// that fetched it to the screen without being copied (a reading's 300 KB
// and each live frame were copied out of the bitmap, then freed).
#include <cstdint>
#include <memory>
#include <vector>

struct SensorBitmap;

class GreyPixels {
public:
    GreyPixels() = default;
    // Bytes of their own: empty unless there are width * height of them.
    GreyPixels(int width, int height, std::vector<std::uint8_t> bytes);
    // Takes the library's bitmap over: empty for a null or malformed one
    // (which is freed at once).
    static GreyPixels Adopt(SensorBitmap* bitmap);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::uint8_t* data() const { return data_; }
    bool empty() const { return data_ == nullptr; }
    // Whether every row starts on a 32-bit boundary, as an image wrapping
    // the bytes in place needs.
    bool wordAligned() const;

    // A hold on the bytes for a holder that frees with a C function (an
    // image's cleanup): Release(Retain()) lets them go.
    void* Retain() const;
    static void Release(void* held);

private:
    int width_ = 0;
    int height_ = 0;
    const std::uint8_t* data_ = nullptr;
    std::shared_ptr<const void> owner_;
};
