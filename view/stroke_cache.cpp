#include "stroke_cache.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>

bool StrokeCache::Takes(const QPainter& painter, const QPen& pen) {
    // A pen one pixel wide or less is drawn by the painter's own line
    // rasterizer, not by filling an outline.
    return pen.style() == Qt::SolidLine && !pen.isCosmetic() && pen.widthF() >= 2 &&
           pen.brush().style() == Qt::SolidPattern && !painter.testRenderHint(QPainter::Antialiasing);
}

void StrokeCache::draw(QPainter& painter, const QPen& pen, const QPoint* points, int count, bool closed) {
    if (count < 2 || !Takes(painter, pen)) {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        if (closed)
            painter.drawPolygon(points, count);
        else
            painter.drawPolyline(points, count);
        return;
    }
    const bool same = made_ && closed == closed_ && pen == pen_ &&
                      std::equal(points, points + count, points_.begin(), points_.end());
    if (!same) {
        QPainterPath line(points[0]);
        for (int i = 1; i < count; ++i) line.lineTo(points[i]);
        if (closed) line.closeSubpath();
        QPainterPathStroker stroker(pen);
        outline_ = stroker.createStroke(line);
        pen_ = pen;
        points_.assign(points, points + count);
        closed_ = closed;
        made_ = true;
    }
    painter.fillPath(outline_, pen.brush());
}
