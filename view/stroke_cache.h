#pragma once
// A wide pen's line drawn by filling the outline its stroke covers, the
// outline made once for a geometry and pen. Qt's painter works that outline
// out anew for every stroke (each corner by arctangents), which cost a live
// frame about as much as the rest of its overlays: the window of interest's
// frame and centre square are drawn 25 times a second and hardly ever move.
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <vector>

class QPainter;

class StrokeCache {
public:
    // As painter.drawPolygon (`closed`) or painter.drawPolyline of `points`
    // with `pen` and no brush: the same pixels. Pens it does not take (thin,
    // cosmetic, dashed, an antialiased painter) go to the painter itself.
    void draw(QPainter& painter, const QPen& pen, const QPoint* points, int count, bool closed);

private:
    static bool Takes(const QPainter& painter, const QPen& pen);

    QPen pen_;
    std::vector<QPoint> points_;
    bool closed_ = false;
    bool made_ = false;
    QPainterPath outline_;
};
