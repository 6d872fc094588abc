// The simulated sensor's memory for large requests: an update's text and
// image are kept for the next update, so the second update against a
// freshly started sensor takes no new memory (it used to fault in every page
// of 12 MB again and took five times as long as the others). What is kept
// stays bounded.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "brimsol/brimsol.h"
#include "large_blocks.h"
#include "loopback_address.h"
#include "sim/spare_buffers.h"
#include "sim/update_image.h"
#include "sim/update_methods.h"
#include "sim/xmlrpc_server.h"
#include "temp_dir.h"

namespace {

constexpr std::size_t kMegabyte = 1024 * 1024;

// A sensor whose connection threads are watched: what it takes for the
// requests it serves.
class WatchedSensor : public ::testing::Test {
protected:
    void SetUp() override {
        methods.setImagesKept(0);  // as varnis-sim runs
        methods.install(server);
        server.setThreadStarter([](std::function<void()> serve) {
            return std::thread([serve = std::move(serve)] {
                vt::test::WatchLargeBlocks watch;
                serve();
            });
        });
        ASSERT_TRUE(server.start()) << server.error();
    }
    // An update of `megabytes` through the library, as the program makes it.
    void update(std::size_t megabytes) {
        const auto file =
            dir.write("image.swu", vt::sim::updateImage(std::string(megabytes * kMegabyte, '\x5A')));
        ASSERT_EQ(Brimsol_setfilename(file.c_str()), BRIMSOL_OK);
        ASSERT_EQ(Brimsol_update(server.address().c_str(), server.port()), BRIMSOL_OK);
    }

    vt::test::TempDir dir;
    vt::sim::UpdateMethods methods;
    vt::sim::XmlRpcServer server{vt::test::uniqueLoopbackAddress()};
};

TEST_F(WatchedSensor, TheSecondUpdateTakesNoNewLargeMemory) {
    update(5);
    const int afterFirst = vt::test::largeBlocksTaken(kMegabyte);
    EXPECT_EQ(afterFirst, 2) << "the request's text and its image";
    update(5);
    update(5);
    EXPECT_EQ(vt::test::largeBlocksTaken(kMegabyte) - afterFirst, 0);
    EXPECT_EQ(server.countCalls("xmlSWU"), 3u);
    for (const auto& call : server.calls()) EXPECT_TRUE(call.complete) << call.method;
    EXPECT_FALSE(vt::test::largeBlocksOverflowed());
}

// A larger update than any before takes room of its own, and what is kept
// afterwards is one request's worth, not the sum of them.
TEST_F(WatchedSensor, WhatIsKeptIsOneRequestsWorth) {
    update(2);
    update(5);
    update(2);
    EXPECT_EQ(vt::test::largeBlocksHeld(kMegabyte), 2);
    EXPECT_LT(vt::test::largeBytesHeld(), 13 * kMegabyte);
}

struct PreparedCase {
    const char* name;
    std::size_t preparedMegabytes;  // image memory taken at the sensor's start
    std::size_t imageMegabytes;
    int blocksTaken;  // by the first update
};

class PreparedSensor : public WatchedSensor, public ::testing::WithParamInterface<PreparedCase> {};

// A sensor whose image memory was taken at its start takes none for a first
// image that fits it (fresh memory cost that update a page fault per 4 KB);
// a larger image takes its own, as a sensor without any does.
TEST_P(PreparedSensor, FirstUpdateTakesMemoryOnlyBeyondWhatWasPrepared) {
    methods.prepareImageMemory(GetParam().preparedMegabytes * kMegabyte);
    const int before = vt::test::largeBlocksTaken(kMegabyte);
    update(GetParam().imageMegabytes);
    EXPECT_EQ(vt::test::largeBlocksTaken(kMegabyte) - before, GetParam().blocksTaken);
    EXPECT_FALSE(vt::test::largeBlocksOverflowed());
}

INSTANTIATE_TEST_SUITE_P(Sizes, PreparedSensor,
                         ::testing::Values(PreparedCase{"ImageFits", 6, 5, 0},
                                           PreparedCase{"NothingPrepared", 0, 5, 2},
                                           PreparedCase{"ImageLarger", 2, 5, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

struct KeepCase {
    const char* name;
    std::size_t kept;   // capacity handed back
    std::size_t asked;  // room asked for next, no more than kept
    bool reused;
};

class SpareBufferSizes : public ::testing::TestWithParam<KeepCase> {};

// A buffer kept is handed out again when it has the room; small ones and
// ones over the bound are not kept (the next is made to measure).
TEST_P(SpareBufferSizes, AreKeptWithinTheBoundsAndReusedWhenLargeEnough) {
    const KeepCase& c = GetParam();
    vt::sim::SpareBuffers spare(8 * kMegabyte);
    std::string text;
    text.reserve(c.kept);
    const char* textMemory = text.data();
    spare.keep(std::move(text));
    XmlRpc::XmlRpcValue::BinaryData bytes;
    bytes.reserve(c.kept);
    const unsigned char* bytesMemory = bytes.data();
    spare.keep(std::move(bytes));

    const std::string nextText = spare.text(c.asked);
    const XmlRpc::XmlRpcValue::BinaryData nextBytes = spare.bytes(c.asked);
    EXPECT_TRUE(nextText.empty());
    EXPECT_GE(nextText.capacity(), c.asked);
    EXPECT_EQ(nextBytes.size(), c.asked);
    if (c.reused) {
        EXPECT_EQ(nextText.data(), textMemory);
        EXPECT_EQ(nextBytes.data(), bytesMemory);
    } else {
        EXPECT_LT(nextText.capacity(), c.kept);
        EXPECT_LT(nextBytes.capacity(), c.kept);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SpareBufferSizes,
                         ::testing::Values(KeepCase{"large", 2 * kMegabyte, 2 * kMegabyte, true},
                                           KeepCase{"smallerAsked", 2 * kMegabyte, kMegabyte, true},
                                           KeepCase{"tooSmallToKeep", 16 * 1024, 512, false},
                                           KeepCase{"overTheBound", 9 * kMegabyte, kMegabyte, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
