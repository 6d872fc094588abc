/*
 * Draws the quality-check strip in code rather than loading it. The strip holds three kSize-wide
 * cells side by side on a transparent background: an empty check box, a ticked check box and a
 * folder, plus one extra column. bitmap returns the strip for kQualityChecks and a null pixmap for
 * any other id.
 */
#include "resources/program_bitmaps.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSize = ProgramBitmaps::kQualityCheckSize;

// A 13 x 13 check box, sunken like the system's, on a transparent cell.
void DrawBox(QPainter& p, int x) {
    const QRect box(x + 1, 1, 13, 13);
    // Each fill is one pixel smaller on some side than the one before, so the order matters. The
    // result is a grey outer top-left edge, a white outer bottom-right edge, a dark inner top-left
    // edge, a light inner bottom-right edge and a 9 x 9 white face.
    p.fillRect(box, QColor(128, 128, 128));
    p.fillRect(box.adjusted(1, 1, 0, 0), Qt::white);
    p.fillRect(box.adjusted(1, 1, -1, -1), QColor(64, 64, 64));
    p.fillRect(box.adjusted(2, 2, -1, -1), QColor(212, 208, 200));
    p.fillRect(box.adjusted(2, 2, -2, -2), Qt::white);
}

void DrawTick(QPainter& p, int x) {
    QPainterPath tick;
    tick.moveTo(x + 4.5, 7.0);
    tick.lineTo(x + 6.5, 9.5);
    tick.lineTo(x + 10.5, 4.5);
    // Anti-aliasing is switched on only for the tick and switched off afterwards, so the folder
    // polygons that follow keep hard edges.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(tick);
    p.setRenderHint(QPainter::Antialiasing, false);
}

void DrawFolder(QPainter& p, int x) {
    const QColor edge(128, 96, 0);
    const QColor back(224, 176, 32);
    const QColor front(255, 216, 80);
    // Tab and back wall, then the front flap a little lower.
    p.setPen(edge);
    p.setBrush(back);
    p.drawPolygon(QPolygon({QPoint(x + 1, 3), QPoint(x + 6, 3), QPoint(x + 7, 4), QPoint(x + 14, 4),
                            QPoint(x + 14, 13), QPoint(x + 1, 13)}));
    p.setBrush(front);
    p.drawPolygon(QPolygon({QPoint(x + 1, 13), QPoint(x + 3, 7), QPoint(x + 15, 7), QPoint(x + 14, 13)}));
}

QPixmap QualityChecks() {
    QPixmap strip(3 * kSize + 1, kSize);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    DrawBox(p, 0);
    DrawBox(p, kSize);
    // The tick goes into the second cell, over the box already drawn there.
    DrawTick(p, kSize);
    DrawFolder(p, 2 * kSize);
    return strip;
}

}  // namespace

QPixmap ProgramBitmaps::bitmap(int id) {
    if (id == kQualityChecks) return QualityChecks();
    return {};
}
