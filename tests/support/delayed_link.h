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
    // Loses one packet, the first window or keep-alive probe the client
    // sends `from` now on or later (a segment without data one below what
    // the sensor has acknowledged), or the sensor's answer to it; everything
    // else crosses. Deterministic: the kernel's probes back off on a known
    // schedule, so a test picks the probe by its time.
    enum class Loss { Probe, Answer };
    void loseOneProbe(Loss what, std::chrono::milliseconds from);
    // Packets lost by loseOneProbe so far.
    int lost() const { return lost_; }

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
    // loseOneProbe's order: what to lose (-1 nothing), from when on (steady clock, ms).
    std::atomic<int> loss_{-1};
    std::atomic<long long> lossFromMs_{0};
    std::atomic<int> lost_{0};
    std::thread carrier_;
};

}  // namespace vt::test
