// A sensor gone from the network while a call is out (unplugged, switched
// off): nothing comes back, not even a reset. The connection itself tells
// (keep-alive and the user timeout, about 7 s), and the heartbeat's own
// probe confirms: lost within about 10 s, while the call waits for its
// 50 s limit. The program runs in a network namespace of its own (root):
// main() makes it before any thread starts, so every thread lives in it,
// and an nftables rule drops what goes to the sensor's address. Without
// either the test is skipped.
#include <gtest/gtest.h>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "dravik/dravik.h"
#include "library_state.h"
#include "recording_target.h"
#include "sim/connection_methods.h"
#include "sim/sensor_state.h"
#include "sim/xmlrpc_server.h"
#include "xml_rpc_client_timeout.h"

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

TEST(GoneSensor, DuringALongCallIsReportedLostWithinAboutTenSeconds) {
    if (!noNamespace.empty()) GTEST_SKIP() << noNamespace;
    if (!nft("add table inet vt_gone")) GTEST_SKIP() << "nft (package nftables) cannot add a table here";
    ASSERT_TRUE(nft("add chain inet vt_gone out '{ type filter hook output priority 0; }'"));

    vt::sim::SensorState sensor;
    vt::sim::XmlRpcServer server{kSensorAddress};
    vt::sim::addConnectionMethods(server, sensor);
    server.setMethod("xmlCalculateExpTime", [](const XmlRpcValue&) { return XmlRpcValue(0); });
    server.setFaults("xmlCalculateExpTime", vt::sim::MethodFaults{.hold = true});
    ASSERT_TRUE(server.start()) << server.error();

    vt::test::RecordingTarget window;
    char version[DRAVIK_CONNECT_TEXT_SIZE] = {};
    char type[DRAVIK_CONNECT_TEXT_SIZE] = {};
    ASSERT_EQ(Connect(window.window(), "gone", kSensorAddress, server.port(), version, type), COMM_OK);
    auto connection = dravik::leaseConnection();
    ASSERT_NE(connection, nullptr);
    std::thread call([connection] {
        XmlRpcValue result;
        connection->execute("xmlCalculateExpTime", XmlRpcValue(), result, 50.0);
    });
    ASSERT_TRUE(server.waitForCalls("xmlCalculateExpTime", 1, 10s));

    const auto gone = std::chrono::steady_clock::now();
    ASSERT_TRUE(nft(std::string("add rule inet vt_gone out ip daddr ") + kSensorAddress + " drop"));
    const bool lost = window.waitFor(
        [](const auto& messages) {
            for (const auto& m : messages)
                if (m.message == WM_SENSORNOTIFY && m.wParam == SN_CONNECTION_LOST) return true;
            return false;
        },
        30s);
    const auto took = std::chrono::steady_clock::now() - gone;
    EXPECT_TRUE(lost);
    EXPECT_LT(took, 12s);
    RecordProperty("lost_after_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
    std::printf("lost %lld ms after the sensor was gone\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));

    AbandonConnection();  // no word to a sensor that is gone
    call.join();
    server.releaseHeld();
    server.stop();
    nft("delete table inet vt_gone");
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread: the threads made later live in the namespace too.
    makeNamespace();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
