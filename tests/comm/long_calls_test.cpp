// Long calls with the heartbeat's real timing (a round every 2 s, a probe
// of 1 s sent twice, two failures a loss): the sensor takes one call at a
// time, so a probe beside a long call could not be answered before it is
// done, and a live sensor was reported lost about 10 s into every call
// longer than that. Each case is a test of its own (they take real
// seconds, and ctest runs them side by side).
#include <chrono>
#include <thread>

#include "command_fixture.h"
#include "xml_rpc_client_timeout.h"

using namespace std::chrono_literals;
using vt::sim::MethodFaults;
using XmlRpc::XmlRpcValue;

namespace {

class LongCalls : public vt::test::CommandFixture {
protected:
    void SetUp() override {
        vt::test::CommandFixture::SetUp();
        Disconnect(nullptr);
        ASSERT_EQ(connect("sensor", window.window()), COMM_OK);
        server.clearCalls();
    }

    bool lossReported() const {
        for (const auto& m : window.messages())
            if (m.wParam == SN_CONNECTION_LOST) return true;
        return false;
    }

    vt::test::RecordingTarget window;
};

// An automatic exposure the sensor works on for 20 s (limit 50 s): no
// loss, no question and no connection beside it, and the sensor's answer.
TEST_F(LongCalls, AnExposureCalculationOfTwentySecondsEndsWithTheSensorsAnswer) {
    server.setFaults("xmlCalculateExpTime", MethodFaults{.delay = 20s});
    const std::size_t connections = server.connectionsAccepted();
    EXPECT_EQ(CalculateExpTime(), COMM_OK);
    EXPECT_EQ(server.countCalls("xmlHeartbeat"), 0u);
    EXPECT_EQ(server.connectionsAccepted(), connections);
    EXPECT_FALSE(lossReported());
}

// Monitor mode whose polls the sensor holds 12 s each (limit 20 s), for
// over 30 s: every poll answered, no loss, no second connection.
TEST_F(LongCalls, PollsHeldTwelveSecondsForHalfAMinuteAreNoLoss) {
    server.setMethod("xmlPollResults", [](const XmlRpcValue&) {
        XmlRpcValue reply;
        reply[0] = 0;
        return reply;
    });
    server.setFaults("xmlPollResults", MethodFaults{.delay = 12s});
    const std::size_t connections = server.connectionsAccepted();
    auto connection = dravik::leaseConnection();
    ASSERT_NE(connection, nullptr);
    for (int i = 0; i < 3; ++i) {
        XmlRpcValue reply;
        EXPECT_TRUE(connection->execute("xmlPollResults", XmlRpcValue(), reply, 20.0)) << "poll " << i;
    }
    EXPECT_EQ(server.countCalls("xmlPollResults"), 3u);
    EXPECT_EQ(server.countCalls("xmlHeartbeat"), 0u);
    EXPECT_EQ(server.connectionsAccepted(), connections) << "a second connection beside the polls";
    EXPECT_FALSE(lossReported());
}

}  // namespace
