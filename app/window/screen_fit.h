#pragma once
// The main window keeps its fixed layout wherever it fits. On a screen whose
// free area is smaller (a laptop at 150 %, a large scale factor) the window
// takes the room the screen has and its central area scrolls inside it, so
// every control can still be reached; the menu and the toolbar stay in view,
// and so does the status bar while the window is as wide as its layout. In a
// narrower window the status bar would be cut: it scrolls too, under the
// central area. The window follows its screen (another one, or the same one
// with a new free area) and gets the full layout back where it fits.
//
// While the status bar scrolls it is not the window's: QMainWindow::statusBar()
// would make a new, empty one. The window reaches its parts by their own
// pointers.
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSize>

class QMainWindow;
class QScreen;
class QScrollArea;
class QStatusBar;
class QWidget;

class ScreenFit : public QObject {
public:
    // The window at its full size, its central widget made.
    explicit ScreenFit(QMainWindow& window);

    // Fits the window to the free area of its screen now.
    void Fit();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow(QScreen* screen);
    void FitLater();
    void Wrap(bool withBar);
    void Unwrap();

    QMainWindow& window_;
    const QSize full_;
    QPointer<QWidget> content_;
    QPointer<QStatusBar> bar_;
    QPointer<QScrollArea> scroll_;  // "screenScroll", only while the window is smaller
    QSize contentSize_;             // the content's and the bar's in the full layout
    int barHeight_ = 0;
    bool barInside_ = false;  // the status bar scrolls with the content
    QMetaObject::Connection screenWatch_;
    QMetaObject::Connection freeAreaWatch_;
    bool fitting_ = false;
    bool fitPending_ = false;
};
