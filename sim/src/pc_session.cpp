/*
 * Tracks whether a PC client holds a session with the simulated sensor. install hooks heard into
 * the server, so every call's start and end updates the in-flight count and the time last heard;
 * an accepted xmlConnect opens the session and xmlDisconnect closes it. The watcher thread,
 * started in the constructor and stopped and joined in the destructor, ends the session once no
 * call is in flight and nothing has been heard for the silence limit. It calls the model's
 * endPcSession with the mutex released.
 */
#include "sim/pc_session.h"

#include <algorithm>

#include "sim/thread_start.h"

namespace vt::sim {

PcSession::PcSession(SensorModel& model)
    : model_(model), watcher_([this](std::stop_token stop) { watch(stop); }) {}

PcSession::~PcSession() {
    watcher_.request_stop();
    watcher_.join();
}

void PcSession::install(XmlRpcServer& server, const SensorState& identity) {
    server.setCallListener(
        [this, &identity](const std::string& method, bool begun) { heard(method, begun, identity); });
}

void PcSession::setSilenceLimit(std::chrono::milliseconds limit) {
    std::lock_guard lock(mutex_);
    // At least 1 ms: while a request is answered the watch looks again a
    // limit later, and a limit of 0 would have it look again at once, on and on.
    limit_ = std::max(limit, std::chrono::milliseconds(1));
    ++changes_;
    wake_.notify_all();
}

bool PcSession::connected() const {
    std::lock_guard lock(mutex_);
    return connected_;
}

int PcSession::sessionsEnded() const {
    std::lock_guard lock(mutex_);
    return ended_;
}

void PcSession::heard(const std::string& method, bool begun, const SensorState& identity) {
    // A connect counts only when the identity's connect status is 0; any other status leaves the
    // session as it was.
    const bool accepted = begun && method == "xmlConnect" && identity.identity().connectStatus == 0;
    bool left = false;
    {
        std::lock_guard lock(mutex_);
        inFlight_ += begun ? 1 : -1;
        lastHeard_ = Clock::now();
        if (accepted) {
            connected_ = true;
            ++changes_;
            wake_.notify_all();
        } else if (begun && method == "xmlDisconnect" && connected_) {
            connected_ = false;
            ++ended_;
            left = true;
        }
    }
    if (left) model_.endPcSession();
}

void PcSession::watch(std::stop_token stop) {
    threadStarting();
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (!connected_) {
            wake_.wait(lock, stop, [this] { return connected_; });
            continue;
        }
        const Clock::time_point deadline = lastHeard_ + limit_;
        // e.g. with a limit of 500 ms and the last call ending at t, the session ends at the first
        // look after t + 500 ms.
        if (inFlight_ == 0 && Clock::now() >= deadline) {
            connected_ = false;
            ++ended_;
            // The model is called with the mutex released, as heard does.
            lock.unlock();
            model_.endPcSession();
            lock.lock();
            continue;
        }
        // A request being answered keeps the session; look again a limit later.
        const Clock::time_point next = inFlight_ > 0 ? Clock::now() + limit_ : deadline;
        const int seen = changes_;
        // Wakes at next, on stop, or when changes_ moves because a connect or a new limit arrived.
        wake_.wait_until(lock, stop, next, [&] { return changes_ != seen; });
    }
}

}  // namespace vt::sim
