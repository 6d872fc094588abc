// Sees the sensor notifications a library posts to the window as they are
// posted, before the window handles them: a test that keeps the window's
// event loop still can wait until a notification waits in its queue.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "dravik/dravik.h"
#include "varnis_tarvel/window_target.h"

namespace vt::test {

class CountedPosts {
public:
    // Goes between the window's target and its post function. Only while no
    // library posts to the target (before the connect); it must outlive the
    // target's use (a fixture member: the window's notifications end with
    // the test, in TearDown).
    void wrap(VtWindow target) {
        post_ = target->post;
        context_ = target->context;
        target->post = &CountedPosts::onPost;
        target->context = this;
    }

    // How many of the notifications `ids` have been posted so far.
    int count(std::initializer_list<int> ids) {
        std::lock_guard lock(mutex_);
        return countLocked(ids);
    }
    // Waits, handling no event, until the notifications `ids` have been
    // posted `times` times together (and so wait in the window's queue, or
    // were handled).
    bool waitPosted(std::initializer_list<int> ids, int times = 1,
                    std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        std::unique_lock lock(mutex_);
        return posted_.wait_for(lock, limit, [&] { return countLocked(ids) >= times; });
    }

private:
    static void onPost(void* context, unsigned message, uintptr_t wParam, intptr_t lParam,
                       VtPayloadDeleter deleter) {
        auto* self = static_cast<CountedPosts*>(context);
        // Passed on first: once counted, it is in the window's queue.
        self->post_(self->context_, message, wParam, lParam, deleter);
        if (message != WM_SENSORNOTIFY) return;
        {
            std::lock_guard lock(self->mutex_);
            self->ids_.push_back(static_cast<int>(wParam));
        }
        self->posted_.notify_all();
    }

    int countLocked(std::initializer_list<int> ids) const {
        return static_cast<int>(std::count_if(ids_.begin(), ids_.end(), [&](int id) {
            return std::find(ids.begin(), ids.end(), id) != ids.end();
        }));
    }

    VtPostFunction post_ = nullptr;
    void* context_ = nullptr;
    std::mutex mutex_;
    std::condition_variable posted_;
    std::vector<int> ids_;
};

}  // namespace vt::test
