#include "xmlrpc/XmlRpcSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "xmlrpc/XmlRpcUtil.h"

namespace XmlRpc {

namespace {

constexpr std::size_t kReadChunk = 4095;
// Short timings: a peer gone from the network (or switched off) while the
// connection waits for its answer is told about 7 s after its last answer
// (3 s idle, then two probes 2 s apart), during a call too. A peer whose
// kernel still answers (a hung process) keeps the connection; the call's
// own limit ends that.
constexpr int kKeepIdleSeconds = 3;
constexpr int kKeepIntervalSeconds = 2;
constexpr int kKeepProbes = 2;
// What an answer may take beyond the round trip at the least (as the
// kernel's least retransmission timeout, TCP_RTO_MIN).
constexpr unsigned kLeastAnswerMarginMs = 200;
// How often requestVerdict looks whether the peer acknowledged the request.
constexpr int kVerdictStepMs = 5;

// Reads the kernel's account of a connection (TCP_INFO, in linux/tcp.h's
// layout, whose fields are where the kernel puts them); the bytes the
// kernel filled, 0 when none. A kernel older than the header fills less
// than the struct: a field past that length is none of its, and unknown.
std::size_t readTcpInfo(int fd, tcp_info& info) {
    socklen_t len = sizeof info;
    if (fd < 0 || getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0) return 0;
    return len;
}

// True when the kernel filled `size` bytes at `offset` (readTcpInfo's length).
constexpr bool filled(std::size_t len, std::size_t offset, std::size_t size) {
    return len >= offset + size;
}

bool wouldBlock(int err) {
    return err == EAGAIN || err == EWOULDBLOCK || err == EINPROGRESS || err == EINTR;
}

bool resolve(const std::string& host, in_addr& out) {
    if (inet_pton(AF_INET, host.c_str(), &out) == 1) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || list == nullptr) {
        errno = EHOSTUNREACH;
        return false;
    }
    out = reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr;
    freeaddrinfo(list);
    return true;
}

}  // namespace

int XmlRpcSocket::socket() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) return -1;
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepIdleSeconds, sizeof kKeepIdleSeconds);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepIntervalSeconds, sizeof kKeepIntervalSeconds);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepProbes, sizeof kKeepProbes);
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

void XmlRpcSocket::close(int fd) {
    XmlRpcUtil::log(4, "XmlRpcSocket::close: fd %d.", fd);
    ::close(fd);
}

bool XmlRpcSocket::setNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool XmlRpcSocket::connect(int fd, const std::string& host, int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    if (port < 0 || port > 65535 || !resolve(host, addr.sin_addr)) return false;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    return rc == 0 || wouldBlock(errno);
}

bool XmlRpcSocket::nbRead(int fd, std::string& s, bool* eof, std::size_t limit) {
    *eof = false;
    char buf[kReadChunk];
    while (s.size() < limit) {
        ssize_t n = ::recv(fd, buf, std::min(sizeof buf, limit - s.size()), 0);
        if (n > 0) {
            s.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0) {
            *eof = true;
            return true;
        }
        if (errno == EINTR) continue;
        return wouldBlock(errno);
    }
    return true;
}

