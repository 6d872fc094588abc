#include "window/guarded_wait.h"

#include <QApplication>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "window/main_window.h"
#include "window/window_press_target.h"

namespace {

constexpr int kLookAgainMs = 10;  // the replies the queue wait waits for come as queued calls

bool IsOperatorInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

bool InMenus(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget())
        if (qobject_cast<const QMenu*>(widget) || qobject_cast<const QMenuBar*>(widget)) return true;
    return false;
}

// Drops the operator's input to the windows shown when the wait began, their
// menus excepted. Shortcut events are no input here: Alt+F4 and the menus'
// mnemonics still work.
class InputGuard : public QObject {
public:
    InputGuard() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) shown_.emplace_back(w);
        qApp->installEventFilter(this);
    }
    ~InputGuard() override { qApp->removeEventFilter(this); }
    InputGuard(const InputGuard&) = delete;
    InputGuard& operator=(const InputGuard&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!IsOperatorInput(event->type())) return false;
        // A press as the platform hands it to a window is judged there,
        // before Qt gives the focus to the widget under it: a dropped click
        // takes no focus, so a field being edited is not left and its check
        // does not run during the wait. A window's other events reach its
        // widgets next: those are judged there.
        if (QWidget* target = WindowPressTarget(watched, event)) return Drops(target);
        if (!watched->isWidgetType()) return false;
        return Drops(static_cast<const QWidget*>(watched));
    }

private:
    bool Drops(const QWidget* widget) const {
        if (InMenus(widget)) return false;
        const QWidget* window = widget->window();
        return std::any_of(shown_.begin(), shown_.end(),
                           [window](const QPointer<QWidget>& w) { return w == window; });
    }

    std::vector<QPointer<QWidget>> shown_;
};

}  // namespace

WaitEnd GuardedWait(CVarnisDatamatrixDlg& dlg, QEventLoop& loop, const std::function<bool()>& done,
                    int timeoutMs) {
    if (done()) return WaitEnd::Done;
    InputGuard guard;
    bool reset = false;
    bool leaving = false;
    bool ranOut = false;
    const auto stop = [&loop](bool& why) {
        return [&loop, &why] {
            why = true;
            loop.quit();
        };
    };
    const QMetaObject::Connection onReset =
        QObject::connect(&dlg, &CVarnisDatamatrixDlg::userInterfaceReset, &loop, stop(reset));
    const QMetaObject::Connection onEnd =
        QObject::connect(&dlg, &CVarnisDatamatrixDlg::endRequested, &loop, stop(leaving));
    QTimer look;
    look.setInterval(kLookAgainMs);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    look.start();
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, &loop, stop(ranOut));
    if (timeoutMs >= 0) limit.start(timeoutMs);

    loop.exec();
    QObject::disconnect(onReset);
    QObject::disconnect(onEnd);
    if (reset) return WaitEnd::SessionEnded;
    if (leaving) return WaitEnd::Leaving;
    if (done()) return WaitEnd::Done;
    if (ranOut) return WaitEnd::TimedOut;
    // None of ours woke it: the application's exit ends every local loop.
    return WaitEnd::Leaving;
}
