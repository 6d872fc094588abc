#pragma once
// Puts a widget's pixels on the X server straight from shared memory,
// beside Qt's own repaint. A repaint through the window's backing store
// waits for the server to have read the last flush before it paints the
// same pixels again (a round trip per frame, more than the live frame's
// own drawing costs); here three buffers take turns, and a buffer is written
// only once the server answered a request sent after its last put, which it
// normally did long before.
// Only under Qt's xcb platform, with MIT-SHM on a local server, one device
// pixel per pixel and a 32-bit RGB window; `present` says no elsewhere and
// the caller repaints as usual. GUI thread only.
#include <QRect>
#include <QRegion>
#include <functional>
#include <memory>

class QPainter;
class QWidget;

class X11ShmPresenter {
public:
    // Paints `region` (widget coordinates) of the picture into the painter,
    // which is translated so that widget coordinates apply.
    using Paint = std::function<void(QPainter&, const QRegion&)>;

    X11ShmPresenter();
    ~X11ShmPresenter();
    X11ShmPresenter(const X11ShmPresenter&) = delete;
    X11ShmPresenter& operator=(const X11ShmPresenter&) = delete;

    // Paints `area` (widget coordinates) of `widget` and puts what of it is
    // visible in the widget's native window. False, putting nothing, when
    // the widget cannot be shown this way now (hidden, its window not
    // exposed, scaled, another pixel format, the server refused the memory).
    bool present(QWidget& widget, const QRect& area, const Paint& paint);
    // Called when the server asks for part of the window last presented to
    // be shown again (an Expose), before Qt handles it.
    void setExposeHandler(std::function<void()> handler);

private:
    struct State;
    std::unique_ptr<State> d_;
};
