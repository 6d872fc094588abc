// The client's transport against the simulator: silence, retries, drips,
// broken headers, faults, large replies and connections that go away.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "array_of.h"
#include "full_backlog.h"
#include "loopback_address.h"
#include "sim/xmlrpc_server.h"
#include "xmlrpc/XmlRpcClient.h"
#include "xmlrpc/XmlRpcSocket.h"

using namespace std::chrono_literals;
using vt::sim::LengthField;
using vt::sim::MethodFaults;
using XmlRpc::XmlRpcClient;
using XmlRpc::XmlRpcValue;

namespace {

constexpr std::size_t kBigReplyBytes = 600 * 1024;

// Shows the buffers the client keeps between calls.
class InspectableClient : public XmlRpcClient {
public:
    using XmlRpcClient::XmlRpcClient;
    std::size_t responseCapacity() const { return response_.capacity(); }
    std::size_t requestCapacity() const { return request_.capacity(); }
    bool responseEmpty() const { return response_.empty(); }
};

class Transport : public ::testing::Test {
protected:
    void SetUp() override {
        server.setMethod("echo", [](const XmlRpcValue& params) { return params; });
        server.setMethod("big", [](const XmlRpcValue&) {
            XmlRpcValue reply;
            reply[0] = 0;
            reply[1] = XmlRpcValue(XmlRpcValue::BinaryData(kBigReplyBytes, 0x5A));
            return reply;
        });
        ASSERT_TRUE(server.start()) << server.error();
        clientPtr = std::make_unique<InspectableClient>(server.address().c_str(), server.port());
    }

    static XmlRpcValue args(std::initializer_list<XmlRpcValue> items) { return vt::test::arrayOf(items); }

    vt::sim::XmlRpcServer server{vt::test::uniqueLoopbackAddress()};
    std::unique_ptr<InspectableClient> clientPtr;
    InspectableClient& client() { return *clientPtr; }
};

TEST_F(Transport, EchoesAllTypesAndKeepsTheConnection) {
    XmlRpcValue params = args({1, true, 2.5, "t\xE4xt", XmlRpcValue(XmlRpcValue::BinaryData{1, 2, 3})});
    params[5]["member"] = "value";
    for (int i = 0; i < 3; ++i) {
        XmlRpcValue result;
        ASSERT_TRUE(client().execute("echo", params, result, 5.0));
        EXPECT_FALSE(client().isFault());
        EXPECT_EQ(result, params);
    }
    EXPECT_EQ(server.connectionsAccepted(), 1u);
}

TEST_F(Transport, SilenceRetriesOnceOnAFreshConnectionThenFails) {
    MethodFaults silent;
    silent.silence = true;
    server.setFaults("echo", silent);
    XmlRpcValue result;
    EXPECT_FALSE(client().execute("echo", args({1}), result, 0.3));
    EXPECT_EQ(server.countCalls("echo"), 2u);
    EXPECT_EQ(server.connectionsAccepted(), 2u);

    // The client recovers once the sensor answers again.
    server.clearFaults("echo");
    EXPECT_TRUE(client().execute("echo", args({1}), result, 5.0));
}

// Large base64 values are encoded while they are sent: the server must get
// the very text a request written whole would have, whatever the size's
// remainder against a line or a piece, several of them in one call, and the
// whole of it again when a silent server makes the client retry.
TEST(TransportStreaming, LargeBinaryParametersGoOutAsTheTextOfTheWholeRequest) {
    vt::sim::XmlRpcServer server{vt::test::uniqueLoopbackAddress()};
    vt::sim::ServerLimits limits;
    limits.keepLargeRequests = true;
    server.setLimits(limits);
    server.setMethod("echo", [](const XmlRpcValue& params) { return params; });
    ASSERT_TRUE(server.start()) << server.error();
    XmlRpcClient client(server.address().c_str(), server.port());
    const auto args = [](std::initializer_list<XmlRpcValue> items) { return vt::test::arrayOf(items); };
    const auto bytes = [](std::size_t n, int seed) {
        XmlRpcValue::BinaryData b(n);
        for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>((i * 131 + seed) & 0xFF);
        return XmlRpcValue(std::move(b));
    };
    const std::size_t piece = XmlRpcValue::kBase64LineBytes * 4096;
    const std::vector<XmlRpcValue> cases = {
        args({bytes(64 * 1024 - 1, 1)}),                                  // just below streaming
        args({bytes(64 * 1024, 2)}),                                      // the smallest streamed
        args({bytes(piece, 3)}),                                          // exactly one piece, whole lines
        args({bytes(2 * piece + 7, 4), 5, "between", bytes(100000, 6)}),  // two, text around them
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        std::string body =
            "<?xml version=\"1.0\" "
            "encoding=\"UTF-8\"?>\r\n<methodCall><methodName>echo</methodName>\r\n<params>";
        for (const auto& p : cases[c].asArray()) body += "<param>" + p.toXml() + "</param>";
        body += "</params></methodCall>\r\n";
        XmlRpcValue result;
        ASSERT_TRUE(client.execute("echo", cases[c], result, 10.0)) << "case " << c;
        EXPECT_EQ(result, cases[c]) << "case " << c;
        const auto calls = server.calls();
        ASSERT_FALSE(calls.empty());
        const std::string& raw = calls.back().raw;
        ASSERT_GE(raw.size(), body.size()) << "case " << c;
        EXPECT_TRUE(raw.ends_with(body)) << "case " << c;
        EXPECT_NE(raw.find("Content-length: " + std::to_string(body.size()) + "\r\n"), std::string::npos)
            << "case " << c;
    }

    MethodFaults silent;
    silent.silence = true;
    server.setFaults("echo", silent);
    server.clearCalls();
    XmlRpcValue result;
    // A loaded machine may stall the server's reading for a while: the limit
    // leaves room for that, and the second request may still be parsed when
    // the client gives up.
    EXPECT_FALSE(client.execute("echo", cases.back(), result, 1.0));
    ASSERT_TRUE(server.waitForCalls("echo", 2, 10s));
    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].params, calls[1].params);
    EXPECT_EQ(calls[1].params, cases.back());
}

