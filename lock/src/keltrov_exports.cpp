// The flat exports and the library's one lock client.
#include <atomic>
#include <memory>
#include <mutex>
#include <new>

#include "keltrov/keltrov.h"
#include "lock_reply.h"
#include "xmlrpc/XmlRpcClient.h"

namespace keltrov {
namespace {

using XmlRpc::XmlRpcClient;
using XmlRpc::XmlRpcValue;

// Without a limit set, a lock call waits on the sensor as the client does
// without one: until TCP keep-alive or the client's overall deadline ends it.
constexpr double kNoTimeLimit = -1.0;

// Told around each call to the sensor (SetCodeBlockingCallWatch); both or neither.
struct CallWatch {
    VtSensorCallBegins begins = nullptr;
    VtSensorCallEnds ends = nullptr;
};

std::mutex& watchMutex() {
    static std::mutex mutex;
    return mutex;
}

CallWatch& callWatch() {
    static CallWatch watch;
    return watch;
}

CallWatch currentWatch() {
    std::lock_guard lock(watchMutex());
    return callWatch();
}

// How a call ended, for the watch: any reply is an answer, one that cannot
// be read included; a connection that failed may be a sensor gone.
int outcomeOf(bool executed, XmlRpcClient::Failure failure) {
    if (executed || failure == XmlRpcClient::Failure::BadReply) return VT_SENSOR_CALL_ANSWERED;
    return XmlRpcClient::connectionFailed(failure) ? VT_SENSOR_CALL_CONNECTION_FAILED : VT_SENSOR_CALL_ENDED;
}

// Why the thread's last lock call got no reply (GetCodeBlockingCallFailure).
thread_local LockCallFailure threadFailure = KELTROV_FAILURE_NONE;

LockCallFailure lockCallFailure(XmlRpcClient::Failure failure) {
    switch (failure) {
        case XmlRpcClient::Failure::None:
            return KELTROV_FAILURE_NONE;
        case XmlRpcClient::Failure::NotSent:
            return KELTROV_FAILURE_NOT_SENT;
        case XmlRpcClient::Failure::Refused:
            return KELTROV_FAILURE_REFUSED;
        case XmlRpcClient::Failure::ConnectUnanswered:
            return KELTROV_FAILURE_CONNECT_UNANSWERED;
        case XmlRpcClient::Failure::Broken:
            return KELTROV_FAILURE_BROKEN;
        case XmlRpcClient::Failure::ClosedWithoutReply:
            return KELTROV_FAILURE_CLOSED_WITHOUT_REPLY;
        case XmlRpcClient::Failure::TimedOut:
            return KELTROV_FAILURE_TIMED_OUT;
        case XmlRpcClient::Failure::BadReply:
            return KELTROV_FAILURE_BAD_REPLY;
    }
    return KELTROV_FAILURE_NOT_SENT;
}

std::atomic<double>& timeLimit() {
    static std::atomic<double> seconds{kNoTimeLimit};
    return seconds;
}

struct LibraryState {
    // One call at a time: a client takes no second call while one runs.
    std::mutex callMutex;
    // Guards the pointers alone and is held only to read or replace them, so
    // start, restart, finish and abandon never wait for a call. A call holds
    // its own reference: the client it began with lives until it returns.
    std::mutex clientMutex;
    std::shared_ptr<XmlRpcClient> client;
    // The client of the call under way, which a restart or finish may have
    // taken from `client` meanwhile: an abandon cuts it all the same.
    std::shared_ptr<XmlRpcClient> inFlight;
};

LibraryState& state() {
    static LibraryState instance;
    return instance;
}

std::shared_ptr<XmlRpcClient> currentClient() {
    auto& s = state();
    std::lock_guard lock(s.clientMutex);
    return s.client;
}

// The current client as the client of the call under way, for its length.
class CallInFlight {
public:
    CallInFlight() {
        auto& s = state();
        std::lock_guard lock(s.clientMutex);
        client_ = s.inFlight = s.client;
    }
    ~CallInFlight() {
        auto& s = state();
        std::lock_guard lock(s.clientMutex);
        s.inFlight.reset();
    }
    CallInFlight(const CallInFlight&) = delete;
    CallInFlight& operator=(const CallInFlight&) = delete;
    XmlRpcClient* client() const { return client_.get(); }

private:
    std::shared_ptr<XmlRpcClient> client_;
};

std::shared_ptr<XmlRpcClient> makeClient(const char* host, int port) {
    if (host == nullptr || *host == '\0' || port < 1 || port > 65535) return nullptr;
    try {
        return std::make_shared<XmlRpcClient>(host, port, "/RPC2");
    } catch (...) {
        return nullptr;
    }
}

LockStatus callSensor(XmlRpcClient& client, const char* method, const XmlRpcValue& params, int* value) {
    XmlRpcValue reply;
    reply[0] = -1;
    // Sent once: a lock call changes the sensor or checks a password, and a
    // sensor that takes one call at a time may hold it unanswered behind
    // another's; sent again, it would be run twice. The limit bounds the
    // whole call, so a reply that drips ends at it as a silent sensor does.
    // A cut client sends nothing.
    // The watch (the program's sensor connection) asks the sensor nothing
    // while the call is out, and hears how it ended.
    if (client.isCut()) return readLockReply(false, false, reply, value);
    const double limit = timeLimit().load();
    const CallWatch watch = currentWatch();
    const int token = watch.begins != nullptr ? watch.begins(client.host().c_str(), client.port()) : 0;
    const bool executed = client.executeOnce(method, params, reply, limit, limit);
    threadFailure = executed ? KELTROV_FAILURE_NONE : lockCallFailure(client.lastFailure());
    if (watch.ends != nullptr) watch.ends(token, outcomeOf(executed, client.lastFailure()));
    return readLockReply(executed, client.isFault(), reply, value);
}

XmlRpcValue noParams() {
    XmlRpcValue params;
    params.setSize(0);
    return params;
}

// Runs one call after the calls before it, on the client there is then;
// outputs start at -1. An abandoned client refuses at once, without
// waiting behind the call it cut.
template <class Call>
int withClient(int* output, Call&& call) {
    if (output != nullptr) *output = -1;
    threadFailure = KELTROV_FAILURE_NOT_SENT;
    if (auto client = currentClient(); client && client->isCut()) return KELTROV_CALL_FAILED;
    std::lock_guard serial(state().callMutex);
    const CallInFlight inFlight;
    if (inFlight.client() == nullptr) return KELTROV_NOT_STARTED;
    try {
        return call(*inFlight.client());
    } catch (...) {
        return KELTROV_CALL_FAILED;
    }
}

}  // namespace
}  // namespace keltrov

