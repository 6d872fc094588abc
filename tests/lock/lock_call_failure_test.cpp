// Why a lock call got no reply (GetCodeBlockingCallFailure): each way a
// call ends, a sensor whose process ends during a call and is then refused,
// the calls that send nothing, and the word kept per thread.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <ostream>
#include <thread>

#include "keltrov/keltrov.h"
#include "lock_fixture.h"

namespace {

using namespace std::chrono_literals;
using vt::sim::MethodFaults;

constexpr const char* kDeactivate = "xmlrpc_DeactivateCodeBlocking";

struct Ending {
    const char* name;
    MethodFaults faults;  // on the deactivation
    int result;           // DectivateCodeBlocking's
    int failure;
};
void PrintTo(const Ending& ending, std::ostream* out) {
    *out << ending.name;
}

class LockCallEnding : public vt::test::LockFixture, public ::testing::WithParamInterface<Ending> {};

TEST_P(LockCallEnding, IsToldAsItsFailure) {
    SetCodeBlockingTimeLimit(0.3);
    server.setFaults(kDeactivate, GetParam().faults);
    EXPECT_EQ(DectivateCodeBlocking(), GetParam().result);
    EXPECT_EQ(GetCodeBlockingCallFailure(), GetParam().failure);
    EXPECT_EQ(server.countCalls(kDeactivate), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, LockCallEnding,
    ::testing::Values(
        Ending{"Answered", {}, KELTROV_OK, KELTROV_FAILURE_NONE},
        // A fault is an answer: the sensor is there.
        Ending{"Fault", {.fault = true}, KELTROV_CALL_FAILED, KELTROV_FAILURE_NONE},
        Ending{"Silent", {.silence = true}, KELTROV_CALL_FAILED, KELTROV_FAILURE_TIMED_OUT},
        Ending{"ClosedWithoutReply",
               {.closeWithoutReply = true},
               KELTROV_CALL_FAILED,
               KELTROV_FAILURE_CLOSED_WITHOUT_REPLY},
        Ending{"ReplyCutShort", {.closeMidReply = true}, KELTROV_CALL_FAILED, KELTROV_FAILURE_BROKEN},
        Ending{"Unreadable", {.spoiledBody = true}, KELTROV_CALL_FAILED, KELTROV_FAILURE_BAD_REPLY}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

using LockCallFailure = vt::test::LockFixture;

// The sensor's process ends while it holds the call: the connection closes
// without an answer; the next call finds the sensor's port refused.
TEST_F(LockCallFailure, ASensorWhoseProcessEndsClosedTheCallThenRefusesTheNext) {
    server.setFaults(kDeactivate, MethodFaults{.hold = true});
    auto call = std::async(std::launch::async, [] {
        const int result = DectivateCodeBlocking();
        return std::pair{result, GetCodeBlockingCallFailure()};
    });
    ASSERT_TRUE(server.waitForCalls(kDeactivate, 1, 10s));
    server.stop();
    ASSERT_EQ(call.wait_for(10s), std::future_status::ready) << "the call went on";
    EXPECT_EQ(call.get(), (std::pair{KELTROV_CALL_FAILED, KELTROV_FAILURE_CLOSED_WITHOUT_REPLY}));
    EXPECT_EQ(DectivateCodeBlocking(), KELTROV_CALL_FAILED);
    EXPECT_EQ(GetCodeBlockingCallFailure(), KELTROV_FAILURE_REFUSED);
}

// A call of another thread leaves this thread's word alone.
TEST_F(LockCallFailure, EachThreadKeepsItsOwn) {
    server.setFaults(kDeactivate, MethodFaults{.closeWithoutReply = true});
    ASSERT_EQ(DectivateCodeBlocking(), KELTROV_CALL_FAILED);
    std::thread([] {
        EXPECT_EQ(GetCodeBlockingCallFailure(), KELTROV_FAILURE_NONE) << "no call on this thread yet";
        int status = -1;
        EXPECT_EQ(GetCodeBlockingStatus(&status), KELTROV_OK);
        EXPECT_EQ(GetCodeBlockingCallFailure(), KELTROV_FAILURE_NONE);
    }).join();
    EXPECT_EQ(GetCodeBlockingCallFailure(), KELTROV_FAILURE_CLOSED_WITHOUT_REPLY);
}

// A call that sends nothing (a null argument, an abandoned client, none at
// all) says so, not the failure of the call before it.
TEST_F(LockCallFailure, ACallThatSendsNothingSaysSo) {
    const std::function<int()> unsent[] = {
        [] { return ActivateCodeBlocking(nullptr, 2); },
        [] {
            AbandonCodeBlocking();
            return DectivateCodeBlocking();
        },
        [] {
            FinishCodeBlockingDll();
            return DectivateCodeBlocking();
        },
    };
    for (const auto& call : unsent) {
        FinishCodeBlockingDll();
        ASSERT_EQ(StartCodeBlockingDll(server.address().c_str(), server.port()), KELTROV_OK);
        server.setFaults(kDeactivate, MethodFaults{.closeWithoutReply = true, .times = 1});
        ASSERT_EQ(DectivateCodeBlocking(), KELTROV_CALL_FAILED);
        ASSERT_EQ(GetCodeBlockingCallFailure(), KELTROV_FAILURE_CLOSED_WITHOUT_REPLY);
        EXPECT_NE(call(), KELTROV_OK);
        EXPECT_EQ(GetCodeBlockingCallFailure(), KELTROV_FAILURE_NOT_SENT);
    }
}

}  // namespace