// Bytes given instead of the call's parameters, from a source that can fail
// at a given piece (counted from 1; 0: never) or refuse to start again.
class PieceSource : public XmlRpc::ByteSource {
public:
    PieceSource(std::size_t size, int failAt, bool canRewind)
        : bytes_(size), failAt_(failAt), canRewind_(canRewind) {
        for (std::size_t i = 0; i < size; ++i) bytes_[i] = static_cast<unsigned char>(i * 7);
    }
    const XmlRpcValue::BinaryData& bytes() const { return bytes_; }
    std::size_t size() const override { return bytes_.size(); }
    const unsigned char* next(std::size_t n) override {
        if (++pieces_ == failAt_) return nullptr;
        at_ += n;
        return bytes_.data() + (at_ - n);
    }
    bool rewind() override {
        at_ = 0;
        return canRewind_;
    }

private:
    XmlRpcValue::BinaryData bytes_;
    int failAt_;
    bool canRewind_;
    int pieces_ = 0;
    std::size_t at_ = 0;
};

class SourceClient : public XmlRpcClient {
public:
    static constexpr std::size_t kPieceBytes = XmlRpcValue::kBase64LineBytes * 2;
    using XmlRpcClient::XmlRpcClient;
    void sendInstead(XmlRpc::ByteSource* source) { streamInstead(source, &text_, kPieceBytes); }

private:
    std::string text_;
};

struct SourceCase {
    const char* name;
    std::size_t size;
    int failAt;
    bool canRewind;
};

void PrintTo(const SourceCase& c, std::ostream* os) {
    *os << c.name;
}

class TransportSource : public ::testing::TestWithParam<SourceCase> {};

