// What any Qt window pays to show a changed picture on the bench's display:
// a plain widget of the picture's size, alone in its window, repainting all
// of its pixels at the program's rate (a solid fill of a new colour each
// time, the cheapest paint that changes every pixel). Under an X server this
// is Qt's repaint into the window's shared memory, the request to
// the server and the wait for it to have read the pixels before the next
// paint. It is no floor of the program's own work (the library alone is),
// but the part of the program's figure above the library's that no picture
// shown through a Qt window escapes here; the benches print it beside that
// part.
#pragma once
// First: the simulator's headers name a member as Qt's keywords do.
#include "connected_program.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>

#include "comparison.h"

namespace vt::bench {

struct BareRepaint {
    int repaints = 0;
    double cpuMs = 0;  // of the whole process while measured
    double perRepaint() const { return repaints > 0 ? cpuMs / repaints : 0; }
};

namespace bare_repaint_detail {

class FillWidget : public QWidget {
public:
    explicit FillWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    int painted = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(),
                         QColor::fromRgb(QRgb(0xFF000000u | unsigned(painted % 256) * 0x010101u)));
        ++painted;
    }
};

}  // namespace bare_repaint_detail

// `area` repainted `perSecond` times a second for `rounds` spans of `seconds`
// (after a second to settle), in the bench's own event loop.
inline BareRepaint MeasureBareRepaint(QSize area, int perSecond, int seconds, int rounds) {
    QWidget window;
    window.resize(area + QSize(40, 40));
    auto* picture = new bare_repaint_detail::FillWidget(&window);
    picture->setGeometry(QRect(QPoint(20, 20), area));
    window.show();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, picture, qOverload<>(&QWidget::update));
    tick.start(1000 / perSecond);
    RunEventLoop(1000);
    BareRepaint figures;
    for (int round = 0; round < rounds; ++round) {
        const int painted0 = picture->painted;
        const double cpu0 = ProcessCpuMs();
        RunEventLoop(seconds * 1000);
        figures.cpuMs += ProcessCpuMs() - cpu0;
        figures.repaints += picture->painted - painted0;
    }
    return figures;
}

// Prints the bare repaint and, beside it, what the program costs above the
// library alone (`program` and `floor`, ms each); a program at or under its
// floor says so instead (noise in a short run), which is no failure.
inline bool CompareAboveFloor(const std::string& figure, double program, double floor, QSize area,
                              const std::string& rate, const BareRepaint& bare) {
    std::printf("  a bare Qt widget repainting the picture's %dx%d at %s: %.2f ms CPU per repaint\n",
                area.width(), area.height(), rate.c_str(), bare.perRepaint());
    const std::string anchor = "a bare Qt widget repainting the picture's area at " + rate;
    if (program <= floor) {
        std::printf("  %s: none (%.3f ms beside %.3f ms)\n", figure.c_str(), program, floor);
        return bare.perRepaint() > 0;
    }
    return Compare(figure, program - floor, anchor, bare.perRepaint(), "ms");
}

}  // namespace vt::bench