using namespace keltrov;

int StartCodeBlockingDll(const char* host, int port) {
    auto& s = state();
    std::lock_guard lock(s.clientMutex);
    if (s.client) return KELTROV_ALREADY_STARTED;
    s.client = makeClient(host, port);
    return s.client ? KELTROV_OK : KELTROV_NO_CLIENT;
}

int RestartCodeBlockingDll(const char* host, int port) {
    auto& s = state();
    std::lock_guard lock(s.clientMutex);
    if (!s.client) return KELTROV_NOT_STARTED;
    s.client.reset();
    s.client = makeClient(host, port);
    return s.client ? KELTROV_OK : KELTROV_NO_CLIENT;
}

int FinishCodeBlockingDll() {
    auto& s = state();
    std::lock_guard lock(s.clientMutex);
    if (!s.client) return KELTROV_NOT_STARTED;
    s.client.reset();
    return KELTROV_OK;
}

int GetCodeBlockingStatus(int* status) {
    return withClient(status, [&](XmlRpcClient& client) {
        if (status == nullptr) return KELTROV_CALL_FAILED;
        return callSensor(client, "xmlrpc_GetCodeBlockingStatus", noParams(), status);
    });
}

int ActivateCodeBlocking(const char* password, int value) {
    return withClient(nullptr, [&](XmlRpcClient& client) {
        if (password == nullptr) return KELTROV_CALL_FAILED;
        XmlRpcValue params;
        params[0] = password;
        params[1] = value;
        return callSensor(client, "xmlrpc_ActivateCodeBlocking", params, nullptr);
    });
}

int DectivateCodeBlocking() {
    return withClient(nullptr, [&](XmlRpcClient& client) {
        return callSensor(client, "xmlrpc_DeactivateCodeBlocking", noParams(), nullptr);
    });
}

int ValidateCodeBlockingPassword(const char* password, int* result) {
    return withClient(result, [&](XmlRpcClient& client) {
        if (password == nullptr || result == nullptr) return KELTROV_CALL_FAILED;
        XmlRpcValue params;
        params[0] = password;
        return callSensor(client, "xmlrpc_ValidateCodeBlockingPassword", params, result);
    });
}

void SetCodeBlockingTimeLimit(double seconds) {
    timeLimit().store(seconds > 0.0 ? seconds : kNoTimeLimit);
}

void SetCodeBlockingCallWatch(VtSensorCallBegins begins, VtSensorCallEnds ends) {
    std::lock_guard lock(watchMutex());
    callWatch() = begins != nullptr && ends != nullptr ? CallWatch{begins, ends} : CallWatch{};
}

int AbandonCodeBlocking() {
    std::shared_ptr<XmlRpcClient> current;
    std::shared_ptr<XmlRpcClient> inFlight;
    {
        auto& s = state();
        std::lock_guard lock(s.clientMutex);
        current = s.client;
        inFlight = s.inFlight;
    }
    // Cut outside the lock: a connect holds the client's descriptor lock.
    if (inFlight) inFlight->cut();
    if (current) current->cut();
    return current ? KELTROV_OK : KELTROV_NOT_STARTED;
}

int GetCodeBlockingCallFailure(void) {
    return threadFailure;
}
