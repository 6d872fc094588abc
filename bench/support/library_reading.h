// The floor a monitor reading is compared with: the calls the program makes
// for one reading, straight through the library, from the sensor's report on.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "dravik/dravik.h"
#include "dravik/results.h"
#include "dravik/sensor_commands.h"
#include "varnis_tarvel/window_target.h"

namespace vt::bench {

inline void FetchReadingThroughLibrary() {
    int count = 0;
    SensorBitmap* bitmap = nullptr;
    ParameterList list, config, items, detail, quality;
    std::vector<std::uint8_t> bytes;
    GetNumberOfResults(-1, 0, 1, &count, &bitmap, &list);
    if (bitmap) DeleteSensorBitmap(bitmap);
    GetConfigData(&config, 2, 1017);
    for (int k = 0; k < count; ++k) {
        GetTestConfigResult(k, &items, &bytes);
        GetECC200Result(k, &detail);
        GetECC200QualityResult(k, &quality);
    }
    int total = 0, good = 0;
    GetSensorStatistics(&total, &good);
    SetUnlockResult();
    ResumePollingThread();
}

// The library alone, connected to a sensor in monitor operation: told of
// each reading by the polling thread, as the program is.
class LibraryInMonitor {
public:
    LibraryInMonitor(const std::string& address, uint16_t port) {
        vt_target_init(&target_, &LibraryInMonitor::OnEvent, this);
        char version[256] = {}, type[256] = {};
        connected_ = Connect(&target_, "127.0.0.1", address.c_str(), port, version, type) == 0 &&
                     StartMonitorMode(1) == 0;
    }
    ~LibraryInMonitor() {
        StartMonitorMode(0);
        vt_target_close(&target_);
        Disconnect("127.0.0.1");
    }
    LibraryInMonitor(const LibraryInMonitor&) = delete;
    LibraryInMonitor& operator=(const LibraryInMonitor&) = delete;

    bool connected() const { return connected_; }
    // Waits for the next reading's report; false at the deadline.
    bool Next(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(mutex_);
        if (!reported_.wait_until(lock, deadline, [&] { return events_ > 0; })) return false;
        events_ = 0;
        return true;
    }

private:
    static void OnEvent(void* self, unsigned message, uintptr_t wParam, intptr_t lParam,
                        VtPayloadDeleter deleter) {
        if (deleter) deleter(reinterpret_cast<void*>(lParam));
        if (message != WM_SENSORNOTIFY || (wParam != SN_POLL_RESULT_2 && wParam != SN_POLL_RESULT_3)) return;
        auto* me = static_cast<LibraryInMonitor*>(self);
        {
            std::lock_guard lock(me->mutex_);
            ++me->events_;
        }
        me->reported_.notify_one();
    }

    VtWindowTarget target_{};
    bool connected_ = false;
    std::mutex mutex_;
    std::condition_variable reported_;
    int events_ = 0;
};

}  // namespace vt::bench
