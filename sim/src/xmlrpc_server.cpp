#include "sim/xmlrpc_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "sim/method_call.h"
#include "sim/thread_start.h"
#include "xmlrpc/XmlRpcUtil.h"

namespace vt::sim {

namespace {

constexpr std::string_view kReplyBegin = "<?xml version=\"1.0\"?>\r\n<methodResponse>";
constexpr std::string_view kReplyEnd = "</methodResponse>\r\n";

XmlRpc::XmlRpcValue faultValue(int code, const std::string& text) {
    XmlRpc::XmlRpcValue fault;
    fault["faultCode"] = code;
    fault["faultString"] = text;
    return fault;
}

using Clock = std::chrono::steady_clock;

// Milliseconds until the deadline, at least 0, for poll().
int msUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Bytes that no client can read as a reply: a sensor's broken answer. The
// same bytes every time, and never a '<', so they cannot pass for XML.
std::string spoiledBytes(std::size_t size) {
    std::string bytes(std::max<std::size_t>(size, 16), '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
        if (c == '<') c = '>';
    }
    return bytes;
}

bool outOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

// The reply's HTTP header, as the faults would have it, and its body.
std::string httpReply(std::string_view body, ClosingReply closing, LengthField lengthField) {
    std::string reply = closing == ClosingReply::Http10 ? "HTTP/1.0" : "HTTP/1.1";
    reply += " 200 OK\r\nServer: varnis-sim\r\nContent-Type: text/xml\r\n";
    if (closing == ClosingReply::ConnectionClose) reply += "Connection: close\r\n";
    switch (lengthField) {
        case LengthField::Normal:
            reply += "Content-length: " + std::to_string(body.size()) + "\r\n";
            break;
        case LengthField::LowerCase:
            reply += "content-length: " + std::to_string(body.size()) + "\r\n";
            break;
        case LengthField::Missing:
            break;
        case LengthField::Wrong:
            reply += "Content-length: " + std::to_string(body.size() + 100) + "\r\n";
            break;
        case LengthField::Oversized:
            reply += "Content-length: 4294967296\r\n";
            break;
    }
    reply += "\r\n";
    reply += body;
    return reply;
}

// The methodResponse of a value or a fault.
std::string replyText(const XmlRpc::XmlRpcValue& result, bool fault) {
    std::string body(kReplyBegin);
    body += fault ? "<fault>" : "<params><param>";
    result.appendXml(body);
    body += fault ? "</fault>" : "</param></params>";
    body += kReplyEnd;
    return body;
}

// endOfFileFirst: the reset comes this long after the end of file, well
// within the second a client may wait for it.
constexpr std::chrono::milliseconds kEndOfFileBeforeReset{300};

// The next close of the socket resets the connection: no end of file goes
// out, whatever is unread.
void resetOnClose(int fd) {
    const linger abortive{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
}

}  // namespace

uint64_t requestDigest(std::string_view bytes) {
    // 64-bit words mixed by multiply and rotate, in four lanes that do not
    // wait for each other, so the processor runs them side by side: an
    // update's request is megabytes, digested before it is answered, and in
    // one lane 7 MB took 1.7 ms (0.5 in four). Enough to tell two requests
    // apart in a test.
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
    const auto mix = [](uint64_t h, uint64_t w) {
        h = (h ^ w) * kMul;
        return h ^ (h >> 29);
    };
    uint64_t h = 0xCBF29CE484222325ull ^ bytes.size();
    // Four variables, not an array: GCC kept an array's lanes in memory,
    // which made them no faster than one.
    uint64_t a = h, b = h + 1, c = h + 2, d = h + 3;
    std::size_t i = 0;
    for (; i + 32 <= bytes.size(); i += 32) {
        uint64_t w[4];
        std::memcpy(w, bytes.data() + i, sizeof w);
        a = mix(a, w[0]);
        b = mix(b, w[1]);
        c = mix(c, w[2]);
        d = mix(d, w[3]);
    }
    h = mix(mix(mix(mix(h, a), b), c), d);
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        h = mix(h, w);
    }
    for (; i < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * kMul;
    return h ^ (h >> 32);
}

XmlRpcServer::XmlRpcServer(std::string address, uint16_t port, ServerLimits limits)
    : address_(std::move(address)),
      port_(port),
      limits_(limits),
      spare_(kKeptRequestBytes),
      startThread_([](std::function<void()> f) { return std::thread(std::move(f)); }) {}

XmlRpcServer::~XmlRpcServer() {
    stop();
}

bool XmlRpcServer::start() {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];

    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port_);
    if (inet_pton(AF_INET, address_.c_str(), &addr.sin_addr) != 1) {
        error_ = "not an IPv4 address: " + address_;
        return false;
    }
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        error_ = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    int on = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (limits_.receiveBufferBytes > 0)
        setsockopt(listenFd_, SOL_SOCKET, SO_RCVBUF, &limits_.receiveBufferBytes,
                   sizeof limits_.receiveBufferBytes);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 64) != 0) {
        portTaken_ = errno == EADDRINUSE;
        error_ = "cannot listen on " + address_ + ":" + std::to_string(port_) + ": " + std::strerror(errno);
        return false;
    }
    socklen_t len = sizeof addr;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
    return true;
}

