// The lock library beside libdravik's connection to the same sensor, which
// takes one call at a time across its connections: with the watch set, the
// heartbeat asks nothing while a lock call is out (a probe beside a password
// check the sensor answers late used to queue behind it, fail, and report a
// live sensor lost), and a lock call whose connection fails tells a sensor
// gone. The heartbeat runs in quick rounds (100 ms, probes of 0.2 s), so a
// question beside a call of a second shows as a loss.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "dravik/dravik.h"
#include "keltrov/keltrov.h"
#include "library_state.h"
#include "lock_fixture.h"
#include "recording_target.h"
#include "sim/connection_methods.h"
#include "sim/sensor_state.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kCheck = "xmlrpc_ValidateCodeBlockingPassword";

bool lost(const std::vector<vt::test::RecordedMessage>& messages) {
    for (const auto& m : messages)
        if (m.message == WM_SENSORNOTIFY && m.wParam == SN_CONNECTION_LOST) return true;
    return false;
}

class LockBesideConnection : public vt::test::LockFixture {
protected:
    void SetUp() override {
        SetHeartbeat({100, 0.2, 2});
        vt::sim::addConnectionMethods(server, sensor);
        ASSERT_NO_FATAL_FAILURE(LockFixture::SetUp());
        SetCodeBlockingCallWatch(&SensorCallBegins, &SensorCallEnds);
        char version[DRAVIK_CONNECT_TEXT_SIZE] = {};
        char type[DRAVIK_CONNECT_TEXT_SIZE] = {};
        ASSERT_EQ(Connect(window.window(), "k", server.address().c_str(), server.port(), version, type),
                  COMM_OK);
    }
    void TearDown() override {
        AbandonConnection();
        SetCodeBlockingCallWatch(nullptr, nullptr);
        SetHeartbeat({});
        LockFixture::TearDown();
    }
    static void SetHeartbeat(dravik::LibraryState::HeartbeatTiming timing) {
        std::lock_guard lock(dravik::libraryState().mutex);
        dravik::libraryState().heartbeat = timing;
    }
    // Heartbeat probes that reached the sensor from now on.
    bool ProbesGoOn() {
        const std::size_t before = server.countCalls("xmlHeartbeat");
        return server.waitForCalls("xmlHeartbeat", before + 2, 10s);
    }

    vt::sim::SensorState sensor;
    vt::test::RecordingTarget window;
};

// A password check the sensor answers 1.5 s late, fifteen heartbeat rounds:
// no probe arrives while it is out, no loss is told, and the probes go on
// once it is answered.
TEST_F(LockBesideConnection, ALateLockCallIsNoLossAndNothingIsAskedBesideIt) {
    ASSERT_TRUE(ProbesGoOn()) << "the heartbeat does not run";
    server.setFaults(kCheck, vt::sim::MethodFaults{.delay = 1500ms});
    int result = -7;
    EXPECT_EQ(ValidateCodeBlockingPassword("abcde", &result), KELTROV_OK);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(server.arrivedWhileAnswering(kCheck).empty()) << "a probe went out beside the check";
    EXPECT_TRUE(ProbesGoOn()) << "the heartbeat stopped";
    EXPECT_FALSE(lost(window.messages())) << "a sensor that answered was reported lost";
}

// A sensor whose process ends while it holds a lock call: the call's
// connection closes without a reply, which counts as a failed probe; the
// heartbeat's own probe is refused, and the loss is told at once, not two
// rounds after the call.
TEST_F(LockBesideConnection, ALockCallWhoseConnectionFailsTellsTheSensorLost) {
    server.setFaults(kCheck, vt::sim::MethodFaults{.hold = true});
    std::thread gone([this] {
        server.waitForCalls(kCheck, 1, 10s);
        server.stop();
    });
    int result = -7;
    EXPECT_EQ(ValidateCodeBlockingPassword("abcde", &result), KELTROV_CALL_FAILED);
    gone.join();
    EXPECT_TRUE(window.waitFor(lost, 5s)) << "the sensor gone was not told";
}

// Calls of the lock library to another sensor, or with no connection, are
// not watched; a token of an ended connection changes nothing.
TEST_F(LockBesideConnection, OnlyTheConnectedSensorsCallsAreWatched) {
    EXPECT_EQ(SensorCallBegins("127.0.0.1", 1), 0);
    EXPECT_EQ(SensorCallBegins(nullptr, server.port()), 0);
    const int token = SensorCallBegins(server.address().c_str(), server.port());
    ASSERT_NE(token, 0);
    SensorCallEnds(token, VT_SENSOR_CALL_ANSWERED);
    SensorCallEnds(token, VT_SENSOR_CALL_CONNECTION_FAILED);  // a second end: nothing
    EXPECT_TRUE(ProbesGoOn());
    EXPECT_FALSE(lost(window.messages()));
    Disconnect("k");
    EXPECT_EQ(SensorCallBegins(server.address().c_str(), server.port()), 0);
    SensorCallEnds(token, VT_SENSOR_CALL_CONNECTION_FAILED);
}

}  // namespace
