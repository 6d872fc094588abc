// One XML-RPC connection to one server: one call at a time over HTTP/1.1,
// the connection kept open between calls unless a reply says it closes
// (HTTP/1.0 without keep-alive, or "Connection: close"): then the client
// closes its side once it has read the reply.
//
// execute: a call's time limit bounds each wait for socket activity, not
// the whole call: a server that stays silent for the limit at any stage
// makes the client retry once on a fresh connection, and silence again
// fails the call. Every call also has an overall deadline, with or without
// a limit, and a thread may bound all of its calls together
// (setThreadDeadline). A kept connection the server closed while idle is
// replaced before a request goes out; once a request may have reached the
// server, only execute and executeWithin send it again. A close that
// crossed the request on a kept connection (the server's end of file, then
// a reset, none of the request acknowledged) tells the request reached no
// server: every kind of call goes once more on a fresh connection. A reset
// without that end of file does not (a server that read the request and
// reset at once acknowledged none of it either): only execute and
// executeWithin send the call again. A reply that comes before the
// request's end (a refusal, then a close) is the call's reply.
// A call given up (its limit, deadline or bound ran out, its look found the
// server gone, a cut) resets its connection, so nothing the kernel still
// holds of its request goes out after the caller is told it failed.
// executeWithin: the limit bounds each attempt
// whole, and only a server that sent nothing of its reply gets a second
// one, so a call ends within twice its limit. executeOnce: one attempt,
// never sent again, within a silence limit and a deadline. executeUpload:
// one attempt that goes on while the server takes the request's bytes and,
// once it has taken them all, waits for the answer as long as the
// connection lives.
// A server gone from the network fails the call as broken about 7 s after
// its last answer, with or without a limit (on a slow link up to an
// answer's time later: its round trip and deviation): TCP keep-alive
// while the call waits for the reply, and the client's own look at the
// connection (look) while the server owes it acknowledgements. A server
// that stops reading, its kernel answering, is no such server, however
// long it stops and however slow the link.
//
// Not safe for concurrent calls: a second execute() while one runs is
// refused. Callers that share a client serialise their calls. Another
// thread may cut the call in flight (cut).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "xmlrpc/XmlRpcDispatch.h"
#include "xmlrpc/XmlRpcSource.h"
#include "xmlrpc/XmlRpcValue.h"

namespace XmlRpc {

// The bytes of a streamed base64 parameter, read a piece at a time as the
// request is sent (see XmlRpcClient::streamInstead).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::size_t size() const = 0;
    // The next n bytes (no more than are left), valid until the next call;
    // null when they cannot be had, which fails the call before its request ends.
    virtual const unsigned char* next(std::size_t n) = 0;
    // From the first byte again, for a call sent again; false when it cannot be.
    virtual bool rewind() = 0;
};

class XmlRpcClient : public XmlRpcSource {
public:
    static constexpr const char* kUserAgent = "XMLRPC++ 0.7";
    // Longest wait for a TCP connect, whatever the call's limit.
    static constexpr double kConnectLimitSeconds = 5.0;
    // A reply header longer than this fails the call (the body has its own cap).
    static constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
    // A call with a silence limit ends after four times that limit, and
    // never before this, however slowly its bytes come.
    static constexpr double kMinimumCallDeadlineSeconds = 60.0;
    static constexpr double kCallDeadlineFactor = 4.0;
    // A call without a silence limit ends after this however the server
    // behaves: a server that takes a call and stays silent held it for good.
    static constexpr double kUnlimitedCallDeadlineSeconds = 300.0;

    // Why the last call failed.
    enum class Failure {
        None,
        NotSent,             // no time left, a request that could not be made, a cut call
        Refused,             // the connect was refused
        ConnectUnanswered,   // the connect was not answered within its limit
        Broken,              // the connection broke (reset, keep-alive, a server silent while it
                             // owes an answer, a close in the middle of a reply)
        ClosedWithoutReply,  // the server closed the connection before any byte of a reply
        TimedOut,            // the call's own limit, silence limit or deadline ran out
        BadReply,            // a reply came and could not be read
    };
    // A failure that tells the server (or the way to it) may be gone, not
    // merely slow: the connection broke, was refused or was not answered.
    static bool connectionFailed(Failure f) {
        return f == Failure::Refused || f == Failure::ConnectUnanswered || f == Failure::Broken ||
               f == Failure::ClosedWithoutReply;
    }
    // The call's connection was made (its connect completed), whatever
    // became of the call: every outcome but a request that went nowhere and
    // a connect refused or unanswered.
    static bool connectionMade(Failure f) {
        return f != Failure::NotSent && f != Failure::Refused && f != Failure::ConnectUnanswered;
    }