void XmlRpcServer::stop() {
    if (stopping_.exchange(true)) return;
    if (wakeWrite_ >= 0) {
        char b = 1;
        [[maybe_unused]] ssize_t n = ::write(wakeWrite_, &b, 1);
    }
    {
        std::lock_guard lock(holdMutex_);
        released_.notify_all();
    }
    {
        std::lock_guard lock(turnMutex_);
        turnPassed_.notify_all();
    }
    if (acceptor_.joinable()) acceptor_.join();
    std::list<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard lock(connectionsMutex_);
        connections.swap(connections_);
    }
    for (auto& c : connections)
        if (c->thread.joinable()) c->thread.join();
    for (int* fd : {&listenFd_, &wakeRead_, &wakeWrite_})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    callArrived_.notify_all();
}

void XmlRpcServer::setMethod(const std::string& name, MethodHandler handler) {
    std::lock_guard lock(mutex_);
    methods_[name] = std::move(handler);
}

void XmlRpcServer::setFaults(const std::string& method, const MethodFaults& faults) {
    std::lock_guard lock(mutex_);
    faults_[method] = faults;
}

void XmlRpcServer::useFaultsLocked(std::map<std::string, MethodFaults>::iterator it) {
    if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
}

void XmlRpcServer::clearFaults(const std::string& method) {
    std::lock_guard lock(mutex_);
    faults_.erase(method);
}

void XmlRpcServer::setSilent(bool silent) {
    silent_ = silent;
}

void XmlRpcServer::releaseHeld() {
    std::lock_guard lock(holdMutex_);
    ++releases_;
    released_.notify_all();
}

int XmlRpcServer::heldNow() {
    std::lock_guard lock(holdMutex_);
    return held_;
}

uint64_t XmlRpcServer::releases() {
    std::lock_guard lock(holdMutex_);
    return releases_;
}

bool XmlRpcServer::waitForRelease(uint64_t since) {
    constexpr std::chrono::minutes kLongestHold{1};
    std::unique_lock lock(holdMutex_);
    ++held_;
    released_.wait_for(lock, kLongestHold, [&] { return releases_ != since || stopping_; });
    --held_;
    return !stopping_;
}

bool XmlRpcServer::takeTurn(uint64_t ticket) {
    std::unique_lock lock(turnMutex_);
    turnPassed_.wait(lock, [&] { return turnServed_ == ticket || stopping_; });
    return !stopping_;
}

void XmlRpcServer::endTurn() {
    {
        std::lock_guard lock(turnMutex_);
        ++turnServed_;
    }
    turnPassed_.notify_all();
}

std::vector<ReceivedCall> XmlRpcServer::calls() const {
    std::lock_guard lock(mutex_);
    return {calls_.begin(), calls_.end()};
}

