// Waiting for something another thread or process makes happen: the
// condition is checked again and again until it holds or a limit passes.
#pragma once

#include <chrono>
#include <thread>

namespace vt::test {

// How long a wait for something that must happen may take: generous, as
// threads may run late on a loaded machine (sanitizers, parallel builds);
// each wait ends as soon as its condition holds.
inline constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(10);

template <class Pred>
inline bool eventually(Pred pred, std::chrono::milliseconds limit = kPatience) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace vt::test
