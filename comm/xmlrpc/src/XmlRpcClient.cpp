#include "xmlrpc/XmlRpcClient.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>

#include "xmlrpc/XmlRpcReplyHeader.h"
#include "xmlrpc/XmlRpcSocket.h"
#include "xmlrpc/XmlRpcUtil.h"

namespace XmlRpc {

namespace {

// Buffers above this capacity are given back after use.
constexpr std::size_t kKeepCapacity = 0x80000;
// What one read of a reply's header takes at most: more than any header.
constexpr std::size_t kHeaderStep = 4096;
// Base64 parameters from this size on are encoded while they are sent, in
// pieces of whole lines.
constexpr std::size_t kStreamFrom = 64 * 1024;
constexpr std::size_t kStreamPieceBytes = XmlRpcValue::kBase64LineBytes * 4096;
// While a call waits, its connection is looked at this often (look); a
// peer is gone when two looks in a row find it silent.
constexpr double kLookSeconds = 0.5;
constexpr int kSilentLooks = 2;
// The kernel's time of the peer's last answer, read again, moves by its
// tick; a later one by more than this is a new answer.
constexpr std::chrono::milliseconds kAnswerJitter{20};
// How long an end of file on a kept connection waits for the verdict on
// the request (a reset or its acknowledgement): a round trip, and a
// retransmission at the most.
constexpr int kVerdictMs = 1000;

bool streamed(const XmlRpcValue& param) {
    return param.getType() == XmlRpcValue::TypeBase64 && param.asBinary().size() >= kStreamFrom;
}

constexpr std::string_view kRequestBegin =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<methodCall><methodName>";

struct ExecutingGuard {
    bool& flag;
    explicit ExecutingGuard(bool& f) : flag(f) { flag = true; }
    ~ExecutingGuard() { flag = false; }
};

// The streamed values point into the call's parameters: forgotten when it ends.
template <class List>
struct ForgetAtEnd {
    List& list;
    ~ForgetAtEnd() { list.clear(); }
};

// Enough room for a value's XML, so that a request is written without
// growing its buffer: exact for base64, generous for the rest.
std::size_t xmlSizeHint(const XmlRpcValue& value) {
    switch (value.getType()) {
        case XmlRpcValue::TypeBase64: {
            const std::size_t n = value.asBinary().size();
            return (n + 2) / 3 * 4 + n / 54 + 64;
        }
        case XmlRpcValue::TypeString:
            return value.asString().size() + 64;
        case XmlRpcValue::TypeArray: {
            std::size_t n = 64;
            for (const auto& v : value.asArray()) n += xmlSizeHint(v) + 32;
            return n;
        }
        case XmlRpcValue::TypeStruct: {
            std::size_t n = 64;
            for (const auto& [name, v] : value.asStruct()) n += name.size() + xmlSizeHint(v) + 64;
            return n;
        }
        default:
            return 64;
    }
}

void skipSpace(std::string_view text, std::size_t& pos) {
    while (pos < text.size() &&
           (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n'))
        ++pos;
}

bool nextTagIs(std::string_view tag, std::string_view text, std::size_t& pos) {
    std::size_t p = pos;
    skipSpace(text, p);
    if (!text.substr(p).starts_with(tag)) return false;
    pos = p + tag.size();
    return true;
}

thread_local XmlRpcClient::Clock::time_point threadDeadline = XmlRpcClient::noThreadDeadline();

}  // namespace

void XmlRpcClient::setThreadDeadline(Clock::time_point deadline) {
    threadDeadline = deadline;
}

XmlRpcClient::XmlRpcClient(const char* host, int port, const char* uri)
    : host_(host != nullptr ? host : ""), uri_(uri != nullptr ? uri : "/RPC2"), port_(port) {
    XmlRpcUtil::log(1, "XmlRpcClient new client: host %s, port %d.", host_.c_str(), port_);
    setKeepOpen(true);
    disp_.setLookInterval(kLookSeconds);
}

XmlRpcClient::~XmlRpcClient() {
    disp_.removeSource(this);
    if (getfd() != -1) XmlRpcSource::close();
}

void XmlRpcClient::releaseBuffer(std::string& buffer) {
    buffer.clear();
    if (buffer.capacity() > kKeepCapacity) std::string().swap(buffer);
}

void XmlRpcClient::keepBinary(XmlRpcValue::BinaryData&& bytes) {
    if (bytes.capacity() > kKeepCapacity) return;
    std::lock_guard lock(spareMutex_);
    if (bytes.capacity() > spareBinary_.capacity()) spareBinary_ = std::move(bytes);
}

void XmlRpcClient::cut() {
    std::lock_guard lock(socketMutex_);
    cut_ = true;
    // Wakes the call's wait at once (its read and its write fail), and a
    // reset, not a shutdown: what the kernel still holds of its request
    // never goes out.
    if (getfd() != -1) XmlRpcSocket::abort(getfd());
}

void XmlRpcClient::uncut() {
    std::lock_guard lock(socketMutex_);
    cut_ = false;
}

bool XmlRpcClient::isCut() {
    std::lock_guard lock(socketMutex_);
    return cut_;
}

void XmlRpcClient::close() {
    std::lock_guard lock(socketMutex_);
    XmlRpcUtil::log(4, "XmlRpcClient::close: fd %d.", getfd());
    // A call given up, or a request cut short by an early reply, ends its
    // connection with a reset: closed, the kernel would go on sending what
    // it still holds of the request, and a server that reads on would run
    // a call its caller was told failed (an upload stored). A call that
    // completed, and an idle kept connection, close as ever.
    if (getfd() != -1 && callUnfinished()) XmlRpcSocket::abort(getfd());
    connectionState_ = NO_CONNECTION;
    connectPending_ = false;
    disp_.exit();
    disp_.removeSource(this);
    XmlRpcSource::close();
}

bool XmlRpcClient::execute(const char* method, const XmlRpcValue& params, XmlRpcValue& result,
                           double timeoutSeconds) {
    const double deadline = timeoutSeconds < 0.0
                                ? unlimitedDeadline_
                                : std::max(kCallDeadlineFactor * timeoutSeconds, minimumDeadline_);
    return call(method, params, result, timeoutSeconds, deadline, Deadline::WholeCall);
}

bool XmlRpcClient::executeWithin(const char* method, const XmlRpcValue& params, XmlRpcValue& result,
                                 double limitSeconds) {
    if (limitSeconds < 0.0) return execute(method, params, result, limitSeconds);
    return call(method, params, result, limitSeconds, limitSeconds, Deadline::PerAttempt);
}

bool XmlRpcClient::executeOnce(const char* method, const XmlRpcValue& params, XmlRpcValue& result,
                               double silenceSeconds, double deadlineSeconds) {
    return call(method, params, result, silenceSeconds,
                deadlineSeconds < 0.0 ? unlimitedDeadline_ : deadlineSeconds, Deadline::Once);
}

bool XmlRpcClient::executeUpload(const char* method, const XmlRpcValue& params, XmlRpcValue& result,
                                 double silenceSeconds, double deadlineSeconds) {
    return call(method, params, result, silenceSeconds,
                deadlineSeconds < 0.0 ? unlimitedDeadline_ : deadlineSeconds, Deadline::Upload);
}

long long XmlRpcClient::acknowledged() {
    std::lock_guard lock(socketMutex_);
    const long long written = requestBytes_.load(std::memory_order_relaxed);
    if (getfd() != -1) {
        // The queue first: a reset between the two reads is seen by the second.
        const long long queued = XmlRpcSocket::unacknowledged(getfd());
        if (!XmlRpcSocket::wasReset(getfd())) {
            acknowledgedSeen_ = written - neverAcknowledged_ - queued;
            return acknowledgedSeen_;
        }
    }
    // No live queue: a reset purged it, or the connection is closed. What
    // it still held never reached the server; counted as taken, a call
    // given up would look like a server at work.
    neverAcknowledged_ = written - acknowledgedSeen_;
    return acknowledgedSeen_;
}

long long XmlRpcClient::progress() {
    return acknowledged() + replyBytes_.load(std::memory_order_relaxed);
}

bool XmlRpcClient::call(const char* method, const XmlRpcValue& params, XmlRpcValue& result,
                        double silenceSeconds, double deadlineSeconds, Deadline deadlineKind) {
    failure_ = Failure::NotSent;
    connectAccepted_ = false;
    if (method == nullptr) return false;
    XmlRpcUtil::log(1, "XmlRpcClient::execute: method %s (_connectionState %d).", method, connectionState_);
    if (executing_) return false;
    ExecutingGuard executing(executing_);
    ForgetAtEnd<std::vector<StreamedBytes>> forget{streamed_};
    ForgetAtEnd<std::vector<MemorySource>> forgetInMemory{inMemory_};
    sendAttempts_ = 0;
    isFault_ = false;
    kind_ = deadlineKind;

    if (!armDeadline(method, deadlineSeconds)) return false;
    if (!generateRequest(method, params)) return false;
    if (!setupConnection()) return false;

    result.clear();
    callLimit_ = silenceSeconds;
    armTimeLimit();
    failure_ = Failure::None;
    int rc = disp_.work();
    while (rc == XmlRpcDispatch::kSilence && deadlineKind == Deadline::Upload && uploadGoesOn())
        rc = disp_.work();
    // A silent server may have dropped the connection without a word: the
    // request goes once more on a fresh one. Where each attempt has a
    // deadline of its own, a reply that has begun and stalls is not sent
    // again: the server is there, and a retry would only double the wait.
    const bool silent =
        deadlineKind == Deadline::WholeCall
            ? rc == XmlRpcDispatch::kSilence
            : (rc == XmlRpcDispatch::kSilence || rc == XmlRpcDispatch::kDeadline) && replyNotBegun();
    const bool mayRetry = deadlineKind == Deadline::WholeCall || deadlineKind == Deadline::PerAttempt;
    if (silent && getKeepOpen() && mayRetry) {
        XmlRpcUtil::log(4, "XmlRpcClient::execute: re-trying connection");
        ++sendAttempts_;
        close();
        eof_ = false;
        failure_ = Failure::NotSent;
        if (deadlineKind == Deadline::PerAttempt && !armDeadline(method, deadlineSeconds)) return false;
        if (!setupConnection()) return false;
        failure_ = Failure::None;
        armTimeLimit();
        rc = disp_.work();
    }
    if (rc == XmlRpcDispatch::kDeadline || (rc == XmlRpcDispatch::kSilence && !mayRetry))
        XmlRpcUtil::error("Error in XmlRpcClient::execute: method %s did not complete in time.", method);

    if (connectionState_ != IDLE) {
        noteEnd(rc);
        close();  // given up: nothing of it goes out after this (see close)
        return false;
    }
    // The server said it closes the connection after this reply (or replied
    // before the request's end): the next call goes on a fresh one instead
    // of racing that close.
    if (replyCloses_ || !requestWhole_) close();
    if (!parseResponse(result)) {
        failure_ = Failure::BadReply;
        return false;
    }
    XmlRpcUtil::log(1, "XmlRpcClient::execute: method %s completed.", method);
    releaseBuffer(request_);
    releaseBuffer(encoded_);
    releaseBuffer(response_);
    return true;
}

void XmlRpcClient::noteEnd(int rc) {
    if (failure_ != Failure::None) return;  // a handler told it
    if (rc == XmlRpcDispatch::kSilence || rc == XmlRpcDispatch::kDeadline)
        failure_ = connectPending_ ? Failure::ConnectUnanswered : Failure::TimedOut;
    else
        failure_ = Failure::Broken;
}

bool XmlRpcClient::uploadGoesOn() {
    if (connectPending_ || !replyNotBegun()) return false;
    const auto now = Clock::now();
    const long long taken = acknowledged();
    if (taken != looks_.taken) {
        looks_.taken = taken;
        looks_.takenAt = now;
    }
    if (callLimit_ < 0.0 || now - looks_.takenAt < std::chrono::duration<double>(callLimit_)) return true;
    // All sent and all taken: the server works on its answer, however long
    // (the connection itself tells when it is gone).
    std::lock_guard lock(socketMutex_);
    return connectionState_ == READ_HEADER && XmlRpcSocket::unacknowledged(getfd()) == 0;
}

bool XmlRpcClient::armDeadline(const char* method, double seconds) {
    double deadline = seconds;
    if (threadDeadline != noThreadDeadline()) {
        const double left = std::chrono::duration<double>(threadDeadline - Clock::now()).count();
        if (left <= 0.0) {
            XmlRpcUtil::error("Error in XmlRpcClient::execute: no time left for method %s.", method);
            return false;
        }
        deadline = deadline < 0.0 ? left : std::min(deadline, left);
    }
    disp_.setDeadline(deadline);
    return true;
}

bool XmlRpcClient::replyNotBegun() const {
    return connectionState_ == WRITE_REQUEST || (connectionState_ == READ_HEADER && header_.empty());
}

void XmlRpcClient::armTimeLimit() {
    double limit = callLimit_;
    if (connectPending_ && (limit < 0.0 || limit > kConnectLimitSeconds)) limit = kConnectLimitSeconds;
    disp_.setTimeLimit(limit);
}

bool XmlRpcClient::look() {
    if (connectPending_ || connectionState_ == NO_CONNECTION || connectionState_ == IDLE) return true;
    // An upload's silence limit counts from the last request bytes the
    // server took, as the looks see them: the dispatcher's silence, which
    // comes a whole limit after the last socket event, would add up to
    // another limit.
    if (kind_ == Deadline::Upload && replyNotBegun() && !uploadGoesOn()) {
        failure_ = Failure::TimedOut;
        XmlRpcUtil::error("Error in XmlRpcClient: the server took none of the request for %.1f s.",
                          callLimit_);
        return false;
    }
    PeerAnswers answers;
    if (!XmlRpcSocket::peerAnswers(getfd(), answers)) {
        looks_.silent = 0;
        return true;
    }
    const auto now = Clock::now();
    // An answer since the last look: whatever went out before this look
    // may have gone before it, so it counts as answered.
    const auto answeredAt = now - std::chrono::milliseconds(answers.sinceLastAckMs);
    const bool answered = !looks_.seen || answeredAt > looks_.answeredAt + kAnswerJitter;
    if (answered) {
        looks_.answeredAt = answeredAt;
        looks_.sendsUnanswered = 0;
    }
    // Whatever went out since the last look (data, a retransmission, a
    // probe) went out by now: its answer is owed from then on, not before.
    // The kernel's sends after a silence are further apart than the looks,
    // so each look that finds one counts one send.
    if (!looks_.seen || answers.segmentsSent != looks_.segmentsSent) {
        if (!answered) ++looks_.sendsUnanswered;
        looks_.seen = true;
        looks_.segmentsSent = answers.segmentsSent;
        looks_.lastSentBy = now;
    }
    const auto lastSentFor = static_cast<unsigned>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now - looks_.lastSentBy).count());
    if (!XmlRpcSocket::peerSilent(answers, looks_.sendsUnanswered, lastSentFor)) {
        looks_.silent = 0;
        return true;
    }
    if (++looks_.silent < kSilentLooks) return true;
    failure_ = Failure::Broken;
    XmlRpcUtil::error(
        "Error in XmlRpcClient: the server acknowledged nothing for %u ms (%u segments in flight, %u "
        "probes and %u sends seen unanswered, the last sent %u ms ago, an answer due within %u ms): it "
        "is gone.",
        answers.sinceLastAckMs, answers.inFlight, answers.unansweredProbes, looks_.sendsUnanswered,
        lastSentFor, XmlRpcSocket::answerDueMs(answers));
    return false;
}

bool XmlRpcClient::sendOnFreshConnection() {
    XmlRpcUtil::log(4, "XmlRpcClient: re-trying on a fresh connection");
    ++sendAttempts_;
    close();
    eof_ = false;
    if (!setupConnection()) return false;
    armTimeLimit();
    return true;
}

bool XmlRpcClient::endedBeforeTheRequest(bool eof, int err) {
    const bool reset = err == ECONNRESET || err == EPIPE;
    // A call that may go twice goes again on any stale connection.
    if (kind_ == Deadline::WholeCall || kind_ == Deadline::PerAttempt) return eof || reset;
    // Any other only when its request certainly reached no server: the
    // kept connection's socket was closed before the request came. Its end
    // of file came first, then its reset answered the request, and not one
    // byte of the request was acknowledged. A reset without that end of
    // file before it proves nothing: a server that read a request, ran it
    // and reset at once acknowledged none of it either (the acknowledgement
    // of a small request waits about 40 ms).
    if (!reused_ || ackedBefore_ < 0 || isCut()) return false;
    if (eof)
        return XmlRpcSocket::requestVerdict(getfd(), kVerdictMs, ackedBefore_) ==
               XmlRpcSocket::Verdict::Reset;
    // A reset after the end of file reads as EPIPE (ECONNRESET without one).
    return err == EPIPE && XmlRpcSocket::bytesAcknowledged(getfd()) == ackedBefore_;
}

bool XmlRpcClient::callUnfinished() const {
    return connectionState_ == WRITE_REQUEST || connectionState_ == READ_HEADER ||
           connectionState_ == READ_RESPONSE || !requestWhole_;
}

unsigned XmlRpcClient::handleEvent(unsigned eventType) {
    if (eventType == XmlRpcDispatch::Exception) {
        const int err = XmlRpcSocket::pendingError(getfd());
        failure_ = connectPending_ ? (err == ECONNREFUSED ? Failure::Refused : Failure::ConnectUnanswered)
                                   : Failure::Broken;
        if (connectionState_ == WRITE_REQUEST && bytesWritten_ == 0)
            XmlRpcUtil::error("Error in XmlRpcClient::handleEvent: could not connect to server (%s).",
                              XmlRpcSocket::getErrorMsg(err).c_str());
        else
            XmlRpcUtil::error("Error in XmlRpcClient::handleEvent (state %d): %s.", connectionState_,
                              XmlRpcSocket::getErrorMsg(err).c_str());
        return 0;
    }

    if (connectionState_ == WRITE_REQUEST && connectPending_) {
        // The connect finished: from now on the call's own limit applies.
        if (int err = XmlRpcSocket::pendingError(getfd()); err != 0) {
            failure_ = err == ECONNREFUSED ? Failure::Refused : Failure::ConnectUnanswered;
            XmlRpcUtil::error("Error in XmlRpcClient::handleEvent: could not connect to server (%s).",
                              XmlRpcSocket::getErrorMsg(err).c_str());
            return 0;
        }
        connectPending_ = false;
        connectAccepted_ = true;
        armTimeLimit();
    }

    bool ok = false;
    switch (connectionState_) {
        case WRITE_REQUEST:
            ok = writeRequest();
            break;
        case READ_HEADER:
            ok = readHeader();
            break;
        case READ_RESPONSE:
            ok = readResponse();
            break;
        default:
            ok = false;
    }
    if (!ok) return 0;
    if (connectionState_ != WRITE_REQUEST) return XmlRpcDispatch::ReadableEvent;
    return connectPending_ ? XmlRpcDispatch::WritableEvent | XmlRpcDispatch::Exception
                           : XmlRpcDispatch::WritableEvent;
}

bool XmlRpcClient::setupConnection() {
    if ((connectionState_ != NO_CONNECTION && connectionState_ != IDLE) || eof_) close();
    // A kept connection that the server closed meanwhile is replaced now,
    // before the request is half written into it.
    if (connectionState_ == IDLE && (getfd() == -1 || XmlRpcSocket::peerClosed(getfd()))) close();
    eof_ = false;
    replyCloses_ = false;
    looks_ = Looks{.taken = acknowledged(), .takenAt = Clock::now()};
    reused_ = connectionState_ == IDLE;
    ackedBefore_ = reused_ ? XmlRpcSocket::bytesAcknowledged(getfd()) : -1;
    if (connectionState_ == NO_CONNECTION && !doConnect()) return false;
    connectionState_ = WRITE_REQUEST;
    if (!restartRequest()) return false;
    // On a kept connection an error (a reset) goes to the write, which
    // tells a request refused by a closed socket from a broken connect.
    disp_.addSource(this, connectPending_ ? XmlRpcDispatch::WritableEvent | XmlRpcDispatch::Exception
                                          : XmlRpcDispatch::WritableEvent);
    return true;
}

bool XmlRpcClient::doConnect() {
    std::lock_guard lock(socketMutex_);
    if (cut_) return false;
    int fd = XmlRpcSocket::socket();
    if (fd < 0) {
        XmlRpcUtil::error("Error in XmlRpcClient::doConnect: Could not create socket (%s).",
                          XmlRpcSocket::getErrorMsg().c_str());
        return false;
    }
    XmlRpcUtil::log(3, "XmlRpcClient::doConnect: fd %d.", fd);
    setfd(fd);
    if (!XmlRpcSocket::setNonBlocking(fd)) {
        std::string msg = XmlRpcSocket::getErrorMsg();
        close();
        XmlRpcUtil::error(
            "Error in XmlRpcClient::doConnect: Could not set socket to non-blocking IO mode (%s).",
            msg.c_str());
        return false;
    }
    if (!XmlRpcSocket::connect(fd, host_, port_)) {
        failure_ = errno == ECONNREFUSED ? Failure::Refused : Failure::ConnectUnanswered;
        std::string msg = XmlRpcSocket::getErrorMsg();
        close();
        XmlRpcUtil::error("Error in XmlRpcClient::doConnect: Could not connect to server (%s).", msg.c_str());
        return false;
    }
    connectPending_ = true;
    return true;
}

bool XmlRpcClient::generateRequest(const char* method, const XmlRpcValue& params) {
    // One buffer, the body written once: room for the header first, the
    // header put in front of the body once its length is known. An update
    // is megabytes of base64; writing it again costs more than sending it.
    const std::size_t room = generateHeader(std::numeric_limits<std::size_t>::max()).size();
    releaseBuffer(request_);
    streamed_.clear();
    inMemory_.clear();
    std::size_t textHint = 64;
    std::size_t streamedCount = 0;
    const auto hint = [&](const XmlRpcValue& p) {
        if (!streamed(p)) return xmlSizeHint(p) + 16;
        ++streamedCount;
        return std::size_t{64};
    };
    if (instead_ != nullptr) {
        textHint += 64;
    } else if (params.getType() == XmlRpcValue::TypeArray) {
        for (const auto& p : params.asArray()) textHint += hint(p);
    } else if (params.valid()) {
        textHint += hint(params);
    }
    inMemory_.reserve(streamedCount);  // streamed_ points into it
    request_.reserve(room + kRequestBegin.size() + std::string_view(method).size() + textHint + 64);
    std::size_t streamedSize = 0;
    request_.append(room, ' ');
    request_ += kRequestBegin;
    request_ += method;
    request_ += "</methodName>\r\n";
    if (instead_ != nullptr) {
        request_ += "<params><param>";
        appendStreamed(*instead_, streamedSize);
        request_ += "</param></params>";
    } else if (params.valid()) {
        request_ += "<params>";
        if (params.getType() == XmlRpcValue::TypeArray) {
            for (const auto& p : params.asArray()) {
                request_ += "<param>";
                appendParam(p, streamedSize);
                request_ += "</param>";
            }
        } else {
            request_ += "<param>";
            appendParam(params, streamedSize);
            request_ += "</param>";
        }
        request_ += "</params>";
    }
    request_ += "</methodCall>\r\n";

    const std::size_t bodySize = request_.size() - room + streamedSize;
    const std::string header = generateHeader(bodySize);
    requestStart_ = room - header.size();
    request_.replace(requestStart_, header.size(), header);
    XmlRpcUtil::log(4, "XmlRpcClient::generateRequest: header is %d bytes, content-length is %d.",
                    static_cast<int>(header.size()), static_cast<int>(bodySize));
    return true;
}

void XmlRpcClient::streamInstead(ByteSource* source, std::string* text, std::size_t pieceBytes) {
    instead_ = source;
    insteadText_ = text;
    insteadPieceBytes_ = pieceBytes;
}

void XmlRpcClient::appendStreamed(ByteSource& source, std::size_t& streamedSize) {
    request_ += "<value><base64>";
    streamed_.push_back({request_.size(), &source});
    streamedSize += XmlRpcValue::base64Size(source.size());
    request_ += "</base64></value>";
}

void XmlRpcClient::appendParam(const XmlRpcValue& param, std::size_t& streamedSize) {
    if (streamed(param))
        appendStreamed(inMemory_.emplace_back(param.asBinary()), streamedSize);
    else
        param.appendXml(request_);
}

bool XmlRpcClient::restartRequest() {
    requestWhole_ = false;
    bytesWritten_ = 0;
    current_ = {};
    currentWritten_ = 0;
    textSent_ = requestStart_;
    nextStreamed_ = 0;
    streamedDone_ = 0;
    return std::all_of(streamed_.begin(), streamed_.end(), [](const auto& s) { return s.source->rewind(); });
}

XmlRpcClient::Piece XmlRpcClient::nextPiece() {
    const std::size_t textEnd =
        nextStreamed_ < streamed_.size() ? streamed_[nextStreamed_].at : request_.size();
    if (textSent_ < textEnd) {
        current_ = std::string_view(request_).substr(textSent_, textEnd - textSent_);
        currentWritten_ = 0;
        textSent_ = textEnd;
        return Piece::Ready;
    }
    if (nextStreamed_ == streamed_.size()) return Piece::AllSent;
    ByteSource& source = *streamed_[nextStreamed_].source;
    std::string& text = instead_ != nullptr ? *insteadText_ : encoded_;
    const std::size_t pieceBytes = instead_ != nullptr ? insteadPieceBytes_ : kStreamPieceBytes;
    const std::size_t n = std::min(pieceBytes, source.size() - streamedDone_);
    const unsigned char* bytes = source.next(n);
    if (bytes == nullptr) return Piece::SourceFailed;
    text.clear();
    XmlRpcValue::appendBase64(text, bytes, n);
    streamedDone_ += n;
    if (streamedDone_ == source.size()) {
        ++nextStreamed_;
        streamedDone_ = 0;
    }
    current_ = text;
    currentWritten_ = 0;
    return Piece::Ready;
}

std::string XmlRpcClient::generateHeader(std::size_t bodySize) {
    std::string header = "POST " + uri_ + " HTTP/1.1\r\nUser-Agent: ";
    header += kUserAgent;
    header += "\r\nHost: " + host_ + ":" + std::to_string(port_) + "\r\n";
    header += "Content-Type: text/xml\r\nContent-length: " + std::to_string(bodySize) + "\r\n\r\n";
    return header;
}

bool XmlRpcClient::writeRequest() {
    try {
        if (bytesWritten_ == 0)
            XmlRpcUtil::log(5, "XmlRpcClient::writeRequest (attempt %d):\n%s\n", sendAttempts_ + 1,
                            request_.c_str() + requestStart_);
        Piece piece = Piece::Ready;
        for (;;) {
            if (currentWritten_ == current_.size() && (piece = nextPiece()) != Piece::Ready) break;
            int written = static_cast<int>(currentWritten_);
            const bool ok = XmlRpcSocket::nbWrite(getfd(), current_, &written);
            bytesWritten_ += written - static_cast<int>(currentWritten_);
            requestBytes_.fetch_add(written - static_cast<long long>(currentWritten_),
                                    std::memory_order_relaxed);
            currentWritten_ = static_cast<std::size_t>(written);
            if (!ok) {
                const int err = errno;
                // The server may have answered before it took the whole
                // request (a refusal), then closed: that answer is the call's.
                if (readEarlyReply()) return takeHeader();
                if (getKeepOpen() && reused_ && sendAttempts_ == 0 && endedBeforeTheRequest(false, err))
                    return sendOnFreshConnection();
                failure_ = Failure::Broken;
                XmlRpcUtil::error("Error in XmlRpcClient::writeRequest: write error (%s).",
                                  XmlRpcSocket::getErrorMsg(err).c_str());
                return false;
            }
            if (currentWritten_ < current_.size()) break;  // the socket is full: wait for it
        }
        if (piece == Piece::SourceFailed) {
            // Cut off before its end: the server never has a whole request.
            failure_ = Failure::NotSent;
            XmlRpcUtil::error("Error in XmlRpcClient::writeRequest: a streamed value could not be read.");
            return false;
        }
        XmlRpcUtil::log(3, "XmlRpcClient::writeRequest: wrote %d bytes.", bytesWritten_);
        if (piece == Piece::AllSent) {
            requestWhole_ = true;
            releaseBuffer(header_);
            releaseBuffer(response_);
            connectionState_ = READ_HEADER;
        }
        return true;
    } catch (...) {
        XmlRpcUtil::error("XmlRpcClient::writeRequest: Exception! (OOM?)");
        releaseBuffer(request_);
        releaseBuffer(header_);  // an early reply's
        return false;
    }
}

bool XmlRpcClient::readHeader() {
    try {
        const std::size_t before = header_.size();
        errno = 0;  // an end of file sets none
        // A step at a time, so the body that came with the header goes
        // straight into the response's kept buffer instead of making this
        // one grow to a large block now and then (when the whole reply was
        // there at the first read); one byte past the cap is enough to know
        // the header is too long.
        const std::size_t limit = std::min(kMaxHeaderBytes + 1, header_.size() + kHeaderStep);
        bool ok = XmlRpcSocket::nbRead(getfd(), header_, &eof_, limit);
        const int readError = ok ? 0 : errno;
        replyBytes_.fetch_add(static_cast<long long>(header_.size() - before), std::memory_order_relaxed);
        // Bytes, then a reset: the connection ended after them, and they
        // may be a whole reply (one sent before the server refused the rest
        // of the request and reset).
        if (!ok && header_.size() > before) ok = eof_ = true;
        const bool nothingRead = header_.size() == before && header_.empty();
        if (!ok || (eof_ && header_.size() == before)) {
            // A kept connection that ended before any byte of the reply may
            // have been stale: the request goes once more on a fresh one when
            // the call may go twice, or when it reached no server (see
            // endedBeforeTheRequest). One that timed out (keep-alive) tells
            // a peer gone, and a call that may change the server is never
            // sent twice once its request may have reached it.
            const int err = readError;
            if (getKeepOpen() && nothingRead && sendAttempts_ == 0 && endedBeforeTheRequest(ok, err))
                return sendOnFreshConnection();
            failure_ = ok && nothingRead ? Failure::ClosedWithoutReply : Failure::Broken;
            XmlRpcUtil::error("Error in XmlRpcClient::readHeader: error while reading header (%s) on fd %d.",
                              XmlRpcSocket::getErrorMsg(err).c_str(), getfd());
            return false;
        }
        return takeHeader();
    } catch (...) {
        XmlRpcUtil::error("XmlRpcClient::readHeader: Exception! (OOM?)");
        releaseBuffer(header_);
        return false;
    }
}

bool XmlRpcClient::readEarlyReply() {
    // What the server sent before its reset or close is still there to read.
    releaseBuffer(header_);
    bool eof = false;
    const bool ok = XmlRpcSocket::nbRead(getfd(), header_, &eof, kMaxHeaderBytes + 1);
    if (header_.empty()) return false;
    replyBytes_.fetch_add(static_cast<long long>(header_.size()), std::memory_order_relaxed);
    XmlRpcUtil::log(3, "XmlRpcClient::writeRequest: a reply came before the request's end (%d bytes).",
                    static_cast<int>(header_.size()));
    eof_ = eof || !ok;  // the connection is over: a reply not whole now never will be
    connectionState_ = READ_HEADER;
    return true;
}

bool XmlRpcClient::takeHeader() {
    XmlRpcUtil::log(4, "XmlRpcClient::readHeader: client has read %d bytes",
                    static_cast<int>(header_.size()));

    XmlRpcReplyHeader scan = scanReplyHeader(header_);
    switch (scan.status) {
        case XmlRpcReplyHeader::Status::Incomplete:
            if (header_.size() > kMaxHeaderBytes) {
                failure_ = Failure::BadReply;
                XmlRpcUtil::error("Error in XmlRpcClient::readHeader: header longer than %d bytes",
                                  static_cast<int>(kMaxHeaderBytes));
                releaseBuffer(header_);
                return false;
            }
            if (eof_) {
                failure_ = Failure::Broken;
                XmlRpcUtil::error("Error in XmlRpcClient::readHeader: EOF while reading header");
                return false;
            }
            return true;
        case XmlRpcReplyHeader::Status::NoLength:
            failure_ = Failure::BadReply;
            XmlRpcUtil::error("Error XmlRpcClient::readHeader: No Content-length specified");
            return false;
        case XmlRpcReplyHeader::Status::InvalidLength:
            failure_ = Failure::BadReply;
            XmlRpcUtil::error("Error in XmlRpcClient::readHeader: Invalid Content-length specified (%lld).",
                              scan.contentLength);
            return false;
        case XmlRpcReplyHeader::Status::Complete:
            break;
    }
    contentLength_ = scan.contentLength;
    replyCloses_ = scan.closes;
    XmlRpcUtil::log(4, "client read content length: %lld", contentLength_);
    response_.assign(header_, scan.bodyOffset, std::string::npos);
    if (static_cast<long long>(response_.capacity()) < contentLength_)
        response_.reserve(static_cast<std::size_t>(contentLength_));
    releaseBuffer(header_);
    connectionState_ = READ_RESPONSE;
    // The rest of the reply is read now, as far as it has come.
    return readResponse();
}

bool XmlRpcClient::readResponse() {
    try {
        if (static_cast<long long>(response_.size()) < contentLength_) {
            const std::size_t before = response_.size();
            const bool ok = eof_ || XmlRpcSocket::nbRead(getfd(), response_, &eof_,
                                                         static_cast<std::size_t>(contentLength_));
            replyBytes_.fetch_add(static_cast<long long>(response_.size() - before),
                                  std::memory_order_relaxed);
            if (!ok) {
                failure_ = Failure::Broken;
                XmlRpcUtil::error("Error in XmlRpcClient::readResponse: read error (%s).",
                                  XmlRpcSocket::getErrorMsg().c_str());
                return false;
            }
            if (static_cast<long long>(response_.size()) < contentLength_) {
                if (eof_) {
                    failure_ = Failure::Broken;
                    XmlRpcUtil::error("Error in XmlRpcClient::readResponse: EOF while reading response");
                    return false;
                }
                return true;
            }
        }
        XmlRpcUtil::log(3, "XmlRpcClient::readResponse (read %d bytes)", static_cast<int>(response_.size()));
        XmlRpcUtil::log(5, "response:\n%s", response_.c_str());
        connectionState_ = IDLE;
        return false;  // done: the dispatcher drops the source and work() ends
    } catch (...) {
        XmlRpcUtil::error("XmlRpcClient::readResponse: Exception! (OOM?)");
        releaseBuffer(response_);
        return false;
    }
}

namespace {

enum class ReplyError { None, NoMethodResponse, NoParamOrFault, BadValue };

ReplyError readReply(std::string_view response, XmlRpcValue& result, bool& fault,
                     XmlRpcValue::BinaryData* spare) {
    fault = false;
    result.clear();
    constexpr std::string_view kResponseTag = "<methodResponse>";
    std::size_t pos = response.find(kResponseTag);
    if (pos == std::string_view::npos) return ReplyError::NoMethodResponse;
    pos += kResponseTag.size();
    if (nextTagIs("<params>", response, pos)) {
        if (!nextTagIs("<param>", response, pos)) return ReplyError::NoParamOrFault;
    } else if (nextTagIs("<fault>", response, pos)) {
        fault = true;
    } else {
        return ReplyError::NoParamOrFault;
    }
    if (!result.fromXml(response, pos, spare) || !result.valid()) return ReplyError::BadValue;
    return ReplyError::None;
}

}  // namespace

bool XmlRpcClient::parseResponseText(std::string_view response, XmlRpcValue& result, bool& fault) {
    return readReply(response, result, fault, nullptr) == ReplyError::None;
}

bool XmlRpcClient::parseResponse(XmlRpcValue& result) {
    bool fault = false;
    XmlRpcValue::BinaryData spare;
    {
        std::lock_guard lock(spareMutex_);
        spare.swap(spareBinary_);
    }
    const ReplyError error = readReply(response_, result, fault, &spare);
    // A reply without a large value leaves the buffer for the next.
    if (spare.capacity() > 0) keepBinary(std::move(spare));
    switch (error) {
        case ReplyError::NoMethodResponse:
            XmlRpcUtil::error(
                "Error in XmlRpcClient::parseResponse: Invalid response - no methodResponse. Response:\n%s",
                response_.c_str());
            break;
        case ReplyError::NoParamOrFault:
            XmlRpcUtil::error(
                "Error in XmlRpcClient::parseResponse: Invalid response - no param or fault tag. "
                "Response:\n%s",
                response_.c_str());
            break;
        case ReplyError::BadValue:
            XmlRpcUtil::error("Error in XmlRpcClient::parseResponse: Invalid response value. Response:\n%s",
                              response_.c_str());
            break;
        case ReplyError::None:
            break;
    }
    isFault_ = fault;
    releaseBuffer(response_);
    return result.valid();
}

}  // namespace XmlRpc
