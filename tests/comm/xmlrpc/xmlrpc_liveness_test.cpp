// What tells the client a server is gone while a call waits: the kernel's
// account of a connection as the socket reads it, the rule on the peer's
// answers, and the dispatcher's looks, which must leave the silence limit
// counting as it was.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "eventually.h"
#include "loopback_listener.h"

#include "xmlrpc/XmlRpcDispatch.h"
#include "xmlrpc/XmlRpcSocket.h"
#include "xmlrpc/XmlRpcSource.h"

using XmlRpc::PeerAnswers;
using XmlRpc::XmlRpcDispatch;
using XmlRpc::XmlRpcSocket;

namespace {

// A connection on loopback: the client's socket as the client makes it,
// and the peer's end.
struct LoopbackPair {
    LoopbackPair() {
        client = XmlRpcSocket::socket();
        if (!listener.ok() || client < 0 ||
            !XmlRpcSocket::connect(client, listener.address(), listener.port()))
            return;
        peer = ::accept4(listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
    }
    ~LoopbackPair() {
        if (client >= 0) ::close(client);
        if (peer >= 0) ::close(peer);
    }
    // Closes the peer's end with a reset.
    void resetPeer() {
        const linger abortive{1, 0};
        ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        ::close(peer);
        peer = -1;
    }
    vt::test::LoopbackListener listener;
    int client = -1;
    int peer = -1;
};

// The bytes the peer acknowledged are the kernel's own count: it grows by
// what the peer took, and a reset by the peer leaves it where it was (the
// client's verdict on a request compares it across the reset). A count read
// past the kernel's account stayed 0 whatever the peer took.
TEST(KernelAccount, CountsTheBytesThePeerTookAndKeepsThemAfterItsReset) {
    LoopbackPair pair;
    ASSERT_GE(pair.peer, 0);
    const long long before = XmlRpcSocket::bytesAcknowledged(pair.client);
    ASSERT_GE(before, 0) << "the kernel gives no count";
    constexpr long long kBytes = 100000;
    std::thread reader([fd = pair.peer] {
        char buffer[8192];
        for (long long got = 0; got < kBytes;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            got += n;
        }
    });
    const std::string bytes(kBytes, 'x');
    EXPECT_EQ(::send(pair.client, bytes.data(), bytes.size(), MSG_NOSIGNAL), kBytes);
    reader.join();
    EXPECT_TRUE(vt::test::eventually([&] {
        return XmlRpcSocket::bytesAcknowledged(pair.client) - before >= kBytes;
    })) << "acknowledged: "
        << XmlRpcSocket::bytesAcknowledged(pair.client) - before;
    PeerAnswers answers;
    ASSERT_TRUE(XmlRpcSocket::peerAnswers(pair.client, answers));
    EXPECT_EQ(answers.inFlight, 0u);
    EXPECT_GT(answers.segmentsSent, 0u);
    EXPECT_FALSE(XmlRpcSocket::wasReset(pair.client));

    pair.resetPeer();
    EXPECT_TRUE(vt::test::eventually([&] { return XmlRpcSocket::wasReset(pair.client); }));
    EXPECT_GE(XmlRpcSocket::bytesAcknowledged(pair.client) - before, kBytes) << "lost with the reset";
}

struct AnswersCase {
    const char* name;
    PeerAnswers answers;
    unsigned sendsUnanswered;  // as the client's looks counted them
    unsigned lastSentForMs;
    bool silent;
};

class SilentPeer : public ::testing::TestWithParam<AnswersCase> {};

// Gone: nothing acknowledged for 7 s while the kernel waits for an answer,
// sent to twice since the last answer (the looks' count, or the kernel's
// count of probes), and the last thing sent has been out longer than an
// answer takes (the round trip and four times its deviation, at least
// 200 ms). A live peer that keeps its window closed answers every probe,
// however long the probes' interval has grown, and has nothing in flight;
// on a slow link a probe sent late in a pause is out for its round trip
// with the last answer already 7 s old, and is no loss until its answer
// is overdue. One probe or answer lost on the way leaves one send
// unanswered: the kernel's next one tells, whatever the answer's time.
TEST_P(SilentPeer, IsOneThatLeavesTwoSendsUnansweredForSevenSeconds) {
    const auto& row = GetParam();
    EXPECT_EQ(XmlRpcSocket::peerSilent(row.answers, row.sendsUnanswered, row.lastSentForMs), row.silent);
}

// {since the last ack, in flight, probes unanswered, segments sent, round trip, its deviation},
// sends unanswered, the last sent for, silent
INSTANTIATE_TEST_SUITE_P(
    Table, SilentPeer,
    ::testing::Values(AnswersCase{"dataUnacknowledgedTwoSends", {7000, 3, 0}, 2, 7000, true},
                      AnswersCase{"secondWindowProbeUnanswered", {7000, 0, 2}, 0, 1000, true},
                      AnswersCase{"keepAliveProbesUnanswered", {9000, 0, 2}, 0, 2000, true},
                      AnswersCase{"eitherCountTells", {9000, 0, 1}, 2, 1000, true},
                      AnswersCase{"oneWindowProbeLost", {7000, 0, 1}, 1, 1000, false},
                      AnswersCase{"oneProbeLostLateInAPause", {14000, 0, 1, 60, 300, 200}, 1, 4500, false},
                      AnswersCase{"oneRetransmissionLost", {9000, 3, 0}, 1, 5000, false},
                      AnswersCase{"linkSlowerThanTheKernelLearnt", {14000, 0, 1, 60, 5, 1}, 1, 1500, false},
                      AnswersCase{"justUnderSevenSeconds", {6999, 3, 2}, 2, 6999, false},
                      AnswersCase{"closedWindowAllProbesAnswered", {60000, 0, 0}, 0, 60000, false},
                      AnswersCase{"idleAndAnswered", {2500, 0, 0}, 0, 2500, false},
                      AnswersCase{"dataInFlightRecentlyAcknowledged", {10, 40, 0}, 0, 10, false},
                      AnswersCase{"secondProbeJustSent", {7000, 0, 2}, 1, 150, false},
                      AnswersCase{"retransmissionJustSent", {8000, 3, 0, 90, 1, 0}, 2, 150, false},
                      AnswersCase{"probeOnItsWayOnASlowLink", {15000, 0, 2, 60, 600, 80}, 2, 900, false},
                      AnswersCase{"probeOverdueOnASlowLink", {15000, 0, 2, 60, 600, 80}, 2, 920, true},
                      AnswersCase{"dataOverdueOnASlowLink", {7500, 2, 0, 60, 2400, 100}, 2, 2800, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A socket that never becomes readable, and a look that counts itself and
// says the connection is alive as long as it is told to.
class Quiet : public XmlRpc::XmlRpcSource {
public:
    Quiet() {
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds_);
        setfd(fds_[0]);
        setKeepOpen(true);
    }
    ~Quiet() override {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    unsigned handleEvent(unsigned) override { return 0; }
    bool look() override { return ++looks <= goneAfter; }

    int looks = 0;
    int goneAfter = 1 << 30;  // looks after which the connection is gone

private:
    int fds_[2] = {-1, -1};
};

// Looks come during the wait, and the silence limit still ends it: were a
// look to count as activity the wait would run on to its deadline.
TEST(DispatcherLooks, LeaveTheSilenceLimitCountingFromTheLastEvent) {
    Quiet source;
    XmlRpcDispatch dispatcher;
    dispatcher.addSource(&source, XmlRpcDispatch::ReadableEvent);
    dispatcher.setTimeLimit(0.6);
    dispatcher.setLookInterval(0.1);
    dispatcher.setDeadline(30.0);  // against a hang only
    EXPECT_EQ(dispatcher.work(), XmlRpcDispatch::kSilence);
    EXPECT_GE(source.looks, 2);
}

// A look that finds the connection gone ends the wait: the source is
// dropped as after a handler that is done, long before its silence limit.
TEST(DispatcherLooks, AGoneConnectionEndsTheWait) {
    Quiet source;
    source.goneAfter = 0;
    XmlRpcDispatch dispatcher;
    dispatcher.addSource(&source, XmlRpcDispatch::ReadableEvent);
    dispatcher.setTimeLimit(30.0);
    dispatcher.setLookInterval(0.05);
    EXPECT_EQ(dispatcher.work(), XmlRpcDispatch::kNoSources);
    EXPECT_EQ(source.looks, 1);
}

}  // namespace
