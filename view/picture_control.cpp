/*
 * Shows the view's picture in a fixed-size control with two scroll bars, whose positions feed the
 * shared window state. A frame reaches the screen in one of two ways. paintEvent draws it through
 * paintPicture. presentNow puts it on the X server through the shared-memory presenter and marks
 * the window's own pixels as behind. While they are behind, the catch-up timer waits until no
 * frame has been presented for catchUpDelay_ ms, then asks Qt to repaint, so that a later expose
 * flushes the current picture.
 */
#include "picture_control.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>

#include "core/main_dialog_state.h"
#include "direct_x.h"
#include "x11_shm_presenter.h"

PictureControl::PictureControl(CDirectX& view, QWidget* parent)
    : QWidget(parent),
      view_(&view),
      hScroll_(new QScrollBar(Qt::Horizontal, this)),
      vScroll_(new QScrollBar(Qt::Vertical, this)),
      corner_(new QWidget(this)) {
    setObjectName("1074");
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    hScroll_->setObjectName("id1054");
    vScroll_->setObjectName("id1002");
    corner_->setObjectName("CScrollSideDlg");
    corner_->setAutoFillBackground(true);
    corner_->hide();
    // Positions are those of the picture: 0..640 and 0..480 (no page).
    hScroll_->setRange(0, CDirectX::kSurfaceWidth);
    vScroll_->setRange(0, CDirectX::kSurfaceHeight);
    for (QScrollBar* bar : {hScroll_, vScroll_}) {
        bar->setSingleStep(1);
        bar->setPageStep(10);
        bar->hide();
        // User scrolls reach scrolled, which writes the state; setScrollPositions blocks these
        // signals so that a move made in code is not taken for a scroll.
        connect(bar, &QScrollBar::valueChanged, this, &PictureControl::scrolled);
    }
    placeScrollBars();
    catchUp_.setInterval(catchUpDelay_);
    connect(&catchUp_, &QTimer::timeout, this, &PictureControl::catchUp);
}

PictureControl::~PictureControl() = default;

void PictureControl::setCatchUpDelay(int ms) {
    catchUpDelay_ = ms;
    catchUp_.setInterval(ms);
}

void PictureControl::presentNow() {
    // Without a view or surface there is nothing to present; a normal repaint fills the background
    // instead.
    if (!view_ || !view_->hasSurface()) {
        update();
        return;
    }
    if (!presenter_) {
        presenter_ = std::make_unique<X11ShmPresenter>();
        // An expose flushes the window's own pixels without a paint: an
        // update first makes Qt paint the picture shown before it flushes.
        presenter_->setExposeHandler([this] {
            if (behind_) update();
        });
    }
    const QRect area = pictureArea();
    // The presenter paints its buffer through the same paintPicture and area as paintEvent.
    const bool shown = presenter_->present(
        *this, area, [&](QPainter& painter, const QRegion& region) { paintPicture(painter, area, region); });
    if (!shown) {
        update();
        return;
    }
    ++paints_;
    behind_ = true;
    sincePresent_.start();
    if (!catchUp_.isActive()) catchUp_.start();
}

void PictureControl::catchUp() {
    // Example with the 250 ms default: a tick 100 ms after the last present returns and keeps the
    // timer running. The first tick at or past 250 ms stops it and repaints. If a paint already
    // cleared behind_, the timer only stops.
    if (behind_ && sincePresent_.isValid() && sincePresent_.elapsed() < catchUpDelay_) return;
    catchUp_.stop();
    if (behind_) update();
}

void PictureControl::showScrollBars(bool shown) {
    hScroll_->setVisible(shown);
    vScroll_->setVisible(shown);
    corner_->setVisible(shown);
}

QRect PictureControl::pictureArea() const {
    QRect area = rect();
    // Factors up to 1.01 count as unzoomed, so a value rounded near 1 takes no room for the bars.
    if (view_ && view_->zoom().factor() > 1.01f)
        area.adjust(0, 0, -vScroll_->sizeHint().width(), -hScroll_->sizeHint().height());
    return area;
}

void PictureControl::setScrollPositions(int x, int y) {
    const QSignalBlocker blockH(hScroll_);
    const QSignalBlocker blockV(vScroll_);
    hScroll_->setValue(x);
    vScroll_->setValue(y);
}

void PictureControl::scrolled() {
    if (!view_) return;
    // The positions are the main window's members; the view reads them back.
    MainDialogState& state = *view_->env_.state;
    state.m_nPictureScrollX = hScroll_->value();
    state.m_nPictureScrollY = vScroll_->value();
    view_->UpdateSourceRect(false);
}

void PictureControl::paintEvent(QPaintEvent* event) {
    ++paints_;
    QPainter painter(this);
    if (!view_ || !view_->hasSurface()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    const QRect area = pictureArea();
    paintPicture(painter, area, event->region());
    // Painted into the window's own pixels (not a grab or a render elsewhere)?
    const QPaintEngine* engine = painter.paintEngine();
    // Only a paint into the backing store changes what an expose flushes; a grab or a render into
    // another device leaves behind_ set.
    const bool intoWindow =
        backingStore() && engine && engine->paintDevice() == backingStore()->paintDevice();
    // behind_ clears only when the event region covered the whole picture area; a partial repaint
    // leaves older pixels elsewhere.
    if (intoWindow && (QRegion(area) - event->region()).isEmpty()) behind_ = false;
    // The corner between the scroll bars, which neither bar covers.
    if (area != rect())
        painter.fillRect(QRect(area.bottomRight() + QPoint(1, 1), rect().bottomRight()), palette().window());
}

void PictureControl::paintPicture(QPainter& painter, const QRect& area, const QRegion& region) {
    // Scaled straight into the painter's pixels where it allows, else
    // through the view's own copy.
    if (!view_->PaintInPlace(painter, area, region))
        painter.drawImage(area.topLeft(), view_->screen(area.size()));
}

void PictureControl::resizeEvent(QResizeEvent*) {
    placeScrollBars();
}

void PictureControl::placeScrollBars() {
    const int barHeight = hScroll_->sizeHint().height();
    const int barWidth = vScroll_->sizeHint().width();
    // The bars overlap the bottom and right edges; pictureArea subtracts the same size-hint
    // extents, so the picture does not run under them.
    hScroll_->setGeometry(0, height() - barHeight, width() - barWidth, barHeight);
    vScroll_->setGeometry(width() - barWidth, 0, barWidth, height() - barHeight);
    corner_->setGeometry(width() - barWidth, height() - barHeight, barWidth, barHeight);
}