    enum ClientConnectionState {
        NO_CONNECTION = 0,
        CONNECTING = 1,
        WRITE_REQUEST = 2,
        READ_HEADER = 3,
        READ_RESPONSE = 4,
        IDLE = 5,
    };

    // uri null means "/RPC2".
    XmlRpcClient(const char* host, int port, const char* uri = nullptr);
    ~XmlRpcClient() override;

    // params: an array is one parameter per element, an invalid value none,
    // anything else one parameter. timeoutSeconds < 0: no silence limit.
    // True when a well-formed reply arrived; isFault() tells a fault reply.
    bool execute(const char* method, const XmlRpcValue& params, XmlRpcValue& result,
                 double timeoutSeconds = -1.0);
    // As execute, but the limit bounds a whole attempt, from the connect
    // and the request's first byte to the reply's last: a reply that has
    // begun and is not complete when the limit is spent (one that drips,
    // however briskly) fails the call. A server that sent no byte of its
    // reply by then gets the request once more on a fresh connection, with
    // a fresh limit: a connection dropped without a word is not the end of
    // the call. So the call ends within twice the limit (and the thread's
    // bound). limitSeconds < 0: as execute without a limit.
    bool executeWithin(const char* method, const XmlRpcValue& params, XmlRpcValue& result,
                       double limitSeconds);
    // One attempt, not sent again whatever happens: the call fails once the
    // server has been silent for silenceSeconds at any stage (< 0: no such
    // limit; the connect is bounded all the same) or once deadlineSeconds
    // have passed since it began (< 0: the deadline of a call without a
    // limit), and within the thread's bound. For a call that the server
    // may have carried out when it fails: sent again, it would be done twice.
    bool executeOnce(const char* method, const XmlRpcValue& params, XmlRpcValue& result,
                     double silenceSeconds, double deadlineSeconds);
    // One attempt, never sent again, for a request that grows with its data
    // (an upload): it fails when the server has taken none of the request's
    // bytes (acknowledged them) for silenceSeconds, counted from the last
    // bytes it took as the looks see them (every 0.5 s, so within a second
    // of it); once all are taken it waits for the answer while the
    // connection lives; a reply that has begun fails after silenceSeconds
    // of silence; all of it within deadlineSeconds and the thread's bound.
    bool executeUpload(const char* method, const XmlRpcValue& params, XmlRpcValue& result,
                       double silenceSeconds, double deadlineSeconds);
    bool isFault() const { return isFault_; }
    // The server this client calls, as given.
    const std::string& host() const { return host_; }
    int port() const { return port_; }
    // Why the last call failed (None after a reply that was read).
    Failure lastFailure() const { return failure_; }
    // The server accepted a fresh connection during the last call (its
    // connect completed): it listens, whatever became of the call after.
    bool connectAccepted() const { return connectAccepted_; }
    // Grows while the server shows it works on the call in flight: request
    // bytes it acknowledged, reply bytes read. Any thread.
    long long progress();
    // Request bytes the server has acknowledged, over the client's life; it
    // never moves when a connection ends or is reset. Any thread.
    long long acknowledged();
    // Hands the bytes of a reply's large base64 value (a picture) back once
    // read: the next reply's picture is decoded into their memory, so a
    // client fetching pictures allocates none per call, whatever its host's
    // heap does with large blocks. One buffer, up to the capacity of the
    // kept buffers; freed with the client. Any thread, also during a call.
    void keepBinary(XmlRpcValue::BinaryData&& bytes);
    // Tests shorten the floor of the overall deadline.
    void setMinimumCallDeadline(double seconds) { minimumDeadline_ = seconds; }
    // The overall deadline of a call without a limit (negative: none).
    void setUnlimitedCallDeadline(double seconds) { unlimitedDeadline_ = seconds; }

    // Every call the calling thread makes ends by `deadline`, its calls
    // together; a call begun after it fails at once, unsent. Each call's own
    // deadline still applies. noThreadDeadline() lifts it. The calling thread only.
    using Clock = std::chrono::steady_clock;
    static void setThreadDeadline(Clock::time_point deadline);
    static constexpr Clock::time_point noThreadDeadline() { return Clock::time_point::max(); }