std::size_t XmlRpcServer::connectionsOpen() {
    reapFinished();
    std::lock_guard lock(connectionsMutex_);
    return connections_.size();
}

uint64_t XmlRpcServer::log(ReceivedCall call) {
    uint64_t serial = 0;
    {
        std::lock_guard lock(mutex_);
        serial = call.serial = ++lastSerial_;
        if (limits_.maxLoggedCalls == 0) return serial;
        while (calls_.size() >= limits_.maxLoggedCalls) calls_.pop_front();
        calls_.push_back(std::move(call));
    }
    callArrived_.notify_all();
    return serial;
}

void XmlRpcServer::stamp(uint64_t serial, Clock::time_point ReceivedCall::*field) {
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    // The call is near the end of the log, if it is still there.
    for (auto it = calls_.rbegin(); it != calls_.rend() && it->serial >= serial; ++it)
        if (it->serial == serial) {
            (*it).*field = now;
            return;
        }
}

std::vector<ReceivedCall> XmlRpcServer::arrivedDuring(const ReceivedCall& call) const {
    std::vector<ReceivedCall> found;
    std::lock_guard lock(mutex_);
    for (const auto& c : calls_)
        if (c.serial != call.serial && c.received >= call.began && c.received < call.ended)
            found.push_back(c);
    return found;
}

std::vector<ReceivedCall> XmlRpcServer::arrivedWhileAnswering(const std::string& method) const {
    std::vector<ReceivedCall> found;
    for (const auto& call : calls())
        if (call.method == method)
            for (auto& c : arrivedDuring(call))
                if (found.empty() || found.back().serial < c.serial) found.push_back(std::move(c));
    return found;
}

bool XmlRpcServer::reserve(std::size_t n) {
    std::size_t held = buffered_.load();
    do {
        if (held + n > limits_.maxBufferedBytes) return false;
    } while (!buffered_.compare_exchange_weak(held, held + n));
    return true;
}

std::size_t XmlRpcServer::countCalls(const std::string& method) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& c : calls_) n += c.method == method ? 1 : 0;
    return n;
}

void XmlRpcServer::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

bool XmlRpcServer::waitForCalls(const std::string& method, std::size_t n,
                                std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return callArrived_.wait_for(lock, timeout, [&] {
        std::size_t seen = 0;
        for (const auto& c : calls_) seen += c.method == method ? 1 : 0;
        return seen >= n;
    });
}

void XmlRpcServer::reapFinished() {
    std::lock_guard lock(connectionsMutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            it = connections_.erase(it);
        } else {
            ++it;
        }
    }
}

void XmlRpcServer::acceptLoop() {
    threadStarting();
    while (!stopping_) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0 || stopping_) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // The connection stays queued and the socket readable: without a
            // pause this loop would spin until a descriptor is free.
            if (outOfDescriptors(errno) && !pause(limits_.acceptBackoff)) return;
            continue;
        }
        ++accepted_;
        reapFinished();
        auto connection = std::make_unique<Connection>();
        Connection* self = connection.get();
        std::lock_guard lock(connectionsMutex_);
        try {
            self->thread = startThread_([this, fd, self] { serve(fd, self); });
        } catch (const std::system_error&) {
            // No thread to serve it: refuse this one, keep serving the others.
            ::close(fd);
            continue;
        }
        connections_.push_back(std::move(connection));
    }
}

bool XmlRpcServer::pause(std::chrono::milliseconds duration) const {
    if (duration.count() <= 0) return !stopping_;
    pollfd wake{wakeRead_, POLLIN, 0};
    return ::poll(&wake, 1, static_cast<int>(duration.count())) == 0 && !stopping_;
}

bool XmlRpcServer::sendAll(int fd, const char* data, std::size_t n, int flags) const {
    while (n > 0) {
        // A client that reads nothing of its reply is let go after the idle time.
        pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeRead_, POLLIN, 0}};
        const int ready = ::poll(fds, 2, static_cast<int>(limits_.idleTimeout.count()));
        if (ready == 0) return false;
        if (ready < 0 && errno != EINTR) return false;
        if (fds[1].revents != 0) return false;
        ssize_t sent = ::send(fd, data, n, MSG_NOSIGNAL | MSG_DONTWAIT | flags);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return false;
        }
        data += sent;
        n -= static_cast<std::size_t>(sent);
    }
    return true;
}

