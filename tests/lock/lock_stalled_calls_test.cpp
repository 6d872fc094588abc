// Lock calls to a sensor that stalls: each ends within the library's time
// limit however the reply comes, is never sent twice (the sensor would run
// it twice), waits for a sensor busy with another connection's call within
// the limit, and AbandonCodeBlocking cuts a call in
// flight from another thread at once and refuses the calls after it until
// a new client. Limits are short and generous bounds only guard against a
// hang: a stalled reply alone would take minutes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "full_backlog.h"
#include "keltrov/keltrov.h"
#include "lock_fixture.h"
#include "xmlrpc/XmlRpcClient.h"

namespace {

using namespace std::chrono_literals;
using vt::sim::MethodFaults;

// A reply a byte at a time, each well within any limit: in all it takes a minute.
const MethodFaults kDrip{.dripBytes = 1, .dripInterval = 300ms};
const MethodFaults kSilent{.silence = true};

struct LockCall {
    const char* name;
    const char* method;
    // The export's result; its output, where it has one, is -1 unless it succeeded.
    std::function<int()> call;
};

void PrintTo(const LockCall& call, std::ostream* out) {
    *out << call.name;
}

int Status() {
    int status = 7;
    const int rc = GetCodeBlockingStatus(&status);
    if (rc != KELTROV_OK) {
        EXPECT_EQ(status, -1);
    }
    return rc;
}
int Validate() {
    int result = 7;
    const int rc = ValidateCodeBlockingPassword("abcde", &result);
    if (rc != KELTROV_OK) {
        EXPECT_EQ(result, -1);
    }
    return rc;
}

const LockCall kCalls[] = {
    {"Status", "xmlrpc_GetCodeBlockingStatus", Status},
    {"Activate", "xmlrpc_ActivateCodeBlocking", [] { return ActivateCodeBlocking("abcde", 2); }},
    {"Deactivate", "xmlrpc_DeactivateCodeBlocking", [] { return DectivateCodeBlocking(); }},
    {"Validate", "xmlrpc_ValidateCodeBlockingPassword", Validate},
};

struct Stall {
    const char* name;
    MethodFaults faults;
};
const Stall kStalls[] = {{"Silent", kSilent}, {"Drips", kDrip}};
void PrintTo(const Stall& stall, std::ostream* out) {
    *out << stall.name;
}

class LockStalls : public vt::test::LockFixture {
protected:
    // The result of a call that is to end at once; one that goes on fails
    // the test, and the sensor is stopped so that it ends all the same.
    int EndOf(std::future<int>& call) {
        if (call.wait_for(5s) != std::future_status::ready) {
            ADD_FAILURE() << "the call went on";
            server.stop();
        }
        return call.get();
    }
};

class StalledCall : public LockStalls, public ::testing::WithParamInterface<std::tuple<LockCall, Stall>> {
protected:
    const LockCall& call() const { return std::get<0>(GetParam()); }
    const Stall& stall() const { return std::get<1>(GetParam()); }
};

// The call is bounded whole and sent once: a reply that drips ends at the
// limit (it held the call for four times the limit, at least 60 s), and so
// does a sensor that said nothing by then (it was sent the call once more
// on a fresh connection, and ran it twice). The client serves the next call.
TEST_P(StalledCall, EndsAtTheTimeLimitSentOnce) {
    constexpr double kLimit = 0.5;
    SetCodeBlockingTimeLimit(kLimit);
    server.setFaults(call().method, stall().faults);
    const std::size_t connections = server.connectionsAccepted();
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(call().call(), KELTROV_CALL_FAILED);
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_LT(took, 20s);  // the stall alone takes a minute
    EXPECT_GE(took, std::chrono::duration<double>(kLimit));
    EXPECT_EQ(server.countCalls(call().method), 1u);
    EXPECT_EQ(server.connectionsAccepted() - connections, 1u);
    server.clearFaults(call().method);
    EXPECT_EQ(call().call(), KELTROV_OK);
}

// Without a limit nothing cuts it; the abandon does, from another thread, at
// once: the call fails, is not sent again, and no fresh connection is made.
TEST_P(StalledCall, AbandonFromAnotherThreadEndsItAtOnce) {
    server.setFaults(call().method, stall().faults);
    auto inFlight = std::async(std::launch::async, call().call);
    ASSERT_TRUE(server.waitForCalls(call().method, 1, 10s));
    const std::size_t connections = server.connectionsAccepted();
    EXPECT_EQ(AbandonCodeBlocking(), KELTROV_OK);
    EXPECT_EQ(EndOf(inFlight), KELTROV_CALL_FAILED);
    EXPECT_EQ(server.countCalls(call().method), 1u);
    EXPECT_EQ(server.connectionsAccepted(), connections);
}

INSTANTIATE_TEST_SUITE_P(EveryCall, StalledCall,
                         ::testing::Combine(::testing::ValuesIn(kCalls), ::testing::ValuesIn(kStalls)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// The limit bounds a call; it does not cut a reply that comes whole in it.
// Without one, a slow reply is waited for as long as it takes.
TEST_F(LockStalls, RepliesThatComeWholeAreReadWithOrWithoutALimit) {
    struct Case {
        const char* name;
        double limit;
        MethodFaults faults;
    } const cases[] = {
        {"late within the limit", 3.0, {.delay = 300ms}},
        {"dripping within the limit", 3.0, {.dripBytes = 64, .dripInterval = 20ms}},
        {"late without a limit", 0.0, {.delay = 1200ms}},
        {"dripping without a limit", 0.0, {.dripBytes = 8, .dripInterval = 20ms}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCodeBlockingTimeLimit(c.limit);
        server.setFaults("xmlrpc_ValidateCodeBlockingPassword", c.faults);
        int result = -7;
        EXPECT_EQ(ValidateCodeBlockingPassword("abcde", &result), KELTROV_OK);
        EXPECT_EQ(result, 1);
    }
}

// A call that found no answer is not sent again, whatever ended it: the
// sensor may have taken it (and changed its lock, or checked a password).
// The next call is answered.
TEST_F(LockStalls, ACallWithoutAnAnswerIsNotSentAgain) {
    struct Case {
        const char* name;
        MethodFaults faults;
    } const cases[] = {
        {"closed without a reply", {.closeWithoutReply = true, .times = 1}},
        // On the kept connection (its reset was taken for a request refused unread).
        {"carried out, then reset before the reply", {.resetAfterRunning = true, .times = 1}},
        {"closed half-way through the reply", {.closeMidReply = true, .times = 1}},
        {"silent up to the limit", {.silence = true, .times = 1}},
    };
    SetCodeBlockingTimeLimit(0.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearCalls();
        server.setFaults("xmlrpc_ActivateCodeBlocking", c.faults);
        const std::size_t connections = server.connectionsAccepted();
        EXPECT_EQ(ActivateCodeBlocking("abcde", 2), KELTROV_CALL_FAILED);
        EXPECT_EQ(server.countCalls("xmlrpc_ActivateCodeBlocking"), 1u);
        EXPECT_LE(server.connectionsAccepted() - connections, 1u) << "a second connection for a resend";
        EXPECT_EQ(ActivateCodeBlocking("abcde", 2), KELTROV_OK);
        EXPECT_EQ(server.countCalls("xmlrpc_ActivateCodeBlocking"), 2u);
    }
}

// The sensor takes one call at a time across its connections: a lock call
// that comes while another connection's call runs (the monitor's held poll)
// waits for it. Within the limit it goes once and is answered; past the
// limit it fails, still sent once (it was sent again after the limit's
// silence, and the sensor ran it twice).
TEST_F(LockStalls, ACallBehindAnotherConnectionsLongCallGoesOnce) {
    struct Case {
        const char* name;
        double limit;
        int expected;
    } const cases[] = {
        {"the limit outlasts the other call", 4.0, KELTROV_OK},
        {"the other call outlasts the limit", 0.5, KELTROV_CALL_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCodeBlockingTimeLimit(c.limit);
        server.clearCalls();
        server.setFaults("xmlrpc_GetCodeBlockingStatus", MethodFaults{.delay = 1500ms, .times = 1});
        auto other = std::async(std::launch::async, [this] {
            XmlRpc::XmlRpcClient client(server.address().c_str(), server.port(), "/RPC2");
            XmlRpc::XmlRpcValue params;
            params.setSize(0);
            XmlRpc::XmlRpcValue reply;
            return client.execute("xmlrpc_GetCodeBlockingStatus", params, reply, 10.0);
        });
        ASSERT_TRUE(server.waitForCalls("xmlrpc_GetCodeBlockingStatus", 1, 10s));
        const std::size_t connections = server.connectionsAccepted();
        int result = 7;
        EXPECT_EQ(ValidateCodeBlockingPassword("abcde", &result), c.expected);
        EXPECT_EQ(result, c.expected == KELTROV_OK ? 1 : -1);
        EXPECT_TRUE(other.get());
        EXPECT_LE(server.connectionsAccepted() - connections, 1u) << "sent again";
        EXPECT_LE(server.countCalls("xmlrpc_ValidateCodeBlockingPassword"), 1u);
    }
}

// A sensor that never takes the connection: the abandon ends the connect's
// wait too (without it, 5 s and a second try).
TEST(LockConnect, AbandonEndsAConnectThatIsNeverAnswered) {
    vt::test::FullBacklog nobody;
    ASSERT_TRUE(nobody.ready());
    FinishCodeBlockingDll();
    ASSERT_EQ(StartCodeBlockingDll(nobody.address().c_str(), nobody.port()), KELTROV_OK);
    auto inFlight = std::async(std::launch::async, Validate);
    ASSERT_EQ(inFlight.wait_for(300ms), std::future_status::timeout) << "the connect did not wait";
    EXPECT_EQ(AbandonCodeBlocking(), KELTROV_OK);
    ASSERT_EQ(inFlight.wait_for(3s), std::future_status::ready) << "the connect went on";
    EXPECT_EQ(inFlight.get(), KELTROV_CALL_FAILED);
    EXPECT_EQ(FinishCodeBlockingDll(), KELTROV_OK);
}

// Given up, the client refuses every call at once and sends nothing; a
// second start keeps it so. A restart, or a finish and a start, brings a
// client that calls again.
TEST_F(LockStalls, AfterAnAbandonCallsAreRefusedUnsentUntilANewClient) {
    const std::function<void()> newClient[] = {
        [this] { EXPECT_EQ(RestartCodeBlockingDll(server.address().c_str(), server.port()), KELTROV_OK); },
        [this] {
            EXPECT_EQ(FinishCodeBlockingDll(), KELTROV_OK) << "the given-up client is still there";
            EXPECT_EQ(StartCodeBlockingDll(server.address().c_str(), server.port()), KELTROV_OK);
        },
    };
    for (const auto& renew : newClient) {
        ASSERT_EQ(AbandonCodeBlocking(), KELTROV_OK);
        server.clearCalls();
        for (const LockCall& c : kCalls) EXPECT_EQ(c.call(), KELTROV_CALL_FAILED) << c.name;
        EXPECT_EQ(StartCodeBlockingDll(server.address().c_str(), server.port()), KELTROV_ALREADY_STARTED);
        EXPECT_EQ(Validate(), KELTROV_CALL_FAILED) << "a refused start renewed the client";
        EXPECT_TRUE(server.calls().empty());
        renew();
        for (const LockCall& c : kCalls) EXPECT_EQ(c.call(), KELTROV_OK) << c.name;
    }
}

// Finish never waits for a call: the call keeps its client and goes on,
// and an abandon still reaches it, though the library has no client left.
TEST_F(LockStalls, FinishDoesNotWaitForACallAndAnAbandonStillReachesIt) {
    server.setFaults("xmlrpc_ActivateCodeBlocking", kSilent);
    auto inFlight = std::async(std::launch::async, [] { return ActivateCodeBlocking("abcde", 2); });
    ASSERT_TRUE(server.waitForCalls("xmlrpc_ActivateCodeBlocking", 1, 10s));
    EXPECT_EQ(FinishCodeBlockingDll(), KELTROV_OK);
    EXPECT_NE(inFlight.wait_for(0s), std::future_status::ready) << "the silent sensor answered";
    EXPECT_EQ(AbandonCodeBlocking(), KELTROV_NOT_STARTED);
    EXPECT_EQ(EndOf(inFlight), KELTROV_CALL_FAILED);
}

// Abandons, restarts and calls from several threads at once: every call
// answers, fails or finds no client, and nothing hangs or races (this runs
// under the thread sanitizer too).
TEST_F(LockStalls, AbandonsAndRestartsWhileSeveralThreadsCall) {
    std::atomic<bool> stop{false};
    std::atomic<int> unexpected{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < 3; ++t)
        callers.emplace_back([&] {
            while (!stop) {
                int status = -7;
                const int rc = GetCodeBlockingStatus(&status);
                if (!(rc == KELTROV_OK && status == 0) &&
                    !((rc == KELTROV_CALL_FAILED || rc == KELTROV_NOT_STARTED) && status == -1))
                    ++unexpected;
            }
        });
    for (int i = 0; i < 40; ++i) {
        AbandonCodeBlocking();
        if (i % 4 == 3) FinishCodeBlockingDll();
        if (RestartCodeBlockingDll(server.address().c_str(), server.port()) == KELTROV_NOT_STARTED)
            StartCodeBlockingDll(server.address().c_str(), server.port());
        std::this_thread::sleep_for(2ms);
    }
    stop = true;
    for (auto& t : callers) t.join();
    EXPECT_EQ(unexpected, 0);
    EXPECT_EQ(Status(), KELTROV_OK) << "the last client does not call";
}

}  // namespace
