// A sensor method that takes its call and answers only once the test lets
// it go, so a test knows a command is outstanding at the sensor for as
// long as it needs. A call is held at most `longest` (a window that waits
// for it then fails its test instead of hanging it), and is let go at the
// latest when the holder goes, so the sensor can stop; the calls after
// that are answered at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "sim/xmlrpc_server.h"

namespace vt::test {

class HeldMethod {
public:
    HeldMethod(vt::sim::XmlRpcServer& server, const std::string& method, vt::sim::MethodHandler answer,
               std::chrono::milliseconds longest = std::chrono::seconds(60))
        : gate_(std::make_shared<Gate>()) {
        server.setMethod(method,
                         [gate = gate_, answer = std::move(answer), longest](const XmlRpc::XmlRpcValue& p) {
                             {
                                 std::unique_lock lock(gate->mutex);
                                 gate->reached = true;
                                 gate->opened.wait_for(lock, longest, [&] { return gate->open; });
                                 gate->answered = true;
                             }
                             return answer(p);
                         });
    }
    ~HeldMethod() { LetGo(); }
    HeldMethod(const HeldMethod&) = delete;
    HeldMethod& operator=(const HeldMethod&) = delete;

    // A call has reached the sensor.
    bool reached() const {
        std::lock_guard lock(gate_->mutex);
        return gate_->reached;
    }
    // A call was let go, or held its longest.
    bool answered() const {
        std::lock_guard lock(gate_->mutex);
        return gate_->answered;
    }
    void LetGo() {
        {
            std::lock_guard lock(gate_->mutex);
            gate_->open = true;
        }
        gate_->opened.notify_all();
    }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool reached = false;
        bool answered = false;
        bool open = false;
    };
    std::shared_ptr<Gate> gate_;
};

}  // namespace vt::test
