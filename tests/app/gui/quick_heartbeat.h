// The library's heartbeat in quick rounds (100 ms, probes of 0.2 s) for the
// connections made while it lives: a sensor that falls silent is reported
// lost within about a second.
#pragma once

#include <mutex>

#include "library_state.h"

namespace vt::test {

struct QuickHeartbeat {
    QuickHeartbeat() { Set({100, 0.2, 2}); }
    ~QuickHeartbeat() { Set({}); }
    QuickHeartbeat(const QuickHeartbeat&) = delete;
    QuickHeartbeat& operator=(const QuickHeartbeat&) = delete;
    static void Set(dravik::LibraryState::HeartbeatTiming timing) {
        std::lock_guard lock(dravik::libraryState().mutex);
        dravik::libraryState().heartbeat = timing;
    }
};

}  // namespace vt::test
