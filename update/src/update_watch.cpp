#include "update_watch.h"

#include <optional>

namespace brimsol {

SilenceWatch::SilenceWatch(UpdateClient& client, const std::string& host, int port)
    : client_(client), host_(host), port_(port) {}

void SilenceWatch::start() {
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

SilenceWatch::~SilenceWatch() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SilenceWatch::run() {
    // Made at the first probe: most updates end before it, and a thread's
    // first allocation costs a heap of its own (in a fresh process, fresh
    // pages each time).
    std::optional<XmlRpc::XmlRpcClient> probe;
    int failures = 0;
    long long taken = client_.taken();
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (wake_.wait_for(lock, kRound, [this] { return stop_; })) return;
        }
        if (!probe) probe.emplace(host_.c_str(), port_, "/RPC2");
        XmlRpc::XmlRpcValue reply;
        // Bounded whole, as the heartbeat's probes: a probe that drips is no
        // answer either; a silent one is sent once more on a fresh connection.
        const bool answered =
            probe->executeWithin("xmlHeartbeat", XmlRpc::XmlRpcValue(), reply, kProbeLimitSeconds);
        const long long now = client_.taken();
        const bool takingTheImage = now != taken;
        taken = now;
        if (answered || takingTheImage) {
            failures = 0;
            continue;
        }
        if (++failures < kFailureLimit) continue;
        client_.cut();
        return;
    }
}

}  // namespace brimsol
