#pragma once
// Picture control 1074: shows the image view's source rectangle of the
// picture in its 480 x 360 area, less the scroll bars while zoomed, drawing
// it when the view has a render pending (once per paint). The two
// picture scroll bars (1054 horizontal, 1002 vertical) lie along its bottom
// and right edges; the main window shows them while zoomed in.
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <memory>

class QScrollBar;
class CDirectX;
class X11ShmPresenter;

class PictureControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 360;

    PictureControl(CDirectX& view, QWidget* parent);
    ~PictureControl() override;

    QScrollBar* horizontalScrollBar() const { return hScroll_; }  // m_wndPictureHScroll
    QScrollBar* verticalScrollBar() const { return vScroll_; }    // m_wndPictureVScroll
    void showScrollBars(bool shown);
    // Where the surface is shown: the whole control, less the scroll bars'
    // extent while zoomed (also when they are hidden, so the mouse mapping and
    // the copy agree).
    QRect pictureArea() const;
    // Sets both scroll positions without taking them as a scroll.
    void setScrollPositions(int x, int y);
    // Shows the view's picture now: put on the X server straight from
    // shared memory where it can be, else repainted as update() does.
    void presentNow();
    // Pictures shown, by paint or by presentNow.
    int paintCount() const { return paints_; }
    // Whether the window's own pixels (what Qt flushes on an expose) are
    // older than what presentNow put on the screen.
    bool behindScreen() const { return behind_; }
    // How long after the last frame put on the screen the window's own
    // pixels are brought up to date (a stopped stream, a frozen picture).
    void setCatchUpDelay(int ms);
    // The view is going: paint nothing from now on.
    void detach() { view_ = nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeScrollBars();
    void scrolled();
    void paintPicture(QPainter& painter, const QRect& area, const QRegion& region);
    // Has Qt repaint the control once the frames stopped coming, so that its
    // window's pixels hold the picture shown.
    void catchUp();

    CDirectX* view_;
    QScrollBar* hScroll_;
    QScrollBar* vScroll_;
    QWidget* corner_;  // CScrollSideDlg: fills the corner between the two bars
    int paints_ = 0;
    std::unique_ptr<X11ShmPresenter> presenter_;  // made at the first presentNow
    bool behind_ = false;
    QElapsedTimer sincePresent_;
    int catchUpDelay_ = 250;
    QTimer catchUp_;
};
