// The library's limits shortened in tests. Its users include the
// library's private headers (comm/src).
#pragma once

#include <mutex>

#include "library_state.h"

namespace vt::test {

// One of the library's scales set to a factor while it lives, then back to 1.
template <double dravik::LibraryState::*Scale>
struct ScaledLimits {
    explicit ScaledLimits(double factor) { Set(factor); }
    ~ScaledLimits() { Set(1.0); }
    ScaledLimits(const ScaledLimits&) = delete;
    ScaledLimits& operator=(const ScaledLimits&) = delete;
    static void Set(double factor) {
        std::lock_guard lock(dravik::libraryState().mutex);
        dravik::libraryState().*Scale = factor;
    }
};

// Every call's limit shortened by a factor for the connections made while
// it lives (the heartbeat keeps its own timing): a held poll or a reply
// that drips is waited out in seconds, not in the library's 20 to 70 s.
using ShortLimits = ScaledLimits<&dravik::LibraryState::callLimitScale>;

// The bounds of the calls without a limit of their own (a command's 30 s, a
// transfer's 30 s of silence) shortened by a factor for the connections
// made while it lives, the other limits as they are: a command the sensor
// never answers ends in a moment.
using ShortBounds = ScaledLimits<&dravik::LibraryState::callBoundScale>;

}  // namespace vt::test
