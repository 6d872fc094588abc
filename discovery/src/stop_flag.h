// The request to end a search, checked in every wait of the search.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace sonvira {

// Longest stretch a search waits without looking at its stop flag.
inline constexpr std::chrono::milliseconds kStopCheckInterval{25};

class StopFlag {
public:
    void request() {
        {
            std::lock_guard lock(mutex_);
            requested_.store(true);
        }
        requestedNow_.notify_all();
    }
    bool requested() const { return requested_.load(); }
    // Sleeps until `until`, or less when a stop is requested meanwhile: one
    // wake-up for a pause however long. True when a stop was requested.
    bool sleepUntil(std::chrono::steady_clock::time_point until) const {
        std::unique_lock lock(mutex_);
        return requestedNow_.wait_until(lock, until, [this] { return requested_.load(); });
    }

private:
    std::atomic<bool> requested_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable requestedNow_;
};

}  // namespace sonvira
