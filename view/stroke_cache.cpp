#include "stroke_cache.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>

namespace {
// True when the painter's own offset in the pixels it writes (a widget's
// place in its window's) is a whole pixel one: rectangles found under its
// transform then fall on the same pixels there.
bool WholePixelOffset(const QPainter& painter) {
    const QTransform& combined = painter.combinedTransform();
    const QTransform& device = painter.deviceTransform();
    if (combined.m11() != device.m11() || combined.m12() != device.m12() || combined.m21() != device.m21() ||
        combined.m22() != device.m22())
        return false;
    const qreal dx = device.dx() - combined.dx(), dy = device.dy() - combined.dy();
    return dx == std::round(dx) && dy == std::round(dy);
}
}  // namespace

void StrokeCache::DrawWithPainter(QPainter& painter, const QPen& pen, const QPoint* points, int count,
                                  bool closed) {
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (closed)
        painter.drawPolygon(points, count);
    else
        painter.drawPolyline(points, count);
}

bool StrokeCache::Takes(const QPainter& painter, const QPen& pen) {
    // A pen one pixel wide or less is drawn by the painter's own line
    // rasterizer, not by filling an outline.
    return pen.style() == Qt::SolidLine && !pen.isCosmetic() && pen.widthF() >= 2 &&
           pen.brush().style() == Qt::SolidPattern && !painter.testRenderHint(QPainter::Antialiasing);
}

// Rectangles give the outline's pixels where they are filled in one opaque
// colour on Qt's raster engine, under a transform that keeps them upright.
bool StrokeCache::TakesRectangles(const QPainter& painter, const QPen& pen) {
    const QPaintEngine* engine = painter.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster && pen.brush().isOpaque() &&
           pen.brush().transform().isIdentity() && painter.opacity() == 1.0 &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           painter.combinedTransform().type() <= QTransform::TxScale;
}

std::size_t StrokeCache::filledAsRectangles() const {
    return std::size_t(std::count_if(strokes_.begin(), strokes_.end(),
                                     [](const Stroke& s) { return s.rectsMade && s.rectsTaken; }));
}

StrokeCache::Stroke& StrokeCache::Find(const QPen& pen, const QPoint* points, int count, bool closed) {
    const auto found = std::find_if(strokes_.begin(), strokes_.end(), [&](const Stroke& s) {
        return s.closed == closed && std::equal(points, points + count, s.points.begin(), s.points.end()) &&
               s.pen == pen;
    });
    if (found != strokes_.end()) {
        std::rotate(found, found + 1, strokes_.end());
        return strokes_.back();
    }
    if (strokes_.size() >= kKept) strokes_.erase(strokes_.begin());
    Stroke stroke;
    QPainterPath line(points[0]);
    for (int i = 1; i < count; ++i) line.lineTo(points[i]);
    if (closed) line.closeSubpath();
    stroke.outline = QPainterPathStroker(pen).createStroke(line);
    stroke.pen = pen;
    stroke.points.assign(points, points + count);
    stroke.closed = closed;
    strokes_.push_back(std::move(stroke));
    return strokes_.back();
}

// The outline filled once into a mask as the painter would fill it (the same
// transform, shifted by whole pixels), read back as runs of pixels, and the
// rows of equal runs joined into rectangles.
void StrokeCache::MakeRectangles(Stroke& stroke, const QPainter& painter) {
    stroke.rectsMade = true;
    stroke.rectsTaken = false;
    stroke.rects.clear();
    if (!WholePixelOffset(painter)) return;
    const QTransform& transform = painter.combinedTransform();
    // Only what can reach the device's pixels (a widget's own, for its painter).
    const QRect reach(QPoint(0, 0), stroke.rectsWithin);
    const QRect bounds =
        transform.map(stroke.outline).boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) & reach;
    if (bounds.isEmpty()) {
        stroke.rectsTaken = true;
        return;
    }
    QImage mask(bounds.size(), QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter into(&mask);
        into.setTransform(transform * QTransform::fromTranslate(-bounds.x(), -bounds.y()));
        into.fillPath(stroke.outline, Qt::white);
    }
    std::vector<std::pair<int, int>> runs, last;  // [first, end) of each run of a row
    std::vector<QRect> open;                      // the rectangles the last row's runs continue
    const int width = mask.width();
    for (int y = 0; y < mask.height(); ++y) {
        runs.clear();
        const uchar* row = mask.constScanLine(y);
        for (int x = 0; x < width;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int first = x;
            while (x < width && row[x]) ++x;
            runs.emplace_back(first, x);
        }
        if (runs == last) {
            for (QRect& r : open) r.setBottom(r.bottom() + 1);
            continue;
        }
        stroke.rects.insert(stroke.rects.end(), open.begin(), open.end());
        open.clear();
        for (const auto& [first, end] : runs)
            open.emplace_back(bounds.x() + first, bounds.y() + y, end - first, 1);
        last = runs;
        if (stroke.rects.size() + open.size() > kMostRects) {
            stroke.rects.clear();
            return;
        }
    }
    stroke.rects.insert(stroke.rects.end(), open.begin(), open.end());
    stroke.rectsTaken = true;  // more than kMostRects returned above
}

void StrokeCache::draw(QPainter& painter, const QPen& pen, const QPoint* points, int count, bool closed) {
    if (count < 2 || !Takes(painter, pen)) {
        DrawWithPainter(painter, pen, points, count, closed);
        return;
    }
    Stroke& stroke = Find(pen, points, count, closed);
    if (TakesRectangles(painter, pen)) {
        const QTransform& transform = painter.combinedTransform();
        const QSize within(painter.device()->width(), painter.device()->height());
        if (!stroke.seenAtTransform || stroke.rectsFor != transform || stroke.rectsWithin != within) {
            // Looked for at its second paint under a transform: one drawn
            // once (a code's box of one reading) is not worth the mask.
            stroke.rectsFor = transform;
            stroke.rectsWithin = within;
            stroke.seenAtTransform = true;
            stroke.rectsMade = false;
        } else if (!stroke.rectsMade) {
            MakeRectangles(stroke, painter);
        }
        if (stroke.rectsMade && stroke.rectsTaken) {
            painter.save();
            painter.resetTransform();
            for (const QRect& r : stroke.rects) painter.fillRect(r, pen.color());
            painter.restore();
            return;
        }
    }
    painter.fillPath(stroke.outline, pen.brush());
}
