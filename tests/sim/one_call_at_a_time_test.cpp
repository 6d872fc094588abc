// The simulator's server answers one call at a time, as the sensor does: a
// call on another connection waits, in order of arrival, until the one
// being handled has been answered or has ended, and the log tells when each
// was handled.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "loopback_address.h"
#include "raw_client.h"
#include "sim/xmlrpc_server.h"

using namespace std::chrono_literals;
using vt::sim::MethodFaults;
using vt::sim::ReceivedCall;
using vt::test::call;
using vt::test::eventually;
using vt::test::kPatience;
using vt::test::RawClient;
using vt::test::request;
using XmlRpc::XmlRpcValue;

namespace {

constexpr std::string_view kReplyEnd = "</methodResponse>";
constexpr auto kNever = std::chrono::steady_clock::time_point::max();

std::string numbered(const char* method, int n) {
    return request(call(method, "<param><value><i4>" + std::to_string(n) + "</i4></value></param>"));
}

class OneCallAtATime : public ::testing::Test {
protected:
    void start(bool oneAtATime = true) {
        vt::sim::ServerLimits limits;
        limits.oneCallAtATime = oneAtATime;
        server.setLimits(limits);
        for (const char* method : {"echo", "slow"})
            server.setMethod(method, [this](const XmlRpcValue& params) {
                ++handled;
                return params;
            });
        ASSERT_TRUE(server.start()) << server.error();
    }
    RawClient client() { return RawClient(server.address(), server.port()); }
    // The nth logged call of the method (from 0), once it has arrived and,
    // with `handling`, once its handling has begun.
    ReceivedCall logged(const std::string& method, std::size_t nth = 0, bool handling = false) {
        ReceivedCall found;
        eventually([&] {
            std::size_t seen = 0;
            for (const auto& c : server.calls())
                if (c.method == method && seen++ == nth && (!handling || c.began != kNever)) {
                    found = c;
                    return true;
                }
            return false;
        });
        return found;
    }

    vt::sim::XmlRpcServer server{vt::test::uniqueLoopbackAddress()};
    std::atomic<int> handled{0};
};

// Whatever keeps a call busy keeps the next one waiting: a held answer, a
// late one, one sent in drips, silence until the client gives up.
TEST_F(OneCallAtATime, CallOnAnotherConnectionWaitsUntilTheOneBeforeIsAnswered) {
    struct Busy {
        const char* name;
        MethodFaults faults;
        bool answered;      // the first call gets its answer
        bool endsByItself;  // no end() needed: the next call may come after it
        std::function<void(vt::sim::XmlRpcServer&, RawClient&)> end;
    };
    MethodFaults hold, late, drip, silence;
    hold.hold = true;
    late.delay = 400ms;
    drip.dripBytes = 20;
    drip.dripInterval = 20ms;
    silence.silence = true;
    const Busy cases[] = {
        {"hold", hold, true, false, [](auto& s, auto&) { s.releaseHeld(); }},
        {"late", late, true, true, [](auto&, auto&) {}},
        {"drip", drip, true, true, [](auto&, auto&) {}},
        {"silence", silence, false, false, [](auto&, RawClient& first) { first.close(); }},
    };
    start();
    for (const auto& busy : cases) {
        SCOPED_TRACE(busy.name);
        server.clearCalls();
        server.setFaults("slow", busy.faults);
        RawClient first = client();
        ASSERT_TRUE(first.send(request(call("slow"))));
        logged("slow", 0, true);
        RawClient second = client();
        ASSERT_TRUE(second.send(request(call("echo"))));
        logged("echo");
        if (!busy.endsByItself) {
            EXPECT_FALSE(second.receivedWithin(kReplyEnd, 200ms)) << second.received();
        }
        busy.end(server, first);
        EXPECT_TRUE(second.receivedWithin(kReplyEnd, kPatience));
        if (busy.answered) {
            EXPECT_TRUE(first.receivedWithin(kReplyEnd, kPatience));
        }

        const ReceivedCall slow = logged("slow");
        const ReceivedCall echo = logged("echo", 0, true);
        ASSERT_NE(slow.ended, kNever);
        EXPECT_GE(echo.began, slow.ended);
        if (!busy.endsByItself) {
            const auto meanwhile = server.arrivedWhileAnswering("slow");
            ASSERT_EQ(meanwhile.size(), 1u);
            EXPECT_EQ(meanwhile[0].serial, echo.serial);
        }
        EXPECT_TRUE(server.arrivedWhileAnswering("echo").empty());
        server.clearFaults("slow");
    }
}

// Waiting calls take their turns in the order they arrived; a release lets
// go every held call that had arrived, also one that still waited.
TEST_F(OneCallAtATime, WaitingCallsAreHandledInTheOrderTheyArrived) {
    start();
    MethodFaults hold;
    hold.hold = true;
    server.setFaults("slow", hold);
    const char* methods[] = {"slow", "echo", "slow", "echo", "echo"};
    std::deque<RawClient> clients;
    for (int i = 0; i < int(std::size(methods)); ++i) {
        clients.emplace_back(server.address(), server.port());
        ASSERT_TRUE(clients.back().send(numbered(methods[i], i)));
        ASSERT_TRUE(eventually([&] { return server.calls().size() == std::size_t(i) + 1; }));
    }
    EXPECT_TRUE(eventually([&] { return server.heldNow() == 1; }));
    EXPECT_EQ(handled, 0);
    server.releaseHeld();
    for (auto& c : clients) EXPECT_TRUE(c.receivedWithin(kReplyEnd, kPatience));

    // The log says a call ended before its client can have the whole reply.
    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), std::size(methods));
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].params[0].asInt(), int(i));
        ASSERT_NE(calls[i].ended, kNever);
        if (i > 0) {
            EXPECT_GE(calls[i].began, calls[i - 1].ended) << "call " << i;
        }
    }
    EXPECT_EQ(server.arrivedWhileAnswering("slow").size(), 4u);
}

