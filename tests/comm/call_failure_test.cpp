// Why a call got no reply, as GetLastCallFailure tells it to the thread that
// made the call: a connection the sensor closed at once, a sensor silent
// past the call's bound, a sensor no longer listening, and an answer, which
// clears what an earlier call left. The bounds are shortened through the
// library's seam, so the silent call ends in 1.5 s.
#include <functional>
#include <string>
#include <thread>

#include "command_fixture.h"
#include "short_limits.h"

using vt::sim::MethodFaults;

namespace {

struct CauseCase {
    const char* name;
    // What the sensor does with the copy.
    std::function<void(vt::sim::XmlRpcServer&)> arrange;
    bool answered;  // the copy got the sensor's answer (its own status)
    int cause;
};
void PrintTo(const CauseCase& c, std::ostream* os) {
    *os << c.name;
}

class LastCallFailure : public vt::test::CommandFixture, public ::testing::WithParamInterface<CauseCase> {
protected:
    void TearDown() override {
        server.releaseHeld();
        vt::test::CommandFixture::TearDown();
    }
    // Before the fixture connects: a command's bound a twentieth, 1.5 s.
    vt::test::ShortBounds bounds{1.0 / 20.0};
};

int copy() {
    return CopyConfig(0, "Conf1", -1, 3, "Conf4", -1);
}

TEST_P(LastCallFailure, TheCallingThreadIsToldWhyItsLastCallGotNoReply) {
    const CauseCase& c = GetParam();
    // Left over from an earlier call that got none: the next call sets it anew.
    server.setFaults("xmlGetState", MethodFaults{.closeWithoutReply = true, .times = 1});
    int state = 0;
    ASSERT_EQ(GetState(&state), COMM_NO_REPLY);
    ASSERT_EQ(GetLastCallFailure(), COMM_CALL_CLOSED_WITHOUT_REPLY);

    c.arrange(server);
    const int status = copy();
    if (c.answered)
        EXPECT_NE(status, COMM_NO_REPLY);
    else
        EXPECT_EQ(status, COMM_NO_REPLY);
    EXPECT_EQ(GetLastCallFailure(), c.cause);
    server.releaseHeld();  // the sensor takes the next call once the held one is done

    // Another thread's call leaves this thread's cause alone, and finds its
    // own thread's clear.
    int otherCause = -1;
    std::thread other([&otherCause] {
        otherCause = GetLastCallFailure();
        int s = 0;
        GetState(&s);
    });
    other.join();
    EXPECT_EQ(otherCause, COMM_CALL_REPLIED);
    EXPECT_EQ(GetLastCallFailure(), c.cause);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LastCallFailure,
    ::testing::Values(CauseCase{"Closed",
                                [](vt::sim::XmlRpcServer& server) {
                                    server.setFaults("xmlCopyConfig",
                                                     MethodFaults{.closeWithoutReply = true, .times = 1});
                                },
                                false, COMM_CALL_CLOSED_WITHOUT_REPLY},
                      CauseCase{"Silent",
                                [](vt::sim::XmlRpcServer& server) {
                                    server.setFaults("xmlCopyConfig", MethodFaults{.hold = true, .times = 1});
                                },
                                false, COMM_CALL_TIMED_OUT},
                      CauseCase{"Refused", [](vt::sim::XmlRpcServer& server) { server.stop(); }, false,
                                COMM_CALL_REFUSED},
                      CauseCase{"Answered", [](vt::sim::XmlRpcServer&) {}, true, COMM_CALL_REPLIED}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
