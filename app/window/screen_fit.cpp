#include "window/screen_fit.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QWindow>
#include <algorithm>

ScreenFit::ScreenFit(QMainWindow& window)
    : QObject(&window), window_(window), full_(window.size()), content_(window.centralWidget()) {
    window.installEventFilter(this);
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return false;
    switch (event->type()) {
        case QEvent::Show:
            // The platform window exists from here on; the screen it is on,
            // and the frame once the window manager has put one around it,
            // are known by the first move.
            if (!screenWatch_ && window_.windowHandle())
                screenWatch_ = connect(window_.windowHandle(), &QWindow::screenChanged, this, [this] {
                    Follow(window_.screen());
                    FitLater();
                });
            Follow(window_.screen());
            Fit();
            break;
        case QEvent::Move:
            FitLater();
            break;
        default:
            break;
    }
    return false;
}

void ScreenFit::Follow(QScreen* screen) {
    disconnect(freeAreaWatch_);
    if (screen)
        freeAreaWatch_ = connect(screen, &QScreen::availableGeometryChanged, this, &ScreenFit::FitLater);
}

// Not while the platform's geometry change is being handled: the window takes
// the size the platform reported after that, and would lose a new one.
void ScreenFit::FitLater() {
    if (fitPending_) return;
    fitPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            fitPending_ = false;
            Fit();
        },
        Qt::QueuedConnection);
}

void ScreenFit::Fit() {
    QScreen* screen = window_.screen();
    if (fitting_ || !screen || !content_) return;
    fitting_ = true;
    const QRect area = screen->availableGeometry();
    const QMargins frame = window_.windowHandle() ? window_.windowHandle()->frameMargins() : QMargins();
    const QSize room = area.size().shrunkBy(frame);
    const bool tall = full_.height() > room.height();
    const bool wide = full_.width() > room.width();
    QSize size = full_;
    if (tall || wide) {
        // Room for the scroll bar beside the content where the screen has it.
        const int bar = window_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &window_);
        size = QSize(std::min(full_.width() + (tall ? bar : 0), room.width()),
                     std::min(full_.height() + (wide ? bar : 0), room.height()));
        Wrap(wide);
    } else {
        Unwrap();
    }
    if (window_.size() != size) {
        window_.setFixedSize(size);
        // The whole window inside the free area (a window's position is its frame's).
        const QSize outer = size.grownBy(frame);
        const QPoint at(
            std::clamp(window_.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
            std::clamp(window_.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
        if (at != window_.pos()) window_.move(at);
    }
    fitting_ = false;
}

namespace {

// Moving widgets to another parent takes the focus from them: it comes back.
class KeepFocus {
public:
    explicit KeepFocus(QWidget& window) : focused_(window.focusWidget()) {}
    ~KeepFocus() {
        if (focused_) focused_->setFocus();
    }

private:
    QPointer<QWidget> focused_;
};

}  // namespace

// The central widget, at the size the full layout gives it, and the status
// bar under it when it scrolls too, into a scroll area.
void ScreenFit::Wrap(bool withBar) {
    if (scroll_ && barInside_ == withBar) return;
    if (!scroll_) {
        // The window has its full size yet: its layout places the content and
        // the bar as it does there (also before the window was first shown).
        if (QLayout* layout = window_.layout()) layout->activate();
        if (!bar_) bar_ = window_.statusBar();
        contentSize_ = content_->size();
        barHeight_ = bar_->height();
    }
    Unwrap();
    KeepFocus focus(window_);
    auto* page = new QWidget;  // what scrolls
    window_.takeCentralWidget();
    content_->setParent(page);
    content_->setGeometry(QRect(QPoint(0, 0), contentSize_));
    content_->show();
    int height = contentSize_.height();
    barInside_ = withBar && bar_;
    if (barInside_) {
        bar_->setParent(page);  // the window's layout lets it go
        bar_->setGeometry(0, height, contentSize_.width(), barHeight_);
        bar_->show();
        height += barHeight_;
    }
    page->resize(contentSize_.width(), height);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("screenScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // No stop of its own for Tab or a click: a click between the controls
    // leaves the focus (and a field's check) where the full layout does. Tab
    // still brings the control it reaches into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(page);
    window_.setCentralWidget(scroll);
    scroll->show();  // now, not once the window's layout gets to it
    scroll_ = scroll;
}

void ScreenFit::Unwrap() {
    if (!scroll_) return;
    KeepFocus focus(window_);
    QWidget* scroll = window_.takeCentralWidget();
    window_.setCentralWidget(content_);
    content_->show();
    if (barInside_) {
        window_.setStatusBar(bar_);
        bar_->show();
        barInside_ = false;
    }
    delete scroll;  // with the page, gone before anyone looks for it
}
