#pragma once
// Grey pixels (a fetched picture, a live frame) as the image the view
// shows: the image holds the pixels where they are, the library's bitmap
// included, instead of a copy; rows an image cannot wrap in place (not
// starting on 32-bit boundaries) are copied. Null for no pixels.
#include <QImage>
#include <cstring>

#include "core/grey_pixels.h"

inline QImage GreyImageOf(const GreyPixels& pixels) {
    if (pixels.empty()) return {};
    const int width = pixels.width(), height = pixels.height();
    if (!pixels.wordAligned()) {
        QImage copy(width, height, QImage::Format_Grayscale8);
        for (int y = 0; !copy.isNull() && y < height; ++y)
            std::memcpy(copy.scanLine(y), pixels.data() + static_cast<std::size_t>(y) * width,
                        static_cast<std::size_t>(width));
        return copy;
    }
    void* held = pixels.Retain();
    QImage image(pixels.data(), width, height, width, QImage::Format_Grayscale8, &GreyPixels::Release, held);
    if (image.isNull()) GreyPixels::Release(held);  // an image Qt refused never held them
    return image;
}
