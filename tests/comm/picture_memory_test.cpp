// The memory behind the pictures a client fetches: after the first picture
// of a session the library takes no new large block per picture (a host
// whose heap maps such blocks one by one paid a mapping, its page faults and
// an unmapping for each), keeps a bounded amount, and gives it all back at
// the disconnect.
//
// The large blocks are those the test's own thread takes (the simulator's
// and the library's threads are left out): the picture exports work on the
// calling thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "dravik/results.h"
#include "dravik/sensor_images.h"
#include "large_blocks.h"
#include "readings_fixture.h"
#include "sim/reply_script.h"

namespace {

using vt::sim::ScriptedReply;
using vt::test::largeBlocksHeld;
using vt::test::largeBlocksOverflowed;
using vt::test::largeBlocksTaken;
using vt::test::largeBytesHeld;
using Watch = vt::test::WatchLargeBlocks;
using Bitmap = vt::test::OwnedBitmap;

constexpr std::size_t kPicture = 640 * 480;

class PictureMemory : public vt::test::ReadingsFixture {
protected:
    void SetUp() override {
        ReadingsFixture::SetUp();
        ASSERT_EQ(connect("k"), COMM_OK);
        model.setState(7);
        readings.setCodeType(1);
        ASSERT_TRUE(readings.takeReading());
    }
};

// The picture exports as a client calls them, each returning the bitmap it got.
struct PictureCall {
    const char* name;
    int (*fetch)(SensorBitmap**);
};

int numberOfResultsWithImage(SensorBitmap** out) {
    int count = 0;
    const int status = GetNumberOfResults(-1, 0, 1, &count, out, nullptr);
    SetUnlockResult();
    return status;
}

class PictureCalls : public PictureMemory, public ::testing::WithParamInterface<PictureCall> {};

TEST_P(PictureCalls, TakeNoLargeBlockAfterTheFirstPicture) {
    Watch watch;
    SensorBitmap* first = nullptr;
    ASSERT_EQ(GetParam().fetch(&first), COMM_OK);
    const std::vector<uint8_t> expected(first->pixels, first->pixels + kPicture);
    DeleteSensorBitmap(first);
    const int before = largeBlocksTaken();
    for (int i = 0; i < 5; ++i) {
        SensorBitmap* out = nullptr;
        ASSERT_EQ(GetParam().fetch(&out), COMM_OK);
        Bitmap own(out);
        ASSERT_EQ(out->width, 640);
        ASSERT_EQ(out->height, 480);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out->pixels)) << "picture " << i;
    }
    EXPECT_EQ(largeBlocksTaken() - before, 0);
    EXPECT_FALSE(largeBlocksOverflowed());
}

INSTANTIATE_TEST_SUITE_P(Exports, PictureCalls,
                         ::testing::Values(PictureCall{"GetCurrentImage", GetCurrentImage},
                                           PictureCall{"GetDecodeImage", GetDecodeImage},
                                           PictureCall{"GetNumberOfResults", numberOfResultsWithImage}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pictures the caller holds at once are each their own, however many; of
// those freed the library keeps two blocks for the next pictures, no more.
TEST_F(PictureMemory, PicturesHeldAtOnceAreDistinctAndFewFreedOnesAreKept) {
    Watch watch;
    std::vector<SensorBitmap*> held(4, nullptr);
    for (SensorBitmap*& b : held) ASSERT_EQ(GetCurrentImage(&b), COMM_OK);
    for (std::size_t i = 0; i < held.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(held[i]->pixels, held[j]->pixels);
        held[i]->pixels[0] = static_cast<uint8_t>(i);  // the caller writes into its own picture
    }
    for (std::size_t i = 0; i < held.size(); ++i) EXPECT_EQ(held[i]->pixels[0], i);
    for (SensorBitmap* b : held) DeleteSensorBitmap(b);
    // Kept: two bitmaps (the picture and its small header), and the
    // connection's buffers for the next reply (its text, its picture).
    EXPECT_EQ(largeBlocksHeld(kPicture + sizeof(SensorBitmap), kPicture + 64), 2);
    EXPECT_LT(largeBytesHeld(), 2u * 1024 * 1024);
}

// A reply with a far larger picture than the sensor's is refused, and its
// memory is not kept for the session.
TEST_F(PictureMemory, AHugeReplysMemoryIsNotKept) {
    XmlRpc::XmlRpcValue huge;
    huge[0] = 0;
    huge[1] = XmlRpc::XmlRpcValue::BinaryData(4 * 1024 * 1024, 0x55);
    model.script().push("xmlGetCurrentImage", ScriptedReply::value(huge));
    Watch watch;  // the scripted reply's bytes are the simulator's
    SensorBitmap* out = nullptr;
    EXPECT_EQ(GetCurrentImage(&out), COMM_FAILED);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(largeBlocksHeld(1024 * 1024), 0);
    ASSERT_EQ(GetCurrentImage(&out), COMM_OK);  // the next picture reads as before
    DeleteSensorBitmap(out);
    EXPECT_EQ(largeBlocksHeld(1024 * 1024), 0);
}

// What the session kept goes back at the disconnect, and a picture the
// caller frees after it goes back at once.
TEST_F(PictureMemory, TheDisconnectGivesEveryKeptBlockBack) {
    Watch watch;
    SensorBitmap* kept = nullptr;
    ASSERT_EQ(GetCurrentImage(&kept), COMM_OK);
    for (int i = 0; i < 3; ++i) {
        SensorBitmap* out = nullptr;
        ASSERT_EQ(GetDecodeImage(&out), COMM_OK);
        DeleteSensorBitmap(out);
    }
    ASSERT_GT(largeBlocksHeld(), 1);
    Disconnect("k");
    EXPECT_EQ(largeBlocksHeld(), 1);  // the picture the caller still holds
    DeleteSensorBitmap(kept);
    EXPECT_EQ(largeBlocksHeld(), 0);
    EXPECT_FALSE(largeBlocksOverflowed());
}

}  // namespace
