/*
 * Wraps a fetched bitmap, now owned by the frame, with its number.
 */
#include "core/live_frame.h"

LiveFrame LiveFrame::fromBitmap(SensorBitmap* bitmap, int number) {
    return {number, GreyPixels::Adopt(bitmap)};
}
