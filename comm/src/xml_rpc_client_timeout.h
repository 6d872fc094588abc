// The one connection object of the library: an XML-RPC client whose calls
// are serialised by one lock, with a time limit per call, and a heartbeat
// thread that probes the sensor whenever it has answered nothing for a
// round, the connection is free and no other library's call to the sensor
// is out. The sensor takes one call at a time, so while a call is out
// nothing else is asked: the call's reply bytes and the request bytes the
// sensor acknowledges are its signs of life, its answer is one, and a
// connection that breaks, is refused or goes unanswered counts as a failed
// probe at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "call_limit.h"
#include "varnis_tarvel/window_target.h"
#include "xmlrpc/XmlRpcClient.h"

namespace dravik {

class XmlRpcClientTimeout : public XmlRpc::XmlRpcClient {
public:
    // window null: no heartbeat and no messages.
    XmlRpcClientTimeout(VtWindow window, int intervalMs, double heartbeatLimitSeconds, int failureLimit,
                        std::string heartbeatMethod, const char* host, int port, const char* uri);
    // Stops and joins the heartbeat before the client goes.
    ~XmlRpcClientTimeout() override;

    // One call under the connection's lock; an answer (true) tells the
    // heartbeat the sensor is there. False at once after retire(). A
    // method's own limit bounds each attempt whole (the client's
    // executeWithin): a sensor that drips its reply, however briskly, fails
    // the call when the limit is spent; one that said nothing by then gets
    // the call once more on a fresh connection. At most twice the limit
    // (a negative one counts as none given: the command bound). The bounds
    // of the calls without a limit of their own go once (the client's
    // executeOnce): a command's bounds the attempt whole, a transfer's is
    // a silence limit within kTransferGuardSeconds, an upload's goes on
    // while the sensor takes its bytes (call_limit.h). A call whose
    // connection broke, was refused or went unanswered counts as a failed
    // probe and wakes the heartbeat, which confirms. A call whose fresh
    // connection the sensor accepted first takes back the broken calls
    // counted before it (see forgiveBrokenCalls).
    // `why` (optional) receives why the call failed.
    bool execute(const char* method, const XmlRpc::XmlRpcValue& params, XmlRpc::XmlRpcValue& result,
                 CallLimit limit, Failure* why = nullptr);
    // Why the calling thread's last execute() (on any connection) got no
    // reply: None after a reply, NotSent when it went nowhere. The calling thread only.
    static Failure threadFailure();
    // Keeps the calling thread's failure across the calls that tidy up
    // after a failed one (a result released), so it still tells that call's cause.
    class KeepThreadFailure {
    public:
        KeepThreadFailure();
        ~KeepThreadFailure();
        KeepThreadFailure(const KeepThreadFailure&) = delete;
        KeepThreadFailure& operator=(const KeepThreadFailure&) = delete;

    private:
        Failure kept_;
    };
    // Test seams: every call's own limit times `factor` (1: as the calls
    // give it), so a test waits out a held poll or a dripping reply
    // quickly; the bounds of the calls without one (call_limit.h) the same
    // on their own, so a held command ends in a moment while the rest
    // keep their limits. The heartbeat keeps its own timing. Set before the
    // first call.
    void scaleLimits(double factor) { limitScale_ = factor; }
    double limitScale() const { return limitScale_; }
    void scaleBounds(double factor) { boundScale_ = factor; }

    // Test seam: sees the method and time limit of every call of every
    // connection before it goes out (null: none). Set while no call runs.
    using CallObserver = std::function<void(const char* method, CallLimit limit)>;
    static void observeCalls(CallObserver observer);

    // Starts the heartbeat thread when a window is set and none runs.
    void StartHeartbeat();
    // Stops the heartbeat thread and waits until it has ended. Must not be
    // called with the connection's lock held.
    void StopHeartbeat();
    void PostConnectionLost();
    // 0: the probe answered with an array; -1: it answered with anything
    // else; -2: no answer, within the probe's limit and its one retry after
    // silence. Called with the connection's lock held.
    int SendHeartbeat();

    // True while the heartbeat thread runs (it ends by itself after a lost connection).
    bool heartbeatRunning();

