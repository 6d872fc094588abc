#include "xml_rpc_client_timeout.h"

#include <algorithm>
#include <chrono>

#include "dravik/dravik.h"
#include "platform/thread_priority.h"
#include "varnis_tarvel/sensor_call_watch.h"
#include "xmlrpc/XmlRpcSocket.h"

namespace dravik {

namespace {

// A short pause before each wait, as the cycle always had: about 2050 ms.
constexpr auto kCyclePause = std::chrono::milliseconds(50);
constexpr int kNoProbe = 1;
constexpr int kLife = 2;    // a call holds the connection, and its bytes moved
constexpr int kNoSign = 3;  // a call holds the connection, and nothing moved

// Tells the connections of the process apart: another library's call
// ended after a reconnect must not count against the new connection.
int nextConnectionId() {
    static std::atomic<int> last{0};
    int id = ++last;
    while (id <= 0) id = ++last;  // after a wrap: never 0, never negative
    return id;
}

// A probe is bounded whole, as every call is: a probe that drips is no
// answer either, and a silent one is sent once more on a fresh connection.
int probeOn(XmlRpc::XmlRpcClient& client, const std::string& method, double limitSeconds) {
    XmlRpc::XmlRpcValue result;
    result[0] = -1;
    if (!client.executeWithin(method.c_str(), XmlRpc::XmlRpcValue(), result, limitSeconds)) return -2;
    return result.getType() == XmlRpc::XmlRpcValue::TypeArray ? 0 : -1;
}

}  // namespace

XmlRpcClientTimeout::XmlRpcClientTimeout(VtWindow window, int intervalMs, double heartbeatLimitSeconds,
                                         int failureLimit, std::string heartbeatMethod, const char* host,
                                         int port, const char* uri)
    : XmlRpcClient(host, port, uri),
      window_(window),
      intervalMs_(intervalMs),
      heartbeatLimitSeconds_(heartbeatLimitSeconds),
      failureLimit_(failureLimit),
      heartbeatMethod_(std::move(heartbeatMethod)),
      id_(nextConnectionId()) {}

XmlRpcClientTimeout::~XmlRpcClientTimeout() {
    StopHeartbeat();
    std::lock_guard lock(section_);
    XmlRpcClient::close();
}

namespace {
// Why this thread's last call got no reply (see threadFailure).
thread_local XmlRpc::XmlRpcClient::Failure threadFailure_ = XmlRpc::XmlRpcClient::Failure::None;
}  // namespace

XmlRpcClientTimeout::Failure XmlRpcClientTimeout::threadFailure() {
    return threadFailure_;
}

XmlRpcClientTimeout::KeepThreadFailure::KeepThreadFailure() : kept_(threadFailure_) {}

XmlRpcClientTimeout::KeepThreadFailure::~KeepThreadFailure() {
    threadFailure_ = kept_;
}

namespace {
XmlRpcClientTimeout::CallObserver& callObserver() {
    static XmlRpcClientTimeout::CallObserver observer;
    return observer;
}
}  // namespace

void XmlRpcClientTimeout::observeCalls(CallObserver observer) {
    callObserver() = std::move(observer);
}

bool XmlRpcClientTimeout::execute(const char* method, const XmlRpc::XmlRpcValue& params,
                                  XmlRpc::XmlRpcValue& result, CallLimit limit, Failure* why) {
    if (why != nullptr) *why = Failure::NotSent;
    threadFailure_ = Failure::NotSent;
    if (const CallObserver& observe = callObserver()) observe(method, limit);
    ++waiting_;
    std::unique_lock lock(section_);
    --waiting_;
    if (retired_) return false;
    {
        const auto held = lockSocket();
        if (isCut() || interrupted_ == std::this_thread::get_id()) return false;
        caller_ = std::this_thread::get_id();
    }
    const bool ok = callBounded(method, params, result, limit);
    threadFailure_ = lastFailure();
    if (why != nullptr) *why = threadFailure_;
    bool givenUp = false;
    {
        const auto held = lockSocket();
        caller_ = {};
        givenUp = isCut() || interrupted_ == std::this_thread::get_id();
    }
    if (connectionMade(lastFailure())) wentFrom_ = connectedFrom_;
    if (connectAccepted()) forgiveBrokenCalls();
    if (ok) {
        countAnswer();
    } else if (!givenUp) {
        noteFailure();
    }
    return ok;
}

void XmlRpcClientTimeout::noteFailure() {
    if (connectionFailed(lastFailure())) countBrokenConnection();
}

void XmlRpcClientTimeout::countAnswer() {
    answered_ = true;
    clearFailures();
}

void XmlRpcClientTimeout::clearFailures() {
    failures_ = 0;
    brokenCalls_ = 0;
}

void XmlRpcClientTimeout::forgiveBrokenCalls() {
    // A sensor that ran a call and reset its connection, then took the next
    // one, is there: two such calls in a row were told as a loss whenever
    // the heartbeat's round fell before a probe could answer.
    const int forgiven = brokenCalls_.exchange(0);
    int failures = failures_.load();
    while (!failures_.compare_exchange_weak(failures, std::max(0, failures - forgiven))) {
    }
}

void XmlRpcClientTimeout::countBrokenConnection() {
    // The sensor may be gone: counted as a failed probe, and the heartbeat
    // confirms at once with its own probe (or the next broken call, unless
    // the sensor accepted that call's connection).
    answered_ = false;
    ++brokenCalls_;
    ++failures_;
    signal();
}

void XmlRpcClientTimeout::beginOutsideCall() {
    std::lock_guard probing(probeMutex_);
    ++outsideCalls_;
}

void XmlRpcClientTimeout::endOutsideCall(int outcome) {
    // Never below 0: an end without its begin changes nothing.
    int out = outsideCalls_.load();
    while (out > 0 && !outsideCalls_.compare_exchange_weak(out, out - 1)) {
    }
    if (out <= 0) return;
    if (outcome == VT_SENSOR_CALL_ANSWERED)
        countAnswer();
    else if (outcome == VT_SENSOR_CALL_CONNECTION_FAILED)
        countBrokenConnection();
}

bool XmlRpcClientTimeout::talksTo(const char* host, int port) const {
    return host != nullptr && this->host() == host && this->port() == port;
}

bool XmlRpcClientTimeout::callBounded(const char* method, const XmlRpc::XmlRpcValue& params,
                                      XmlRpc::XmlRpcValue& result, CallLimit limit) {
    // Nothing waits without a bound: a limit that is none counts as a command's.
    if (limit.kind == CallLimit::Kind::Own && limit.seconds < 0.0) limit = kCommandBound;
    switch (limit.kind) {
        case CallLimit::Kind::Own:
            return XmlRpcClient::executeWithin(method, params, result, limit.seconds * limitScale_);
        case CallLimit::Kind::Command:
            return XmlRpcClient::executeOnce(method, params, result, -1.0, limit.seconds * boundScale_);
        case CallLimit::Kind::Transfer:
            return XmlRpcClient::executeOnce(method, params, result, limit.seconds * boundScale_,
                                             kTransferGuardSeconds * boundScale_);
        case CallLimit::Kind::Upload:
            return XmlRpcClient::executeUpload(method, params, result, limit.seconds * boundScale_,
                                               kTransferGuardSeconds * boundScale_);
    }
    return false;
}

void XmlRpcClientTimeout::interruptCallOf(std::thread::id caller) {
    const auto held = lockSocket();
    if (caller == std::thread::id()) return;
    interrupted_ = caller;
    // A reset, as a cut's: nothing the kernel holds of the call goes out after.
    if (caller_ == caller && getfd() != -1) XmlRpc::XmlRpcSocket::abort(getfd());
}

void XmlRpcClientTimeout::endInterruptOf(std::thread::id caller) {
    const auto held = lockSocket();
    if (interrupted_ == caller) interrupted_ = {};
}

bool XmlRpcClientTimeout::doConnect() {
    const auto held = lockSocket();
    // An interrupted call must not come back on a fresh connection.
    if (interrupted_ == std::this_thread::get_id()) return false;
    if (!XmlRpcClient::doConnect()) return false;
    // Bound to its local address now, while the connect is under way.
    connectedFrom_ = XmlRpc::XmlRpcSocket::localAddress(getfd());
    return true;
}

void XmlRpcClientTimeout::StartHeartbeat() {
    if (window_ == nullptr) return;
    std::lock_guard lock(threadMutex_);
    if (thread_.joinable()) {
        if (!threadEnded_) return;
        thread_.join();  // the last one ended by itself
    }
    stop_ = false;
    threadEnded_ = false;
    thread_ = std::thread([this] { HeartbeatThread(); });
}

void XmlRpcClientTimeout::StopHeartbeat() {
    std::lock_guard lock(threadMutex_);
    if (!thread_.joinable()) return;
    stop_ = true;
    signal();
    thread_.join();
}

bool XmlRpcClientTimeout::heartbeatRunning() {
    std::lock_guard lock(threadMutex_);
    return thread_.joinable() && !threadEnded_;
}

void XmlRpcClientTimeout::signal() {
    {
        std::lock_guard lock(eventMutex_);
        signalled_ = true;
    }
    event_.notify_all();
}

void XmlRpcClientTimeout::PostConnectionLost() {
    if (window_ != nullptr) vt_post_message(window_, WM_SENSORNOTIFY, SN_CONNECTION_LOST, 0);
}

int XmlRpcClientTimeout::SendHeartbeat() {
    return probeOn(*this, heartbeatMethod_, heartbeatLimitSeconds_);
}

int XmlRpcClientTimeout::Probe() {
    const long long progress = XmlRpcClient::progress();
    const bool moved = progress != lastProgress_;
    lastProgress_ = progress;
    std::lock_guard probing(probeMutex_);
    std::unique_lock lock(section_, std::try_to_lock);
    if (lock.owns_lock() && outsideCalls_ == 0) return retired_ || isCut() ? kNoProbe : SendHeartbeat();
    // A call holds the sensor, this connection's or another library's. The
    // sensor takes one call at a time: a question beside it would wait for
    // it, and a live sensor would be reported lost. This connection's reply
    // coming in, or its request being taken, is life; else the connections
    // themselves tell (a break ends a call, and its end counts).
    if (isCut()) return kNoProbe;
    return moved ? kLife : kNoSign;
}

void XmlRpcClientTimeout::HeartbeatThread() {
    // Not SCHED_IDLE: under load a starved probe would report a live sensor lost.
    vt::setCurrentThreadIdlePriority();
    clearFailures();
    lastProgress_ = XmlRpcClient::progress();
    while (!stop_) {
        {
            std::unique_lock lock(eventMutex_);
            // The pause and the wait both end early when the thread is stopped.
            event_.wait_for(lock, kCyclePause, [this] { return stop_.load(); });
            event_.wait_for(lock, std::chrono::milliseconds(intervalMs_),
                            [this] { return signalled_ || stop_.load(); });
            signalled_ = false;
        }
        if (stop_) break;
        // The sensor answered since the last round: it is there.
        if (answered_.exchange(false)) {
            lastProgress_ = XmlRpcClient::progress();
            continue;
        }
        switch (Probe()) {
            case kNoProbe:
                continue;
            case kNoSign:
                break;  // nothing counted: a break of the connection ends the call and counts
            case -2:
                ++failures_;
                break;
            default:
                // Any answer, one we cannot use included, shows the sensor is
                // there; so do a held call's bytes. Ending here would leave a
                // later loss unreported.
                clearFailures();
        }
        if (failures_ >= failureLimit_) {
            PostConnectionLost();
            stop_ = true;
            clearFailures();
        }
    }
    threadEnded_ = true;
}

void XmlRpcClientTimeout::retire() {
    std::lock_guard lock(section_);
    retired_ = true;
    close();
}

std::string XmlRpcClientTimeout::localAddress() {
    std::lock_guard lock(section_);
    const std::string open = XmlRpc::XmlRpcSocket::localAddress(getfd());
    return open.empty() ? wentFrom_ : open;
}

void XmlRpcClientTimeout::close() {
    std::lock_guard lock(section_);
    XmlRpcClient::close();
}

}  // namespace dravik
