// GreyPixels over the library's own bitmap, apart from the rest: only what
// takes a bitmap over links the library for its DeleteSensorBitmap.
#include "core/grey_pixels.h"
#include "dravik/dravik.h"
#include "dravik/sensor_bitmap.h"

GreyPixels GreyPixels::Adopt(SensorBitmap* bitmap) {
    GreyPixels pixels;
    if (!bitmap || !bitmap->pixels || bitmap->width <= 0 || bitmap->height <= 0) {
        DeleteSensorBitmap(bitmap);
        return pixels;
    }
    pixels.width_ = bitmap->width;
    pixels.height_ = bitmap->height;
    pixels.data_ = bitmap->pixels;
    pixels.owner_ = std::shared_ptr<const void>(bitmap, [](const void* held) {
        DeleteSensorBitmap(static_cast<SensorBitmap*>(const_cast<void*>(held)));
    });
    return pixels;
}