    // Cuts the call in flight: its connection is reset, so it fails at once
    // and nothing of its request goes out after, and no connection is
    // opened again (the call's one retry would open a fresh one) until
    // uncut(). Never waits for the call; any thread.
    void cut();
    void uncut();
    bool isCut();

    void close() override;
    unsigned handleEvent(unsigned eventType) override;
    // While a call waits on its connection: false, the call failing as
    // broken, once the server has been silent while it owes an answer
    // (XmlRpcSocket::peerSilent; the last segment counted as sent at the
    // first look that saw it sent, and the sends since the server's last
    // answer counted one a look) at two looks in a row; an upload's also
    // fails, as timed out, once the server has taken none of its request
    // for its silence limit.
    bool look() override;

    // Reads a reply body into result; fault tells a fault reply.
    static bool parseResponseText(std::string_view response, XmlRpcValue& result, bool& fault);

protected:
    virtual bool doConnect();
    virtual bool setupConnection();
    virtual bool generateRequest(const char* method, const XmlRpcValue& params);
    virtual std::string generateHeader(std::size_t bodySize);
    virtual bool writeRequest();
    virtual bool readHeader();
    virtual bool readResponse();
    virtual bool parseResponse(XmlRpcValue& result);

    // The next calls send `source` as their one parameter (base64, however
    // small) instead of the parameters they are given, a piece of
    // `pieceBytes` (whole base64 lines) at a time encoded into `text`; null:
    // those parameters again. All must live until then.
    void streamInstead(ByteSource* source, std::string* text, std::size_t pieceBytes);

    // Empties a buffer and, when it has grown large, returns its memory.
    static void releaseBuffer(std::string& buffer);
    // Holds the socket descriptor still (a connect and a close take this
    // lock), for another thread that reads or shuts down the call's socket.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> lockSocket() {
        return std::unique_lock(socketMutex_);
    }

    ClientConnectionState connectionState_ = NO_CONNECTION;
    std::string host_;
    std::string uri_;
    int port_;
    std::string request_;
    std::size_t requestStart_ = 0;  // the request begins here in request_ (room left for its header)
    std::string header_;
    std::string response_;
    std::mutex spareMutex_;
    XmlRpcValue::BinaryData spareBinary_;  // see keepBinary; under spareMutex_
    int sendAttempts_ = 0;
    int bytesWritten_ = 0;
    bool executing_ = false;
    bool eof_ = false;
    bool isFault_ = false;
    long long contentLength_ = 0;
    XmlRpcDispatch disp_;

