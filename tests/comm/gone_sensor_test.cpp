// A sensor gone from the network while a call is out (unplugged, switched
// off): nothing comes back, not even a reset. The connection itself tells
// (keep-alive, or the client's look at what the sensor owes it: about 7 s
// after its last answer), and the heartbeat's own probe confirms: lost
// within about 10 s, while the call waits for its 50 s limit. So too when
// the sensor had stopped reading an upload or an update a few seconds
// before it went (its window closed, the kernel's probes answered until
// then; told at the second probe it leaves unanswered, about 11 s), and
// during another library's call (a password check). The
// program runs in a network namespace of its own (root): main()
// makes it before any thread starts, so every thread lives in it, and an
// nftables rule drops what goes to the sensor's address. Without either
// the tests are skipped.
#include <gtest/gtest.h>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "brimsol/brimsol.h"
#include "dravik/dravik.h"
#include "dravik/files.h"
#include "first_error.h"
#include "keltrov/keltrov.h"
#include "library_state.h"
#include "recording_target.h"
#include "sim/config_file_methods.h"
#include "sim/connection_methods.h"
#include "sim/lock_methods.h"
#include "sim/sensor_state.h"
#include "sim/update_image.h"
#include "sim/update_methods.h"
#include "sim/xmlrpc_server.h"
#include "temp_dir.h"
#include "xml_rpc_client_timeout.h"
#include "xmlrpc/XmlRpcUtil.h"

using namespace std::chrono_literals;
using XmlRpc::XmlRpcValue;

namespace {

// Why the namespace could not be made ("" when it was).
std::string noNamespace = "not tried";

bool bringLoopbackUp() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    ::close(fd);
    return up;
}

void makeNamespace() {
    if (::unshare(CLONE_NEWNET) != 0)
        noNamespace = std::string("no network namespace of its own (") + std::strerror(errno) + ")";
    else if (!bringLoopbackUp())
        noNamespace = "the namespace's loopback would not come up";
    else
        noNamespace.clear();
}

constexpr const char* kSensorAddress = "127.0.0.2";

