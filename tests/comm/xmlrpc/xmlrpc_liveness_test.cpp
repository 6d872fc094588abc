// What tells the client a server is gone while a call waits: the rule on
// the kernel's account of the peer's answers, and the dispatcher's looks,
// which must leave the silence limit counting as it was.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "xmlrpc/XmlRpcDispatch.h"
#include "xmlrpc/XmlRpcSocket.h"
#include "xmlrpc/XmlRpcSource.h"

using XmlRpc::PeerAnswers;
using XmlRpc::XmlRpcDispatch;
using XmlRpc::XmlRpcSocket;

namespace {

struct AnswersCase {
    const char* name;
    PeerAnswers answers;
    bool silent;
};

class SilentPeer : public ::testing::TestWithParam<AnswersCase> {};

// Gone: nothing acknowledged for 7 s while the kernel waits for an answer.
// A live peer that keeps its window closed answers every probe, however
// long the probes' interval has grown, and has nothing in flight.
TEST_P(SilentPeer, IsOneThatOwesAnAnswerForSevenSeconds) {
    EXPECT_EQ(XmlRpcSocket::peerSilent(GetParam().answers), GetParam().silent);
}

INSTANTIATE_TEST_SUITE_P(Table, SilentPeer,
                         ::testing::Values(AnswersCase{"dataUnacknowledged", {7000, 3, 0}, true},
                                           AnswersCase{"windowProbeUnanswered", {7000, 0, 1}, true},
                                           AnswersCase{"keepAliveProbesUnanswered", {9000, 0, 2}, true},
                                           AnswersCase{"justUnderSevenSeconds", {6999, 3, 1}, false},
                                           AnswersCase{"closedWindowAllProbesAnswered", {60000, 0, 0}, false},
                                           AnswersCase{"idleAndAnswered", {2500, 0, 0}, false},
                                           AnswersCase{
                                               "dataInFlightRecentlyAcknowledged", {10, 40, 0}, false}),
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
