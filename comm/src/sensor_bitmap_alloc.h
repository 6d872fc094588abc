// Allocation of the SensorBitmaps that the library hands to the program.
#pragma once

#include "dravik/sensor_bitmap.h"

namespace dravik {

// A bitmap of width x height pixels in one block, pixels zeroed; null when
// the size is not positive or memory is short.
SensorBitmap* newSensorBitmap(int width, int height);

// Frees a bitmap from newSensorBitmap; null is ignored.
void freeSensorBitmap(SensorBitmap* bitmap);

// While a session lasts, the last freed picture blocks (a 640 x 480 picture
// is 300 KB) are kept for the next bitmap of their size: a host whose heap
// gives such blocks a mapping of their own would otherwise map, fault in and
// unmap one for every picture. Off: the kept blocks are freed at once.
void keepFreedBitmaps(bool keep);

}  // namespace dravik
