// Replies that drip or break off: each call ends within its own limit, from
// the request's start to the reply's last byte, and counts as a reply that
// could not be read; the polling thread then polls again. Limits are
// shortened through the library's seam, so nothing waits out a 45 s limit.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "dravik/results.h"
#include "readings_fixture.h"
#include "result_polling.h"
#include "short_limits.h"

using namespace std::chrono_literals;
using vt::sim::MethodFaults;

namespace {

// A reply that comes a byte at a time, each well within any limit here,
// and would take minutes in all.
const MethodFaults kDrip{.dripBytes = 1, .dripInterval = 300ms};
const MethodFaults kCut{.closeMidReply = true};

class StalledReplies : public vt::test::ReadingsFixture {
protected:
    // Every limit a tenth: a poll 2 s, a general result 4.5 s, a code result 7 s.
    vt::test::ShortLimits limits{0.1};

    void StartPollingInMonitor() {
        ASSERT_EQ(connect("k", window.window()), COMM_OK);
        model.setState(2);
        ASSERT_EQ(dravik::StartPollingThread(dravik::libraryState(), dravik::leaseConnection()), COMM_OK);
    }
    // A reading taken and locked, as the program does after its event.
    void LockAReading() {
        ASSERT_NO_FATAL_FAILURE(StartPollingInMonitor());
        ASSERT_TRUE(readings.takeReading());
        ASSERT_TRUE(window.waitForCount(1, 20s));
        int count = 0;
        ASSERT_EQ(GetNumberOfResults(-1, 0, 0, &count, nullptr, nullptr), COMM_OK);
        ASSERT_EQ(count, 1);
    }
};

struct StalledCall {
    const char* name;
    const char* method;
    MethodFaults faults;
    std::function<int()> call;
    int expected;
};
void PrintTo(const StalledCall& c, std::ostream* os) {
    *os << c.name;
}

int GeneralResult() {
    ParameterList list;
    std::vector<std::uint8_t> bytes;
    return GetTestConfigResult(0, &list, &bytes);
}
int CodeResult() {
    ParameterList list;
    return GetECC200Result(0, &list);
}

class StalledResultCalls : public StalledReplies, public ::testing::WithParamInterface<StalledCall> {};

// A result call whose reply drips ends at its limit with the code of a
// reply that never came whole (the same as one cut off), the call sent
// once: it used to go on for four times its limit, and a drip that kept
// each pause short held it until the last byte.
TEST_P(StalledResultCalls, EndAtTheirLimitAsAReplyThatNeverCame) {
    ASSERT_NO_FATAL_FAILURE(LockAReading());
    const std::size_t before = server.countCalls(GetParam().method);
    MethodFaults faults = GetParam().faults;
    faults.times = 1;
    server.setFaults(GetParam().method, faults);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(GetParam().call(), GetParam().expected);
    // The drip alone would go on for minutes; the shortened limit is a few seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 30s);
    EXPECT_EQ(server.countCalls(GetParam().method), before + 1) << "sent again";
    // The connection is fine for the next call.
    EXPECT_EQ(GetParam().call(), COMM_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, StalledResultCalls,
    ::testing::Values(StalledCall{"generalResultDrips", "xmlGetResult", kDrip, GeneralResult, COMM_NO_REPLY},
                      StalledCall{"generalResultCut", "xmlGetResult", kCut, GeneralResult, COMM_NO_REPLY},
                      StalledCall{"codeResultDrips", "xmlGetCodeResult", kDrip, CodeResult, COMM_NO_REPLY},
                      StalledCall{"codeResultCut", "xmlGetCodeResult", kCut, CodeResult, COMM_NO_REPLY}),
    [](const auto& info) { return std::string(info.param.name); });

// What the poller said, in order: each event's wParam.
std::vector<uintptr_t> Said(const vt::test::RecordingTarget& window) {
    std::vector<uintptr_t> said;
    for (const auto& m : window.messages()) said.push_back(m.wParam);
    return said;
}

// A poll whose reply drips ends at the poll's limit like a poll answered
// with bytes that are no reply: told as an unusable answer, no loss, and
// the next poll brings the next reading. The readings used to stop for four
// times the limit (80 s with the 20 s poll), the connection's lock held all
// along.
TEST_F(StalledReplies, APollThatDripsEndsAtItsLimitAndPollingGoesOn) {
    ASSERT_NO_FATAL_FAILURE(StartPollingInMonitor());
    const std::size_t polls = server.countCalls("xmlPollResults");
    MethodFaults drip = kDrip;
    drip.times = 1;
    server.setFaults("xmlPollResults", drip);
    ASSERT_TRUE(server.waitForCalls("xmlPollResults", polls + 1, 5s)) << "no poll took the drip";
    // The drip's poll ends at 2 s; it alone would take minutes.
    ASSERT_TRUE(server.waitForCalls("xmlPollResults", polls + 2, 30s)) << "polling stalled";
    ASSERT_TRUE(readings.takeReading());
    ASSERT_TRUE(window.waitForCount(2, 20s));
    EXPECT_EQ(Said(window), (std::vector<uintptr_t>{SN_POLL_UNUSABLE, SN_POLL_RESULT_3}));
    EXPECT_EQ(window.messages().front().lParam, 1);
}

// Every poll reply drips: each poll ends at its limit (2 s here) and is
// told, and the loss follows the poll that ends two limits after the run
// began, two polls in, not five. The monitor used to stay silent for five
// limits (100 s with the 20 s poll) before the loss.
TEST_F(StalledReplies, EveryPollDrippingIsToldEachTimeAndLostAfterTwoLimits) {
    ASSERT_NO_FATAL_FAILURE(StartPollingInMonitor());
    server.setFaults("xmlPollResults", kDrip);
    ASSERT_TRUE(window.waitFor(
        [](const auto& m) { return !m.empty() && m.back().wParam == SN_CONNECTION_LOST; }, 60s))
        << "no loss";
    const auto said = window.messages();
    ASSERT_EQ(Said(window), (std::vector<uintptr_t>{SN_POLL_UNUSABLE, SN_POLL_UNUSABLE, SN_CONNECTION_LOST}));
    EXPECT_EQ(said[0].lParam, 1);
    EXPECT_EQ(said[1].lParam, 2);
}

}  // namespace
