// A sensor that stops taking the image for longer than 7 s and then takes
// the rest: its kernel answers every probe of the closed window, so the
// update waits for it and nothing else goes to the sensor meanwhile. The
// socket's user timeout used to end such an update 7.3 s into the pause,
// and "xmlAfterSWU" went out while the sensor still read the image.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "brimsol/brimsol.h"
#include "loopback_address.h"
#include "sim/method_faults.h"
#include "sim/update_image.h"
#include "sim/update_methods.h"
#include "sim/xmlrpc_server.h"
#include "temp_dir.h"

using namespace std::chrono_literals;

namespace {

TEST(UpdatePause, ASensorThatStopsTakingTheImageForEightSecondsIsWaitedFor) {
    vt::test::TempDir dir;
    vt::sim::UpdateMethods methods;
    vt::sim::ServerLimits limits;
    // The sensor's small buffer: once it stops reading, its window closes.
    limits.receiveBufferBytes = 16 * 1024;
    vt::sim::XmlRpcServer server{vt::test::uniqueLoopbackAddress(), 0, limits};
    methods.install(server);
    ASSERT_TRUE(server.start()) << server.error();
    server.setFaults("xmlSWU", vt::sim::MethodFaults{.stopReadingAfter = 1024 * 1024, .stopReadingFor = 8s});

    const std::string image = vt::sim::updateImage(std::string(4 * 1024 * 1024, 'S'));
    const std::string path = dir.write("paused.swu", image).string();
    // Both names: a wide one an earlier test of the process left would go first.
    ASSERT_EQ(Brimsol_setfilename(path.c_str()), BRIMSOL_OK);
    ASSERT_EQ(Brimsol_setfilenameW(std::u16string(path.begin(), path.end()).c_str()), BRIMSOL_OK);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(Brimsol_update(server.address().c_str(), server.port()), BRIMSOL_OK);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 8s) << "the sensor did not pause";
    EXPECT_EQ(Brimsol_lostconnection(), 0);
    ASSERT_EQ(methods.images().size(), 1u);
    EXPECT_EQ(methods.images()[0].size(), image.size());
    EXPECT_EQ(server.countCalls("xmlAfterSWU"), 0u) << "told the sensor the update failed";
    EXPECT_EQ(server.calls().size(), 1u) << "asked beside the update";
}

}  // namespace
