// A wide pen's line filled from its kept outline gives the painter's own
// stroke's pixels, wherever the picture is zoomed to and whatever the shape.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <vector>

#include "view/stroke_cache.h"

namespace {

struct Shape {
    const char* name;
    std::vector<QPoint> points;
    bool closed;
};

QImage Blank() {
    QImage image(520, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

TEST(StrokeCache, GivesThePaintersOwnStrokePixels) {
    const std::vector<Shape> shapes = {
        // The window of interest's frame: a polyline back to its start.
        {"frame", {{50, 60}, {400, 60}, {400, 300}, {50, 300}, {50, 60}}, false},
        {"odd frame", {{1, 1}, {319, 1}, {319, 239}, {1, 239}, {1, 1}}, false},
        // Its centre square, and a code's box turned off the axes.
        {"square", {{215, 170}, {235, 170}, {235, 190}, {215, 190}}, true},
        {"turned box", {{120, 80}, {210, 95}, {195, 190}, {105, 172}}, true},
        {"open corner", {{30, 30}, {130, 30}, {130, 100}}, false},
        // A frame reaching far beyond the picture (a window the sensor sent
        // out of range): only its corner inside shows.
        {"far frame", {{100014, 100011}, {639, 100011}, {639, 479}, {100014, 479}, {100014, 100011}}, false},
    };
    const std::vector<QTransform> zooms = {
        QTransform(),
        QTransform::fromScale(1.5, 1.5),    // a live frame in the picture's area
        QTransform::fromScale(0.75, 0.75),  // a sensor picture in it
        QTransform::fromScale(2, 2).translate(-40, -30),
        QTransform::fromScale(3, 3).translate(-100, -60),
        QTransform::fromScale(6, 6).translate(-190, -150),
    };
    for (const int width : {1, 2, 3, 5}) {
        for (const Shape& shape : shapes) {
            for (std::size_t z = 0; z < zooms.size(); ++z) {
                const QPen pen(QColor(0, 200, 40), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
                QImage qt = Blank(), kept = Blank();
                {
                    QPainter painter(&qt);
                    painter.setTransform(zooms[z]);
                    painter.setPen(pen);
                    painter.setBrush(Qt::NoBrush);
                    const int n = int(shape.points.size());
                    if (shape.closed)
                        painter.drawPolygon(shape.points.data(), n);
                    else
                        painter.drawPolyline(shape.points.data(), n);
                }
                // Made in a first paint, then kept for the one compared (a
                // line under a pixel wide blends, so it is drawn once on each).
                StrokeCache cache;
                QImage first = Blank();
                for (QImage* image : {&first, &kept}) {
                    QPainter painter(image);
                    painter.setTransform(zooms[z]);
                    cache.draw(painter, pen, shape.points.data(), int(shape.points.size()), shape.closed);
                }
                EXPECT_EQ(qt, kept) << shape.name << ", width " << width << ", zoom " << z;
            }
        }
    }
}

// A new geometry or pen makes a new outline: nothing of the last one stays.
TEST(StrokeCache, FollowsANewGeometryAndPen) {
    StrokeCache cache;
    const std::vector<QPoint> first = {{50, 60}, {400, 60}, {400, 300}, {50, 300}, {50, 60}};
    const std::vector<QPoint> moved = {{80, 90}, {300, 90}, {300, 200}, {80, 200}, {80, 90}};
    const QPen green(QColor(0, 200, 40), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    const QPen red(QColor(220, 0, 0), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    QImage image = Blank();
    {
        QPainter painter(&image);
        cache.draw(painter, green, first.data(), int(first.size()), false);
    }
    const auto expect = [&](const std::vector<QPoint>& points, const QPen& pen) {
        QImage qt = Blank(), kept = Blank();
        {
            QPainter painter(&qt);
            painter.setPen(pen);
            painter.drawPolyline(points.data(), int(points.size()));
        }
        {
            QPainter painter(&kept);
            cache.draw(painter, pen, points.data(), int(points.size()), false);
        }
        EXPECT_EQ(qt, kept);
    };
    expect(moved, green);
    expect(moved, red);
    expect(first, red);
}

}  // namespace