// stop() ends the calls that wait for their turn at once, unanswered and
// never handled, while a held call keeps the turn.
TEST_F(OneCallAtATime, StopEndsWaitingCallsWithoutHandlingThem) {
    start();
    MethodFaults hold;
    hold.hold = true;
    server.setFaults("slow", hold);
    RawClient first = client();
    ASSERT_TRUE(first.send(request(call("slow"))));
    logged("slow", 0, true);
    std::deque<RawClient> waiting;
    for (int i = 0; i < 3; ++i) {
        waiting.emplace_back(server.address(), server.port());
        ASSERT_TRUE(waiting.back().send(request(call("echo"))));
    }
    ASSERT_TRUE(server.waitForCalls("echo", 3, kPatience));

    const auto before = std::chrono::steady_clock::now();
    server.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);  // a hold lasts a minute
    EXPECT_EQ(handled, 0);
    for (auto& c : waiting) {
        EXPECT_TRUE(c.closedWithin(kPatience));
        EXPECT_EQ(c.received().find(kReplyEnd), std::string::npos);
    }
}

// Once a reply is out the next call has its turn, also when the reply
// leaves its client waiting for more (no length field: read until closed).
TEST_F(OneCallAtATime, TurnPassesOnceTheReplyIsOut) {
    start();
    MethodFaults noLength;
    noLength.lengthField = vt::sim::LengthField::Missing;
    server.setFaults("slow", noLength);
    RawClient first = client();
    ASSERT_TRUE(first.send(request(call("slow"))));
    ASSERT_TRUE(first.receivedWithin(kReplyEnd, kPatience));
    RawClient second = client();
    ASSERT_TRUE(second.send(request(call("echo"))));
    EXPECT_TRUE(second.receivedWithin(kReplyEnd, kPatience));
}

// Calls side by side, for tests of the server under hostile load: a held
// call keeps nobody waiting.
TEST_F(OneCallAtATime, SideBySideWhenSwitchedOff) {
    start(false);
    MethodFaults hold;
    hold.hold = true;
    server.setFaults("slow", hold);
    RawClient first = client();
    ASSERT_TRUE(first.send(request(call("slow"))));
    ASSERT_TRUE(eventually([&] { return server.heldNow() == 1; }));
    RawClient second = client();
    ASSERT_TRUE(second.send(request(call("echo"))));
    EXPECT_TRUE(second.receivedWithin(kReplyEnd, kPatience));
    EXPECT_EQ(server.heldNow(), 1);
    server.releaseHeld();
    EXPECT_TRUE(first.receivedWithin(kReplyEnd, kPatience));
}

}  // namespace