void XmlRpcServer::waitUntilClosed(int fd) const {
    char buf[4096];
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if (fds[1].revents != 0) return;
        if (fds[0].revents == 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;
    }
}

void XmlRpcServer::waitForBytes(int fd) const {
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        const int ready = ::poll(fds, 2, static_cast<int>(limits_.idleTimeout.count()));
        if (ready < 0 && errno == EINTR) continue;
        return;
    }
}

void XmlRpcServer::serve(int fd, Connection* self) {
    threadStarting();
    RequestReader reader(limits_.request, &spare_);
    std::size_t held = 0;  // bytes of this connection counted in buffered_
    char chunk[65536];
    auto requestDeadline = Clock::time_point::max();
    bool flowing = false;  // the last read filled its chunk
    bool stopped = false;  // the request under way had its stopReadingFor
    AfterCall ending = AfterCall::Close;
    for (;;) {
        const auto status = reader.status();
        if (status == RequestReader::Status::BadHeader || status == RequestReader::Status::TooLarge) break;
        if (status == RequestReader::Status::Ready) {
            const std::size_t bodyOffset = reader.bodyOffset();
            DecodedBase64 decoded;
            std::string raw = reader.take(&decoded);
            const AfterCall after = answer(fd, std::move(raw), bodyOffset, std::move(decoded));
            buffered_ -= held - reader.buffered();
            held = reader.buffered();
            requestDeadline = held > 0 ? Clock::now() + limits_.requestTimeout : Clock::time_point::max();
            stopped = false;
            // Closed with the next request's bytes unread: the client gets a reset.
            if (after == AfterCall::CloseAtNextRequest) waitForBytes(fd);
            if (after != AfterCall::Keep) {
                ending = after;
                break;
            }
            continue;
        }
        if (reader.headerComplete() && reader.bodyReceived() >= reader.contentLength() / 2) {
            ending = cutOff(reader);
            if (ending != AfterCall::Keep) break;
            ending = AfterCall::Close;
        }
        if (refuse(fd, reader)) break;
        pollfd wake{wakeRead_, POLLIN, 0};
        if (flowing) {
            if (stopping_) break;
        } else {
            const auto idleDeadline = Clock::now() + limits_.idleTimeout;
            pollfd fds[2] = {{fd, POLLIN, 0}, wake};
            const int ready = ::poll(fds, 2, msUntil(std::min(idleDeadline, requestDeadline)));
            if (ready < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (ready == 0 || fds[1].revents != 0) break;  // idle or too slow, or stopping
        }
        const SlowRead slow = slowRead(reader);
        if (slow.stopAfter > 0 && !stopped && reader.buffered() >= slow.stopAfter) {
            stopped = true;
            if (::poll(&wake, 1, static_cast<int>(slow.stopFor.count())) != 0) break;
        }
        if (slow.pause.count() > 0 && ::poll(&wake, 1, static_cast<int>(slow.pause.count())) != 0) break;
        const std::size_t wanted = std::min(sizeof chunk, slow.bytes);
        ssize_t n = ::recv(fd, chunk, wanted, MSG_DONTWAIT);
        if (n == 0) break;
        if (n < 0) {
            flowing = false;
            if (errno == EAGAIN || errno == EINTR) continue;
            break;
        }
        // A full chunk: more is likely there already (a large request on its
        // way), so it is read before waiting again; a wait before every read
        // doubled the system calls, each of which costs here.
        flowing = static_cast<std::size_t>(n) == wanted && slow.pause.count() == 0;
        if (!reserve(static_cast<std::size_t>(n))) break;
        held += static_cast<std::size_t>(n);
        if (requestDeadline == Clock::time_point::max())
            requestDeadline = Clock::now() + limits_.requestTimeout;
        reader.append(std::string_view(chunk, static_cast<std::size_t>(n)));
    }
    buffered_ -= held;
    if (ending == AfterCall::EndOfFileThenReset) {
        ::shutdown(fd, SHUT_WR);
        pause(kEndOfFileBeforeReset);
    }
    if (ending == AfterCall::Reset || ending == AfterCall::EndOfFileThenReset) resetOnClose(fd);
    ::close(fd);
    self->done = true;
}

XmlRpcServer::SlowRead XmlRpcServer::slowRead(RequestReader& reader) {
    SlowRead slow;
    if (!reader.headerComplete()) return slow;
    const auto method = reader.methodName();
    if (!method) return slow;
    std::lock_guard lock(mutex_);
    auto it = faults_.find(*method);
    if (it == faults_.end()) return slow;
    if (it->second.readBytes > 0) {
        slow.bytes = it->second.readBytes;
        slow.pause = it->second.readPause;
    }
    slow.stopAfter = it->second.stopReadingAfter;
    slow.stopFor = it->second.stopReadingFor;
    return slow;
}

XmlRpcServer::AfterCall XmlRpcServer::cutOff(RequestReader& reader) {
    const auto method = reader.methodName();
    if (!method) return AfterCall::Keep;
    AfterCall ending = AfterCall::Close;
    {
        std::lock_guard lock(mutex_);
        auto it = faults_.find(*method);
        if (it == faults_.end() || !(it->second.closeMidRequest || it->second.resetMidRequest))
            return AfterCall::Keep;
        if (!it->second.closeMidRequest)
            ending = it->second.endOfFileFirst ? AfterCall::EndOfFileThenReset : AfterCall::Reset;
        useFaultsLocked(it);
    }
    logUnfinished(
        *method,
        std::string_view(reader.buffer()).substr(0, reader.bodyOffset() + reader.contentLength() / 2));
    return ending;
}

bool XmlRpcServer::refuse(int fd, RequestReader& reader) {
    if (!reader.headerComplete()) return false;
    const auto method = reader.methodName();
    if (!method) return false;
    XmlRpc::XmlRpcValue refusal;
    bool fault = false;
    {
        std::lock_guard lock(mutex_);
        auto it = faults_.find(*method);
        if (it == faults_.end() || it->second.refuseAfter == 0 || reader.buffered() < it->second.refuseAfter)
            return false;
        fault = it->second.fault;
        if (fault)
            refusal = faultValue(it->second.faultCode, it->second.faultString);
        else
            refusal[0] = it->second.refusalStatus;
        useFaultsLocked(it);
    }
    // Refused as it is read, before its turn: the call is never handled.
    logUnfinished(*method, reader.buffer());
    const std::string reply =
        httpReply(replyText(refusal, fault), ClosingReply::ConnectionClose, LengthField::Normal);
    // Closed with the request's rest unread, the connection is reset, and
    // a reset drops what the kernel has not sent: the refusal goes out
    // first, as the sensor's does.
    if (sendAll(fd, reply.data(), reply.size())) waitUntilTaken(fd);
    return true;
}

void XmlRpcServer::waitUntilTaken(int fd) const {
    const auto end = Clock::now() + std::chrono::seconds(1);
    int queued = 0;
    while (::ioctl(fd, SIOCOUTQ, &queued) == 0 && queued > 0 && Clock::now() < end)
        if (!pause(std::chrono::milliseconds(1))) return;
}

void XmlRpcServer::logUnfinished(std::string method, std::string_view received) {
    ReceivedCall call;
    call.method = std::move(method);
    call.size = received.size();
    call.digest = requestDigest(received);
    if (received.size() <= limits_.loggedRequestBytes || limits_.keepLargeRequests) call.raw.assign(received);
    call.received = Clock::now();
    call.began = call.ended = call.received;
    call.complete = false;
    call.params.setSize(0);
    log(std::move(call));
}

XmlRpcServer::AfterCall XmlRpcServer::answer(int fd, std::string raw, std::size_t bodyOffset,
                                             DecodedBase64 decoded) {
    ReceivedCall call;
    XmlRpc::XmlRpcValue params;
    // Decoded bytes go back for the next large request, however this one ends.
    struct GiveBack {
        SpareBuffers& spare;
        XmlRpc::XmlRpcValue& params;
        DecodedBase64& decoded;
        ~GiveBack() {
            spare.keep(std::move(decoded.bytes));
            if (params.getType() != XmlRpc::XmlRpcValue::TypeArray) return;
            for (int i = 0; i < params.size(); ++i)
                if (params[i].getType() == XmlRpc::XmlRpcValue::TypeBase64)
                    spare.keep(std::move(static_cast<XmlRpc::XmlRpcValue::BinaryData&>(params[i])));
        }
    } giveBack{spare_, params, decoded};
    if (!parseMethodCall(std::string_view(raw).substr(bodyOffset), call.method, params, &spare_, &decoded))
        return AfterCall::Close;
    call.size = raw.size();
    call.digest = requestDigest(raw);
    // A large request (an update's image) is logged as its size and digest:
    // copying megabytes into the log for every call costs more than the call.
    if (raw.size() <= limits_.loggedRequestBytes || limits_.keepLargeRequests) {
        call.raw = std::move(raw);
        call.params = params;
    } else {
        call.params.setSize(0);
    }
    spare_.keep(std::move(raw));
    MethodFaults faults;
    {
        std::lock_guard lock(mutex_);
        if (auto it = faults_.find(call.method); it != faults_.end()) {
            faults = it->second;
            useFaultsLocked(it);
        }
    }
    if (faults.closingReply == ClosingReply::None) faults.closingReply = closingReplies_;
    const std::string method = call.method;
    const bool oneAtATime = limits_.oneCallAtATime;
    // The listener hears of the request before the log has it, so whoever
    // waits for the call in the log finds the session knowing of it, and of
    // its end on every way out.
    struct Heard {
        const CallListener& listener;
        const std::string& method;
        ~Heard() {
            if (listener) listener(method, false);
        }
    } heard{callListener_, method};
    if (callListener_) callListener_(method, true);
    // A release once the call is in the log lets its hold go, even while it
    // waits for its turn.
    const uint64_t releasesBefore = faults.hold ? releases() : 0;
    uint64_t ticket = 0;
    uint64_t serial = 0;
    {
        // Tickets go in the order the calls are logged.
        std::lock_guard lock(turnMutex_);
        ticket = turnTickets_++;
        call.received = Clock::now();
        if (!oneAtATime) call.began = call.received;
        serial = log(std::move(call));
    }
    // Traced once it has its place in the line: a call sent after this line
    // is answered after this one.
    XmlRpc::XmlRpcUtil::log(2, "XmlRpcServer: method %s received.", method.c_str());
    // Ends the call's handling on every way out: its end is logged, and the
    // next call gets the turn.
    struct Handling {
        XmlRpcServer& server;
        uint64_t serial;
        bool turn = false;
        bool stamped = false;
        void stampEnd() {
            if (!stamped) server.stamp(serial, &ReceivedCall::ended);
            stamped = true;
        }
        void end() {
            stampEnd();
            if (turn) server.endTurn();
            turn = false;
        }
        ~Handling() { end(); }
    } handling{*this, serial};
    // The reply's last piece: its end is logged before its last byte goes,
    // so no client can have the whole reply before the log says it ended
    // (a call the client sends on the reply then never counts as one sent
    // while this one was answered). The rest waits in the kernel for that byte.
    // A reply the server closes after carries the end of file with its last
    // byte, as a sensor's close follows its reply on the wire: the client
    // has both at once, and no request of its meets a socket still open
    // because this thread closed late.
    const bool closesAfter =
        (faults.closeAfterReply || faults.closingReply != ClosingReply::None) &&
        (faults.lengthField == LengthField::Normal || faults.lengthField == LengthField::LowerCase);
    const auto sendLast = [&](const char* data, std::size_t n) {
        if (n > 1 && !sendAll(fd, data, n - 1, MSG_MORE)) return false;
        handling.stampEnd();
        if (!closesAfter) return sendAll(fd, data + n - 1, 1);
        const bool sent = sendAll(fd, data + n - 1, 1, MSG_MORE);
        ::shutdown(fd, SHUT_WR);
        return sent;
    };
    if (oneAtATime) {
        if (!takeTurn(ticket)) return AfterCall::Close;
        handling.turn = true;
        stamp(serial, &ReceivedCall::began);
    }

    if (silent_ || faults.silence) {
        // Busy with the call until the client gives up on it.
        waitUntilClosed(fd);
        return AfterCall::Close;
    }
    // A request too short to be cut in the middle is dropped whole.
    if (faults.closeWithoutReply || faults.closeMidRequest) return AfterCall::Close;
    if (!pause(faults.delay)) return AfterCall::Close;
    if (faults.hold && !waitForRelease(releasesBefore)) return AfterCall::Close;

    std::string body;
    try {
        body = replyBody(method, params, faults);
    } catch (const NoReply&) {
        return AfterCall::Close;
    }
    // Carried out, and no word of it to the client.
    if (faults.resetAfterRunning)
        return faults.endOfFileFirst ? AfterCall::EndOfFileThenReset : AfterCall::Reset;
    if (faults.spoiledBody) body = spoiledBytes(body.size());
    const std::string reply = httpReply(body, faults.closingReply, faults.lengthField);

    if (faults.closeMidReply) {
        sendAll(fd, reply.data(), reply.size() / 2);
        return AfterCall::Close;
    }
    const std::size_t dripBytes =
        faults.dripPieces > 0 ? (reply.size() + faults.dripPieces - 1) / faults.dripPieces : faults.dripBytes;
    if (dripBytes > 0) {
        for (std::size_t sent = 0; sent < reply.size(); sent += dripBytes) {
            if (sent > 0 && !pause(faults.dripInterval)) return AfterCall::Close;
            const std::size_t n = std::min(dripBytes, reply.size() - sent);
            const bool last = sent + n == reply.size();
            if (!(last ? sendLast(reply.data() + sent, n) : sendAll(fd, reply.data() + sent, n)))
                return AfterCall::Close;
        }
    } else if (!sendLast(reply.data(), reply.size())) {
        return AfterCall::Close;
    }
    // The reply is out: the next call's turn, whatever the client makes of it.
    handling.end();
    if (faults.lengthField != LengthField::Normal && faults.lengthField != LengthField::LowerCase) {
        // The client waits for bytes that never come, or for a length that
        // never came; keep the connection until it gives up.
        waitUntilClosed(fd);
        return AfterCall::Close;
    }
    if (faults.closeAfterReply || faults.closingReply != ClosingReply::None) return AfterCall::Close;
    return faults.closeAtNextRequest ? AfterCall::CloseAtNextRequest : AfterCall::Keep;
}

std::string XmlRpcServer::replyBody(const std::string& method, const XmlRpc::XmlRpcValue& params,
                                    const MethodFaults& faults) {
    XmlRpc::XmlRpcValue result;
    bool fault = false;
    if (faults.fault) {
        result = faultValue(faults.faultCode, faults.faultString);
        fault = true;
    } else {
        MethodHandler handler;
        {
            std::lock_guard lock(mutex_);
            if (auto it = methods_.find(method); it != methods_.end()) handler = it->second;
        }
        if (!handler) {
            result = faultValue(-1, "unknown method: " + method);
            fault = true;
        } else {
            try {
                result = handler(params);
            } catch (const XmlRpc::XmlRpcException& e) {
                result = faultValue(e.getCode(), e.getMessage());
                fault = true;
            }
        }
    }
    std::string body = replyText(result, fault);
    XmlRpc::XmlRpcUtil::log(1, "XmlRpcServer: method %s answered%s.", method.c_str(),
                            fault ? " with a fault" : "");
    XmlRpc::XmlRpcUtil::log(5, "XmlRpcServer: response:\n%s", body.c_str());
    return body;
}

}  // namespace vt::sim
