#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

#include "core/live_frame.h"
#include "dravik/sensor_bitmap.h"
#include "sensor_bitmap_alloc.h"

namespace {

TEST(LatestHandover, OffersWhileTheReceiverIsHeldGiveOneNotificationOfTheNewest) {
    int notifications = 0;
    LatestHandover<int> handover([&] { return ++notifications, true; });
    for (int i = 1; i <= 10; ++i) handover.offer(i);
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(handover.pending());
    EXPECT_EQ(handover.take(), 10);
    EXPECT_FALSE(handover.pending());
    EXPECT_EQ(handover.take(), std::nullopt);  // a stray call finds nothing

    // Handled: the next offer notifies again.
    EXPECT_TRUE(handover.offer(11));
    EXPECT_EQ(notifications, 2);
    const auto counts = handover.counts();
    EXPECT_EQ(counts.offered, 11u);
    EXPECT_EQ(counts.notified, 2u);
    EXPECT_EQ(counts.taken, 1u);
    EXPECT_EQ(counts.replaced, 9u);
}

TEST(LatestHandover, UndeliveredNotificationIsTriedAgainByTheNextOffer) {
    bool open = false;
    int notifications = 0;
    LatestHandover<int> handover([&] { return open && ++notifications; });
    EXPECT_FALSE(handover.offer(1));
    EXPECT_FALSE(handover.pending());
    open = true;
    EXPECT_TRUE(handover.offer(2));
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(handover.take(), 2);
}

TEST(LatestHandover, DropForgetsTheValueButNotThePendingNotification) {
    LatestHandover<int> handover([] { return true; });
    handover.offer(1);
    handover.drop();
    EXPECT_TRUE(handover.pending());
    EXPECT_EQ(handover.take(), std::nullopt);
    EXPECT_TRUE(handover.offer(2));
}

// Producers on threads, a receiver on another: never more than one
// notification waits, every value the receiver takes is newer than the last
// one it took from that producer, and the last value of each arrives.
TEST(LatestHandover, ThreadedProducersNeverQueueNotifications) {
    constexpr int kProducers = 3;
    constexpr int kValuesEach = 5000;
    std::mutex mutex;
    std::condition_variable wake;
    int queued = 0;  // notifications posted and not yet dequeued
    int mostQueued = 0;
    struct Value {
        int producer;
        int sequence;
    };
    LatestHandover<Value> handover([&] {
        std::lock_guard lock(mutex);
        mostQueued = std::max(mostQueued, ++queued);
        wake.notify_one();
        return true;
    });

    std::atomic<bool> producing{true};
    std::vector<int> lastTaken(kProducers, -1);
    std::thread receiver([&] {
        for (;;) {
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return queued > 0 || !producing.load(); });
                if (queued == 0) return;
                --queued;  // dequeued: the handler runs now
            }
            if (auto value = handover.take()) {
                EXPECT_GT(value->sequence, lastTaken[static_cast<std::size_t>(value->producer)]);
                lastTaken[static_cast<std::size_t>(value->producer)] = value->sequence;
            }
        }
    });
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            for (int i = 0; i < kValuesEach; ++i) handover.offer({p, i});
        });
    for (auto& t : producers) t.join();
    {
        std::lock_guard lock(mutex);
        producing = false;
        wake.notify_one();
    }
    receiver.join();
    if (auto value = handover.take()) lastTaken[static_cast<std::size_t>(value->producer)] = value->sequence;

    EXPECT_EQ(mostQueued, 1);
    const auto counts = handover.counts();
    EXPECT_EQ(counts.offered, static_cast<std::uint64_t>(kProducers * kValuesEach));
    EXPECT_EQ(counts.taken + counts.replaced, counts.offered);
    // The very last offer is never lost: it was taken by the receiver or is still held.
    int lastOfAny = 0;
    for (int last : lastTaken) lastOfAny += last == kValuesEach - 1;
    EXPECT_GE(lastOfAny, 1);
}

// A frame takes the library's bitmap over: the same pixels, no copy, held
// by every copy of the frame and freed with the last (AddressSanitizer
// checks the free); a malformed bitmap gives an empty frame and is freed.
TEST(LiveFrame, TakesTheBitmapOverAndRefusesAMalformedOne) {
    SensorBitmap* bitmap = dravik::newSensorBitmap(320, 240);
    ASSERT_NE(bitmap, nullptr);
    for (std::size_t i = 0; i < 320u * 240u; ++i) bitmap->pixels[i] = static_cast<std::uint8_t>(i);
    const std::uint8_t* pixels = bitmap->pixels;
    std::optional<LiveFrame> kept;
    {
        const LiveFrame frame = LiveFrame::fromBitmap(bitmap, 7);
        EXPECT_EQ(frame.number, 7);
        EXPECT_EQ(frame.pixels.width(), 320);
        EXPECT_EQ(frame.pixels.height(), 240);
        EXPECT_EQ(frame.pixels.data(), pixels);
        EXPECT_TRUE(frame.pixels.wordAligned());
        kept = frame;
    }
    EXPECT_EQ(kept->pixels.data()[321], static_cast<std::uint8_t>(321));
    void* held = kept->pixels.Retain();
    kept.reset();
    EXPECT_EQ(static_cast<const volatile std::uint8_t*>(pixels)[1000], static_cast<std::uint8_t>(1000));
    GreyPixels::Release(held);

    EXPECT_TRUE(LiveFrame::fromBitmap(nullptr, 1).empty());
    for (const auto& [width, height, withPixels] :
         {std::tuple{320, 240, false}, std::tuple{-1, 240, true}, std::tuple{320, 0, true}}) {
        SensorBitmap* malformed = dravik::newSensorBitmap(320, 240);
        malformed->width = width;
        malformed->height = height;
        if (!withPixels) malformed->pixels = nullptr;
        EXPECT_TRUE(LiveFrame::fromBitmap(malformed, 1).empty()) << width << " x " << height;
    }
}

// Bytes of their own count only when they fill the picture.
TEST(GreyPixels, OwnBytesMustFillThePicture) {
    const GreyPixels whole(4, 2, std::vector<std::uint8_t>(8, 9));
    EXPECT_FALSE(whole.empty());
    EXPECT_EQ(whole.data()[7], 9);
    EXPECT_TRUE(GreyPixels(4, 2, std::vector<std::uint8_t>(7)).empty());
    EXPECT_TRUE(GreyPixels(0, 2, {}).empty());
    EXPECT_FALSE(GreyPixels(3, 1, std::vector<std::uint8_t>(3)).wordAligned());
}

}  // namespace
