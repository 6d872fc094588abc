#include "window/lock_library.h"

#include "core/error_codes.h"
#include "dravik/dravik.h"
#include "keltrov/keltrov.h"

namespace {

// The lock library's causes are libdravik's values: one table words both.
static_assert(KELTROV_FAILURE_NONE == COMM_CALL_REPLIED && KELTROV_FAILURE_NOT_SENT == COMM_CALL_NOT_SENT &&
              KELTROV_FAILURE_REFUSED == COMM_CALL_REFUSED &&
              KELTROV_FAILURE_CONNECT_UNANSWERED == COMM_CALL_CONNECT_UNANSWERED &&
              KELTROV_FAILURE_BROKEN == COMM_CALL_BROKEN &&
              KELTROV_FAILURE_CLOSED_WITHOUT_REPLY == COMM_CALL_CLOSED_WITHOUT_REPLY &&
              KELTROV_FAILURE_TIMED_OUT == COMM_CALL_TIMED_OUT &&
              KELTROV_FAILURE_BAD_REPLY == COMM_CALL_BAD_REPLY);

// How the calling thread's last lock call ended, as the watch heard it.
thread_local int lastOutcome = VT_SENSOR_CALL_ANSWERED;

int WatchBegins(const char* host, int port) {
    return SensorCallBegins(host, port);
}

void WatchEnds(int token, int outcome) {
    lastOutcome = outcome;
    SensorCallEnds(token, outcome);
}

// One lock call on this thread: a call the sensor never answered (its
// limit ran out, or its connection failed) is told as libdravik's calls
// tell it, as no reply (11): one box, and the window reset. The sensor
// takes one call at a time, so nothing else asks it meanwhile.
template <class Call>
int Watched(Call&& call) {
    lastOutcome = VT_SENSOR_CALL_ANSWERED;
    const int result = call();
    return result == KELTROV_CALL_FAILED && lastOutcome != VT_SENSOR_CALL_ANSWERED
               ? ErrorCodes::kConnectionLost
               : result;
}

class Keltrov final : public LockLibrary {
public:
    int Start(const char* host, int port) override { return StartCodeBlockingDll(host, port); }
    int Restart(const char* host, int port) override { return RestartCodeBlockingDll(host, port); }
    int Finish() override { return FinishCodeBlockingDll(); }
    int Status(int* status) override { return GetCodeBlockingStatus(status); }
    int Activate(const char* password, int items) override {
        return Watched([&] { return ActivateCodeBlocking(password, items); });
    }
    int Deactivate() override {
        return Watched([] { return DectivateCodeBlocking(); });
    }
    void Abandon() override { AbandonCodeBlocking(); }
    int LastCallFailure() override { return LastLockCallFailure(); }
};

}  // namespace

std::unique_ptr<LockLibrary> MakeKeltrovLibrary() {
    // The sensor takes one call at a time, whichever library sends it: the
    // sensor connection's heartbeat asks nothing while a lock call is out
    // and hears how it ended (a broken connection: the sensor may be gone).
    SetCodeBlockingCallWatch(&WatchBegins, &WatchEnds);
    return std::make_unique<Keltrov>();
}

int ValidateLockPassword(const char* password, int* result) {
    return Watched([&] { return ValidateCodeBlockingPassword(password, result); });
}

int LastLockCallFailure() {
    return GetCodeBlockingCallFailure();
}
