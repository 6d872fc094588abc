/*
 * A horizontal QScrollBar subclass whose arrow keys trigger single-step actions, whose wheel
 * events pass to the parent, and whose context menu reports a plain move through placed().
 */
#include "codedef/image/exposure_scroll_bar.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWheelEvent>

ExposureScrollBar::ExposureScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::StrongFocus);
    // Every scroll action sets acted_, which contextMenuEvent clears before the menu opens.
    connect(this, &QAbstractSlider::actionTriggered, this, [this] { acted_ = true; });
}

void ExposureScrollBar::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Left:
            triggerAction(SliderSingleStepSub);
            event->accept();
            return;
        case Qt::Key_Right:
            triggerAction(SliderSingleStepAdd);
            event->accept();
            return;
        default:
            QScrollBar::keyPressEvent(event);
    }
}

// The parent gets the wheel, as with the platform's bar.
void ExposureScrollBar::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

void ExposureScrollBar::contextMenuEvent(QContextMenuEvent* event) {
    acted_ = false;
    const int before = value();
    QScrollBar::contextMenuEvent(event);
    // A menu choice that ran an action reaches the page through actionTriggered; only a move
    // without one emits placed.
    if (!acted_ && value() != before) emit placed(value());
}
