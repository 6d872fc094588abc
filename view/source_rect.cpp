/*
 * Converts one axis between scroll positions and source offsets by proportional rounding, and
 * centres a visible span on a point while keeping it inside the picture.
 */
#include "source_rect.h"

#include <algorithm>

namespace source_rect {

int offsetOfScroll(int position, int visible, int extent) {
    const int range = std::max(0, extent - visible);
    const int p = std::clamp(position, 0, extent);
    // Rounded to the nearest offset.
    return (2 * p * range + extent) / (2 * extent);
}

int scrollOfOffset(int offset, int visible, int extent) {
    const int range = std::max(0, extent - visible);
    // With no room to scroll, every offset maps to position 0, and the division below never sees a
    // zero range.
    if (range == 0) return 0;
    const int o = std::clamp(offset, 0, range);
    // Example: extent 640, visible 320, offset 160 gives (204800 + 320) / 640 = 320.
    return (2 * o * extent + range) / (2 * range);
}

Axis centred(int centre, int visible, int extent) {
    const int range = std::max(0, extent - visible);
    const int offset = std::clamp(centre - visible / 2, 0, range);
    return {offset, scrollOfOffset(offset, visible, extent)};
}

}  // namespace source_rect
