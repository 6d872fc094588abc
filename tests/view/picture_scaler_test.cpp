// The picture scaled into the control: the very pixels Qt's painter gives,
// for sensor pictures and live frames, at every zoom step and scroll offset.
#include <gtest/gtest.h>
#include <QPainter>

#include <cstring>

#include "view/picture_scaler.h"
#include "view/zoom.h"

namespace {

// No two neighbours alike, so a row or column sampled one off shows.
QImage pattern(int width, int height) {
    QImage grey(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) grey.scanLine(y)[x] = static_cast<uchar>((x * 7 + y * 13) % 251);
    return grey;
}

int differingRows(const QImage& a, const QImage& b) {
    int rows = 0;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.width()) * 4) != 0) ++rows;
    return rows;
}

TEST(PictureScaler, DrawsWhatQtsPainterDrawsAtEveryStepAndOffset) {
    for (const QSize size : {QSize(640, 480), QSize(320, 240)}) {
        const QImage picture = pattern(size.width(), size.height());
        const qreal sx = size.width() / 640.0, sy = size.height() / 480.0;
        PictureScaler scaler;
        for (int step = 0; step <= CZoom::kLastStep; ++step) {
            const int w = int(640.0f / CZoom::kSteps[std::size_t(step)]),
                      h = int(480.0f / CZoom::kSteps[std::size_t(step)]);
            // The control's area, less the scroll bars when zoomed; the stored surface.
            for (const QSize area : {step == 0 ? QSize(480, 360) : QSize(463, 343), QSize(640, 480)}) {
                const int last = std::max(640 - w, 480 - h);
                for (int offset = 0; offset <= last + 6; offset += 7) {
                    const QRectF from(std::min(offset, 640 - w) * sx, std::min(offset, 480 - h) * sy, w * sx,
                                      h * sy);
                    QImage expected(area, QImage::Format_RGB32);
                    {
                        QPainter painter(&expected);
                        painter.drawImage(QRectF(expected.rect()), picture, from);
                    }
                    QImage shown(area, QImage::Format_RGB32);
                    shown.fill(Qt::red);
                    ASSERT_TRUE(scaler.draw(shown, picture, from));
                    ASSERT_EQ(differingRows(shown, expected), 0)
                        << size.width() << " wide, step " << step << ", area " << area.width() << ", from "
                        << from.x() << "," << from.y();
                }
            }
        }
    }
}

// Parts of any width and place give the whole draw's pixels, also where
// four neighbouring target pixels take picture columns far apart (a strong
// shrink) and for a picture narrower than the widest step the scaler takes.
TEST(PictureScaler, DrawsEachPartAsTheWholeDrawShowsIt) {
    struct Case {
        QSize picture, target;
    };
    for (const Case c : {Case{{640, 480}, {480, 360}}, Case{{320, 240}, {463, 343}},
                         Case{{640, 480}, {37, 29}}, Case{{12, 9}, {480, 360}}, Case{{15, 480}, {7, 360}}}) {
        const QImage picture = pattern(c.picture.width(), c.picture.height());
        const QRectF from(QPointF(0, 0), QSizeF(c.picture));
        QImage whole(c.target, QImage::Format_RGB32);
        {
            QPainter painter(&whole);
            painter.drawImage(QRectF(whole.rect()), picture, from);
        }
        const int w = c.target.width(), h = c.target.height();
        for (const QRect part : {QRect(0, 0, w, h), QRect(1, 3, 17, 5), QRect(5, 0, w - 7, h),
                                 QRect(3, 2, 2, 2), QRect(w - 6, h - 2, 9, 9)}) {
            if (part.isEmpty()) continue;  // a painter given an empty source draws all of it
            QImage shown(c.target, QImage::Format_RGB32);
            shown.fill(Qt::red);
            PictureScaler scaler;
            ASSERT_TRUE(
                scaler.drawPart(shown.bits(), shown.bytesPerLine(), shown.size(), part, picture, from));
            QImage expected(c.target, QImage::Format_RGB32);
            expected.fill(Qt::red);
            {
                QPainter painter(&expected);
                painter.drawImage(part.topLeft(), whole, part & whole.rect());
            }
            EXPECT_EQ(differingRows(shown, expected), 0)
                << c.picture.width() << " into " << w << ", part at " << part.x() << "," << part.y() << " "
                << part.width() << " wide";
        }
    }
}

TEST(PictureScaler, LeavesOtherPicturesToThePainter) {
    PictureScaler scaler;
    QImage target(480, 360, QImage::Format_RGB32);
    EXPECT_FALSE(scaler.draw(target, QImage(640, 480, QImage::Format_RGB32), QRectF(0, 0, 640, 480)));
    EXPECT_FALSE(scaler.draw(target, QImage(640, 480, QImage::Format_Indexed8), QRectF(0, 0, 640, 480)));
    QImage argbTarget(480, 360, QImage::Format_ARGB32);
    EXPECT_FALSE(scaler.draw(argbTarget, pattern(640, 480), QRectF(0, 0, 640, 480)));
}

}  // namespace
