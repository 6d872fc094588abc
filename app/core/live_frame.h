#pragma once
// A live frame as it crosses from the thread that fetched it to the GUI
// thread: the library's bitmap itself, taken over by the frame (freed when
// the last holder, the picture shown, lets it go).
#include "core/grey_pixels.h"
#include "core/latest_handover.h"

struct SensorBitmap;

struct LiveFrame {
    int number = 0;  // the image number of the event that announced it
    GreyPixels pixels;

    // Takes a bitmap of the library over; an empty frame for a null or
    // malformed bitmap.
    static LiveFrame fromBitmap(SensorBitmap* bitmap, int number);
    bool empty() const { return pixels.empty(); }
};

using LiveFrameHandover = LatestHandover<LiveFrame>;
