// Live frames put on an X server beside Qt's repaint: what the server shows
// is the newest frame, where the picture control is visible and nowhere
// else, also after an expose and once the frames stop. Runs on an X server
// of its own (Xvfb); skipped where none is installed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include "image_view_fixture.h"
#include "view/direct_x.h"

namespace {

bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// A grey picture of the live frame's size with a pattern of this seed, so
// two frames differ everywhere.
QImage frame(int seed) {
    QImage image(320, 240, QImage::Format_Grayscale8);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            image.scanLine(y)[x] = static_cast<uchar>((x * 3 + y * 5 + seed * 97) % 256);
    return image;
}

// Paint events that reached the control (not the frames put beside them).
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

class X11Presenter : public testing::Test {
protected:
    void SetUp() override {
        if (!onX11()) GTEST_SKIP() << "no X server here (Xvfb is not installed)";
        window.resize(560, 440);
        window.move(0, 0);
        view = std::make_unique<CDirectX>(state, state.colours, viewtest::englishText, &window);
        control = view->pictureControl();
        control->move(30, 40);
        control->installEventFilter(&counter);
        ASSERT_EQ(view->InitDirectDraw(), 0);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Qt's own paint first: the window's pixels hold this picture.
        view->ShowPicture(frame(0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0 && !control->behindScreen(); }));
        QTest::qWait(50);
    }

    // What the server shows where the control lies.
    QImage onScreen() {
        QApplication::processEvents();
        QApplication::sync();
        const QPoint at = control->mapTo(&window, QPoint(0, 0));
        return window.screen()
            ->grabWindow(window.winId(), at.x(), at.y(), control->width(), control->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The control's pixels for the picture it holds, through its own paint.
    QImage painted() { return control->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    MainDialogState state;
    QWidget window;
    std::unique_ptr<CDirectX> view;
    PictureControl* control = nullptr;
    PaintCounter counter;
};

TEST_F(X11Presenter, AFrameReachesTheScreenAtOnceWithoutAPaint) {
    control->setCatchUpDelay(60000);
    const int paints = counter.paints;
    const int shown = control->paintCount();
    ASSERT_EQ(view->ShowFrame(frame(1)), 0);
    EXPECT_EQ(counter.paints, paints) << "no paint event";
    EXPECT_EQ(control->paintCount(), shown + 1);
    EXPECT_TRUE(control->behindScreen());
    EXPECT_EQ(onScreen(), painted());
    ASSERT_EQ(view->ShowFrame(frame(2)), 0);
    ASSERT_EQ(view->ShowFrame(frame(3)), 0);
    EXPECT_EQ(onScreen(), painted()) << "the newest of several";
}

// An expose flushes the window's own pixels: they must hold the newest
// frame by then, not the picture Qt painted last.
TEST_F(X11Presenter, AnExposeShowsTheNewestFrame) {
    control->setCatchUpDelay(60000);
    ASSERT_EQ(view->ShowFrame(frame(1)), 0);
    const QImage newest = painted();
    QWidget cover;
    cover.setAttribute(Qt::WA_ShowWithoutActivating);
    cover.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    cover.setGeometry(QRect(window.mapToGlobal(QPoint(0, 0)), window.size()));
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    ASSERT_TRUE(control->behindScreen());
    cover.hide();
    QApplication::sync();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control->behindScreen(); }))
        << "the expose repainted the control";
    EXPECT_EQ(onScreen(), newest);
}

TEST_F(X11Presenter, TheWindowCatchesUpOnceTheFramesStop) {
    control->setCatchUpDelay(50);
    const int paints = counter.paints;
    ASSERT_EQ(view->ShowFrame(frame(1)), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control->behindScreen(); }, 5000));
    EXPECT_GT(counter.paints, paints);
    EXPECT_EQ(onScreen(), painted());
}

// A widget that paints a red square in the middle of itself and nothing else.
class RedSquare : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect().adjusted(10, 10, -10, -10), Qt::red);
    }
};

// Widgets lying over part of the picture keep their pixels, also one that
// leaves pixels of the picture beneath it unpainted (as a tooltip drawn in
// the window does); the rest shows the frame.
TEST_F(X11Presenter, AWidgetOverThePictureKeepsItsPixels) {
    control->setCatchUpDelay(60000);
    RedSquare over(&window);
    over.setGeometry(QRect(control->pos() + QPoint(90, 40), QSize(140, 100)));
    over.show();
    over.raise();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control->behindScreen(); }));
    QTest::qWait(50);
    ASSERT_EQ(view->ShowFrame(frame(1)), 0);
    const QImage screen = onScreen();
    EXPECT_EQ(viewtest::countColour(screen, QRect(100, 50, 120, 80), Qt::red), 120 * 80);
    const QImage picture = painted();
    for (const QRect& rest : QRegion(control->rect()) - QRect(90, 40, 140, 100))
        EXPECT_EQ(screen.copy(rest), picture.copy(rest));
}

// Zoomed, the picture leaves the scroll bars and the corner between them
// as they were painted.
TEST_F(X11Presenter, ZoomedTheScrollBarsKeepTheirPixels) {
    control->setCatchUpDelay(60000);
    view->zoom().ZoomIn();
    view->UpdateSourceRect(true);
    control->showScrollBars(true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !control->behindScreen() && control->horizontalScrollBar()->isVisible(); }));
    QTest::qWait(50);
    const QRegion bars = QRegion(control->rect()) - control->pictureArea();
    ASSERT_FALSE(bars.isEmpty());
    const QImage before = onScreen();
    ASSERT_EQ(view->ShowFrame(frame(1)), 0);
    const QImage after = onScreen();
    for (const QRect& bar : bars) EXPECT_EQ(after.copy(bar), before.copy(bar));
    const QRect picture = control->pictureArea();
    EXPECT_EQ(after.copy(picture), painted().copy(picture));
}

// Where the picture cannot be put (a hidden window) it is painted as before.
TEST_F(X11Presenter, AHiddenWindowIsPaintedOnceShown) {
    window.hide();
    ASSERT_EQ(view->ShowFrame(frame(1)), 0);
    EXPECT_FALSE(control->behindScreen());
    const int paints = counter.paints;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > paints; }));
    EXPECT_EQ(onScreen(), painted());
}

}  // namespace
