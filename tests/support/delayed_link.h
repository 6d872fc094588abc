// A slow link for tests: two network namespaces, the program's own (the
// client's side) and the sensor's, joined by a TUN device in each and a
// thread that carries every packet across after a delay, or drops it. A
// relay at the TCP level would not do: it acknowledges what it takes
// itself, so the client would never wait for the sensor's own answers.
// Both sides use loopback addresses (route_localnet lets them leave the
// loopback device); neither namespace has anything else, not even its
// loopback device up. Root only.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace vt::test {

class DelayedLink {
public:
    static constexpr const char* kClientAddress = "127.9.0.1";
    static constexpr const char* kSensorAddress = "127.9.0.2";

    // Makes both namespaces and the link, and leaves the calling thread in
    // the client's namespace. From main() before any thread starts, so that
    // every thread of the program lives there. "" when it is made, else why
    // not (the tests skip).
    std::string make();
    ~DelayedLink();

    // Runs `work` on the calling thread in the sensor's namespace, where a
    // server's listening socket must be made; false when it cannot go there.
    bool inSensorNamespace(const std::function<void()>& work);
    // Each packet crosses this long after it was sent, either way, in the
    // order it was sent.
    void setDelay(std::chrono::milliseconds eachWay) { delayMs_ = static_cast<int>(eachWay.count()); }
    // true: the sensor leaves the network, nothing crosses any more either
    // way, also what is on its way; false: it is back.
    void setDropped(bool dropped) { dropped_ = dropped; }

private:
    void carry();

    int clientNamespace_ = -1;
    int sensorNamespace_ = -1;
    int clientDevice_ = -1;
    int sensorDevice_ = -1;
    int wake_ = -1;
    std::atomic<int> delayMs_{0};
    std::atomic<bool> dropped_{false};
    std::atomic<bool> stop_{false};
    std::thread carrier_;
};

}  // namespace vt::test
