#include "sim/thread_start.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace vt::sim {
namespace {

std::atomic<std::int64_t> g_longestMs{0};
std::atomic<std::uint64_t> g_started{0};

}  // namespace

void setThreadStartDelay(std::chrono::milliseconds longest) {
    g_longestMs = longest.count();
}

void threadStarting() {
    const std::int64_t longest = g_longestMs.load();
    if (longest <= 0) return;
    // Spread over 0..longest, and different from one start of the process to
    // the next, so that threads overtake one another in every order.
    std::uint64_t x = g_started.fetch_add(1) + 1 +
                      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<std::int64_t>(x % (longest + 1))));
}

}  // namespace vt::sim