    // Another library's call to the same sensor (varnis_tarvel/sensor_call_watch.h):
    // from its begin to its end the heartbeat asks nothing and counts
    // nothing; its end counts as a call of this connection's would (an
    // answer as life, a failed connection as a failed probe, which wakes the
    // heartbeat to confirm). The begin waits for a probe in flight (about
    // 2 s at most), so no question is out beside the call. Any thread.
    void beginOutsideCall();
    void endOutsideCall(int outcome);
    // Whether this connection calls host:port (the texts as given).
    bool talksTo(const char* host, int port) const;
    // Unique among the connections of the process, never 0.
    int id() const { return id_; }

    // Closes the connection for good: later calls fail without touching the
    // network. Waits for a call in progress. (cut() gives it up at once
    // instead: the call in flight, whoever makes it, fails now, and so does
    // every later call, the heartbeat's probes included.)
    void retire();
    // The local IPv4 address of the connection open now; when there is none,
    // of the connection the last call went on, whatever became of the call:
    // a sensor that answers in HTTP/1.0 or with "Connection: close" closes it
    // after each reply, and a call given up (a reply that dripped past its
    // limit) resets it. "" when neither (no connection was made: refused,
    // unanswered, not sent).
    std::string localAddress();

    void close() override;

    // Ends the call that thread `caller` is making on this connection, if
    // any (its connection is reset and the call fails without reconnecting;
    // the next call of another thread opens a fresh connection), and makes
    // every later call of that thread fail at once until
    // endInterruptOf(caller). Any thread.
    void interruptCallOf(std::thread::id caller);
    void endInterruptOf(std::thread::id caller);
    // True while another thread waits to make a call; a thread that calls
    // in a loop lets such callers go first.
    bool callersWaiting() const { return waiting_.load() > 0; }

protected:
    bool doConnect() override;

private:
    // The call by the kind of its limit, scaled; under the lock.
    bool callBounded(const char* method, const XmlRpc::XmlRpcValue& params, XmlRpc::XmlRpcValue& result,
                     CallLimit limit);
    void HeartbeatThread();
    // A probe when the connection is free; kNoProbe when it is given up,
    // kLife or kNoSign while a call holds it (its bytes moved since the
    // last round or not).
    int Probe();
    // After a call that failed: one whose connection broke counts as a failed probe.
    void noteFailure();
    // An answer to any call: the sensor is there.
    void countAnswer();
    // A connection that broke: a failed probe, and the heartbeat confirms at once.
    void countBrokenConnection();
    // The sensor accepted a fresh connection for a call: the broken calls
    // counted before it are no sign of a sensor gone (a gone one refuses or
    // leaves the connect unanswered); failed probes stay counted.
    void forgiveBrokenCalls();
    void clearFailures();
    void signal();

    const VtWindow window_;
    const int intervalMs_;
    const double heartbeatLimitSeconds_;
    const int failureLimit_;
    const std::string heartbeatMethod_;
    double limitScale_ = 1.0;
    double boundScale_ = 1.0;

    // The critical section: every exchange, the heartbeat's included.
    std::recursive_mutex section_;
    // The sensor answered a call since the heartbeat's last round.
    std::atomic<bool> answered_{false};
    // Failed probes and broken calls in a row; an answer resets it.
    std::atomic<int> failures_{0};
    // Of those, the ones counted for broken calls (see forgiveBrokenCalls).
    std::atomic<int> brokenCalls_{0};
    long long lastProgress_ = 0;  // heartbeat thread only
    bool retired_ = false;        // under section_
    // The local address of the connection opened last, and of the one the
    // last call went on; under section_.
    std::string connectedFrom_;
    std::string wentFrom_;

    // Both under the client's socket lock, which an interrupt takes to reach the call's socket.
    std::thread::id caller_;       // the thread inside execute()
    std::thread::id interrupted_;  // calls of this thread fail
    std::atomic<int> waiting_{0};

    const int id_;
    // Held by the heartbeat while it decides on a probe and sends it, and by
    // beginOutsideCall, so a probe and another library's call never overlap.
    std::mutex probeMutex_;
    std::atomic<int> outsideCalls_{0};

    std::mutex threadMutex_;  // guards thread_ against concurrent start and stop
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> threadEnded_{true};
    std::mutex eventMutex_;
    std::condition_variable event_;
    bool signalled_ = false;  // auto-reset, under eventMutex_
};

}  // namespace dravik
