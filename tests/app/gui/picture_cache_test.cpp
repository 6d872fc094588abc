// The image view's pictures: the placeholder is decoded on a thread of its
// own while the window is built, and every picture is read once.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "window/picture_cache.h"

namespace {

QImage Pattern() {
    QImage image(8, 6, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 30, y * 40, 200));
    return image;
}

QByteArray PngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The picture's file is a pipe that receives the picture only once preload
// has returned: a preload that read the file itself would wait for it there
// (the writer gives up after 10 s, so the test fails instead of hanging).
TEST(PictureCache, PreloadReturnsBeforeTheFileIsReadAndGetWaitsForThePicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("75.png");
    ASSERT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    const QByteArray png = PngOf(Pattern());

    std::atomic<bool> preloaded{false}, writtenBeforePreloadReturned{false};
    std::thread writer([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!preloaded && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        writtenBeforePreloadReturned = !preloaded;
        const int fd = ::open(path.toLocal8Bit().constData(), O_WRONLY);
        if (fd < 0) return;
        qsizetype done = 0;
        while (done < png.size()) {
            const auto n = ::write(fd, png.constData() + done, std::size_t(png.size() - done));
            if (n <= 0) break;
            done += n;
        }
        ::close(fd);
    });

    int pathsAsked = 0;
    PictureCache cache([&](int id) {
        ++pathsAsked;
        return id == 75 ? path : QString();
    });
    cache.preload(75);
    preloaded = true;
    const QImage picture = cache.get(75);
    writer.join();

    EXPECT_FALSE(writtenBeforePreloadReturned) << "preload read the file on the caller's thread";
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), Pattern());
    // Held from now on: the same picture without a second look at the file.
    EXPECT_EQ(cache.get(75).cacheKey(), picture.cacheKey());
    cache.preload(75);
    EXPECT_EQ(cache.get(75).cacheKey(), picture.cacheKey());
    EXPECT_EQ(pathsAsked, 1);
}

// Without a preload the picture is read on first use; one that cannot be
// read is a null picture and is asked for again, so a file put in place
// later is shown; an id without a file preloads nothing.
TEST(PictureCache, PicturesNotPreloadedOrMissingAreReadOnUse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString present = dir.filePath("1.png"), later = dir.filePath("2.png");
    ASSERT_TRUE(Pattern().save(present));
    PictureCache cache([&](int id) { return id == 1 ? present : id == 2 ? later : QString(); });

    const QImage first = cache.get(1);
    EXPECT_EQ(first.convertToFormat(QImage::Format_RGB32), Pattern());
    EXPECT_EQ(cache.get(1).cacheKey(), first.cacheKey());

    cache.preload(2);  // no file yet
    EXPECT_TRUE(cache.get(2).isNull());
    ASSERT_TRUE(Pattern().mirrored().save(later));
    EXPECT_EQ(cache.get(2).convertToFormat(QImage::Format_RGB32), Pattern().mirrored());

    cache.preload(3);
    EXPECT_TRUE(cache.get(3).isNull());
}

}  // namespace
