// The simulator's XML-RPC server: HTTP/1.1 POST on "/RPC2", connections kept
// alive, several at once, each read by its own thread. Tests start it
// in-process on their own loopback address and an ephemeral port.
//
// Like the sensor, it answers one call at a time: a request read whole
// waits, in order of arrival, until the call before it has been answered
// (or has ended without an answer), on whichever connection it came. A
// held, delayed, silent or dripped call keeps every other call waiting.
//
// Methods come from a table that the sensor parts fill; every call received
// is logged (method, parameters, raw request bytes) for tests to inspect.
//
// Clients are not trusted: headers, bodies, the bytes buffered by all
// connections together and the time a connection may sit idle are bounded
// (ServerLimits), and running out of descriptors or threads refuses
// connections instead of ending the program.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sim/method_faults.h"
#include "sim/request_reader.h"
#include "sim/spare_buffers.h"
#include "xmlrpc/XmlRpcValue.h"

namespace vt::sim {

struct ReceivedCall {
    std::string method;
    XmlRpc::XmlRpcValue params;                      // always an array, one element per parameter
    std::string raw;                                 // the request as received: header and body
    std::size_t size = 0;                            // of the request as received
    uint64_t digest = 0;                             // requestDigest() of those bytes
    std::chrono::steady_clock::time_point received;  // when it arrived (or was cut off)
    // When its handling began (its turn came) and when it was answered or
    // ended without an answer; max() while that is still to come.
    std::chrono::steady_clock::time_point began = std::chrono::steady_clock::time_point::max();
    std::chrono::steady_clock::time_point ended = std::chrono::steady_clock::time_point::max();
    uint64_t serial = 0;   // order of arrival, from 1
    bool complete = true;  // false: cut off (closeMidRequest, resetMidRequest) or refused
                           // (refuseAfter) before its end; params empty
};

// A fast 64-bit digest of a request's bytes (not cryptographic): large
// requests are logged as their size and this.
uint64_t requestDigest(std::string_view bytes);

struct ServerLimits {
    RequestLimits request;
    std::size_t maxBufferedBytes = 256 * 1024 * 1024;  // all connections together
    // A connection that sends nothing for this long, or that takes longer
    // for one request, is closed; so is one that reads no reply bytes for
    // the idle time.
    std::chrono::milliseconds idleTimeout{60000};
    std::chrono::milliseconds requestTimeout{300000};
    // Waited before accepting again when descriptors or memory ran out.
    std::chrono::milliseconds acceptBackoff{100};
    // Requests above this many bytes are logged without their bytes and
    // parameters, unless keepLargeRequests is set.
    std::size_t loggedRequestBytes = 256 * 1024;
    bool keepLargeRequests = false;
    // The call log keeps the latest this many calls.
    std::size_t maxLoggedCalls = static_cast<std::size_t>(-1);
    // > 0: the receive buffer (SO_RCVBUF) of every connection, set on the
    // listening socket so that the first window is small too: a sensor
    // that stops reading closes its window after this many bytes or so.
    int receiveBufferBytes = 0;
    // One call answered at a time, as by the sensor. false answers calls
    // side by side: only for tests of the server itself under hostile load
    // that cannot work otherwise, each saying why.
    bool oneCallAtATime = true;
};

// Returns the reply value; throwing XmlRpc::XmlRpcException answers with a
// fault that carries its message and code, throwing NoReply closes the
// connection without an answer.
struct NoReply {};
using MethodHandler = std::function<XmlRpc::XmlRpcValue(const XmlRpc::XmlRpcValue& params)>;

class XmlRpcServer {
public:
    // port 0 picks an ephemeral port.
    explicit XmlRpcServer(std::string address = "127.0.0.1", uint16_t port = 0, ServerLimits limits = {});
    ~XmlRpcServer();
    XmlRpcServer(const XmlRpcServer&) = delete;
    XmlRpcServer& operator=(const XmlRpcServer&) = delete;

    // Binds, listens and starts serving; false with error() set when it cannot.
    bool start();
    // Before start(): tests put small limits in.
    void setLimits(const ServerLimits& limits) { limits_ = limits; }
    const ServerLimits& limits() const { return limits_; }
    // Starts a connection's thread; throwing std::system_error refuses the
    // connection. Tests replace it to show the refusal.
    using ThreadStarter = std::function<std::thread(std::function<void()>)>;
    void setThreadStarter(ThreadStarter starter) { startThread_ = std::move(starter); }
    // Closes every connection and joins every thread. Idempotent.
    void stop();
    // Takes the memory of a large request now (SpareBuffers::prepare): its
    // text, header included, and the bytes of its base64 value decoded.
    void prepareLargeRequest(std::size_t textBytes, std::size_t decodedBytes) {
        spare_.prepare(textBytes, decodedBytes);
    }

    const std::string& address() const { return address_; }
    uint16_t port() const { return port_; }
    const std::string& error() const { return error_; }
    // start() failed because another socket holds the address and port.
    bool portTaken() const { return portTaken_; }

    void setMethod(const std::string& name, MethodHandler handler);
    // Told of every request: begun true when it has been read, false once it
    // is answered (or dropped). Runs on the connection's thread; set it
    // before start().
    using CallListener = std::function<void(const std::string& method, bool begun)>;
    void setCallListener(CallListener listener) { callListener_ = std::move(listener); }
    void setFaults(const std::string& method, const MethodFaults& faults);
    void clearFaults(const std::string& method);
    // A silent sensor reads every request and answers none.
    void setSilent(bool silent);
    // A sensor that ends the connection with every reply, saying so as `how`
    // tells (None: keeps it, as the sensor does); a method's own
    // closingReply fault goes first.
    void setClosingReplies(ClosingReply how) { closingReplies_ = how; }
    // Lets the reply of every call with a `hold` fault that has arrived so
    // far go, also of one still waiting for its turn (the server's stop
    // does too).
    void releaseHeld();
    // Replies held back by a `hold` fault now (in their turn).
    int heldNow();