bool XmlRpcSocket::nbWrite(int fd, std::string_view s, int* bytesSoFar) {
    while (static_cast<std::size_t>(*bytesSoFar) < s.size()) {
        const char* p = s.data() + *bytesSoFar;
        ssize_t n = ::send(fd, p, s.size() - static_cast<std::size_t>(*bytesSoFar), MSG_NOSIGNAL);
        if (n > 0) {
            *bytesSoFar += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && wouldBlock(errno);
    }
    return true;
}

long long XmlRpcSocket::unacknowledged(int fd) {
    int queued = 0;
    if (fd < 0 || ::ioctl(fd, SIOCOUTQ, &queued) != 0) return 0;
    return queued;
}

long long XmlRpcSocket::bytesAcknowledged(int fd) {
    tcp_info info{};
    const std::size_t len = readTcpInfo(fd, info);
    if (!filled(len, offsetof(tcp_info, tcpi_bytes_acked), sizeof info.tcpi_bytes_acked)) return -1;
    return static_cast<long long>(info.tcpi_bytes_acked);
}

bool XmlRpcSocket::wasReset(int fd) {
    constexpr unsigned kClosed = 7;  // the kernel's TCP_CLOSE; linux/tcp.h does not name its states
    tcp_info info{};
    return readTcpInfo(fd, info) > 0 && info.tcpi_state == kClosed;
}

void XmlRpcSocket::abort(int fd) {
    // A disconnect (connect to AF_UNSPEC) resets the connection and purges
    // its queues now, under the socket's own lock, so another thread may
    // do it while the call's thread waits on the descriptor. The system
    // call itself: ThreadSanitizer takes a connect that succeeds for a new
    // socket on the descriptor, and the call's reads for a race with it.
    sockaddr unspecified{};
    unspecified.sa_family = AF_UNSPEC;
    if (fd >= 0) ::syscall(SYS_connect, fd, &unspecified, sizeof unspecified);
}

bool XmlRpcSocket::peerClosed(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    if ((p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return true;
    // Anything readable on an idle connection is an end of file, a reset or
    // bytes nobody asked for: in each case the connection is not usable.
    return (p.revents & POLLIN) != 0;
}

bool XmlRpcSocket::peerAnswers(int fd, PeerAnswers& out) {
    tcp_info info{};
    if (!filled(readTcpInfo(fd, info), offsetof(tcp_info, tcpi_segs_out), sizeof info.tcpi_segs_out))
        return false;
    out.sinceLastAckMs = info.tcpi_last_ack_recv;
    out.inFlight = info.tcpi_unacked;
    out.unansweredProbes = info.tcpi_probes;
    out.segmentsSent = info.tcpi_segs_out;
    out.roundTripMs = info.tcpi_rtt / 1000;
    out.roundTripDeviationMs = info.tcpi_rttvar / 1000;
    return true;
}

unsigned XmlRpcSocket::answerDueMs(const PeerAnswers& answers) {
    return answers.roundTripMs + std::max(4 * answers.roundTripDeviationMs, kLeastAnswerMarginMs);
}

bool XmlRpcSocket::peerSilent(const PeerAnswers& answers, unsigned sendsUnanswered, unsigned lastSentForMs) {
    return answers.sinceLastAckMs >= kSilentPeerMs &&
           (answers.inFlight > 0 || answers.unansweredProbes > 0) &&
           std::max(sendsUnanswered, answers.unansweredProbes) >= kUnansweredSends &&
           lastSentForMs >= answerDueMs(answers);
}

XmlRpcSocket::Verdict XmlRpcSocket::requestVerdict(int fd, int limitMs, long long ackedBefore) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    bool hungUp = false;
    for (;;) {
        const int err = pendingError(fd);
        // Read after the error: an acknowledgement that came before the reset counts.
        const long long acked = bytesAcknowledged(fd);
        if (acked < 0 || ackedBefore < 0) return Verdict::Unknown;
        if (acked > ackedBefore) return Verdict::Taken;
        if (err == EPIPE || err == ECONNRESET) return Verdict::Reset;
        if (err != 0) return Verdict::Unknown;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // A hang-up without an error: no verdict to come.
        if (hungUp || left.count() <= 0) return Verdict::Unknown;
        // A reset wakes the wait at once (an error); an acknowledgement
        // does not, so it is looked for every few ms.
        pollfd p{fd, 0, 0};
        hungUp = ::poll(&p, 1, std::min<int>(kVerdictStepMs, static_cast<int>(left.count()))) > 0 &&
                 (p.revents & POLLERR) == 0;
    }
}

int XmlRpcSocket::pendingError(int fd) {
    int err = 0;
    socklen_t len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return errno;
    return err;
}

std::string XmlRpcSocket::localAddress(int fd) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (fd < 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        addr.sin_family != AF_INET)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text) == nullptr) return {};
    return text;
}

int XmlRpcSocket::getError() {
    return errno;
}

std::string XmlRpcSocket::getErrorMsg() {
    return getErrorMsg(getError());
}

std::string XmlRpcSocket::getErrorMsg(int error) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "error %d", error);
    return buf;
}

}  // namespace XmlRpc
