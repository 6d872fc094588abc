// Why a call failed, as the client tells it (a library counts a broken
// connection as a sign the server may be gone, a call at its limit not),
// calls that may change the server sent once, and uploads that wait while
// the server takes their bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "eventually.h"
#include "full_backlog.h"
#include "loopback_address.h"
#include "sim/xmlrpc_server.h"
#include "xmlrpc/XmlRpcClient.h"

using namespace std::chrono_literals;
using vt::sim::LengthField;
using vt::sim::MethodFaults;
using XmlRpc::XmlRpcClient;
using XmlRpc::XmlRpcValue;
using Failure = XmlRpc::XmlRpcClient::Failure;

namespace {

class CallFailures : public ::testing::Test {
protected:
    void SetUp() override {
        server.setMethod("echo", [](const XmlRpcValue& params) { return params; });
        ASSERT_TRUE(server.start()) << server.error();
    }
    XmlRpcClient client() { return XmlRpcClient(server.address().c_str(), server.port()); }

    vt::sim::XmlRpcServer server{vt::test::uniqueLoopbackAddress()};
};

struct FailureCase {
    const char* name;
    MethodFaults faults;
    Failure expected;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class ServerFailures : public CallFailures, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ServerFailures, TellWhyTheCallFailed) {
    server.setFaults("echo", GetParam().faults);
    XmlRpcClient c(server.address().c_str(), server.port());
    XmlRpcValue result;
    EXPECT_EQ(c.executeOnce("echo", XmlRpcValue(1), result, 0.5, 5.0), GetParam().expected == Failure::None);
    EXPECT_EQ(c.lastFailure(), GetParam().expected);
    EXPECT_EQ(XmlRpcClient::connectionFailed(c.lastFailure()),
              GetParam().expected == Failure::ClosedWithoutReply || GetParam().expected == Failure::Broken);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServerFailures,
    ::testing::Values(
        FailureCase{"answered", MethodFaults{}, Failure::None},
        FailureCase{"silent", MethodFaults{.silence = true}, Failure::TimedOut},
        FailureCase{"drips", MethodFaults{.dripBytes = 1, .dripInterval = 700ms}, Failure::TimedOut},
        FailureCase{"closedWithoutReply", MethodFaults{.closeWithoutReply = true},
                    Failure::ClosedWithoutReply},
        FailureCase{"closedMidReply", MethodFaults{.closeMidReply = true}, Failure::Broken},
        FailureCase{"noLength", MethodFaults{.lengthField = LengthField::Missing}, Failure::BadReply},
        FailureCase{"spoiledBody", MethodFaults{.spoiledBody = true}, Failure::BadReply}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CallFailures, ARefusedConnectAndOneNeverAnsweredAreToldApart) {
    XmlRpcClient refused(server.address().c_str(), server.port());
    server.stop();
    XmlRpcValue result;
    EXPECT_FALSE(refused.executeWithin("echo", XmlRpcValue(1), result, 1.0));
    EXPECT_EQ(refused.lastFailure(), Failure::Refused);

    vt::test::FullBacklog listener;
    ASSERT_TRUE(listener.ready());
    XmlRpcClient unanswered(listener.address().c_str(), listener.port());
    EXPECT_FALSE(unanswered.executeOnce("echo", XmlRpcValue(1), result, -1.0, 1.0));
    EXPECT_EQ(unanswered.lastFailure(), Failure::ConnectUnanswered);
    EXPECT_TRUE(XmlRpcClient::connectionFailed(Failure::Refused));
    EXPECT_TRUE(XmlRpcClient::connectionFailed(Failure::ConnectUnanswered));
}

// A server that closes the connection once the request is in, without a
// reply: a call that goes once is not sent again (the server may have done
// it: a copy made twice, or a second answer "already there"); a call with
// a limit of its own is, on a fresh connection (a kept connection may be
// stale).
TEST_F(CallFailures, AConnectionClosedWithoutAReplyResendsOnlyACallWithItsOwnLimit) {
    server.setFaults("echo", MethodFaults{.closeWithoutReply = true, .times = 1});
    XmlRpcClient once = client();
    XmlRpcValue result;
    EXPECT_FALSE(once.executeOnce("echo", XmlRpcValue(1), result, -1.0, 5.0));
    EXPECT_EQ(server.countCalls("echo"), 1u) << "sent again";

    server.setFaults("echo", MethodFaults{.closeWithoutReply = true, .times = 1});
    XmlRpcClient within = client();
    EXPECT_TRUE(within.executeWithin("echo", XmlRpcValue(1), result, 5.0));
    EXPECT_EQ(server.countCalls("echo"), 3u);
}

// An upload the server takes and then works on for longer than the
// silence limit succeeds; the same call with only a silence limit fails.
// A reply that has begun and stalls fails at the silence limit as ever.
TEST_F(CallFailures, AnUploadWaitsForTheAnswerOnceItsBytesAreTaken) {
    const XmlRpcValue file(XmlRpcValue::BinaryData(4000, 0x42));
    server.setFaults("echo", MethodFaults{.delay = 1500ms});
    XmlRpcClient upload = client();
    XmlRpcValue result;
    EXPECT_TRUE(upload.executeUpload("echo", file, result, 0.5, 20.0));
    EXPECT_TRUE(result.valid());
    XmlRpcClient once = client();
    EXPECT_FALSE(once.executeOnce("echo", file, result, 0.5, 20.0));
    EXPECT_EQ(once.lastFailure(), Failure::TimedOut);

    server.setFaults("echo", MethodFaults{.dripBytes = 16, .dripInterval = 1500ms});
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(upload.executeUpload("echo", file, result, 0.5, 20.0));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
    EXPECT_EQ(upload.lastFailure(), Failure::TimedOut);
}

// A server with a small receive buffer: once it stops reading, its window
// closes soon and the rest of a large request waits in the client's send queue.
class SmallWindowServer : public ::testing::Test {
protected:
    void SetUp() override {
        vt::sim::ServerLimits limits;
        limits.receiveBufferBytes = 16 * 1024;
        server.setLimits(limits);
        server.setMethod("echo", [](const XmlRpcValue&) { return XmlRpcValue(0); });
        ASSERT_TRUE(server.start()) << server.error();
    }
    const XmlRpcValue file{XmlRpcValue::BinaryData(600 * 1024, 0x42)};
    vt::sim::XmlRpcServer server{vt::test::uniqueLoopbackAddress()};
};

struct GivenUpCase {
    const char* name;
    std::function<bool(XmlRpcClient&, const XmlRpcValue&)> call;
    long long seenTaken = 0;  // the acknowledged count the call saw before it was given up
};
void PrintTo(const GivenUpCase& c, std::ostream* os) {
    *os << c.name;
}

class GivenUpCalls : public SmallWindowServer, public ::testing::WithParamInterface<GivenUpCase> {};

// Reads the acknowledged count as a call ends, before its connection is
// closed: a reset (a cut, the server's) has purged the send queue by then,
// and a heartbeat round may read the count just so.
class ClosingClient : public XmlRpcClient {
public:
    using XmlRpcClient::XmlRpcClient;
    void close() override {
        if (getfd() != -1) acknowledgedAtClose = std::max(acknowledgedAtClose, acknowledged());
        XmlRpcClient::close();
    }
    long long acknowledgedAtClose = -1;
};

// A call given up while the server has stopped reading its request never
// reaches the server afterwards: its connection is reset, and what the
// kernel still held of the request is dropped. Closed gracefully, the
// kernel went on sending it once the server read again, and the server ran
// a call (stored an upload) its caller had been told failed.
TEST_P(GivenUpCalls, NeverReachTheServerWhenItReadsOn) {
    server.setFaults("echo", MethodFaults{.stopReadingAfter = 256 * 1024, .stopReadingFor = 1500ms});
    ClosingClient client(server.address().c_str(), server.port());
    EXPECT_FALSE(GetParam().call(client, file));
    // What the reset dropped was never taken: the count does not jump to
    // everything written, neither on the reset connection nor after its
    // close (a heartbeat took that jump for a server at work, and forgot
    // the broken call it had just counted).
    EXPECT_LT(client.acknowledgedAtClose, 320 * 1024);
    // Nor does it fall back: our own reset leaves the kernel's queue
    // reading more than it held, and a count that moved was taken for life.
    EXPECT_GE(client.acknowledgedAtClose, GetParam().seenTaken) << "the count fell back";
    EXPECT_LT(client.acknowledged(), 320 * 1024);
    EXPECT_EQ(client.progress(), client.acknowledged());
    // The server reads on after its pause, meets the reset and closes.
    EXPECT_TRUE(vt::test::eventually([&] { return server.connectionsOpen() == 0; }));
    EXPECT_EQ(server.countCalls("echo"), 0u) << "the call given up reached the server";
}

INSTANTIATE_TEST_SUITE_P(
    Causes, GivenUpCalls,
    ::testing::Values(GivenUpCase{"Deadline",
                                  [](XmlRpcClient& c, const XmlRpcValue& file) {
                                      XmlRpcValue result;
                                      return c.executeOnce("echo", file, result, -1.0, 0.3);
                                  }},
                      GivenUpCase{"NothingTaken",
                                  [](XmlRpcClient& c, const XmlRpcValue& file) {
                                      XmlRpcValue result;
                                      return c.executeUpload("echo", file, result, 0.3, 20.0);
                                  }},
                      GivenUpCase{"Cut",
                                  [](XmlRpcClient& c, const XmlRpcValue& file) {
                                      // Cut from another thread once the server has stopped.
                                      std::thread cutter([&c] {
                                          vt::test::eventually(
                                              [&c] { return c.acknowledged() >= 256 * 1024; });
                                          c.cut();
                                      });
                                      XmlRpcValue result;
                                      const bool ok = c.executeUpload("echo", file, result, -1.0, 20.0);
                                      cutter.join();
                                      return ok;
                                  },
                                  256 * 1024}),
    [](const auto& info) { return std::string(info.param.name); });

// A server that refuses a request after part of it, answers and closes:
// that answer is the call's, read though the request's write failed, and
// nothing is sent again (a refusal used to be sent again whole and end as
// a broken call). The connection is not kept.
TEST_F(SmallWindowServer, AnAnswerBeforeTheRequestsEndIsTheCallsAnswer) {
    server.setMethod("first", [](const XmlRpcValue&) { return XmlRpcValue(1); });
    for (const char* kind : {"execute", "once", "upload"}) {
        SCOPED_TRACE(kind);
        server.clearCalls();
        XmlRpcClient client(server.address().c_str(), server.port());
        XmlRpcValue result;
        ASSERT_TRUE(client.execute("first", XmlRpcValue(), result, 5.0));  // a kept connection
        const std::size_t accepted = server.connectionsAccepted();
        server.setFaults("echo", MethodFaults{.refuseAfter = 256 * 1024, .refusalStatus = -30, .times = 1});
        const std::string_view k = kind;
        const bool ok = k == "execute" ? client.execute("echo", file, result, 5.0)
                        : k == "once"  ? client.executeOnce("echo", file, result, 5.0, 10.0)
                                       : client.executeUpload("echo", file, result, 5.0, 10.0);
        ASSERT_TRUE(ok) << "failure " << static_cast<int>(client.lastFailure());
        EXPECT_EQ(result[0], XmlRpcValue(-30));
        EXPECT_EQ(server.countCalls("echo"), 1u) << "sent again";
        EXPECT_EQ(server.connectionsAccepted(), accepted);
    }
}

}  // namespace