bool nft(const std::string& arguments) {
    return std::system(("nft " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

using Clock = std::chrono::steady_clock;

vt::test::FirstError firstError;
using vt::test::msSince;

// The namespace's sensor address, and a table whose rule drops what goes to it.
class GoneSensor : public ::testing::Test {
protected:
    void SetUp() override {
        if (!noNamespace.empty()) GTEST_SKIP() << noNamespace;
        if (!nft("add table inet vt_gone")) GTEST_SKIP() << "nft (package nftables) cannot add a table here";
        tableMade = true;
        ASSERT_TRUE(nft("add chain inet vt_gone out '{ type filter hook output priority 0; }'"));
    }
    void TearDown() override {
        if (tableMade) nft("delete table inet vt_gone");
    }
    // The sensor leaves the network: from now on nothing reaches it.
    Clock::time_point dropSensor() {
        firstError.arm();
        const auto gone = Clock::now();
        EXPECT_TRUE(nft(std::string("add rule inet vt_gone out ip daddr ") + kSensorAddress + " drop"));
        return gone;
    }
    // A predicate of RecordingTarget::waitFor.
    static constexpr auto connectionLost = [](const auto& messages) {
        for (const auto& m : messages)
            if (m.message == WM_SENSORNOTIFY && m.wParam == SN_CONNECTION_LOST) return true;
        return false;
    };
    // Waits until the server holds `bytes` of a request it stopped reading.
    static bool waitForPause(const vt::sim::XmlRpcServer& server, std::size_t bytes) {
        for (int i = 0; i < 1000 && server.bytesBuffered() < bytes; ++i) std::this_thread::sleep_for(10ms);
        return server.bytesBuffered() >= bytes;
    }
    // libdravik connected to the namespace's sensor, its messages to `window`.
    static void connect(const vt::sim::XmlRpcServer& server, vt::test::RecordingTarget& window) {
        char version[DRAVIK_CONNECT_TEXT_SIZE] = {};
        char type[DRAVIK_CONNECT_TEXT_SIZE] = {};
        ASSERT_EQ(Connect(window.window(), "gone", kSensorAddress, server.port(), version, type), COMM_OK);
    }
    // The sensor leaves the network while a call is out; the loss is told within about 10 s.
    void expectLossTold(vt::test::RecordingTarget& window, const char* figure) {
        const auto gone = dropSensor();
        const bool lost = window.waitFor(connectionLost, 30s);
        const auto took = msSince(gone);
        EXPECT_TRUE(lost);
        EXPECT_LT(took, 12000);
        report(figure, took);
    }
    static void report(const char* what, long long ms) {
        ::testing::Test::RecordProperty(what, static_cast<int>(ms));
        std::printf("%s: %lld ms after the sensor was gone\n", what, ms);
    }

    bool tableMade = false;
};

// How far into a paused transfer the sensor goes: its kernel has answered
// the window probes at about 0.2, 0.6, 1.4 and 3 s; the next two, at about
// 6.2 and 12.6 s, find it gone, and the second tells (one unanswered probe
// alone may be one lost on the way): about 9 to 11 s after it went.
constexpr auto kGoneIntoThePause = 4s;
// The sensor reads no more of the request after this (its window closes soon after).
constexpr std::size_t kReadBeforeThePause = 128 * 1024;

TEST_F(GoneSensor, DuringALongCallIsReportedLostWithinAboutTenSeconds) {
    vt::sim::SensorState sensor;
    vt::sim::XmlRpcServer server{kSensorAddress};
    vt::sim::addConnectionMethods(server, sensor);
    server.setMethod("xmlCalculateExpTime", [](const XmlRpcValue&) { return XmlRpcValue(0); });
    server.setFaults("xmlCalculateExpTime", vt::sim::MethodFaults{.hold = true});
    ASSERT_TRUE(server.start()) << server.error();

    vt::test::RecordingTarget window;
    ASSERT_NO_FATAL_FAILURE(connect(server, window));
    auto connection = dravik::leaseConnection();
    ASSERT_NE(connection, nullptr);
    std::thread call([connection] {
        XmlRpcValue result;
        connection->execute("xmlCalculateExpTime", XmlRpcValue(), result, 50.0);
    });
    ASSERT_TRUE(server.waitForCalls("xmlCalculateExpTime", 1, 10s));

    expectLossTold(window, "lost_after_ms");

    AbandonConnection();  // no word to a sensor that is gone
    call.join();
    server.releaseHeld();
    server.stop();
}

// The same during another library's call: a password check the sensor
// holds. The heartbeat asks nothing beside it (the lock library's watch);
// the check's own connection tells the sensor gone (keep-alive, about 7 s),
// which counts as a failed probe, and the heartbeat's probe confirms.
TEST_F(GoneSensor, DuringALockCallIsReportedLostWithinAboutTenSeconds) {
    vt::sim::SensorState sensor;
    vt::sim::LockMethods lock;
    vt::sim::XmlRpcServer server{kSensorAddress};
    vt::sim::addConnectionMethods(server, sensor);
    lock.install(server);
    server.setFaults("xmlrpc_ValidateCodeBlockingPassword", vt::sim::MethodFaults{.hold = true});
    ASSERT_TRUE(server.start()) << server.error();

    vt::test::RecordingTarget window;
    ASSERT_NO_FATAL_FAILURE(connect(server, window));
    FinishCodeBlockingDll();
    ASSERT_EQ(StartCodeBlockingDll(kSensorAddress, server.port()), KELTROV_OK);
    SetCodeBlockingCallWatch(&SensorCallBegins, &SensorCallEnds);
    int status = KELTROV_OK;
    std::thread call([&status] {
        int result = 0;
        status = ValidateCodeBlockingPassword("abcde", &result);
    });
    ASSERT_TRUE(server.waitForCalls("xmlrpc_ValidateCodeBlockingPassword", 1, 10s));

    expectLossTold(window, "lost_during_a_lock_call_after_ms");

    AbandonCodeBlocking();  // no word to a sensor that is gone
    call.join();
    EXPECT_EQ(status, KELTROV_CALL_FAILED);
    SetCodeBlockingCallWatch(nullptr, nullptr);
    FinishCodeBlockingDll();
    AbandonConnection();
    server.releaseHeld();
    server.stop();
}

// The sensor stops reading an upload, its window closed, and leaves the
// network a few seconds later: the upload fails as a broken connection at
// the second probe it leaves unanswered (its own rule would wait 30 s for
// the sensor to take a byte), and the heartbeat confirms the loss.
TEST_F(GoneSensor, DuringAPausedUploadIsReportedLostWithinAboutTenSeconds) {
    vt::sim::SensorState sensor;
    vt::sim::ConfigFileStore files;
    vt::sim::ServerLimits limits;
    limits.receiveBufferBytes = 16 * 1024;
    vt::sim::XmlRpcServer server{kSensorAddress, 0, limits};
    vt::sim::addConnectionMethods(server, sensor);
    vt::sim::addConfigFileMethods(server, files);
    server.setFaults("xmlUploadConfig",
                     vt::sim::MethodFaults{.stopReadingAfter = kReadBeforeThePause, .stopReadingFor = 120s});
    ASSERT_TRUE(server.start()) << server.error();

    vt::test::TempDir dir;
    const auto file = dir.path() / "upload.cfg";
    std::ofstream(file, std::ios::binary) << std::string(2 * 1024 * 1024, 'U');
    vt::test::RecordingTarget window;
    ASSERT_NO_FATAL_FAILURE(connect(server, window));
    int result = -1;
    Clock::time_point ended{};
    std::thread upload([&] {
        result = UploadConfig(2, "Conf3", -1, file.c_str());
        ended = Clock::now();
    });
    const bool paused = waitForPause(server, kReadBeforeThePause);
    std::this_thread::sleep_for(kGoneIntoThePause);  // the pause the sensor has before it goes

    const auto gone = dropSensor();
    const bool lost = window.waitFor(connectionLost, 60s);
    const auto lostAfter = msSince(gone);
    upload.join();
    EXPECT_TRUE(paused);
    EXPECT_EQ(result, COMM_NO_REPLY);
    EXPECT_TRUE(lost);
    EXPECT_LT(msSince(gone, ended), 14000) << firstError.text();
    EXPECT_LT(lostAfter, 16000);
    report("upload_failed_after_ms", msSince(gone, ended));
    report("lost_after_ms", lostAfter);

    AbandonConnection();
    server.stop();
}

// The same for an update: "xmlSWU" fails as a lost connection, then
// "xmlAfterSWU" (which cannot reach the sensor) within its 5 s bound.
TEST_F(GoneSensor, DuringAPausedUpdateIsToldWithinAboutTenSeconds) {
    vt::sim::UpdateMethods methods;
    vt::sim::ServerLimits limits;
    limits.receiveBufferBytes = 16 * 1024;
    vt::sim::XmlRpcServer server{kSensorAddress, 0, limits};
    methods.install(server);
    server.setFaults("xmlSWU",
                     vt::sim::MethodFaults{.stopReadingAfter = kReadBeforeThePause, .stopReadingFor = 120s});
    ASSERT_TRUE(server.start()) << server.error();

    vt::test::TempDir dir;
    const std::string path = dir.write("gone.swu", vt::sim::updateImage(std::string(4 << 20, 'S'))).string();
    ASSERT_EQ(Brimsol_setfilename(path.c_str()), BRIMSOL_OK);
    int result = -1;
    int lostConnection = -1;
    Clock::time_point ended{};
    std::thread update([&] {
        result = Brimsol_update(kSensorAddress, server.port());
        lostConnection = Brimsol_lostconnection();
        ended = Clock::now();
    });
    const bool paused = waitForPause(server, kReadBeforeThePause);
    std::this_thread::sleep_for(kGoneIntoThePause);  // the pause the sensor has before it goes

    const auto gone = dropSensor();
    update.join();
    EXPECT_TRUE(paused);
    EXPECT_EQ(result, BRIMSOL_SEND_FAILED);
    EXPECT_EQ(lostConnection, 1);
    const auto told = firstError.at();
    ASSERT_NE(told, Clock::time_point{});
    EXPECT_LT(msSince(gone, told), 14000) << firstError.text();
    report("update_call_failed_after_ms", msSince(gone, told));
    report("update_returned_after_ms", msSince(gone, ended));
    server.stop();
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread: the threads made later live in the namespace too.
    makeNamespace();
    XmlRpc::setErrorHandler(&firstError);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