    std::vector<ReceivedCall> calls() const;
    std::size_t countCalls(const std::string& method) const;
    void clearCalls();
    // Waits until at least n calls of the method have arrived.
    bool waitForCalls(const std::string& method, std::size_t n, std::chrono::milliseconds timeout) const;
    // The logged calls that arrived while the given call was being handled
    // (in its turn, from `began` until `ended`, or until now): a client that
    // sent one of them did not wait for its answer.
    std::vector<ReceivedCall> arrivedDuring(const ReceivedCall& call) const;
    // The same for every logged call of the method.
    std::vector<ReceivedCall> arrivedWhileAnswering(const std::string& method) const;
    std::size_t connectionsAccepted() const { return accepted_; }
    // Connections being served now.
    std::size_t connectionsOpen();
    // Bytes the connections hold now: requests in part, and whole ones being answered.
    std::size_t bytesBuffered() const { return buffered_; }

private:
    struct Connection {
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void acceptLoop();
    void serve(int fd, Connection* self);
    // What becomes of the connection after a call.
    enum class AfterCall { Keep, Close, CloseAtNextRequest, Reset, EndOfFileThenReset };
    // decoded: the request's base64 value decoded while it arrived (RequestReader::take).
    AfterCall answer(int fd, std::string raw, std::size_t bodyOffset, DecodedBase64 decoded);
    // Waits until the client sends again (or leaves, or the server stops).
    void waitForBytes(int fd) const;
    // With closeMidRequest or resetMidRequest on the method of a request
    // half received: logs it and tells how the connection ends (Keep: not cut off).
    AfterCall cutOff(RequestReader& reader);
    // With refuseAfter on the method of a request that has that many bytes
    // in: logs it, answers the refusal, and tells the connection to close.
    bool refuse(int fd, RequestReader& reader);
    // Logs a request of the method that ended before its end arrived (cut
    // off or refused), with the bytes that came.
    void logUnfinished(std::string method, std::string_view received);
    // How the request under way is read: as it comes, or a slow link's pieces.
    struct SlowRead {
        std::size_t bytes = static_cast<std::size_t>(-1);
        std::chrono::milliseconds pause{0};
        std::size_t stopAfter = 0;  // MethodFaults::stopReadingAfter, stopReadingFor
        std::chrono::milliseconds stopFor{0};
    };
    SlowRead slowRead(RequestReader& reader);
    // Logs the call and gives it its serial.
    uint64_t log(ReceivedCall call);
    // Sets the logged call's `began` or `ended`.
    void stamp(uint64_t serial, std::chrono::steady_clock::time_point ReceivedCall::*field);
    // Waits for the turn of the call with this ticket; false when the
    // server stops first. endTurn() lets the next call have it.
    bool takeTurn(uint64_t ticket);
    void endTurn();
    // Holds n more bytes against the shared budget; false when it is spent.
    bool reserve(std::size_t n);
    // Sleeps, but wakes when the server stops; false then.
    bool pause(std::chrono::milliseconds duration) const;
    bool sendAll(int fd, const char* data, std::size_t n, int flags = 0) const;
    void waitUntilClosed(int fd) const;
    // Waits until the client has acknowledged what was sent (a second at most).
    void waitUntilTaken(int fd) const;
    // Waits for a releaseHeld() after the given count of them (releases()
    // when the call arrived); false when the server stops first.
    bool waitForRelease(uint64_t since);
    uint64_t releases();
    std::string replyBody(const std::string& method, const XmlRpc::XmlRpcValue& params,
                          const MethodFaults& faults);
    // One call took the method's faults: counts it against their `times`. Under mutex_.
    void useFaultsLocked(std::map<std::string, MethodFaults>::iterator it);
    void reapFinished();

    std::string address_;
    uint16_t port_;
    ServerLimits limits_;
    // A large request's memory is kept for the next (an update's image of
    // up to 20 MB, its text a third more).
    static constexpr std::size_t kKeptRequestBytes = 32 * 1024 * 1024;
    SpareBuffers spare_;
    ThreadStarter startThread_;
    CallListener callListener_;
    std::atomic<std::size_t> buffered_{0};
    std::string error_;
    bool portTaken_ = false;
    int listenFd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> silent_{false};
    std::atomic<ClosingReply> closingReplies_{ClosingReply::None};
    std::atomic<std::size_t> accepted_{0};
    std::thread acceptor_;

    // The one turn: tickets in order of arrival, the call holding ticket
    // turnServed_ is handled.
    std::mutex turnMutex_;
    std::condition_variable turnPassed_;
    uint64_t turnTickets_ = 0;
    uint64_t turnServed_ = 0;

    std::mutex holdMutex_;
    std::condition_variable released_;
    uint64_t releases_ = 0;
    int held_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable callArrived_;
    std::map<std::string, MethodHandler> methods_;
    std::map<std::string, MethodFaults> faults_;
    std::deque<ReceivedCall> calls_;
    uint64_t lastSerial_ = 0;

    std::mutex connectionsMutex_;
    std::list<std::unique_ptr<Connection>> connections_;
};

}  // namespace vt::sim
