// Every call's limit shortened by a factor for the connections made while
// it lives (the heartbeat keeps its own timing): a held poll or a reply
// that drips is waited out in seconds, not in the library's 20 to 70 s.
// Its users include the library's private headers (comm/src).
#pragma once

#include <mutex>

#include "library_state.h"

namespace vt::test {

struct ShortLimits {
    explicit ShortLimits(double factor) { Set(factor); }
    ~ShortLimits() { Set(1.0); }
    ShortLimits(const ShortLimits&) = delete;
    ShortLimits& operator=(const ShortLimits&) = delete;
    static void Set(double factor) {
        std::lock_guard lock(dravik::libraryState().mutex);
        dravik::libraryState().callLimitScale = factor;
    }
};

// The bounds of the calls without a limit of their own (a command's 30 s, a
// transfer's 30 s of silence) shortened by a factor for the connections
// made while it lives, the other limits as they are: a command the sensor
// never answers ends in a moment.
struct ShortBounds {
    explicit ShortBounds(double factor) { Set(factor); }
    ~ShortBounds() { Set(1.0); }
    ShortBounds(const ShortBounds&) = delete;
    ShortBounds& operator=(const ShortBounds&) = delete;
    static void Set(double factor) {
        std::lock_guard lock(dravik::libraryState().mutex);
        dravik::libraryState().callBoundScale = factor;
    }
};

}  // namespace vt::test
