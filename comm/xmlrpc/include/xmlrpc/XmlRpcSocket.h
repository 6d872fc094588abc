// Non-blocking TCP over IPv4. Writes never raise SIGPIPE.
#pragma once

#include <string>
#include <string_view>

namespace XmlRpc {

// What the kernel knows of a peer's answers on a connection (TCP_INFO).
struct PeerAnswers {
    unsigned sinceLastAckMs = 0;        // since the peer last acknowledged anything
    unsigned inFlight = 0;              // segments sent and not acknowledged
    unsigned unansweredProbes = 0;      // window or keep-alive probes since its last answer
    unsigned segmentsSent = 0;          // over the connection's life: data, retransmissions, probes
    unsigned roundTripMs = 0;           // the kernel's smoothed round trip ...
    unsigned roundTripDeviationMs = 0;  // ... and its mean deviation
};

class XmlRpcSocket {
public:
    // A TCP socket with keep-alive probes (idle 3 s, then every 2 s, 2 of
    // them): a peer that vanished while the connection waits for it ends
    // the connection about 7 s after its last answer. No user timeout
    // (TCP_USER_TIMEOUT): Linux counts it from the first window probe,
    // answered or not, so it ended a live peer that stopped reading for
    // 7 s. Bytes the peer never acknowledges are the caller's to watch
    // (peerAnswers, peerSilent).
    static int socket();
    static void close(int fd);
    static bool setNonBlocking(int fd);

    // Starts a connect to host:port; one in progress counts as success.
    static bool connect(int fd, const std::string& host, int port);

    // Appends what can be read without blocking; 0 bytes from the peer sets eof.
    // Reads what is waiting, but stops once s holds `limit` bytes (the rest
    // stays in the socket for the next read).
    static bool nbRead(int fd, std::string& s, bool* eof, std::size_t limit = static_cast<std::size_t>(-1));
    // Writes from s[*bytesSoFar] on until done or it would block.
    static bool nbWrite(int fd, std::string_view s, int* bytesSoFar);

    // Bytes written that the peer has not acknowledged yet (0 when unknown).
    static long long unacknowledged(int fd);
    // Bytes of the connection the peer has acknowledged since it began
    // (TCP_INFO), -1 when unknown (a kernel that does not fill the count).
    // Unlike unacknowledged(), it keeps its meaning after the peer's
    // reset: a send queue purged reads as nothing owed.
    static long long bytesAcknowledged(int fd);
    // True when the connection was reset (by the peer or by abort()): its
    // send queue is purged, and what it held was never acknowledged.
    static bool wasReset(int fd);
    // Ends the connection at once with a reset, from any thread: what the
    // kernel still holds to send is dropped (a close would go on sending
    // it), a wait on the socket ends, and the descriptor stays until closed.
    static void abort(int fd);
    // True when the peer has closed or reset an idle connection.
    static bool peerClosed(int fd);
    // Reads the kernel's account of the peer's answers; false when there is none.
    static bool peerAnswers(int fd, PeerAnswers& out);
    // A peer is gone when it has acknowledged nothing for this long while
    // the kernel waits for an answer from it (data in flight, or a window
    // or keep-alive probe unanswered; any acknowledgement resets both), the
    // kernel has sent to it at least twice since its last answer
    // (`sendsUnanswered`, as the caller counted them, or the kernel's own
    // count of probes), and the last thing sent to it, `lastSentForMs` ago,
    // has been out longer than an answer takes on this link (answerDueMs).
    // A live peer that keeps its window closed answers every probe within
    // its round trip and has nothing in flight, however long it stops
    // reading and however far apart the probes have grown; one probe or
    // answer lost on the way leaves one send unanswered, until the kernel's
    // next probe or retransmission is answered.
    static constexpr unsigned kSilentPeerMs = 7000;
    static constexpr unsigned kUnansweredSends = 2;
    static bool peerSilent(const PeerAnswers& answers, unsigned sendsUnanswered, unsigned lastSentForMs);
    // How long an answer may take: the round trip and four times its
    // deviation, at least 200 ms (the kernel's retransmission timeout
    // before it backs off, whose floor is 200 ms too).
    static unsigned answerDueMs(const PeerAnswers& answers);
    // The peer's verdict on a request after an end of file, the peer having
    // acknowledged `ackedBefore` bytes (bytesAcknowledged) before it: a reset
    // with none of the request acknowledged (the peer's socket was closed
    // before the request came, so it reached no server), some of it
    // acknowledged (a socket that was open took it), or neither within `limitMs`.
    enum class Verdict { Reset, Taken, Unknown };
    static Verdict requestVerdict(int fd, int limitMs, long long ackedBefore);
    // The error of a connect that was in progress (0 when it succeeded).
    static int pendingError(int fd);

    // The local IPv4 address of a connected socket, or "" when unknown.
    static std::string localAddress(int fd);

    static int getError();
    static std::string getErrorMsg();
    static std::string getErrorMsg(int error);
};

}  // namespace XmlRpc