// A source goes out as the call's one base64 parameter, however small, in
// pieces; one that cannot give a piece, or cannot start from its first byte,
// fails the call before the server has a whole request.
TEST_P(TransportSource, IsSentWholeOrTheRequestIsCutOff) {
    const SourceCase& c = GetParam();
    vt::sim::XmlRpcServer server{vt::test::uniqueLoopbackAddress()};
    server.setMethod("echo", [](const XmlRpcValue& params) { return params; });
    ASSERT_TRUE(server.start()) << server.error();
    SourceClient client(server.address().c_str(), server.port());
    PieceSource source(c.size, c.failAt, c.canRewind);
    client.sendInstead(&source);
    XmlRpcValue result;
    const bool sent = c.failAt == 0 && c.canRewind;
    EXPECT_EQ(client.execute("echo", vt::test::arrayOf({1, 2}), result, 5.0), sent);
    if (sent) {
        EXPECT_EQ(result, vt::test::arrayOf({XmlRpcValue(source.bytes())}));
    } else {
        client.close();
        EXPECT_EQ(server.countCalls("echo"), 0u) << "no whole request arrived";
    }

    // Without the source, the call's own parameters again.
    client.sendInstead(nullptr);
    ASSERT_TRUE(client.execute("echo", vt::test::arrayOf({1, 2}), result, 5.0));
    EXPECT_EQ(result, vt::test::arrayOf({1, 2}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransportSource,
    ::testing::Values(SourceCase{"Small", 5, 0, true},
                      SourceCase{"WholePieces", 3 * SourceClient::kPieceBytes, 0, true},
                      SourceCase{"PastAPiece", 3 * SourceClient::kPieceBytes + 1, 0, true},
                      SourceCase{"FailsAtTheSecondPiece", 3 * SourceClient::kPieceBytes, 2, true},
                      SourceCase{"FailsAtTheLastPiece", 3 * SourceClient::kPieceBytes + 1, 4, true},
                      SourceCase{"CannotStartAgain", 100, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transport, ADelayLongerThanTheLimitFailsWithoutALimitItWaits) {
    MethodFaults slow;
    slow.delay = 1200ms;
    server.setFaults("echo", slow);
    XmlRpcValue result;
    EXPECT_FALSE(client().execute("echo", args({1}), result, 0.3));
    EXPECT_EQ(server.countCalls("echo"), 2u);
    EXPECT_TRUE(client().execute("echo", args({2}), result, -1.0));
    EXPECT_EQ(result, args({2}));
}

TEST_F(Transport, ADripKeepsTheCallAlivePastItsLimit) {
    MethodFaults drip;
    drip.dripBytes = 64;
    drip.dripInterval = 250ms;  // several pauses, each below the limit, together well above it
    server.setFaults("echo", drip);
    XmlRpcValue result;
    ASSERT_TRUE(client().execute("echo", args({"a somewhat longer text so the reply needs several pieces"}),
                                 result, 0.6));
    EXPECT_EQ(result[0], XmlRpcValue("a somewhat longer text so the reply needs several pieces"));
    EXPECT_EQ(server.countCalls("echo"), 1u);
}

// executeWithin: the limit bounds each attempt whole. A reply that has
// begun and drips (each pause well within the limit, so no silence timer
// ever fires) fails the call once the limit is spent, the request sent
// once; a server that sent nothing by then gets the request once more on a
// fresh connection with a fresh limit, so a silent one fails the call after
// twice the limit; a reply that comes whole within the limit, slowly or
// late, is read.
struct WholeCallCase {
    const char* name;
    MethodFaults faults;
    bool succeeds;
    std::size_t sends;  // requests the server saw, each on a connection of its own
};
void PrintTo(const WholeCallCase& c, std::ostream* os) {
    *os << c.name;
}

class WholeCallLimit : public Transport, public ::testing::WithParamInterface<WholeCallCase> {};

TEST_P(WholeCallLimit, EndsTheCallWhenItsLimitIsSpent) {
    constexpr double kLimit = 1.0;
    const WholeCallCase& c = GetParam();
    server.setFaults("echo", c.faults);
    const XmlRpcValue params = args({"a somewhat longer text so the reply needs several pieces"});
    XmlRpcValue result;
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(client().executeWithin("echo", params, result, kLimit), c.succeeds);
    const auto took = std::chrono::steady_clock::now() - begin;
    // The slow drips would take a minute and more to the last byte.
    EXPECT_LT(took, 20s);
    EXPECT_EQ(server.countCalls("echo"), c.sends);
    EXPECT_EQ(server.connectionsAccepted(), c.sends);
    if (c.succeeds) {
        EXPECT_EQ(result, params);
    } else {
        EXPECT_FALSE(result.valid());
        // Never given up before each attempt had its whole limit.
        EXPECT_GE(took, std::chrono::duration<double>(kLimit * static_cast<double>(c.sends)));
    }
    if (c.sends == 2) {
        // The second request only after the first one's limit ran out.
        const auto calls = server.calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_GE(calls[1].received - begin, std::chrono::duration<double>(kLimit));
        EXPECT_EQ(calls[1].params, calls[0].params);
    }
    // The next call goes through on a fresh connection.
    server.clearFaults("echo");
    EXPECT_TRUE(client().executeWithin("echo", args({2}), result, 5.0));
    EXPECT_EQ(result, args({2}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, WholeCallLimit,
    ::testing::Values(
        WholeCallCase{"byteASecond", MethodFaults{.dripBytes = 1, .dripInterval = 1000ms}, false, 1},
        WholeCallCase{"briskTrickle", MethodFaults{.dripBytes = 1, .dripInterval = 100ms}, false, 1},
        WholeCallCase{"silent", MethodFaults{.silence = true}, false, 2},
        WholeCallCase{"silentOnce", MethodFaults{.silence = true, .times = 1}, true, 2},
        WholeCallCase{"answeredLateWithin", MethodFaults{.delay = 300ms}, true, 1},
        WholeCallCase{"drippedWithin", MethodFaults{.dripBytes = 128, .dripInterval = 50ms}, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// executeOnce: one attempt, never sent again. A server that stays silent
// for the silence limit at any stage fails the call, however briskly it
// sent bytes before; bytes that keep coming keep it going until the
// deadline, which fails it however briskly they come; a reply within both
// is read.
struct OnceCase {
    const char* name;
    MethodFaults faults;
    bool succeeds;
    double atLeastSeconds;  // the call took at least this
};
void PrintTo(const OnceCase& c, std::ostream* os) {
    *os << c.name;
}

class OnceCall : public Transport, public ::testing::WithParamInterface<OnceCase> {};

constexpr double kOnceSilence = 0.5;
constexpr double kOnceDeadline = 2.0;

TEST_P(OnceCall, EndsAtItsSilenceOrDeadlineSentOnce) {
    const OnceCase& c = GetParam();
    server.setFaults("echo", c.faults);
    const XmlRpcValue params = args({"a somewhat longer text so the reply needs several pieces"});
    XmlRpcValue result;
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(client().executeOnce("echo", params, result, kOnceSilence, kOnceDeadline), c.succeeds);
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_GE(took, std::chrono::duration<double>(c.atLeastSeconds));
    EXPECT_LT(took, 20s);  // the slow drips would take minutes
    EXPECT_EQ(server.countCalls("echo"), 1u) << "sent again";
    if (c.succeeds) {
        EXPECT_EQ(result, params);
    }
    // The next call goes through on a fresh connection.
    server.clearFaults("echo");
    EXPECT_TRUE(client().executeOnce("echo", args({2}), result, kOnceSilence, kOnceDeadline));
    EXPECT_EQ(result, args({2}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, OnceCall,
    ::testing::Values(OnceCase{"silent", MethodFaults{.silence = true}, false, kOnceSilence},
                      OnceCase{"dripsThenStops",
                               MethodFaults{
                                   .dripBytes = 64, .dripInterval = 100ms, .lengthField = LengthField::Wrong},
                               false, kOnceSilence + 0.4},
                      OnceCase{"dripsPastItsSilence", MethodFaults{.dripBytes = 64, .dripInterval = 300ms},
                               true, kOnceSilence},
                      OnceCase{"dripsPastItsDeadline", MethodFaults{.dripBytes = 1, .dripInterval = 100ms},
                               false, kOnceDeadline},
                      OnceCase{"answeredLateWithin", MethodFaults{.delay = 300ms}, true, 0.3}),
    [](const auto& info) { return std::string(info.param.name); });

// A thread's bound covers the retry too: a call whose first attempt used it
// up is not sent again, however much of its own limit a retry would have.
TEST_F(Transport, AThreadsBoundLeavesNoRoomForTheRetryAfterSilence) {
    server.setFaults("echo", MethodFaults{.silence = true});
    XmlRpcClient::setThreadDeadline(XmlRpcClient::Clock::now() + 500ms);
    XmlRpcValue result;
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(client().executeWithin("echo", args({1}), result, 5.0));
    const auto took = std::chrono::steady_clock::now() - begin;
    XmlRpcClient::setThreadDeadline(XmlRpcClient::noThreadDeadline());
    EXPECT_LT(took, 5s);  // the limit alone, let alone twice it
    EXPECT_EQ(server.countCalls("echo"), 1u);
}

struct LengthCase {
    const char* name;
    LengthField field;
    bool succeeds;
};

class TransportLength : public Transport, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(TransportLength, NeedsAUsableContentLength) {
    MethodFaults f;
    f.lengthField = GetParam().field;
    server.setFaults("echo", f);
    XmlRpcValue result;
    EXPECT_EQ(client().execute("echo", args({7}), result, 0.5), GetParam().succeeds);
    if (GetParam().succeeds) {
        EXPECT_EQ(result, args({7}));
    }
    // The next call works whatever the last one left behind.
    server.clearFaults("echo");
    EXPECT_TRUE(client().execute("echo", args({8}), result, 5.0));
}

INSTANTIATE_TEST_SUITE_P(Table, TransportLength,
                         ::testing::Values(LengthCase{"normal", LengthField::Normal, true},
                                           LengthCase{"lower_case", LengthField::LowerCase, true},
                                           LengthCase{"missing", LengthField::Missing, false},
                                           LengthCase{"too_large", LengthField::Wrong, false},
                                           LengthCase{"past_the_cap", LengthField::Oversized, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A reply of bytes that are no XML-RPC reply fails its call at once, with
// no second try; faults given for one call leave the next alone.
TEST_F(Transport, ASpoiledReplyFailsItsCallOnceAndTheNextOneWorks) {
    server.setFaults("echo", MethodFaults{.spoiledBody = true, .times = 1});
    XmlRpcValue result;
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(client().execute("echo", args({1}), result, 5.0));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 4s);
    EXPECT_FALSE(result.valid());
    EXPECT_EQ(server.countCalls("echo"), 1u);
    ASSERT_TRUE(client().execute("echo", args({2}), result, 5.0));
    EXPECT_EQ(result, args({2}));
}

TEST_F(Transport, AFaultReplyIsACompletedCallWithTheFaultFlag) {
    MethodFaults f;
    f.fault = true;
    f.faultCode = -42;
    f.faultString = "no such thing";
    server.setFaults("echo", f);
    XmlRpcValue result;
    ASSERT_TRUE(client().execute("echo", args({1}), result, 5.0));
    EXPECT_TRUE(client().isFault());
    ASSERT_EQ(result.getType(), XmlRpcValue::TypeStruct);
    EXPECT_EQ(result["faultCode"], XmlRpcValue(-42));
    EXPECT_EQ(result["faultString"], XmlRpcValue("no such thing"));

    server.clearFaults("echo");
    ASSERT_TRUE(client().execute("echo", args({1}), result, 5.0));
    EXPECT_FALSE(client().isFault());
}

TEST_F(Transport, ALargeReplyIsParsedAndItsBufferReleased) {
    XmlRpcValue result;
    ASSERT_TRUE(client().execute("big", XmlRpcValue(), result, 10.0));
    ASSERT_EQ(result[1].size(), static_cast<int>(kBigReplyBytes));
    EXPECT_EQ(result[1].asBinary().front(), 0x5A);
    EXPECT_TRUE(client().responseEmpty());
    EXPECT_LT(client().responseCapacity(), 0x80000u);
    EXPECT_LT(client().requestCapacity(), 0x80000u);
}

// A peer that closes after each reply without saying so: its close reaches
// the client before the next call, or crosses its request (which then meets
// a closed socket's reset). Either way the call goes on a fresh connection,
// also one that goes once, and the peer runs each call once.
TEST_F(Transport, APeerThatClosesBetweenCallsGivesAReconnect) {
    MethodFaults f;
    f.closeAfterReply = true;
    server.setFaults("echo", f);
    XmlRpcValue result;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(client().executeOnce("echo", args({i}), result, 5.0, 10.0)) << "call " << i;
        EXPECT_EQ(result, args({i}));
    }
    EXPECT_EQ(server.connectionsAccepted(), 3u);
    EXPECT_EQ(server.countCalls("echo"), 3u);
}

TEST_F(Transport, AServerThatAcceptsAndClosesEndsTheCallAfterOneRetry) {
    MethodFaults f;
    f.closeWithoutReply = true;
    server.setFaults("echo", f);
    XmlRpcValue result;
    EXPECT_FALSE(client().execute("echo", args({1}), result, -1.0));
    EXPECT_EQ(server.countCalls("echo"), 2u);
}

TEST_F(Transport, ClosingMidReplyFailsTheCall) {
    MethodFaults f;
    f.closeMidReply = true;
    server.setFaults("echo", f);
    XmlRpcValue result;
    EXPECT_FALSE(client().execute("echo", args({1}), result, 5.0));
    server.clearFaults("echo");
    EXPECT_TRUE(client().execute("echo", args({1}), result, 5.0));
}

TEST_F(Transport, NothingListeningFails) {
    server.stop();
    XmlRpcValue result;
    EXPECT_FALSE(client().execute("echo", args({1}), result, -1.0));
}

// A connect that fails before it starts (a port no socket has) closes the
// socket under the client's descriptor lock: the call must fail, not wait
// for itself.
TEST_F(Transport, AConnectThatFailsAtOnceFailsTheCall) {
    auto ended = std::make_shared<std::promise<bool>>();
    std::future<bool> result = ended->get_future();
    const std::string address = server.address();
    // Detached, so that a client that waits for itself fails the test instead of hanging it.
    std::thread([ended, address] {
        XmlRpcClient client(address.c_str(), 65536);
        XmlRpcValue reply;
        ended->set_value(client.execute("echo", XmlRpcValue(), reply, 5.0));
    }).detach();
    ASSERT_EQ(result.wait_for(5s), std::future_status::ready) << "the call waits for itself";
    EXPECT_FALSE(result.get());
    EXPECT_EQ(server.connectionsAccepted(), 0u);
}

// Another thread cuts a call that waits on a silent server: the call ends at
// once, its retry opens no fresh connection, and nothing connects until uncut.
TEST_F(Transport, ACutEndsTheCallInFlightAndRefusesConnectsUntilUncut) {
    MethodFaults silent;
    silent.silence = true;
    server.setFaults("echo", silent);
    client().setUnlimitedCallDeadline(20.0);  // against a hang only
    std::atomic<bool> executed{true};
    std::thread call([&] {
        XmlRpcValue result;
        executed = client().execute("echo", args({1}), result, -1.0);
    });
    const bool arrived = server.waitForCalls("echo", 1, 10s);
    const auto cutAt = std::chrono::steady_clock::now();
    client().cut();
    call.join();
    ASSERT_TRUE(arrived);
    EXPECT_LT(std::chrono::steady_clock::now() - cutAt, 2s);
    EXPECT_FALSE(executed.load());
    EXPECT_TRUE(client().isCut());

    server.clearFaults("echo");
    XmlRpcValue result;
    EXPECT_FALSE(client().execute("echo", args({1}), result, 5.0)) << "a cut client connected again";
    EXPECT_EQ(server.connectionsAccepted(), 1u);
    EXPECT_EQ(server.countCalls("echo"), 1u);

    client().uncut();
    EXPECT_FALSE(client().isCut());
    EXPECT_TRUE(client().execute("echo", args({1}), result, 5.0));
}

// Keep-alive ends a call whose peer vanished while it waits for the reply,
// about 7 s after its last answer. No user timeout: Linux counts it from a
// closed window's first probe, answered or not, and so ended a live peer
// that stopped reading for 7 s (the client watches unanswered bytes itself).
TEST(TransportSocket, KeepAliveFailsAVanishedPeerInAboutSevenSecondsWithoutAUserTimeout) {
    int fd = XmlRpc::XmlRpcSocket::socket();
    ASSERT_GE(fd, 0);
    auto option = [fd](int level, int name) {
        int value = -1;
        socklen_t len = sizeof value;
        getsockopt(fd, level, name, &value, &len);
        return value;
    };
    EXPECT_EQ(option(SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPIDLE), 3);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPINTVL), 2);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_KEEPCNT), 2);
    EXPECT_EQ(option(IPPROTO_TCP, TCP_USER_TIMEOUT), 0);
    XmlRpc::XmlRpcSocket::close(fd);
}

// A listener whose backlog is full drops further connection attempts, so a
// connect to it never completes.
TEST(TransportConnect, AConnectThatNeverCompletesIsBoundedEvenWithoutALimit) {
    vt::test::FullBacklog listener;
    ASSERT_TRUE(listener.ready());
    XmlRpcClient client(listener.address().c_str(), listener.port());
    XmlRpcValue result;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(client.execute("echo", XmlRpcValue(), result, -1.0));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 60s);  // against a hang only
}

// The simulator, like the sensor, reads several connections at once but
// answers one call at a time: a call on another connection is answered
// once the slow one before it has been.
TEST_F(Transport, TheServerServesSeveralConnectionsOneCallAtATime) {
    MethodFaults slow;
    slow.delay = 1s;
    server.setFaults("slow", slow);
    server.setMethod("slow", [](const XmlRpcValue&) { return XmlRpcValue(1); });
    std::thread waiting([&] {
        XmlRpcClient other(server.address().c_str(), server.port());
        XmlRpcValue r;
        EXPECT_TRUE(other.execute("slow", XmlRpcValue(), r, -1.0));
    });
    ASSERT_TRUE(server.waitForCalls("slow", 1, 10s));
    XmlRpcValue result;
    EXPECT_TRUE(client().execute("echo", args({1}), result, 5.0));
    waiting.join();
    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].method, "echo");
    EXPECT_GE(calls[1].began, calls[0].ended);
}

TEST_F(Transport, WorksWithDescriptorsAbove1023) {
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    if (lim.rlim_cur < 1200) {
        lim.rlim_cur = std::min<rlim_t>(lim.rlim_max, 1200);
        setrlimit(RLIMIT_NOFILE, &lim);
        getrlimit(RLIMIT_NOFILE, &lim);
    }
    if (lim.rlim_cur < 1200) GTEST_SKIP() << "cannot open 1200 descriptors here";
    std::vector<int> fillers;
    while (true) {
        int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        fillers.push_back(fd);
        if (fd >= 1100) break;
    }
    XmlRpcClient high(server.address().c_str(), server.port());
    XmlRpcValue result;
    EXPECT_TRUE(high.execute("echo", args({3}), result, 5.0));
    EXPECT_GE(high.getfd(), 1024);
    for (int fd : fillers) ::close(fd);
}

}  // namespace