private:
    // Guards the descriptor, set by a connect and cleared by a close on the
    // call's thread, against cut() from another. Recursive: a connect that
    // fails closes under it, and subclasses connect under it.
    std::recursive_mutex socketMutex_;
    bool cut_ = false;  // under socketMutex_

    // How a call's deadline stands to its retry after silence.
    enum class Deadline {
        WholeCall,   // the retry gets what is left of it
        PerAttempt,  // the retry, only when no byte of the reply came, gets a fresh one
        Once,        // no retry
        Upload,      // no retry; silence while the server takes the request's bytes is no failure
    };
    // One call: waits of at most silenceSeconds (< 0: any), all of it within
    // deadlineSeconds (< 0: none).
    bool call(const char* method, const XmlRpcValue& params, XmlRpcValue& result, double silenceSeconds,
              double deadlineSeconds, Deadline deadlineKind);
    // Sets the dispatcher's deadline: seconds (< 0: none) cut to what is
    // left of the thread's bound; false, and nothing set, when none is left.
    bool armDeadline(const char* method, double seconds);
    // Nothing of the reply has come (the request may not even be all sent).
    bool replyNotBegun() const;
    // An upload goes on while nothing of the reply has come: the server took
    // request bytes within its silence limit, or has them all and is
    // working on its answer. At each look and after each silence.
    bool uploadGoesOn();
    // The failure a dispatcher result stands for when the call did not end well.
    void noteEnd(int rc);
    // The request again from its first byte on a fresh connection (counted
    // in sendAttempts_); false when none can be opened.
    bool sendOnFreshConnection();
    // A connection that ended (an end of file, or the error `err` of a read
    // or write) before any byte of the reply may take the request again on
    // a fresh one: a call that may go twice always, any other only when the
    // kept connection's end of file, then its reset, with none of the
    // request acknowledged, show the request reached no server.
    bool endedBeforeTheRequest(bool eof, int err);
    // The connection carries a call that did not complete, or a request
    // that did not go out whole: it ends with a reset (close).
    bool callUnfinished() const;
    // After a failed write: reads what the server sent before its reset or
    // close into header_; false when it sent nothing.
    bool readEarlyReply();
    // What header_ holds of the reply: the rest awaited, the body read on,
    // or the call failed. Its callers catch what it throws.
    bool takeHeader();
    // The dispatcher's limit: the call's, but bounded while a connect is pending.
    void armTimeLimit();
    // Large base64 parameters (a software image) are not written into
    // request_: each is encoded a piece at a time as the socket takes the
    // request, so no megabytes of text are held, and encoding overlaps sending.
    class MemorySource final : public ByteSource {
    public:
        explicit MemorySource(const XmlRpcValue::BinaryData& bytes) : bytes_(&bytes) {}
        std::size_t size() const override { return bytes_->size(); }
        const unsigned char* next(std::size_t n) override {
            at_ += n;
            return bytes_->data() + (at_ - n);
        }
        bool rewind() override {
            at_ = 0;
            return true;
        }

    private:
        const XmlRpcValue::BinaryData* bytes_;
        std::size_t at_ = 0;
    };
    struct StreamedBytes {
        std::size_t at;  // where in request_ its text belongs
        ByteSource* source;
    };
    void appendStreamed(ByteSource& source, std::size_t& streamedSize);
    void appendParam(const XmlRpcValue& param, std::size_t& streamedSize);
    // From the request's first byte again; false when a source cannot rewind.
    bool restartRequest();
    enum class Piece { Ready, AllSent, SourceFailed };
    // The next stretch of the request into current_.
    Piece nextPiece();
    std::vector<StreamedBytes> streamed_;
    std::vector<MemorySource> inMemory_;  // the call's own parameters that stream
    ByteSource* instead_ = nullptr;       // see streamInstead
    std::string* insteadText_ = nullptr;
    std::size_t insteadPieceBytes_ = 0;
    std::string encoded_;       // the piece of a streamed value being sent, unless instead_'s text
    std::string_view current_;  // what is being sent now
    std::size_t currentWritten_ = 0;
    std::size_t textSent_ = 0;  // request_ handed to current_ up to here
    std::size_t nextStreamed_ = 0;
    std::size_t streamedDone_ = 0;  // of that value's bytes, encoded so far

    double callLimit_ = -1.0;
    double minimumDeadline_ = kMinimumCallDeadlineSeconds;
    double unlimitedDeadline_ = kUnlimitedCallDeadlineSeconds;
    bool connectPending_ = false;
    bool connectAccepted_ = false;         // see connectAccepted()
    bool reused_ = false;                  // the attempt goes on a connection kept from an earlier call
    long long ackedBefore_ = -1;           // then: bytes the server had acknowledged before it (or -1)
    bool requestWhole_ = true;             // the request of the attempt went out whole
    bool replyCloses_ = false;             // the reply said the server closes the connection after it
    Deadline kind_ = Deadline::WholeCall;  // of the call in flight
    Failure failure_ = Failure::None;
    std::atomic<long long> requestBytes_{0};  // written, over the client's life
    std::atomic<long long> replyBytes_{0};    // read, over the client's life
    // Under socketMutex_: acknowledged() as last read from a live connection,
    // and what was written into connections that ended before the server took it.
    long long acknowledgedSeen_ = 0;
    long long neverAcknowledged_ = 0;
    // What the looks (and an upload's silences) saw of the attempt in flight.
    struct Looks {
        int silent = 0;                  // looks in a row that found the server silent
        bool seen = false;               // a look has read the connection's account
        unsigned segmentsSent = 0;       // as that look found it
        Clock::time_point lastSentBy{};  // the latest segment went out by then
        Clock::time_point answeredAt{};  // the server's last answer, as the kernel told it
        unsigned sendsUnanswered = 0;    // looks since that answer that found a send
        long long taken = 0;             // request bytes acknowledged, as last seen
        Clock::time_point takenAt{};     // when they were first seen so
    };
    Looks looks_;
};

}  // namespace XmlRpc
