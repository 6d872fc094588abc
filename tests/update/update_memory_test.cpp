// What an update takes of the calling process's memory: no copy of the
// image (it is read from its file a piece at a time as it is sent), and
// from the second update on no large block at all. A fresh block of
// megabytes per update cost a program that updates once after its start a
// page fault per 4 KB, more than the transfer itself.
#include <gtest/gtest.h>

#include <string>

#include "brimsol/brimsol.h"
#include "large_blocks.h"
#include "loopback_address.h"
#include "sim/update_image.h"
#include "sim/update_methods.h"
#include "sim/xmlrpc_server.h"
#include "temp_dir.h"

namespace {

constexpr std::size_t kMegabyte = 1024 * 1024;

TEST(UpdateMemory, NoCopyOfTheImageAndNoLargeBlockAfterTheFirstUpdate) {
    vt::sim::UpdateMethods methods;
    methods.setImagesKept(0);
    vt::sim::XmlRpcServer server{vt::test::uniqueLoopbackAddress()};
    methods.install(server);
    ASSERT_TRUE(server.start()) << server.error();
    vt::test::TempDir dir;
    const auto file = dir.write("image.swu", vt::sim::updateImage(std::string(5 * kMegabyte, '\x5A')));
    const auto update = [&] {
        vt::test::WatchLargeBlocks watch;
        ASSERT_EQ(Brimsol_setfilename(file.c_str()), BRIMSOL_OK);
        ASSERT_EQ(Brimsol_update(server.address().c_str(), server.port()), BRIMSOL_OK);
    };

    update();
    EXPECT_EQ(vt::test::largeBlocksTaken(kMegabyte), 0) << "a copy of the image or of its text";
    const int afterFirst = vt::test::largeBlocksTaken();
    EXPECT_LE(afterFirst, 1) << "the text of one piece, kept for the next update";
    update();
    update();
    EXPECT_EQ(vt::test::largeBlocksTaken() - afterFirst, 0);
    EXPECT_FALSE(vt::test::largeBlocksOverflowed());
}

}  // namespace
