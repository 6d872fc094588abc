/*
 * Draws a push button as a panel painted by qDrawWinPanel. It tracks whether the operator or code
 * holds the button down, so that focusOutEvent can put a button held by code back down after
 * QAbstractButton's own focus-out handling releases it. The mouse and Space handlers set
 * operatorPress_ before passing the event on, and clear it on release.
 */
#include "button_draw.h"

#include <qdrawutil.h>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CButtonDraw::CButtonDraw(QWidget* parent) : QAbstractButton(parent) {}

CButtonDraw::CButtonDraw(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
}

QSize CButtonDraw::sizeHint() const {
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text());
    // Leaves 16 pixels of room across the text and 10 pixels down.
    return {textSize.width() + 16, textSize.height() + 10};
}

void CButtonDraw::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool sunken = isDown() || isChecked();
    qDrawWinPanel(&painter, rect(), palette(), sunken);
    // Enabled text is always black, whatever the palette says.
    painter.setPen(isEnabled() ? QColor(Qt::black)
                               : palette().color(QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

void CButtonDraw::focusOutEvent(QFocusEvent* event) {
    // Read before the base call, because that call may release the button.
    const bool marked = isDown() && !operatorPress_;
    QAbstractButton::focusOutEvent(event);
    if (marked && !isDown()) setDown(true);
}

void CButtonDraw::mousePressEvent(QMouseEvent* event) {
    operatorPress_ = event->button() == Qt::LeftButton;
    QAbstractButton::mousePressEvent(event);
}

void CButtonDraw::mouseReleaseEvent(QMouseEvent* event) {
    // The click's handler may draw the button down as its mark.
    operatorPress_ = false;
    QAbstractButton::mouseReleaseEvent(event);
}

void CButtonDraw::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) operatorPress_ = true;
    QAbstractButton::keyPressEvent(event);
}

void CButtonDraw::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) operatorPress_ = false;
    QAbstractButton::keyReleaseEvent(event);
}
