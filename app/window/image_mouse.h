#pragma once
// The mouse over the picture and the zoom buttons: zoom clicks with the
// zoom tools, the window of interest dragged and resized through the image
// view's overlay, the configuration written once when a drag ends (the
// mouse-up, or the pointer leaving the picture: the window stays where it
// was written, later moves drag nothing), and the right-click menus of the
// code-definition and process-interface pages.
// A command that goes out during a drag (the window turns busy) ends it:
// the window of interest is drawn back where the configuration has it and
// nothing is written, so what is drawn is what the sensor works with (the
// reply may read the configuration again; a place written after it would
// be one the reply knew nothing of).
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

class CVarnisDatamatrixDlg;

class CImageMouse : public QObject {
    Q_OBJECT
public:
    explicit CImageMouse(CVarnisDatamatrixDlg& dlg);
    // Connects the zoom buttons and watches the picture control.
    void Connect();

    void OnZoomIn();
    void OnZoomOut();
    void OnZoomReset();

    // Writes the configuration with the dragged window of interest to the
    // sensor (the program plugs in its writer, app/program/woi_writer.h, a
    // direct call); 0 on success, kDirectCallRefused and
    // kDirectCallSessionEnded show nothing, any other failure is shown.
    void setConfigWriter(std::function<int()> writer) { writer_ = std::move(writer); }
    bool dragMarked() const { return dragMarked_; }
    int writes() const { return writes_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint ToImage(QPoint control) const;
    bool Inside(QPoint control) const;
    void Press(QPoint at);
    void Move(QPoint at, bool buttonDown);
    // The window of interest dragged with the pointer at `at` (a control point).
    void DragTo(QPoint at);
    void Release(QPoint at);
    // The zoom tool's, a window-of-interest handle's or the arrow cursor.
    void ShowCursorAt(QPoint at);
    void RightPress(QPoint at);
    // The drag's write; a failure keeps the drag marked for the next mouse-up.
    void WriteDrag();
    // The window turned busy: a drag under way, or one not yet written, ends
    // unwritten, the configured window of interest drawn again.
    void EndDragForCommand();
    bool Guarded() const;

    CVarnisDatamatrixDlg& dlg_;
    std::function<int()> writer_;
    QPointer<QWidget> picture_;
    bool dragMarked_ = false;   // the window of interest was dragged and is not yet written
    bool dragging_ = false;     // the button is down on a handle
    bool writeFailed_ = false;  // the last write failed: retry on mouse-up only
    bool writing_ = false;      // the drag's own write is out (it holds the window busy)
    int dragId_ = -1;
    int dragCode_ = 0;
    QRect dragStart_;
    QPoint pressImage_;
    int writes_ = 0;
};
