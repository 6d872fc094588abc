#pragma once
// Wide pens' lines drawn by filling the outline their stroke covers, each
// outline made once for a geometry and pen and kept for the view's
// overlays, whichever of them draws it: a reading makes its overlays anew
// with the same window of interest. Qt's painter works that outline out
// anew for every stroke (each corner by arctangents), which cost a live
// frame about as much as the rest of its overlays.
// An outline that comes out as a few rectangles of pixels (a frame or a
// square on the axes) is filled as those rectangles once it is painted
// again under the same transform: filling the frame's outline scanned
// every row it spans, more than the rest of a live frame's overlays.
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QTransform>
#include <vector>

class QPainter;

class StrokeCache {
public:
    // As painter.drawPolygon (`closed`) or painter.drawPolyline of `points`
    // with `pen` and no brush: the same pixels. Pens it does not take (thin,
    // cosmetic, dashed, an antialiased painter) go to the painter itself.
    void draw(QPainter& painter, const QPen& pen, const QPoint* points, int count, bool closed);
    // The same by the painter's own stroke.
    static void DrawWithPainter(QPainter& painter, const QPen& pen, const QPoint* points, int count,
                                bool closed);

    static constexpr std::size_t kKept = 32;       // a window of interest and a reading's code boxes
    static constexpr std::size_t kMostRects = 16;  // more: the outline is filled as a path
    // Strokes kept, and those of them drawn as rectangles (for the tests).
    std::size_t kept() const { return strokes_.size(); }
    std::size_t filledAsRectangles() const;

private:
    struct Stroke {
        QPen pen;
        std::vector<QPoint> points;
        bool closed = false;
        QPainterPath outline;
        // The outline's pixels as rectangles under `rectsFor` (the painter's
        // transform, its own offset in the device taken out) within
        // `rectsWithin` (the device's size: no pixel beyond it was looked
        // for); `rectsMade` once they were looked for, `rects` empty when
        // they were too many.
        QTransform rectsFor;
        QSize rectsWithin;
        bool seenAtTransform = false;
        bool rectsMade = false;
        bool rectsTaken = false;
        std::vector<QRect> rects;
    };
    static bool Takes(const QPainter& painter, const QPen& pen);
    static bool TakesRectangles(const QPainter& painter, const QPen& pen);
    Stroke& Find(const QPen& pen, const QPoint* points, int count, bool closed);
    static void MakeRectangles(Stroke& stroke, const QPainter& painter);

    std::vector<Stroke> strokes_;  // the latest used last
};
