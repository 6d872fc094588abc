// A wide pen's line filled from its kept outline gives the painter's own
// stroke's pixels, wherever the picture is zoomed to and whatever the shape.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <QWidget>
#include <string>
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
                QImage qt = Blank();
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
                // The outline made in a first paint and filled in a second;
                // a frame or square on the axes as rectangles from the third
                // (a line under a pixel wide blends, so each is drawn once
                // on its own image).
                StrokeCache cache;
                for (int paint = 1; paint <= 3; ++paint) {
                    QImage drawn = Blank();
                    {
                        QPainter painter(&drawn);
                        painter.setTransform(zooms[z]);
                        cache.draw(painter, pen, shape.points.data(), int(shape.points.size()), shape.closed);
                    }
                    EXPECT_EQ(qt, drawn)
                        << shape.name << ", width " << width << ", zoom " << z << ", paint " << paint;
                }
                const bool upright = shape.name != std::string("turned box");
                if (width >= 2) {
                    EXPECT_EQ(cache.filledAsRectangles(), upright ? 1u : 0u)
                        << shape.name << ", width " << width << ", zoom " << z;
                }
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

namespace {

// Where rectangles would not give the outline's pixels (a see-through pen
// blends twice where they overlap, a turned picture tilts them, another
// way of blending, a painter's opacity), the outline is filled as a path.
TEST(StrokeCache, FillsTheOutlineWhereRectanglesWouldNotDo) {
    struct Case {
        const char* name;
        QColor colour;
        QTransform transform;
        QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
        qreal opacity = 1.0;
    };
    const std::vector<Case> cases = {
        {"see-through pen", QColor(0, 200, 40, 128), QTransform::fromScale(0.75, 0.75)},
        {"turned", QColor(0, 200, 40), QTransform().rotate(10)},
        {"difference", QColor(0, 200, 40), QTransform(), QPainter::CompositionMode_Difference},
        {"half opacity", QColor(0, 200, 40), QTransform::fromScale(1.5, 1.5),
         QPainter::CompositionMode_SourceOver, 0.5},
    };
    const std::vector<QPoint> frame = {{50, 60}, {400, 60}, {400, 300}, {50, 300}, {50, 60}};
    for (const Case& c : cases) {
        const QPen pen(c.colour, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        const auto prepare = [&](QPainter& painter) {
            painter.setTransform(c.transform);
            painter.setCompositionMode(c.mode);
            painter.setOpacity(c.opacity);
        };
        QImage qt = Blank();
        {
            QPainter painter(&qt);
            prepare(painter);
            painter.setPen(pen);
            painter.drawPolyline(frame.data(), int(frame.size()));
        }
        StrokeCache cache;
        for (int paint = 1; paint <= 3; ++paint) {
            QImage drawn = Blank();
            {
                QPainter painter(&drawn);
                prepare(painter);
                cache.draw(painter, pen, frame.data(), int(frame.size()), false);
            }
            EXPECT_EQ(qt, drawn) << c.name << ", paint " << paint;
        }
        EXPECT_EQ(cache.filledAsRectangles(), 0u) << c.name;
    }
}

// Overlays made anew for each reading find the outline the last ones made;
// the latest strokes are kept, no more.
TEST(StrokeCache, KeepsTheLatestStrokesForEveryone) {
    StrokeCache cache;
    const QPen pen(QColor(0, 0, 255), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    QImage image = Blank();
    QPainter painter(&image);
    painter.setTransform(QTransform::fromScale(0.75, 0.75));
    const std::vector<QPoint> frame = {{50, 60}, {400, 60}, {400, 300}, {50, 300}, {50, 60}};
    for (int reading = 0; reading < 4; ++reading) {
        cache.draw(painter, pen, frame.data(), int(frame.size()), false);
        // A reading's code boxes, each at a new place.
        for (int box = 0; box < 10; ++box) {
            const int x = 20 + 30 * box, y = 100 + reading;
            const QPoint corners[] = {{x, y}, {x + 20, y + 3}, {x + 17, y + 23}, {x - 3, y + 20}};
            cache.draw(painter, pen, corners, 4, true);
        }
    }
    // The frame, kept across the readings, is filled as rectangles by now.
    EXPECT_EQ(cache.filledAsRectangles(), 1u);
    EXPECT_EQ(cache.kept(), StrokeCache::kKept);
}

}  // namespace

namespace {

// A widget painting at its place in its window: the rectangles land where
// the outline's pixels do, the widget's offset in the window's pixels added.
class StrokeWidget : public QWidget {
public:
    StrokeWidget(QWidget* parent, bool kept) : QWidget(parent), kept_(kept) {}
    StrokeCache cache;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.translate(3, 2);
        painter.scale(0.75, 0.75);
        const QPen pen(QColor(0, 0, 255), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        const QPoint frame[] = {{20, 15}, {300, 15}, {300, 200}, {20, 200}, {20, 15}};
        if (kept_) {
            cache.draw(painter, pen, frame, 5, false);
        } else {
            painter.setPen(pen);
            painter.drawPolyline(frame, 5);
        }
    }

private:
    bool kept_;
};

TEST(StrokeCache, LandsOnAWidgetsOwnPixelsInItsWindow) {
    QWidget window;
    window.resize(560, 220);
    auto* byQt = new StrokeWidget(&window, false);
    auto* kept = new StrokeWidget(&window, true);
    byQt->setGeometry(7, 5, 260, 180);
    kept->setGeometry(283, 9, 260, 180);
    window.show();
    for (int paint = 0; paint < 3; ++paint) {
        const QImage shown = window.grab().toImage();
        EXPECT_EQ(shown.copy(kept->geometry()), shown.copy(byQt->geometry())) << "paint " << paint;
        kept->repaint();
    }
    EXPECT_EQ(kept->cache.filledAsRectangles(), 1u);
}

}  // namespace

namespace {

// Rectangles looked for within a small device are not taken for a larger
// one under the same transform: the part beyond the small one was never
// looked for.
TEST(StrokeCache, LooksAgainOnALargerDevice) {
    StrokeCache cache;
    const QPen pen(QColor(0, 0, 255), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    const std::vector<QPoint> frame = {{50, 60}, {400, 60}, {400, 300}, {50, 300}, {50, 60}};
    const QTransform zoom = QTransform::fromScale(0.75, 0.75);
    for (int paint = 0; paint < 3; ++paint) {
        QImage small(200, 150, QImage::Format_RGB32);
        small.fill(Qt::white);
        QPainter painter(&small);
        painter.setTransform(zoom);
        cache.draw(painter, pen, frame.data(), int(frame.size()), false);
    }
    for (int paint = 0; paint < 3; ++paint) {
        QImage qt = Blank(), drawn = Blank();
        {
            QPainter painter(&qt);
            painter.setTransform(zoom);
            painter.setPen(pen);
            painter.drawPolyline(frame.data(), int(frame.size()));
        }
        {
            QPainter painter(&drawn);
            painter.setTransform(zoom);
            cache.draw(painter, pen, frame.data(), int(frame.size()), false);
        }
        EXPECT_EQ(drawn, qt) << "paint " << paint;
    }
}

}  // namespace
