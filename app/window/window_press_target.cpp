/*
 * Finds the widget that a press, double click or wheel event on a QWindow from the platform will
 * reach. It matches the window against the top-level widgets' handles and looks up the child under
 * the event's position. An application event filter can then judge the event before Qt moves the
 * focus.
 */
#include "window/window_press_target.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

QWidget* WindowPressTarget(QObject* watched, QEvent* event) {
    auto* window = qobject_cast<QWindow*>(watched);
    if (window == nullptr) return nullptr;
    QPointF at;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            at = static_cast<const QMouseEvent*>(event)->position();
            break;
        case QEvent::Wheel:
            at = static_cast<const QWheelEvent*>(event)->position();
            break;
        default:
            return nullptr;
    }
    if (QApplication::activePopupWidget() != nullptr) return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window) {
            // The event position is relative to the window, and childAt takes it in the top-level
            // widget's own coordinates, rounded to whole pixels. A point over no child falls back
            // to the top-level widget itself.
            QWidget* w = top->childAt(at.toPoint());
            return w != nullptr ? w : top;
        }
    return nullptr;
}
