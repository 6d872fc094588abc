// The heartbeat: quiet while callers talk, one connection-lost message after
// two failed probes, and a thread that never outlives its connection.
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "dravik_fixture.h"
#include "xml_rpc_client_timeout.h"

using namespace std::chrono_literals;
using vt::test::DravikFixture;
using XmlRpc::XmlRpcValue;

namespace {

bool connectionLost(const vt::test::RecordedMessage& m) {
    return m.message == WM_SENSORNOTIFY && m.wParam == SN_CONNECTION_LOST;
}

std::size_t lostCount(const std::vector<vt::test::RecordedMessage>& messages) {
    std::size_t n = 0;
    for (const auto& m : messages) n += connectionLost(m) ? 1 : 0;
    return n;
}

TEST_F(DravikFixture, ACallerThatTalksEverySecondNeverSeesAHeartbeat) {
    vt::test::RecordingTarget window;
    ASSERT_EQ(connect("k", window.window()), COMM_OK);
    auto connection = dravik::leaseConnection();
    ASSERT_NE(connection, nullptr);
    for (int i = 0; i < 12; ++i) {  // about three heartbeat cycles
        XmlRpcValue result;
        ASSERT_TRUE(connection->execute("help", XmlRpcValue(), result, 3.0));
        std::this_thread::sleep_for(500ms);
    }
    EXPECT_EQ(server.countCalls("xmlHeartbeat"), 0u);
    // Once the caller is quiet the heartbeat speaks.
    EXPECT_TRUE(server.waitForCalls("xmlHeartbeat", 1, 20s));
    EXPECT_EQ(window.count(), 0u);
}

TEST_F(DravikFixture, ASilentSensorGivesOneConnectionLostAndNoMoreProbes) {
    vt::test::RecordingTarget window;
    ASSERT_EQ(connect("k", window.window()), COMM_OK);
    server.setSilent(true);
    // Two cycles of about 2 s, each probe waiting 1 s and retrying once.
    ASSERT_TRUE(window.waitFor([](const auto& m) { return lostCount(m) >= 1; }, 40s));
    const std::size_t probes = server.countCalls("xmlHeartbeat");
    EXPECT_EQ(probes, 4u);  // two probes, each sent twice
    std::this_thread::sleep_for(5s);
    EXPECT_EQ(server.countCalls("xmlHeartbeat"), probes);
    EXPECT_EQ(lostCount(window.messages()), 1u);
    EXPECT_FALSE(dravik::leaseConnection()->heartbeatRunning());
}

// A call the sensor holds keeps the connection busy, and the sensor takes
// one call at a time: the heartbeat asks nothing beside it (no probe, no
// second connection), which such a sensor could not answer before the call
// is done (a live sensor was reported lost ~10 s into every long call). A
// sensor that hangs while the call is out (its kernel still answers) is
// ended by the call's limit, not reported lost meanwhile; the probes after
// it find it lost.
TEST_F(DravikFixture, ACallTheSensorHoldsIsAskedNothingBesideAndAHungSensorEndsAtItsLimit) {
    quickHeartbeat();
    server.setMethod("xmlHold", [](const XmlRpcValue&) { return XmlRpcValue(0); });
    server.setFaults("xmlHold", vt::sim::MethodFaults{.silence = true});
    vt::test::RecordingTarget window;
    ASSERT_EQ(connect("k", window.window()), COMM_OK);
    auto connection = dravik::leaseConnection();
    ASSERT_TRUE(server.waitForCalls("xmlHeartbeat", 1, 10s));
    std::thread held([connection] {
        XmlRpcValue result;
        connection->execute("xmlHold", XmlRpcValue(), result, 2.0);  // 2 s, sent twice
    });
    ASSERT_TRUE(server.waitForCalls("xmlHold", 1, 10s));
    const std::size_t probes = server.countCalls("xmlHeartbeat");
    server.setSilent(true);
    held.join();
    EXPECT_EQ(server.countCalls("xmlHeartbeat"), probes) << "asked beside the held call";
    EXPECT_EQ(server.countCalls("xmlHold"), 2u);  // silent: once more on a fresh connection
    EXPECT_EQ(lostCount(window.messages()), 0u) << "lost while the call was out";
    // Free again: the probes find the silent sensor.
    EXPECT_TRUE(window.waitFor([](const auto& m) { return lostCount(m) >= 1; }, 10s));
    EXPECT_EQ(lostCount(window.messages()), 1u);
}

// A sensor whose process ends while a call is out (a held poll, a long
// calculation) closes the connection: the call fails as broken at once,
// that counts as a failed probe and wakes the heartbeat, whose own probe
// is refused: lost about at once, with the heartbeat's usual timing (a
// round is 2 s).
class ProcessEnds : public DravikFixture,
                    public ::testing::WithParamInterface<std::pair<const char*, double>> {};

TEST_P(ProcessEnds, DuringACallIsReportedLostAtOnce) {
    const char* const method = GetParam().first;
    const double limit = GetParam().second;
    server.setMethod(method, [](const XmlRpcValue&) { return XmlRpcValue(0); });
    server.setFaults(method, vt::sim::MethodFaults{.hold = true});
    vt::test::RecordingTarget window;
    ASSERT_EQ(connect("k", window.window()), COMM_OK);
    auto connection = dravik::leaseConnection();
    bool answered = true;
    std::thread held([connection, &answered, method, limit] {
        XmlRpcValue result;
        answered = connection->execute(method, XmlRpcValue(), result, limit);
    });
    ASSERT_TRUE(server.waitForCalls(method, 1, 10s));
    const auto ended = std::chrono::steady_clock::now();
    server.stop();  // as the process ending: every connection closed, the port refuses
    ASSERT_TRUE(window.waitFor([](const auto& m) { return lostCount(m) >= 1; }, 15s));
    const auto took = std::chrono::steady_clock::now() - ended;
    held.join();
    EXPECT_FALSE(answered);
    EXPECT_LT(took, 3s);
    RecordProperty("lost_after_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    EXPECT_EQ(lostCount(window.messages()), 1u);
}

INSTANTIATE_TEST_SUITE_P(Calls, ProcessEnds,
                         ::testing::Values(std::pair<const char*, double>{"xmlPollResults", 20.0},
                                           std::pair<const char*, double>{"xmlCalculateExpTime", 50.0}),
                         [](const auto& info) { return std::string(info.param.first); });

// A probe is bounded as every call is: one the sensor leaves unanswered
// for its limit is sent once more on a fresh connection, and an answer then
// shows the sensor is there; one whose reply drips fails at its limit, not
// sent again. One failed probe is a loss here, so a silent probe not sent
// again would report one, and a dripping probe that held its round would
// report none for a minute (the whole drip).
struct ProbeCase {
    const char* name;
    vt::sim::MethodFaults faults;  // of the next probe
    bool lost;
};
void PrintTo(const ProbeCase& c, std::ostream* os) {
    *os << c.name;
}

class OneStalledProbe : public DravikFixture, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(OneStalledProbe, SilenceIsAskedAgainADripFails) {
    const ProbeCase& c = GetParam();
    {
        // Quick rounds; the probe's limit leaves its retry room for a fresh
        // connection on a loaded machine.
        std::lock_guard lock(dravik::libraryState().mutex);
        dravik::libraryState().heartbeat = {100, 1.0, 1};
    }
    // The first probe: Connect's own calls answered, the heartbeat skips a round.
    vt::sim::MethodFaults once = c.faults;
    once.times = 1;
    server.setFaults("xmlHeartbeat", once);
    vt::test::RecordingTarget window;
    ASSERT_EQ(connect("k", window.window()), COMM_OK);
    auto connection = dravik::leaseConnection();
    if (c.lost) {
        EXPECT_TRUE(window.waitFor([](const auto& m) { return lostCount(m) >= 1; }, 10s));
        EXPECT_EQ(server.countCalls("xmlHeartbeat"), 1u) << "the dripping probe was sent again";
    } else {
        // The stalled probe, its second sending and two probes after them.
        EXPECT_TRUE(server.waitForCalls("xmlHeartbeat", 4, 10s));
        EXPECT_EQ(lostCount(window.messages()), 0u);
        EXPECT_TRUE(connection->heartbeatRunning());
    }
}

const vt::sim::MethodFaults kSilentProbe{.silence = true};
const vt::sim::MethodFaults kDrippingProbe{.dripBytes = 1, .dripInterval = 300ms};

INSTANTIATE_TEST_SUITE_P(Table, OneStalledProbe,
                         ::testing::Values(ProbeCase{"silentOnTheConnection", kSilentProbe, false},
                                           ProbeCase{"dripsOnTheConnection", kDrippingProbe, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A probe answered with something else than an array (a number, a fault)
// was answered: the sensor is there and the heartbeat goes on, so a sensor
// that falls silent later is still reported lost (the heartbeat used to end
// quietly on such an answer, and the loss went unreported for good).
TEST_F(DravikFixture, AProbeAnsweredWithAnythingKeepsTheHeartbeatForALaterSilence) {
    quickHeartbeat();
    server.setMethod("xmlHeartbeat", [](const XmlRpcValue&) { return XmlRpcValue(5); });
    vt::test::RecordingTarget window;
    ASSERT_EQ(connect("k", window.window()), COMM_OK);
    ASSERT_TRUE(server.waitForCalls("xmlHeartbeat", 3, 20s));
    server.setFaults("xmlHeartbeat", vt::sim::MethodFaults{.fault = true});
    const std::size_t probes = server.countCalls("xmlHeartbeat");
    ASSERT_TRUE(server.waitForCalls("xmlHeartbeat", probes + 3, 20s));
    EXPECT_EQ(window.count(), 0u);
    EXPECT_TRUE(dravik::leaseConnection()->heartbeatRunning());

    server.setSilent(true);
    EXPECT_TRUE(window.waitFor([](const auto& m) { return lostCount(m) >= 1; }, 10s));
    EXPECT_EQ(lostCount(window.messages()), 1u);
}

TEST_F(DravikFixture, WithoutAWindowThereIsNoHeartbeat) {
    ASSERT_EQ(connect("k", nullptr), COMM_OK);
    EXPECT_FALSE(dravik::leaseConnection()->heartbeatRunning());
}

TEST_F(DravikFixture, TheHeartbeatThreadNeverOutlivesItsClient) {
    vt::test::RecordingTarget window;
    for (int i = 0; i < 20; ++i) {
        auto client = std::make_unique<dravik::XmlRpcClientTimeout>(
            window.window(), 1, 1, 2, "xmlHeartbeat", server.address().c_str(), server.port(), nullptr);
        client->StartHeartbeat();
        if (i % 2 == 0) std::this_thread::sleep_for(10ms);  // sometimes mid-probe
        client.reset();
    }
    dravik::XmlRpcClientTimeout idle(window.window(), 2000, 1, 2, "xmlHeartbeat", server.address().c_str(),
                                     server.port(), nullptr);
    idle.StopHeartbeat();  // no thread: nothing to do
    EXPECT_FALSE(idle.heartbeatRunning());
}

// Connect and Disconnect over and over while the heartbeat runs and another
// thread calls into the connection: clean under the sanitizers.
TEST_F(DravikFixture, ConnectCyclesWhileAnotherThreadCalls) {
    vt::test::RecordingTarget window;
    std::atomic<bool> done{false};
    std::thread caller([&] {
        while (!done) {
            if (auto connection = dravik::leaseConnection()) {
                XmlRpcValue result;
                connection->execute("help", XmlRpcValue(), result, 2.0);
            }
        }
    });
    for (int i = 0; i < 100; ++i) {
        int rc = connect("k", window.window());
        EXPECT_TRUE(rc == COMM_OK) << "cycle " << i << ": " << rc;
        if (i % 3 == 0) Disconnect("k");
        if (i % 3 == 1) Disconnect(nullptr);
    }
    done = true;
    caller.join();
    Disconnect("k");
    EXPECT_EQ(lostCount(window.messages()), 0u);
}

}  // namespace
